/*
 * Creates cars, keeps track of enabled cars and cameras, and merges the player's driving input.
 * Both public spawn methods share one private step that yields a car or null, then set it up for
 * driving or display. Cars and cameras are listed by raw pointer, so each must be unregistered
 * before it is destroyed. On-screen controls store values per source and axis, and the input
 * methods combine them with the device axes anew on each call.
 */
#include "packages/vehicle/vehicle_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_database.h"
#include "engine/assets/object_template.h"
#include "engine/input/input.h"
#include "engine/input/key.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "packages/vehicle/chase_camera.h"
#include "packages/vehicle/demo_vehicles_so.h"
#include "packages/vehicle/vehicle.h"

namespace qm::vehicle {

VehicleManager::VehicleManager(engine::Engine& engine) : _engine(engine) {}

namespace {

bool IsScheme(int index) {
    return index == static_cast<int>(ControlScheme::SteeringWheel) ||
           index == static_cast<int>(ControlScheme::Buttons);
}

}  // namespace

ControlScheme VehicleManager::Scheme() const {
    // Read when first asked rather than when the manager is installed at boot, so a scheme stored
    // after boot (the first-run settings) is the one used.
    if (!_schemeKnown) {
        // Set before the value is checked, so an invalid stored number, say 7, is read once and
        // leaves the Buttons default in place.
        _schemeKnown = true;
        const int stored =
            _engine.Prefs().GetInt(kControlSchemeKey, static_cast<int>(ControlScheme::Buttons));
        if (IsScheme(stored)) {
            _scheme = static_cast<ControlScheme>(stored);
        }
    }
    return _scheme;
}

void VehicleManager::SetControlScheme(ControlScheme scheme) {
    _scheme = scheme;
    // Keeps a later Scheme() from replacing this choice with the stored preference; nothing is
    // written to the preferences here.
    _schemeKnown = true;
}

Vehicle* VehicleManager::Spawn(const engine::ObjectTemplate& templ, const glm::vec3& position,
                               const glm::quat& rotation) {
    engine::SceneObject* root = _engine.Spawn(templ, position, rotation);
    if (!root) {
        return nullptr;
    }
    auto* vehicle = root->Find<Vehicle>();
    if (!vehicle) {
        _engine.GetLog().Error(templ.AssetPath() + ": a car template needs a Vehicle on its root");
        // The object was already spawned, so it must be removed here, or a failed call would leave
        // it in the scene while the caller gets only null.
        root->Destroy();
    }
    return vehicle;
}

Vehicle* VehicleManager::SpawnPlayerVehicle(const engine::ObjectTemplate& templ, const glm::vec3& position,
                                            const glm::quat& rotation) {
    Vehicle* vehicle = Spawn(templ, position, rotation);
    if (vehicle) {
        vehicle->SetControllable(true);
        SetActivePlayerVehicle(vehicle);
    }
    return vehicle;
}

Vehicle* VehicleManager::SpawnDisplayVehicle(const engine::ObjectTemplate& templ, const glm::vec3& position,
                                             const glm::quat& rotation) {
    Vehicle* vehicle = Spawn(templ, position, rotation);
    if (vehicle) {
        vehicle->SetControllable(false);
        vehicle->SetEngineOn(true);
        if (engine::Rigidbody* body = vehicle->GetRigidbody()) {
            body->SetKinematic(true);
        }
    }
    return vehicle;
}

void VehicleManager::SetActivePlayerVehicle(Vehicle* vehicle) {
    _player.Reset(vehicle);
    _player.SetFieldName("active player vehicle");
}

ChaseCamera* VehicleManager::ActivePlayerCamera() const {
    // Cameras sit in registration order, so when the last one unregisters the one before it takes
    // over: with A then B listed, removing B makes A active.
    return _cameras.empty() ? nullptr : _cameras.back();
}

void VehicleManager::SetMobileController(int index) {
    if (IsScheme(index)) {
        SetControlScheme(static_cast<ControlScheme>(index));
    }
}

VehicleInput VehicleManager::OnScreenInput() const {
    VehicleInput input;
    // Pedals take the largest contribution, so 0.4 and 0.7 give 0.7, while steer adds up, so -1
    // and 1 cancel to 0. Clamping waits until the sum is complete.
    for (const Contribution& c : _onScreen) {
        switch (c.axis) {
            case DriveAxis::Throttle:
                input.throttle = std::max(input.throttle, c.value);
                break;
            case DriveAxis::Brake:
                input.brake = std::max(input.brake, c.value);
                break;
            case DriveAxis::Steer:
                input.steer += c.value;
                break;
            case DriveAxis::Handbrake:
                input.handbrake = std::max(input.handbrake, c.value);
                break;
        }
    }
    return input.Clamped();
}

VehicleInput VehicleManager::PlayerInput() const {
    const engine::Input& device = _engine.GetInput();
    const VehicleInput screen = OnScreenInput();
    const float steer = device.Axis("steer");
    VehicleInput input;
    input.throttle = std::max(device.Axis("throttle"), screen.throttle);
    input.brake = std::max(device.Axis("brake"), screen.brake);
    input.handbrake = std::max(device.Axis("handbrake"), screen.handbrake);
    // Only magnitudes are compared and the sign is kept: screen -0.6 against device 0.3 steers
    // -0.6. A tie goes to the device.
    input.steer = std::abs(screen.steer) > std::abs(steer) ? screen.steer : steer;
    return input.Clamped();
}

float VehicleManager::SteeringKeys() const {
    const engine::Input& device = _engine.GetInput();
    if (device.AxisOverridden("steer")) {
        return 0.0f;
    }
    using engine::Key;
    const float right = device.KeyHeld(Key::Right) || device.KeyHeld(Key::D) ? 1.0f : 0.0f;
    const float left = device.KeyHeld(Key::Left) || device.KeyHeld(Key::A) ? 1.0f : 0.0f;
    return right - left;
}

// Swaps the raw keys' share of the steer for `keySteer`. If the axis reads 1 because only Right is
// held, the stick comes out as 1 - 1 = 0, and a `keySteer` of 0.25 steers 0.25 instead of full
// lock. An overridden axis skips this and ignores `keySteer`.
VehicleInput VehicleManager::PlayerInput(float keySteer) const {
    VehicleInput input = PlayerInput();
    const engine::Input& device = _engine.GetInput();
    if (device.AxisOverridden("steer")) {
        return input;
    }
    // What steers besides the keys: the stick (the device axis without the keys) and the screen.
    const float stick = std::clamp(device.Axis("steer") - SteeringKeys(), -1.0f, 1.0f);
    const float screen = OnScreenInput().steer;
    float other = std::abs(screen) > std::abs(stick) ? screen : stick;
    input.steer = std::abs(other) > std::abs(keySteer) ? other : keySteer;
    input.steer = std::clamp(input.steer, -1.0f, 1.0f);
    return input;
}

// Source and axis together form the key, so one control can feed several axes, and a repeated call
// overwrites its entry instead of adding one that steer would count twice.
void VehicleManager::SetOnScreenInput(const void* source, DriveAxis axis, float value) {
    for (Contribution& c : _onScreen) {
        if (c.source == source && c.axis == axis) {
            c.value = value;
            return;
        }
    }
    _onScreen.push_back({source, axis, value});
}

void VehicleManager::ClearOnScreenInput(const void* source) {
    std::erase_if(_onScreen, [&](const Contribution& c) { return c.source == source; });
}

DemoVehiclesSO* VehicleManager::DemoVehicles() {
    if (!_demoVehiclesLoaded) {
        // Set before loading, so a failed load is not retried and its warning appears once.
        _demoVehiclesLoaded = true;
        _demoVehicles = _engine.Assets().Load<DemoVehiclesSO>(kDemoVehiclesAsset);
        if (!_demoVehicles) {
            _engine.GetLog().Warning("no demo-vehicle list at " + std::string(kDemoVehiclesAsset));
        }
    }
    return _demoVehicles;
}

void VehicleManager::SetDemoVehicles(DemoVehiclesSO* list) {
    _demoVehicles = list;
    // Also set for a null list, which then stays null instead of triggering a load.
    _demoVehiclesLoaded = true;
}

void VehicleManager::Register(Vehicle& vehicle) {
    _vehicles.push_back(&vehicle);
}

void VehicleManager::Unregister(Vehicle& vehicle) {
    std::erase(_vehicles, &vehicle);
}

void VehicleManager::Register(ChaseCamera& camera) {
    _cameras.push_back(&camera);
}

void VehicleManager::Unregister(ChaseCamera& camera) {
    std::erase(_cameras, &camera);
}

VehicleManager& Vehicles(engine::Engine& engine) {
    if (VehicleManager* manager = engine.FindExtension<VehicleManager>()) {
        return *manager;
    }
    return engine.AddExtension(std::make_unique<VehicleManager>(engine));
}

}  // namespace qm::vehicle
