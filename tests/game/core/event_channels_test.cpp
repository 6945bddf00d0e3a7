/*
 * Checks how event channel assets carry a raise to their subscribers, from argument passing to the
 * lifetime of the receivers. The base fixture writes one asset file per channel type, and the
 * tests load a channel, subscribe, raise and look at what was heard. Plain delivery is recorded as
 * text in a Listener's journal, so order and values are compared together. The later tests boot a
 * small scene with two probes on one shared channel and cover disabling, exceptions, unloading and
 * destruction.
 */
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/core/scene.h"
#include "engine/reflect/type_registry.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "game/boot/game_scene_so.h"
#include "game/core/bool_event_channel_so.h"
#include "game/core/fade_event_channel_so.h"
#include "game/core/float_event_channel_so.h"
#include "game/core/int_event_channel_so.h"
#include "game/core/load_event_channel_so.h"
#include "game/core/void_event_channel_so.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

using Journal = std::vector<std::string>;

// Hears every kind of channel and notes what arrived.
struct Listener {
    Journal journal;
    void Void() { journal.push_back("void"); }
    void Bool(bool v) { journal.push_back(fmt::format("bool {}", v)); }
    void Int(int v) { journal.push_back(fmt::format("int {}", v)); }
    void Float(float v) { journal.push_back(fmt::format("float {}", v)); }
    // A null scene is noted as "(none)", which lets the tests raise a load request without a scene
    // asset.
    void Load(game::GameSceneSO* scene, bool show, bool fade) {
        journal.push_back(fmt::format("load {} {} {}", scene ? scene->sceneName : "(none)", show, fade));
    }
    void Fade(bool fadeIn, float duration, engine::Color c) {
        journal.push_back(
            fmt::format("fade {} {} ({}, {}, {}, {})", fadeIn ? "in" : "out", duration, c.r, c.g, c.b, c.a));
    }
};

// Subscribes while enabled and unsubscribes when disabled, as every receiver of the game does.
class ChannelProbe : public engine::Component {
  public:
    engine::AssetRef<game::IntEventChannelSO> channel;
    int heard = 0;
    bool throwOnRaise = false;

    // The channel must be set before the component becomes enabled, because it is dereferenced
    // here.
    void WhenEnabled() override { channel->OnEventRaised.Subscribe(this, &ChannelProbe::Hear); }
    void WhenDisabled() override { channel->OnEventRaised.Unsubscribe(this, &ChannelProbe::Hear); }
    void Hear(int) {
        ++heard;
        // The count goes up before the throw, so a refused event still counts as heard.
        if (throwOnRaise) {
            throw std::runtime_error("probe refused the event");
        }
    }

    // Makes the field settable from scene JSON, where the "channel" entry names the asset to
    // listen on.
    static void Reflect(engine::TypeBuilder<ChannelProbe>& t) { t.Field("channel", &ChannelProbe::channel); }
};

class EventChannelsTest : public EngineFixture {
  protected:
    void SetUp() override {
        // The scene file of the receiver tests names this type, so it has to be registered before
        // that scene is loaded.
        engine::TypeRegistry::Global().Register<ChannelProbe>("ChannelProbe");
        EngineFixture::SetUp();
        // Files are named after the type they hold, which is why Channel() can find an asset from
        // the type name alone.
        for (const char* type : {"VoidEventChannelSO", "BoolEventChannelSO", "IntEventChannelSO",
                                 "FloatEventChannelSO", "LoadEventChannelSO", "FadeEventChannelSO"}) {
            WriteContent(fmt::format("assets/channels/{}.json", type),
                         fmt::format(R"({{"type": "{}"}})", type));
        }
        WriteContent("assets/scenes/Menu.json",
                     R"({"type": "GameSceneSO", "fields": {"sceneName": "Menu"}})");
    }
    // T has to be the class that the named file declares, since the asset is loaded as T.
    template <class T>
    T& Channel(const char* type) {
        T* channel = E().Assets().Load<T>(fmt::format("channels/{}", type));
        EXPECT_NE(channel, nullptr) << type;
        return *channel;
    }

    Listener listener;
};

