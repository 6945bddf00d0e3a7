/*
 * Drives one looping audio source from the state of the car above it: engine on or off starts or
 * stops the loop, revs set the pitch and throttle sets the volume. Nothing changes in a frame
 * without a source, a car or a running source. Loop and mixer routing are reapplied each time, so
 * a source assigned later gets them too.
 */
#include "packages/vehicle/vehicle_engine_sound.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "packages/vehicle/vehicle.h"

namespace qm::vehicle {

engine::AudioSource* VehicleEngineSound::Source() const {
    if (engine::AudioSource* s = source.Get()) {
        return s;
    }
    return Owner().Find<engine::AudioSource>();
}

void VehicleEngineSound::Route(engine::AudioSource& s) const {
    s.SetLoop(true);
    engine::AudioMixerGroup* group = mixerGroup.Get();
    if (group && s.OutputAudioMixerGroup() != group) {
        s.SetOutputAudioMixerGroup(group);
    }
}

void VehicleEngineSound::WhenEnabled() {
    if (engine::AudioSource* s = Source()) {
        Route(*s);
    }
}

void VehicleEngineSound::EveryFrame() {
    engine::AudioSource* s = Source();
    const Vehicle* car = Owner().FindAbove<Vehicle>();
    if (!s || !car || !s->IsRunning()) {
        return;
    }
    Route(*s);
    const bool running = car->EngineOn();
    if (running && !s->IsPlaying()) {
        s->Play();
    } else if (!running && s->IsPlaying()) {
        s->Stop();
    }
    const float idle = car->engine.idleRpm;
    // The floor of 1 keeps the division valid when maxRpm does not exceed idleRpm. With the
    // defaults, 3700 rpm gives 2800 / 5600 = 0.5 and a pitch of 1.4.
    const float span = std::max(car->engine.maxRpm - idle, 1.0f);
    const float revs = std::clamp((car->EngineRpm() - idle) / span, 0.0f, 1.0f);
    s->SetPitch(idlePitch + (maxPitch - idlePitch) * revs);
    const float throttle = running ? car->AppliedInput().throttle : 0.0f;
    s->SetVolume(idleVolume + (fullVolume - idleVolume) * throttle);
}

}  // namespace qm::vehicle
