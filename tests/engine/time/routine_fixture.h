#pragma once

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/time/routine.h"
#include "engine/time/time.h"

namespace qm::engine::testing {

struct RoutineProbe : Component {};

// A standalone object with one component, the simulated clock and a scheduler, run frame by frame
// in the engine's order: the frame begins, the frame's own work (`during`), then the routine step.
class RoutineTest : public ::testing::Test {
  protected:
    template <class F>
    void RunFrame(F&& during) {
        time.BeginFrame();
        during();
        routines.Update();
    }
    void RunFrame() {
        RunFrame([] {});
    }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            RunFrame();
        }
    }

    static LogOptions QuietLog() {
        LogOptions options;
        options.terminal = false;
        options.capture = true;
        return options;
    }

    Log log{QuietLog()};
    Time time{true};
    RoutineScheduler routines{time, log};
    SceneObject object{"Holder"};
    RoutineProbe& probe = object.Attach<RoutineProbe>();
};

}  // namespace qm::engine::testing
