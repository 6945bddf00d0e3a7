#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/boot/game_scene_so.h"
#include "game/boot/scene_loader.h"
#include "game/core/data_controller_so.h"
#include "game/core/load_event_channel_so.h"
#include "game/core/preference_keys.h"
#include "game/gameplay/car_access.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/speed_readout.h"
#include "packages/ads/ad_records.h"
#include "packages/vehicle/controls/drive_button.h"
#include "packages/vehicle/controls/steering_wheel_control.h"
#include "packages/vehicle/vehicle.h"
#include "packages/vehicle/vehicle_engine_sound.h"
#include "packages/vehicle/vehicle_manager.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

using engine::PointerEvent;
using game::GameModes;
using game::WeatherModes;

struct Level {
    const char* scene;
    GameModes mode;
    WeatherModes weather;
};

constexpr Level kLevels[] = {
    {"ParkingDay", GameModes::Parking, WeatherModes::Day},
    {"ParkingNight", GameModes::Parking, WeatherModes::Night},
    {"SignLearningDay", GameModes::SignLearning, WeatherModes::Day},
    {"SignLearningNight", GameModes::SignLearning, WeatherModes::Night},
    {"FreeModeDay", GameModes::FreeMode, WeatherModes::Day},
    {"FreeModeNight", GameModes::FreeMode, WeatherModes::Night},
};
constexpr Level kFreeModeDay = kLevels[4];
constexpr int kWheel = 0;
constexpr int kButtons = 1;

// The shipped game, entered as the menus would: consent given, the control scheme stored, the first
// level of a gameplay scene loaded through the scene loader, run until its driving screen is up
// (after the parking fly-through or the sign lesson's introduction).
class DrivingScreenTest : public EngineFixture {
  protected:
    DrivingScreenTest() { UseGameContent(); }

    void Enter(const Level& level, int scheme) {
        scene = level.scene;
        E().Prefs().SetInt(game::PreferenceKeys::kPrivacyPolicyConsent, 1);
        E().Prefs().SetInt(vehicle::VehicleManager::kControlSchemeKey, scheme);
        ASSERT_TRUE(E().Boot());
        ASSERT_TRUE(FramesUntil([&] { return E().Scenes().IsLoaded("MainMenu") && LoaderIdle(); }, 1200));
        auto* data = E().Assets().Load<game::DataControllerSO>("data/DataController");
        auto* channel = E().Assets().Load<game::LoadEventChannelSO>("channels/LoadScene");
        auto* target = E().Assets().Load<game::GameSceneSO>(std::string("scenes/") + level.scene);
        ASSERT_TRUE(data && channel && target);
        data->SelectedGameMode = level.mode;
        data->SelectedWeatherMode = level.weather;
        data->CurrentLevel = 0;
        channel->RaiseEvent(target, true, true);
        ASSERT_TRUE(FramesUntil(
            [&] {
                return E().Scenes().IsLoaded(level.scene) && LoaderIdle() && game::cars::ActivePlayer(E());
            },
            1200));
        // The level's own introduction hides the driving screen from its first frames.
        Frames(5);
        ASSERT_TRUE(FramesUntil([&] { return Object("").IsLive(); }, 3600));
        ui = E().FindExtension<engine::UiSystem>();
        manager = E().FindInScenes<game::GameManager>();
        car = vehicle::Vehicles(E()).ActivePlayerVehicle();
        ASSERT_TRUE(ui && manager && car);
        ui->ForceLayoutUpdate();
    }

