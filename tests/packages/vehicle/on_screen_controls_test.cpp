/*
 * Checks the touch controls from finger to car: queued pointer events reach the wheel, pedals and
 * buttons, whose values the manager gathers into its on-screen and player input. The fixture lays
 * out two schemes on one canvas, of which the chosen one is shown. Events take effect when frames
 * run, so tests queue them, advance and then look at the controls and the manager. Other tests
 * check that controls let go when hidden or out of focus, and that they mirror the keyboard
 * without feeding it back as touch input.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "packages/vehicle/controls/drive_button.h"
#include "packages/vehicle/controls/on_screen_controls.h"
#include "packages/vehicle/controls/steering_wheel_control.h"
#include "tests/packages/vehicle/vehicle_fixture.h"

namespace qm::test {
namespace {

using engine::PointerEvent;
using vehicle::ControlScheme;
using vehicle::DriveAxis;
using vehicle::DriveButton;
using vehicle::SteeringWheelControl;

// A 1920×1080 canvas (canvas units are pixels, its origin the screen centre) with the wheel scheme
// (a wheel on the left, pedals on the right) and the button scheme under one OnScreenControls.
class OnScreenControlsTest : public VehicleFixture {
  protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        ui = E().FindExtension<engine::UiSystem>();
        engine::SceneObject& canvas = scene->CreateObject("Canvas");
        canvas.Attach<engine::UiRect>();
        canvas.Attach<engine::Canvas>();
        engine::SceneObject& wheelScheme = Rect(canvas, "WheelScheme", {0, 0}, {1920, 1080});
        engine::SceneObject& buttonScheme = Rect(canvas, "ButtonScheme", {0, 0}, {1920, 1080});
        // Positions are written in screen pixels and shifted to the canvas's centred origin: (300,
        // 300) becomes (-660, -240). The pointer events in the tests use the unshifted pixels.
        wheel = &Widget<SteeringWheelControl>(wheelScheme, "Wheel", kWheelAt - kCentre, {300, 300});
        throttle = &Widget<DriveButton>(wheelScheme, "Throttle", glm::vec2(1700, 200) - kCentre, {150, 200});
        brake = &Widget<DriveButton>(wheelScheme, "Brake", glm::vec2(1500, 200) - kCentre, {150, 200});
        // The throttle button keeps its default axis; the other two have to be told theirs.
        brake->axis = DriveAxis::Brake;
        left = &Widget<DriveButton>(buttonScheme, "Left", glm::vec2(150, 200) - kCentre, {150, 150});
        left->axis = DriveAxis::Steer;
        // A press reports this value on the axis, here full left.
        left->value = -1.0f;
        auto& controls = canvas.Attach<vehicle::OnScreenControls>();
        controls.steeringWheelControls.Reset(&wheelScheme);
        controls.buttonControls.Reset(&buttonScheme);
        // Chosen after both schemes are assigned; the frame that follows lets the controls show
        // one and hide the other before a test starts.
        Manager().SetControlScheme(ControlScheme::SteeringWheel);
        Frames(1);
    }

    engine::SceneObject& Rect(engine::SceneObject& parent, const std::string& name, glm::vec2 at,
                              glm::vec2 size) {
        engine::SceneObject& o = scene->CreateObject(name, &parent);
        auto& rect = o.Attach<engine::UiRect>();
        rect.anchorOffset = at;
        rect.size = size;
        return o;
    }
    // Adds a picture and the control to a Rect() and returns the control, so tests can keep a
    // typed pointer to it.
    template <class W>
    W& Widget(engine::SceneObject& parent, const std::string& name, glm::vec2 at, glm::vec2 size) {
        engine::SceneObject& o = Rect(parent, name, at, size);
        o.Attach<engine::Image>();
        return o.Attach<W>();
    }
    // A finger on the wheel's rim at `degrees` (0: to the right of the centre, counter-clockwise).
    static glm::vec2 Rim(float degrees) {
        // The radius of 120 lies inside the wheel's half width of 150. Rim(0) is (420, 300) and
        // Rim(90) is (300, 420), so falling degrees mean a clockwise turn.
        const float r = glm::radians(degrees);
        return kWheelAt + 120.0f * glm::vec2(std::cos(r), std::sin(r));
    }
    // The event waits in the UI system until a frame is run.
    void Queue(const PointerEvent& event) { ui->QueuePointer(event); }

    static constexpr glm::vec2 kCentre{960.0f, 540.0f};
    static constexpr glm::vec2 kWheelAt{300.0f, 300.0f};
    engine::UiSystem* ui = nullptr;
    SteeringWheelControl* wheel = nullptr;
    DriveButton* throttle = nullptr;
    DriveButton* brake = nullptr;
    DriveButton* left = nullptr;
};

TEST_F(OnScreenControlsTest, TheChosenSchemeIsShown) {
    EXPECT_TRUE(wheel->Owner().IsLive());
    EXPECT_FALSE(left->Owner().IsLive());
    // Controller number 1 selects the button scheme.
    Manager().SetMobileController(1);
    Frames(1);
    EXPECT_FALSE(wheel->Owner().IsLive());
    EXPECT_TRUE(left->Owner().IsLive());
}

TEST_F(OnScreenControlsTest, TurningTheWheelClockwiseSteersRightAndItReturnsWhenLetGo) {
    // The finger goes from the top of the rim to its right side, 90 degrees clockwise, in steps of
    // 30 that leave no doubt about which way round it went.
    Queue(PointerEvent::Down(Rim(90), 1));
    Queue(PointerEvent::Move(Rim(60), 1));
    Queue(PointerEvent::Move(Rim(30), 1));
    Queue(PointerEvent::Move(Rim(0), 1));
    Frames(1);
    EXPECT_TRUE(wheel->IsHeld());
    EXPECT_NEAR(wheel->Angle(), 90.0f, 0.5f);
    EXPECT_NEAR(Manager().OnScreenInput().steer, 90.0f / wheel->maxAngle, 1e-3f);
    // The wheel's picture turns with it, clockwise on a screen whose y points up.
    EXPECT_NEAR(glm::degrees(glm::angle(wheel->GetTransform().LocalRotation())), 90.0f, 0.5f);
    // The angle checked above carries no sign; the direction is in the axis, where a negative z
    // means clockwise.
    EXPECT_LT(glm::axis(wheel->GetTransform().LocalRotation()).z, 0.0f);

    // Far round past full lock it stops there.
    for (int turn = 0; turn < 8; ++turn) {
        // Eight steps of 60 degrees add 480 to the 90 already turned, so the wheel is pushed well
        // beyond its limit and Steer() must stay at 1.
        Queue(PointerEvent::Move(Rim(-60.0f * static_cast<float>(turn + 1)), 1));
    }
    Frames(1);
    EXPECT_FLOAT_EQ(wheel->Steer(), 1.0f);

    // Rim(-120) is the same spot as the last move to -480 degrees, so lifting the finger adds no
    // turn.
    Queue(PointerEvent::Up(Rim(-120), 1));
    Frames(1);
    EXPECT_FALSE(wheel->IsHeld());
    Frames(40);
    // Compared exactly: the wheel has to come to rest at zero, not merely close to it.
    EXPECT_EQ(wheel->Angle(), 0.0f);
    EXPECT_EQ(Manager().OnScreenInput().steer, 0.0f);
}

TEST_F(OnScreenControlsTest, PedalsAndWheelTogetherDriveThePlayersCar) {
    vehicle::Vehicle& car = PlayerCar();
    // Different pointer ids stand for separate fingers, so pedal and wheel can be held together.
    // Moving from 180 to 135 degrees is clockwise, which steers right.
    Queue(PointerEvent::Down(glm::vec2(1700, 200), 2));
    Queue(PointerEvent::Down(Rim(180), 3));
    Queue(PointerEvent::Move(Rim(135), 3));
    Frames(1);
    EXPECT_TRUE(throttle->IsHeld());
    EXPECT_EQ(Manager().PlayerInput().throttle, 1.0f);
    EXPECT_GT(Manager().PlayerInput().steer, 0.0f);
    Frames(120);
    EXPECT_GT(car.SpeedKmh(), 10.0f);
    EXPECT_GT(car.GetTransform().Position().x, 0.5f) << "steered right";

    Queue(PointerEvent::Up(glm::vec2(1700, 200), 2));
    // A new finger takes the brake while finger 3 still holds the wheel, so the steer must survive
    // the change of pedal.
    Queue(PointerEvent::Down(glm::vec2(1500, 200), 4));
    Frames(1);
    EXPECT_FALSE(throttle->IsHeld());
    EXPECT_EQ(Manager().PlayerInput(), (vehicle::VehicleInput{0, 1, wheel->Steer(), 0}));
}

TEST_F(OnScreenControlsTest, HiddenControlsLetGoOfWhatTheyHeld) {
    Queue(PointerEvent::Down(glm::vec2(1700, 200), 2));
    Frames(1);
    ASSERT_EQ(Manager().OnScreenInput().throttle, 1.0f);
    Manager().SetControlScheme(ControlScheme::Buttons);
    Frames(1);
    // Finger 2 was not lifted, so the throttle can have been cleared by nothing but the hiding of
    // its scheme.
    EXPECT_EQ(Manager().OnScreenInput(), vehicle::VehicleInput{});
    Queue(PointerEvent::Down(glm::vec2(150, 200), 5));
    Frames(1);
    EXPECT_EQ(Manager().OnScreenInput().steer, -1.0f);
}

TEST_F(OnScreenControlsTest, LosingTheFocusLetsGoOfPedalsAndWheel) {
    Queue(PointerEvent::Down(glm::vec2(1700, 200), 2));
    Queue(PointerEvent::Down(Rim(90), 3));
    Queue(PointerEvent::Move(Rim(45), 3));
    Frames(1);
    ASSERT_EQ(Manager().OnScreenInput().throttle, 1.0f);
    ASSERT_TRUE(wheel->IsHeld());
    E().SetFocus(false);
    // No Up events are queued, so the release has to come from the lost focus. The 40 frames also
    // give the wheel time to return to the centre, without which the steer would not be zero.
    Frames(40);
    EXPECT_FALSE(throttle->IsHeld());
    EXPECT_FALSE(wheel->IsHeld());
    EXPECT_EQ(Manager().OnScreenInput(), vehicle::VehicleInput{});
}

// The pedals and the wheel show what the keyboard asks of the car: a held Up shows the throttle
// pressed (not the brake), and a held Right turns the wheel the way the car steers.
TEST_F(OnScreenControlsTest, PedalsAndWheelShowWhatTheKeysDo) {
    PlayerCar();
    E().GetInput().FeedKey(engine::Key::Up, true);
    E().GetInput().FeedKey(engine::Key::Right, true);
    Frames(60);
    // The button is shown as pressed through a device state of its own, apart from IsHeld(), which
    // the touch tests use.
    EXPECT_TRUE(throttle->ShownByDevice());
    EXPECT_EQ(throttle->CurrentState(), engine::Selectable::State::Pressed);
    EXPECT_FALSE(brake->ShownByDevice());
    EXPECT_EQ(brake->CurrentState(), engine::Selectable::State::Normal);
    const glm::vec3 turned = wheel->GetTransform().LocalEulerDegrees();
    EXPECT_LT(turned.z, -10.0f) << "clockwise on screen for a right turn";
    EXPECT_FLOAT_EQ(Manager().OnScreenInput().steer, 0.0f) << "shown only, not fed back";
    E().GetInput().FeedKey(engine::Key::Up, false);
    E().GetInput().FeedKey(engine::Key::Right, false);
    // After the keys are let go the shown state has to clear too, with a second for the wheel to
    // turn back.
    Frames(60);
    EXPECT_FALSE(throttle->ShownByDevice());
    EXPECT_EQ(throttle->CurrentState(), engine::Selectable::State::Normal);
    EXPECT_NEAR(wheel->GetTransform().LocalEulerDegrees().z, 0.0f, 0.5f);
}

}  // namespace
}  // namespace qm::test
