/*
 * Tests the car showroom: stepping through the cars, locking and unlocking them, the stat bars,
 * and the ways out of the menu. Build makes a window with the asked number of cars and lock
 * records and opens it; the tests then call the showroom's methods directly or raise the
 * ad-complete event. Unlocks live in the preferences under the car object's name, while the chosen
 * index goes to the shared data only on selection. Cars and lock records are separate lists
 * matched by position, so they can differ in length.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/slider.h"
#include "game/menus/car_selection_manager.h"
#include "tests/game/menus/menus_fixture.h"

namespace qm::test {
namespace {

// A showroom of `cars` cars (names Car0..), of which `locked` are lockable, with `records` lock
// records (all of them unless fewer are asked for).
class CarSelectionTest : public MenusFixture {
  protected:
    // A car beyond the end of `locked` counts as free. A negative `records` gives every car a lock
    // record; a smaller number than `cars` leaves the last cars without one.
    void Build(int cars, std::vector<bool> locked, int records = -1) {
        startMenu = &MakeObject("StartMenu", canvas, false);
        modeMenu = &MakeObject("ModeMenu", canvas, false);
        background = &MakeObject("Background", canvas);
        showroom = &MakeWindow<game::CarSelectionManager>("CarSelectionMenu");
        engine::SceneObject& window = showroom->Owner();
        showroom->_dataController.Reset(data);
        showroom->_background.Reset(background);
        showroom->_modeSelectionMenu.Reset(modeMenu);
        showroom->_startMenu.Reset(startMenu);
        showroom->_nextButton.Reset(&MakeObject("SelectCarButton", &window));
        showroom->_unlockButton.Reset(&MakeObject("UnlockCarButton", &window, false));
        showroom->_nextVehicleButton.Reset(&MakeButton(window, "NextCarButton", {300.0f, 0.0f}));
        showroom->_previousVehicleButton.Reset(&MakeButton(window, "PreviousCarButton", {-300.0f, 0.0f}));
        // Each of the four stats gets its own row and slider with a range up to 100, the scale the
        // bar test measures against.
        for (auto* bar : {&showroom->_accelerationStatUI, &showroom->_topSpeedStatUI,
                          &showroom->_handlingStatUI, &showroom->_powerStatUI}) {
            engine::SceneObject& row = MakeObject("Stat", &window);
            auto& slider = row.Attach<engine::Slider>();
            slider.maxValue = 100.0f;
            auto& stat = row.Attach<game::CarStatUI>();
            stat._statSlider.Reset(&slider);
            bar->Reset(&stat);
        }
        for (int i = 0; i < cars; ++i) {
            engine::SceneObject& car = MakeObject("Car" + std::to_string(i), nullptr, false);
            showroom->_vehicleObjects.emplace_back(&car);
            // Records are added in car order, so record i belongs to car i and a shortage always
            // falls on the last cars.
            if (records < 0 || i < records) {
                game::CarInfo info;
                info.carObject.Reset(&car);
                info.isLocked = i < static_cast<int>(locked.size()) && locked[static_cast<size_t>(i)];
                showroom->_cars.push_back(info);
            }
        }
        showroom->_showRewardedAdChannel.Reset(rewarded);
        showroom->_rewardedAdCompleteChannel.Reset(complete);
        // Opened last, once the references and both lists are complete, because the showroom reads
        // them when it starts.
        window.SetActive(true);
        Frames(2);
    }
    bool Shown(int i) { return showroom->_vehicleObjects[static_cast<size_t>(i)]->ActiveFlag(); }
    bool UnlockShown() { return showroom->_unlockButton->ActiveFlag(); }
    bool SelectShown() { return showroom->_nextButton->ActiveFlag(); }

    game::CarSelectionManager* showroom = nullptr;
    engine::SceneObject* startMenu = nullptr;
    engine::SceneObject* modeMenu = nullptr;
    engine::SceneObject* background = nullptr;
};

TEST_F(CarSelectionTest, LockFollowsTheAuthoredFlagAndAKeyNamedLikeTheCar) {
    struct Case {
        const char* name;
        bool lockable;
        bool stored;
        int value;
        bool locked;
    };
    // For a lockable car the presence of the key decides, not its value: a stored 0 unlocks just
    // as a 1 does. A car that isn't lockable is free with or without a key.
    const Case cases[] = {
        {"free car, no key", false, false, 0, false}, {"free car, any key", false, true, 0, false},
        {"lockable, no key", true, false, 0, true},   {"lockable, key of 1", true, true, 1, false},
        {"lockable, key of 0", true, true, 0, false},
    };
    engine::SceneObject& car = MakeObject("CarPickup");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one key, so a value stored by the case before would otherwise leak into
        // the next.
        E().Prefs().DeleteKey("CarPickup");
        if (c.stored) {
            E().Prefs().SetInt("CarPickup", c.value);
        }
        game::CarInfo info;
        info.carObject.Reset(&car);
        info.isLocked = c.lockable;
        EXPECT_EQ(info.IsLocked(E().Prefs()), c.locked);
    }
}

TEST_F(CarSelectionTest, ArrowsStepThroughTheCarsAndStopAtTheEnds) {
    Build(3, {false, true, false});
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(SelectShown());

    // Called directly, so the step is tried even where the arrow button would refuse the click. At
    // index 0 it must stay on the same car.
    showroom->PreviousVehicle();
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(showroom->_previousVehicleButton->interactable);

    showroom->NextVehicle();
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(UnlockShown());
    EXPECT_FALSE(SelectShown());
    EXPECT_TRUE(showroom->_previousVehicleButton->interactable);

    // From car 1 the first call reaches the last car, index 2, and the second must stop there,
    // neither wrapping to 0 nor running off the list.
    showroom->NextVehicle();
    showroom->NextVehicle();
    EXPECT_EQ(showroom->_selectedCarIndex, 2);
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(showroom->_nextVehicleButton->interactable);
    EXPECT_TRUE(SelectShown());

    // The background moves to the next menu as its first child, so it survives the closing of the
    // showroom.
    showroom->SelectVehicle();
    EXPECT_EQ(data->SelectedCarIndex, 2);
    EXPECT_EQ(background->Parent(), modeMenu);
    EXPECT_EQ(background->IndexInParent(), 0);
}

TEST_F(CarSelectionTest, APayoutUnlocksOnlyTheShownCarAndOnlyWhileTheWindowIsOpen) {
    Build(3, {false, true, true});
    showroom->NextVehicle();
    // Asking for the ad only raises the request. The car stays locked until the completion event
    // arrives.
    showroom->ShowRewardedAd();
    EXPECT_EQ(rewardedRequests, 1);
    EXPECT_TRUE(UnlockShown());

    complete->RaiseEvent();
    // The payout goes to the car on display, stored as 1 under its name, and the unlock button
    // gives way to the select button at once.
    EXPECT_EQ(E().Prefs().GetInt("Car1", 0), 1);
    EXPECT_FALSE(E().Prefs().HasKey("Car2"));
    EXPECT_FALSE(UnlockShown());
    EXPECT_TRUE(SelectShown());

    showroom->NextVehicle();
    EXPECT_TRUE(UnlockShown());
    // Car2 is on display and locked, so only the closed window can keep this payout from unlocking
    // it.
    showroom->Owner().SetActive(false);
    complete->RaiseEvent();
    EXPECT_FALSE(E().Prefs().HasKey("Car2"));
}

TEST_F(CarSelectionTest, ACarWithoutALockRecordIsReportedAndShownUnlocked) {
    // The flags mark cars 1 to 3 as lockable, but with two records only car 1 is really locked.
    // Cars 2 and 3 have no record to carry their flag.
    Build(4, {false, true, true, true}, 2);
    EXPECT_EQ(Log().Count("lock records for 4 cars", engine::LogLevel::Error), 1u);
    showroom->NextVehicle();
    EXPECT_TRUE(UnlockShown());
    showroom->NextVehicle();
    EXPECT_TRUE(Shown(2));
    EXPECT_TRUE(SelectShown());
    EXPECT_FALSE(UnlockShown());
    // With no record for the car on display, a payout must neither read past the list nor store a
    // key.
    complete->RaiseEvent();
    EXPECT_FALSE(E().Prefs().HasKey("Car2"));
    showroom->NextVehicle();
    EXPECT_TRUE(Shown(3));
    // The third step lands exactly on the last car, which already disables the arrow; no further
    // press is needed.
    EXPECT_FALSE(showroom->_nextVehicleButton->interactable);
}

// The only car is first and last at once, so a step either way stays on index 0 and disables that
// arrow.
TEST_F(CarSelectionTest, WithOneCarBothArrowsShowItAgain) {
    Build(1, {false});
    showroom->NextVehicle();
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(showroom->_nextVehicleButton->interactable);
    showroom->PreviousVehicle();
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(showroom->_previousVehicleButton->interactable);
}

TEST_F(CarSelectionTest, EachShownCarFillsTheBarsAfreshFromZero) {
    Build(2, {false, false});
    Frames(40);
    const engine::Slider& bar = *showroom->_powerStatUI->_statSlider;
    const float first = bar.Value();
    EXPECT_GE(first, 0.0f);
    EXPECT_LE(first, 100.0f);
    showroom->NextVehicle();
    Frames(2);
    // Two frames after the switch the bar must be under a quarter of its range, which holds only
    // if it starts again near zero. The final values are checked just for their range, as the test
    // doesn't set them.
    EXPECT_LT(bar.Value(), 100.0f * 0.25f);
    Frames(40);
    EXPECT_GE(bar.Value(), 0.0f);
    EXPECT_LE(bar.Value(), 100.0f);
}

TEST_F(CarSelectionTest, GoingBackCarriesTheBackgroundToTheMainMenu) {
    Build(1, {false});
    showroom->GoBack();
    EXPECT_EQ(background->Parent(), startMenu);
    EXPECT_EQ(background->IndexInParent(), 0);
    // The waits fit the window hand-over: the next menu comes on after 9 frames, so 10 suffice,
    // and the closing one goes off after 30, well within the 40 run in total.
    Frames(10);
    EXPECT_TRUE(startMenu->ActiveFlag());
    Frames(30);
    EXPECT_FALSE(showroom->Owner().ActiveFlag());
}

}  // namespace
}  // namespace qm::test