    bool LoaderIdle() {
        const auto* loader = E().FindInScenes<game::SceneLoader>();
        return loader && !loader->isLoading;
    }
    // An object of the driving screen, by its path below DrivingInterface ("" for itself).
    engine::SceneObject& Object(const std::string& below) {
        const std::string path = scene + ":/GameCanvas/DrivingInterface" + (below.empty() ? "" : "/" + below);
        engine::SceneObject* o = E().FindByPath(path);
        if (!o) {
            throw std::runtime_error("no " + path);
        }
        return *o;
    }
    static std::string Branch(int scheme) {
        return scheme == kWheel ? "OnScreenControls/SteeringWheelControls"
                                : "OnScreenControls/ButtonControls";
    }
    static std::vector<std::string> Controls(int scheme) {
        if (scheme == kWheel) {
            return {"SteeringWheel", "AcceleratorPedal", "BrakePedal"};
        }
        return {"LeftButton", "RightButton", "AcceleratorPedal", "BrakePedal", "HandbrakeButton"};
    }
    engine::SceneObject& Control(int scheme, const std::string& name) {
        return Object(Branch(scheme) + "/" + name);
    }
    static engine::Rect ScreenRect(const engine::SceneObject& o) {
        const auto corners = engine::FindUiRect(o)->WorldCorners();
        glm::vec2 lo = corners[0];
        glm::vec2 hi = corners[0];
        for (const glm::vec2& c : corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        return engine::Rect::FromMinMax(lo, hi);
    }
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        const engine::Rect both = a.Intersect(b);
        return both.size.x > 0.0f && both.size.y > 0.0f;
    }
    glm::vec2 CentreOf(engine::SceneObject& o) { return engine::FindUiRect(o)->WorldCenter(); }
    void Press(engine::SceneObject& o, int pointer = 0) {
        ui->QueuePointer(PointerEvent::Down(CentreOf(o), pointer));
    }
    void Release(engine::SceneObject& o, int pointer = 0) {
        ui->QueuePointer(PointerEvent::Up(CentreOf(o), pointer));
    }
    std::string SpeedText() { return Object("SpeedReadout/Value").Find<engine::Text>()->text; }
    float Heading() const {
        const glm::vec3 forward = car->GetTransform().Forward();
        return glm::degrees(std::atan2(forward.x, forward.z));
    }
    engine::AudioSource& EngineSource() {
        return *car->Owner().Find("EngineSound")->Find<engine::AudioSource>();
    }
    float EngineGain() { return E().FindExtension<engine::AudioSystem>()->EffectiveGain(EngineSource()); }

    std::string scene;
    engine::UiSystem* ui = nullptr;
    game::GameManager* manager = nullptr;
    vehicle::Vehicle* car = nullptr;
};

struct ScreenCase {
    Level level;
    int scheme;
};

std::string CaseName(const ScreenCase& c) {
    return std::string(c.level.scene) + (c.scheme == kWheel ? "Wheel" : "Buttons");
}
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << CaseName(c);
}

class EveryDrivingScreen : public DrivingScreenTest, public ::testing::WithParamInterface<ScreenCase> {};

// The stored scheme's controls are shown and take the pointer, clear of each other, of the pause and
// reset buttons, of the parking progress bar and of the speed readout; a window that opens covers
// them, so a click meant for the window never reaches a pedal.
TEST_P(EveryDrivingScreen, ShowsTheStoredControlsClearOfTheOtherWidgetsAndUnderTheWindows) {
    const int scheme = GetParam().scheme;
    Enter(GetParam().level, scheme);
    EXPECT_TRUE(Object(Branch(scheme)).IsLive());
    EXPECT_FALSE(Object(Branch(1 - scheme)).IsLive());

    engine::SceneObject& progress = Object("ParkingProgress");
    progress.SetActive(true);
    Object("ResetButton").SetActive(true);
    ui->ForceLayoutUpdate();
    std::vector<engine::Rect> others;
    for (const char* name :
         {"PauseButton", "ResetButton", "ParkingProgress", "ParkingProgress/Label", "SpeedReadout"}) {
        others.push_back(ScreenRect(Object(name)));
    }
    const engine::Rect screen{{0.0f, 0.0f}, {1920.0f, 1080.0f}};
    std::vector<engine::Rect> placed;
    for (const std::string& name : Controls(scheme)) {
        engine::SceneObject& control = Control(scheme, name);
        const engine::Rect rect = ScreenRect(control);
        EXPECT_TRUE(ui->ProbeClick(control).ok) << ui->ProbeClick(control).reason;
        // The arrow keys drive the car; they must not walk the focus over the pedals.
        EXPECT_FALSE(control.Find<engine::Selectable>()->navigable) << name;
        EXPECT_TRUE(rect.Intersect(screen) == rect) << name << " runs off the screen";
        for (const engine::Rect& other : others) {
            EXPECT_FALSE(Overlap(rect, other)) << name;
        }
        for (const engine::Rect& other : placed) {
            EXPECT_FALSE(Overlap(rect, other)) << name;
        }
        placed.push_back(rect);
    }
    EXPECT_TRUE(ui->ProbeClick(Object("PauseButton")).ok);
    EXPECT_TRUE(ui->ProbeClick(Object("ResetButton")).ok);
    progress.SetActive(false);

    manager->Pause();
    Frames(1);
    for (const std::string& name : Controls(scheme)) {
        const engine::ClickResult probe = ui->ProbeClick(Control(scheme, name));
        EXPECT_FALSE(probe.ok) << name;
        EXPECT_NE(probe.reason.find("is covered by " + scene + ":/GameCanvas/PausePanel"), std::string::npos)
            << probe.reason;
    }
    EXPECT_TRUE(ui->ProbeClick(*E().FindByPath(scene + ":/GameCanvas/PausePanel/ResumeButton")).ok);
}