TEST_F(EventChannelsTest, EachChannelDeliversItsArgumentsUnchanged) {
    auto& v = Channel<game::VoidEventChannelSO>("VoidEventChannelSO");
    auto& b = Channel<game::BoolEventChannelSO>("BoolEventChannelSO");
    auto& i = Channel<game::IntEventChannelSO>("IntEventChannelSO");
    auto& f = Channel<game::FloatEventChannelSO>("FloatEventChannelSO");
    auto& l = Channel<game::LoadEventChannelSO>("LoadEventChannelSO");
    auto* menu = E().Assets().Load<game::GameSceneSO>("scenes/Menu");
    ASSERT_NE(menu, nullptr);
    v.OnEventRaised.Subscribe(&listener, &Listener::Void);
    b.OnEventRaised.Subscribe(&listener, &Listener::Bool);
    i.OnEventRaised.Subscribe(&listener, &Listener::Int);
    f.OnEventRaised.Subscribe(&listener, &Listener::Float);
    l.OnLoadingRequested.Subscribe(&listener, &Listener::Load);

    v.RaiseEvent();
    b.RaiseEvent(true);
    b.RaiseEvent(false);
    i.RaiseEvent(-3);
    f.RaiseEvent(0.25f);
    // The two flags differ in both raises, so a channel that swapped them would be caught.
    l.RaiseEvent(menu, true, false);
    l.RaiseEvent(menu, false, true);
    EXPECT_EQ(listener.journal, (Journal{"void", "bool true", "bool false", "int -3", "float 0.25",
                                         "load Menu true false", "load Menu false true"}));
}

struct FadeCase {
    const char* name;
    bool fadeIn;
    float duration;
    const char* delivered;
};

// Runs the fade test once for each FadeCase, on top of the channel files written by the base
// fixture.
class FadeChannel : public EventChannelsTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeChannel, DeliversDirectionDurationAndBlack) {
    auto& fade = Channel<game::FadeEventChannelSO>("FadeEventChannelSO");
    fade.OnEventRaised.Subscribe(&listener, &Listener::Fade);
    if (GetParam().fadeIn) {
        fade.FadeIn(GetParam().duration);
    } else {
        fade.FadeOut(GetParam().duration);
    }
    EXPECT_EQ(listener.journal, Journal{GetParam().delivered});
}

