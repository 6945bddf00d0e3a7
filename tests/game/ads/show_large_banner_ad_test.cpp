/*
 * Opens and closes a window carrying ShowLargeBannerAd and checks which banner is on screen and
 * what the ad code logs. The component raises events on three channels and the controller acts on
 * them. The large view is created on the first opening and shown again on later ones.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ads/show_large_banner_ad.h"
#include "tests/game/ads/ads_fixture.h"

namespace qm::test {
namespace {

using Strings = std::vector<std::string>;

// A window carrying ShowLargeBannerAd, closed as authored, over a menu that showed the small banner.
class ShowLargeBannerAdTest : public AdsFixture {
  protected:
    void SetUp() override {
        AdsFixture::SetUp();
        StartController();
        SettleLoads();
        window = &scene->CreateObject("PauseWindow");
        // The window is inactive before the component is attached, so no banners are swapped until
        // a test opens it, with the channels already wired.
        window->SetActive(false);
        auto& swap = window->Attach<game::ShowLargeBannerAd>();
        swap._showLargeBannerAdChannel.Reset(Channel("ShowLargeBannerAd"));
        swap._hideLargeBannerAdChannel.Reset(Channel("HideLargeBannerAd"));
        swap._hideSmallBannerAdChannel.Reset(Channel("HideSmallBannerAd"));
        Channel("ShowSmallBannerAd")->RaiseEvent();
        Frames(35);
    }
    bool SmallShown() const {
        // The view may not exist yet, so it is tested before it is asked whether it is on screen.
        return controller->_smallBannerView && controller->_smallBannerView->IsOnScreen();
    }
    bool LargeShown() const {
        return controller->_largeBannerView && controller->_largeBannerView->IsOnScreen();
    }

    engine::SceneObject* window = nullptr;
};

TEST_F(ShowLargeBannerAdTest, AnOpenWindowSwapsTheSmallBannerForTheLargeOne) {
    ASSERT_TRUE(SmallShown());
    // Starts a new stretch of messages, so that AdMessages below returns only what the opening
    // caused.
    Mark();
    window->SetActive(true);
    EXPECT_EQ(AdMessages(), (Strings{"Hiding banner view.", "Creating large banner view.",
                                     "Large banner view created.", "Loading large banner ad."}));
    // The messages come at once, but the new banner needs some frames to load before it can be on
    // screen.
    Frames(35);
    EXPECT_FALSE(SmallShown());
    EXPECT_TRUE(LargeShown());

    Mark();
    window->SetActive(false);
    Frames(1);
    EXPECT_EQ(AdMessages(), (Strings{"Hiding large banner view."}));
    EXPECT_FALSE(LargeShown());
    EXPECT_FALSE(SmallShown()) << "the small banner waits for the menu to ask again";

    Mark();
    window->SetActive(true);
    Frames(1);
    EXPECT_EQ(AdMessages(), (Strings{"Hiding banner view.", "Showing large banner view."}))
        << "the same view again";
    EXPECT_TRUE(LargeShown());
}

}  // namespace
}  // namespace qm::test