std::vector<ScreenCase> AllScreens() {
    std::vector<ScreenCase> cases;
    for (const Level& level : kLevels) {
        cases.push_back({level, kWheel});
        cases.push_back({level, kButtons});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryDrivingScreen, ::testing::ValuesIn(AllScreens()),
                         [](const ::testing::TestParamInfo<ScreenCase>& param) {
                             return CaseName(param.param);
                         });

// From 4:3 to 21:9, down to 640×360 (and a tall 600×700 window), every widget the driving screen
// can show at once keeps clear of the others and on the screen: the controls of the scheme, the
// pause, reset, reward and level widgets, the speed readout, and the objective banner with the controls
// hint (shown together at the start), or the parking progress bar (shown later, in the bay). All of
// them keep clear of the small advertising banner, which the network draws at the top centre.
struct SizeCase {
    int width;
    int height;
    int scheme;
};

class EveryScreenSize : public DrivingScreenTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(EveryScreenSize, TheDrivingScreenLaysOutWithoutOverlaps) {
    const SizeCase& c = GetParam();
    Enter(kLevels[0], c.scheme);
    ui->SetScreenSize({static_cast<float>(c.width), static_cast<float>(c.height)});
    // Over the fly-through as well, so beside the driving screen rather than in it.
    engine::SceneObject& banner = *E().FindByPath(scene + ":/GameCanvas/ObjectiveBanner");
    Object("ResetButton").SetActive(true);
    banner.SetActive(true);
    Object("ControlsHint").SetActive(true);
    ui->ForceLayoutUpdate();
    const engine::Rect screen{{0.0f, 0.0f}, {static_cast<float>(c.width), static_cast<float>(c.height)}};
    std::vector<std::pair<std::string, engine::Rect>> always;
    for (const std::string& name : Controls(c.scheme)) {
        always.emplace_back(name, ScreenRect(Control(c.scheme, name)));
    }
    for (const char* name :
         {"PauseButton", "ResetButton", "SpeedReadout", "LevelLabel", "AdRewardButtons/CoinsRewardButton",
          "AdRewardButtons/RainRewardButton", "AdRewardButtons/SnowRewardButton"}) {
        always.emplace_back(name, ScreenRect(Object(name)));
    }
    const float unit = static_cast<float>(c.height) / 720.0f;
    const glm::vec2 adSize =
        glm::vec2(ads::BannerSize::Standard().width, ads::BannerSize::Standard().height) * unit;
    const engine::Rect ad{
        {(static_cast<float>(c.width) - adSize.x) / 2.0f, static_cast<float>(c.height) - adSize.y}, adSize};
    auto withAlways = [&](std::vector<std::pair<std::string, engine::Rect>> shown) {
        shown.insert(shown.begin(), always.begin(), always.end());
        for (size_t a = 0; a < shown.size(); ++a) {
            EXPECT_TRUE(shown[a].second.Intersect(screen) == shown[a].second)
                << shown[a].first << " off screen";
            EXPECT_FALSE(Overlap(shown[a].second, ad)) << shown[a].first << " under the small banner";
            for (size_t b = a + 1; b < shown.size(); ++b) {
                EXPECT_FALSE(Overlap(shown[a].second, shown[b].second))
                    << shown[a].first << " / " << shown[b].first;
            }
        }
    };
    withAlways(
        {{"ObjectiveBanner", ScreenRect(banner)}, {"ControlsHint", ScreenRect(Object("ControlsHint"))}});
    banner.SetActive(false);
    Object("ControlsHint").SetActive(false);
    Object("ParkingProgress").SetActive(true);
    ui->ForceLayoutUpdate();
    withAlways({{"ParkingProgress", ScreenRect(Object("ParkingProgress"))},
                {"ParkingProgress/Label", ScreenRect(Object("ParkingProgress/Label"))}});
}

std::vector<SizeCase> AllSizes() {
    std::vector<SizeCase> cases;
    for (const auto& [w, h] : {std::pair{1440, 1080}, std::pair{1920, 1080}, std::pair{2560, 1080},
                               std::pair{640, 480}, std::pair{640, 360}, std::pair{600, 700}}) {
        cases.push_back({w, h, kWheel});
        cases.push_back({w, h, kButtons});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryScreenSize, ::testing::ValuesIn(AllSizes()),
                         [](const ::testing::TestParamInfo<SizeCase>& param) {
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height) +
                                    (param.param.scheme == kWheel ? "Wheel" : "Buttons");
                         });

// With the mouse as the pointer: held on the accelerator the car speeds up and the readout follows
// it; the left button turns it left, the brake slows it and the handbrake holds it.
TEST_F(DrivingScreenTest, TheTouchButtonsDriveTheCarAndTheReadoutFollows) {
    Enter(kFreeModeDay, kButtons);
    ASSERT_TRUE(FramesUntil([&] { return car->SpeedKmh() < 0.1f; }, 120)) << "settled on its springs";
    Frames(1);
    EXPECT_EQ(SpeedText(), "0");
    Press(Control(kButtons, "AcceleratorPedal"));
    Frames(150);
    EXPECT_GT(car->SpeedKmh(), 15.0f);
    EXPECT_EQ(SpeedText(), std::to_string(std::lround(car->SpeedKmh())));
    const float heading = Heading();
    Release(Control(kButtons, "AcceleratorPedal"));
    Press(Control(kButtons, "LeftButton"));
    Frames(60);
    EXPECT_EQ(vehicle::Vehicles(E()).PlayerInput().steer, -1.0f);
    EXPECT_LT(Heading(), heading - 5.0f) << "turned left";
    Release(Control(kButtons, "LeftButton"));
    const float coasting = car->SpeedKmh();
    Press(Control(kButtons, "BrakePedal"));
    Frames(30);
    EXPECT_LT(car->SpeedKmh(), coasting - 5.0f);
    Release(Control(kButtons, "BrakePedal"));
    Press(Control(kButtons, "HandbrakeButton"));
    Frames(240);
    EXPECT_EQ(vehicle::Vehicles(E()).PlayerInput().handbrake, 1.0f);
    EXPECT_EQ(SpeedText(), "0");
    Release(Control(kButtons, "HandbrakeButton"));
    Frames(1);
    EXPECT_EQ(vehicle::Vehicles(E()).OnScreenInput(), vehicle::VehicleInput{});
}

// The wheel turned clockwise by a dragged pointer steers right while a second finger holds the
// accelerator; let go, it turns back and the car runs straight.
TEST_F(DrivingScreenTest, TheWheelAndPedalSteerTheCar) {
    Enter(kFreeModeDay, kWheel);
    engine::SceneObject& wheel = Control(kWheel, "SteeringWheel");
    const glm::vec2 centre = CentreOf(wheel);
    Press(Control(kWheel, "AcceleratorPedal"), 1);
    Frames(60);
    const float heading = Heading();
    ui->QueuePointer(PointerEvent::Down(centre + glm::vec2(0.0f, 150.0f), 2));
    ui->QueuePointer(PointerEvent::Move(centre + glm::vec2(106.0f, 106.0f), 2));
    ui->QueuePointer(PointerEvent::Move(centre + glm::vec2(150.0f, 0.0f), 2));
    Frames(60);
    const auto* control = wheel.Find<vehicle::SteeringWheelControl>();
    EXPECT_NEAR(control->Angle(), 90.0f, 1.0f);
    EXPECT_GT(vehicle::Vehicles(E()).PlayerInput().steer, 0.1f);
    EXPECT_GT(Heading(), heading + 5.0f) << "turned right";
    ui->QueuePointer(PointerEvent::Up(centre + glm::vec2(150.0f, 0.0f), 2));
    Frames(30);
    EXPECT_EQ(control->Angle(), 0.0f);
    EXPECT_EQ(vehicle::Vehicles(E()).PlayerInput().steer, 0.0f);
    EXPECT_EQ(vehicle::Vehicles(E()).PlayerInput().throttle, 1.0f);
}

// The car's engine note plays through the vehicles' group of the game's mixer, its pitch rises
// with the revs, and the pause window silences it through that group's "volume".
TEST_F(DrivingScreenTest, TheEngineNotePlaysThroughTheVehiclesGroupAndThePauseMutesIt) {
    Enter(kFreeModeDay, kButtons);
    engine::AudioSource& source = EngineSource();
    const auto* sound = source.Owner().Find<vehicle::VehicleEngineSound>();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(source.Loop());
    EXPECT_EQ(source.OutputAudioMixerGroup(),
              E().Assets().Load<engine::AudioMixerGroup>("audio/mixer/Vehicles"));
    EXPECT_NEAR(source.Pitch(), sound->idlePitch, 0.05f);
    const float idleGain = EngineGain();
    EXPECT_GT(idleGain, 0.05f);

    E().GetInput().SetAxisOverride("throttle", 1.0f);
    ASSERT_TRUE(FramesUntil([&] { return car->EngineRpm() > 4500.0f; }, 600));
    Frames(1);
    EXPECT_GT(source.Pitch(), sound->idlePitch + 0.5f);
    EXPECT_GT(EngineGain(), idleGain);

    const float driving = EngineGain();
    manager->Pause();
    Frames(1);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_LT(EngineGain(), driving * 1e-3f);
    manager->Resume();
    Frames(1);
    EXPECT_NEAR(EngineGain(), driving, driving * 0.1f);
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

// The desktop keys: Escape (or the pad's Start) pauses and resumes, R puts the car back, and Enter
// takes a finished level's window forward; none of them moves a widget's focus on the driving screen.
TEST_F(DrivingScreenTest, KeyboardShortcutsPauseResumeAndResetTheCar) {
    Enter(kLevels[0], kButtons);
    engine::SceneObject& pausePanel = *E().FindByPath(scene + ":/GameCanvas/PausePanel");
    const auto press = [this](engine::Key key) {
        E().Post([this, key] {
            E().GetInput().FeedKey(key, true);
            E().GetInput().FeedKey(key, false);
        });
        Frames(1);
    };
    press(engine::Key::Escape);
    EXPECT_TRUE(pausePanel.IsLive());
    EXPECT_EQ(E().GetTime().TimeScale(), 0.0f);
    // Let the window finish opening, then Escape again closes it.
    Frames(60);
    press(engine::Key::Escape);
    Frames(60);
    EXPECT_FALSE(pausePanel.IsLive());
    EXPECT_EQ(E().GetTime().TimeScale(), 1.0f);

    const glm::vec3 start = car->GetTransform().Position();
    E().GetInput().SetAxisOverride("throttle", 1.0f);
    Frames(120);
    E().GetInput().ClearAxisOverrides();
    ASSERT_GT(glm::distance(car->GetTransform().Position(), start), 3.0f);
    press(engine::Key::R);
    Frames(2);
    EXPECT_LT(glm::distance(car->GetTransform().Position(), start), 0.5f);
    EXPECT_EQ(ui->Focused(), nullptr);
}

}  // namespace
}  // namespace qm::test