// The expected text ends in the target colour: black with alpha 0 when fading in, so the screen
// clears, and alpha 1 when fading out. The zero duration must arrive as 0 and not be replaced by a
// default.
INSTANTIATE_TEST_SUITE_P(
    Cases, FadeChannel,
    ::testing::Values(FadeCase{"InTowardsTransparent", true, 0.5f, "fade in 0.5 (0, 0, 0, 0)"},
                      FadeCase{"OutTowardsOpaque", false, 0.5f, "fade out 0.5 (0, 0, 0, 1)"},
                      FadeCase{"ZeroDurationPassesThrough", false, 0.0f, "fade out 0 (0, 0, 0, 1)"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(EventChannelsTest, LoadChannelLogsOncePerRaiseWhileNobodyListens) {
    auto& load = Channel<game::LoadEventChannelSO>("LoadEventChannelSO");
    const char* message = game::LoadEventChannelSO::kNobodyListening;
    EXPECT_EQ(
        std::string(message),
        "A Scene loading was requested, but nobody picked it up. Check why there is no SceneLoader already "
        "present, and make sure it's listening on this Load Event channel.");
    // The scene is null on purpose: the message depends on whether there is a listener, not on
    // what is requested.
    load.RaiseEvent(nullptr, true, true);
    load.RaiseEvent(nullptr, true, false);
    EXPECT_EQ(Log().Count(message, engine::LogLevel::Info), 2u);

    load.OnLoadingRequested.Subscribe(&listener, &Listener::Load);
    load.RaiseEvent(nullptr, true, true);
    EXPECT_EQ(Log().Count(message), 2u) << "a listener picked it up";
    EXPECT_EQ(listener.journal, Journal{"load (none) true true"});

    // With the listener gone the message returns, taking the count from 2 to 3, so the check is
    // made at each raise and not remembered from an earlier one.
    load.OnLoadingRequested.Unsubscribe(&listener, &Listener::Load);
    load.RaiseEvent(nullptr, false, false);
    EXPECT_EQ(Log().Count(message), 3u);
}

TEST_F(EventChannelsTest, OtherChannelsRaisedWithNobodyReportNothing) {
    // Compares the size of the whole log rather than looking for one message, so a report of any
    // wording or level would fail.
    const size_t before = Log().Captured().size();
    Channel<game::VoidEventChannelSO>("VoidEventChannelSO").RaiseEvent();
    Channel<game::BoolEventChannelSO>("BoolEventChannelSO").RaiseEvent(true);
    Channel<game::IntEventChannelSO>("IntEventChannelSO").RaiseEvent(1);
    Channel<game::FloatEventChannelSO>("FloatEventChannelSO").RaiseEvent(1.0f);
    Channel<game::FadeEventChannelSO>("FadeEventChannelSO").FadeIn(1.0f);
    EXPECT_EQ(Log().Captured().size(), before);
}

// Boots a scene whose two probes refer to the same channel asset, and keeps pointers to both
// probes and to that channel.
class ChannelReceivers : public EventChannelsTest {
  protected:
    void SetUp() override {
        EventChannelsTest::SetUp();
        WriteBuildList({"Main"});
        WriteContent("scenes/Main.scene.json", R"({"objects": [
  {"name": "First", "components": [{"type": "ChannelProbe", "fields": {"channel": "asset:channels/IntEventChannelSO"}}]},
  {"name": "Second", "components": [{"type": "ChannelProbe", "fields": {"channel": "asset:channels/IntEventChannelSO"}}]}
]})");
        ASSERT_TRUE(E().Boot());
        first = E().FindByPath("Main:/First")->Find<ChannelProbe>();
        second = E().FindByPath("Main:/Second")->Find<ChannelProbe>();
        // Loading yields the instance the probes already hold, so a raise through this pointer
        // reaches them.
        channel = &Channel<game::IntEventChannelSO>("IntEventChannelSO");
    }
    ChannelProbe* first = nullptr;
    ChannelProbe* second = nullptr;
    game::IntEventChannelSO* channel = nullptr;
};

TEST_F(ChannelReceivers, ADisabledReceiverHearsNothingAndOnceAgainWhenReEnabled) {
    first->SetEnabled(false);
    channel->RaiseEvent(1);
    EXPECT_EQ(first->heard, 0);
    first->SetEnabled(true);
    channel->RaiseEvent(1);
    EXPECT_EQ(first->heard, 1);
    // The second probe stayed enabled and heard both raises, while the first missed one and heard
    // the other a single time.
    EXPECT_EQ(second->heard, 2);
}

TEST_F(ChannelReceivers, AThrowingComponentIsLoggedWithItsPathAndTheNextStillHears) {
    // The first probe is the one that throws, so the second hearing the event shows that delivery
    // went on past the exception.
    first->throwOnRaise = true;
    channel->RaiseEvent(1);
    EXPECT_EQ(second->heard, 1);
    EXPECT_EQ(Log().Count("Main:/First (ChannelProbe): probe refused the event", engine::LogLevel::Error),
              1u);
}

TEST_F(ChannelReceivers, AnUnloadedSceneLeavesNoRegistrationsBehind) {
    E().Scenes().UnloadSceneAsync("Main");
    // The unload is asynchronous; a frame is run before the registrations are counted.
    Frames(1);
    EXPECT_EQ(channel->OnEventRaised.Count(), 0u);
}

// Never unsubscribes: the list must notice on its own that the receiver is gone.
class ForgetfulProbe : public engine::Component {
  public:
    // Static, so the count can still be read after the probe itself has been destroyed.
    inline static int heard = 0;
    engine::AssetRef<game::IntEventChannelSO> channel;
    void WhenEnabled() override { channel->OnEventRaised.Subscribe(this, &ForgetfulProbe::Hear); }
    void Hear(int) { ++heard; }
    static void Reflect(engine::TypeBuilder<ForgetfulProbe>& t) {
        t.Field("channel", &ForgetfulProbe::channel);
    }
};

TEST_F(ChannelReceivers, ADestroyedReceiverThatNeverUnsubscribedIsNotCalled) {
    engine::TypeRegistry::Global().Register<ForgetfulProbe>("ForgetfulProbe");
    engine::SceneObject& holder = E().Scenes().ActiveScene()->CreateObject("Forgetful");
    // Kept inactive until the channel is set, because WhenEnabled subscribes through it.
    holder.SetActive(false);
    holder.Attach<ForgetfulProbe>().channel.Reset(channel);
    holder.SetActive(true);
    ForgetfulProbe::heard = 0;
    channel->RaiseEvent(1);
    EXPECT_EQ(ForgetfulProbe::heard, 1);

    holder.Destroy();
    // Lets the destruction take effect before the next raise.
    Frames(1);
    channel->RaiseEvent(1);
    EXPECT_EQ(ForgetfulProbe::heard, 1);
    EXPECT_EQ(first->heard, 2);
    // The two probes of the scene remain, so the entry of the destroyed receiver has been dropped
    // from the list and not merely skipped.
    EXPECT_EQ(channel->OnEventRaised.Count(), 2u);
}

}  // namespace
}  // namespace qm::test
