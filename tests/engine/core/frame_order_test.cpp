/*
 * Fixes the order in which a frame runs its phases, component hooks and routines, and what happens
 * when the scene tree changes in the middle of a pass. PhaseProbe records engine phases and Walker
 * records component hooks, both in the fixture's journal, so one list shows how the two
 * interleave. Tests add objects, advance with Frames, then compare or count entries. The first
 * frame after adding a component also carries WhenStarted, so tests that study a later pass run
 * one frame and clear the journal first.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_extension.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/routine.h"
#include "engine/time/time.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

using Journal = std::vector<std::string>;

// Joins the phases it is given and notes each call.
class PhaseProbe final : public engine::EngineExtension {
  public:
    PhaseProbe(std::string name, engine::FramePhases phases, Journal& journal)
        : _name(std::move(name)), _phases(phases), _journal(journal) {}
    engine::FramePhases Phases() const override { return _phases; }
    // Throws after the call is noted, so the journal shows that the phase was entered even when it
    // fails. The throw repeats on each visit to that phase while throwIn is set.
    void RunPhase(engine::FramePhase phase) override {
        _journal.push_back(_name + ": " + engine::FramePhaseName(phase));
        if (throwIn && *throwIn == phase) {
            throw std::runtime_error("probe failed");
        }
    }
    std::optional<engine::FramePhase> throwIn;

  private:
    std::string _name;
    engine::FramePhases _phases;
    Journal& _journal;
};

class Walker : public engine::Component {
  public:
    Journal* journal = nullptr;
    // Run inside a pass's hook, before the call is noted.
    std::function<void(Walker&, const std::string& hook)> react;
    bool waits = false;

    void WhenStarted() override {
        Note("WhenStarted");
        // Read only here, so waits must be set before the frame that starts the component.
        if (waits) {
            StartRoutine(Resume());
        }
    }
    void EveryFixedStep() override { Note("EveryFixedStep"); }
    void EveryFrame() override { Note("EveryFrame"); }
    void WhenFocusChanged(bool) override { Note("WhenFocusChanged"); }
    void WhenDestroyed() override { Note("WhenDestroyed"); }

  private:
    // Suspends at once and resumes in the following frame, so its entry never shares a frame with
    // WhenStarted.
    engine::Routine Resume() {
        co_await engine::NextFrame{};
        Note("routine");
    }
    // The reaction runs first and Owner() is used after it, so a reaction that destroys its own
    // object relies on Destroy leaving the component alive until the hook has returned. Without a
    // journal the hook goes unrecorded, but the reaction still runs.
    void Note(const std::string& hook) {
        if (react) {
            // Called through a copy, because a reaction may assign or clear react, which would
            // destroy the function while it is running.
            auto reaction = react;
            reaction(*this, hook);
        }
        if (journal) {
            journal->push_back(Owner().Name() + "." + hook);
        }
    }
};

class FrameOrderTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(BootEmptyScene());
        scene = E().Scenes().ActiveScene();
        ASSERT_NE(scene, nullptr);
    }
    // Without a parent the object becomes a root. The journal is set once Attach returns, so a
    // hook run inside Attach itself would not be noted.
    Walker& Add(const std::string& name, engine::SceneObject* parent = nullptr) {
        Walker& w = scene->CreateObject(name, parent).Attach<Walker>();
        w.journal = &journal;
        return w;
    }

    engine::Scene* scene = nullptr;
    Journal journal;
};

TEST_F(FrameOrderTest, PhasesRunInTheirOrderWhateverTheOrderExtensionsWereInstalledIn) {
    using P = engine::FramePhase;
    // Installed last-phase first: the install order must not decide the frame order.
    E().AddExtension(std::make_unique<PhaseProbe>(
        "late", engine::FramePhases{P::EndOfFrame, P::Render, P::AudioListener, P::UiLayout}, journal));
    E().AddExtension(
        std::make_unique<PhaseProbe>("early",
                                     engine::FramePhases{P::Cameras, P::Tweens, P::Routines, P::EveryFrame,
                                                         P::FixedStep, P::SceneUpdates, P::Input},
                                     journal));
    Add("A").waits = true;
    Frames(1);
    // The expected list holds a single fixed step, so the frame must have had exactly one due for
    // the comparison to mean anything.
    ASSERT_EQ(E().GetTime().FixedStepsDue(), 1);
    // A component's hook comes before the extensions of the same phase, as A.EveryFrame does here.
    // WhenStarted falls between input and scene updates.
    EXPECT_EQ(journal, (Journal{"early: input", "A.WhenStarted", "early: scene updates", "A.EveryFixedStep",
                                "early: fixed step", "A.EveryFrame", "early: every frame", "early: routines",
                                "early: tweens", "early: cameras", "late: UI layout", "late: audio listener",
                                "late: render", "late: end of frame"}));
    journal.clear();
    Frames(1);
    // A missing entry gets the journal's size as its position, so an absent A.routine would pass
    // the first comparison below but fail the second.
    const auto at = [&](const std::string& entry) {
        return std::find(journal.begin(), journal.end(), entry) - journal.begin();
    };
    EXPECT_LT(at("A.EveryFrame"), at("A.routine"));
    EXPECT_LT(at("A.routine"), at("early: routines"));
}

TEST_F(FrameOrderTest, AnExtensionThatThrowsIsLoggedAndTheFrameGoesOn) {
    using P = engine::FramePhase;
    auto& first = E().AddExtension(
        std::make_unique<PhaseProbe>("first", engine::FramePhases{P::Cameras, P::Render}, journal));
    E().AddExtension(std::make_unique<PhaseProbe>("second", engine::FramePhases{P::Cameras}, journal));
    first.throwIn = P::Cameras;
    // Two frames show that the failing probe is dropped neither from the rest of its frame nor
    // from the next: it still renders after its cameras phase throws, and each frame logs one
    // error.
    Frames(2);
    EXPECT_EQ(journal, (Journal{"first: cameras", "second: cameras", "first: render", "first: cameras",
                                "second: cameras", "first: render"}));
    EXPECT_EQ(Log().Count("probe failed", engine::LogLevel::Error), 2u);
}

// What a hook does to the tree while its pass is running, from inside the first root's hook.
struct TreeChange {
    const char* name;
    std::function<void(engine::Scene&, Walker& running)> change;
};

class TreeChangeDuringPass : public FrameOrderTest,
                             public ::testing::WithParamInterface<std::tuple<const char*, TreeChange>> {};

TEST_P(TreeChangeDuringPass, EveryComponentIsVisitedOnceAndNewOnesWaitForTheNextPass) {
    const std::string hook = std::get<0>(GetParam());
    const TreeChange& tc = std::get<1>(GetParam());
    // Roots A, B and C have indexes 0, 1 and 2, which the changes rely on through Root(1) and
    // Root(2); D is a child of A.
    Walker& a = Add("A");
    Add("B");
    Add("C");
    Add("D", &a.Owner());
    Frames(1);
    bool changed = false;
    a.react = [&](Walker& self, const std::string& h) {
        if (h == hook && !changed) {
            changed = true;
            tc.change(*scene, self);
        }
    };
    journal.clear();
    // The focus pass is started by SetFocus, not by advancing a frame.
    if (hook == "WhenFocusChanged") {
        E().SetFocus(false);
    } else {
        Frames(1);
    }
    ASSERT_TRUE(changed);
    // The count of one holds for destroyed objects too: A, its child D and B must still hear the
    // pass in which Destroy was called.
    for (const char* name : {"A", "B", "C", "D"}) {
        EXPECT_EQ(std::count(journal.begin(), journal.end(), std::string(name) + "." + hook), 1)
            << name << " in " << ::testing::PrintToString(journal);
    }
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "New." + hook), 0)
        << "a component created during a pass first hears the next one";
}

// Three hooks times seven changes make 21 tests.
INSTANTIATE_TEST_SUITE_P(Passes, TreeChangeDuringPass,
                         ::testing::Combine(::testing::Values("EveryFixedStep", "EveryFrame",
                                                              "WhenFocusChanged"),
                                            ::testing::Values(TreeChange{"ReparentItselfUnderALaterSibling",
                                                                         [](engine::Scene& s, Walker& w) {
                                                                             // A is now under C, whose turn comes later, so a
                                                                             // walk of the live tree would meet A a second time.
                                                                             w.Owner().SetParent(s.Root(2));
                                                                         }},
                                                              TreeChange{"ReparentALaterSiblingUnderItself",
                                                                         [](engine::Scene& s, Walker& w) {
                                                                             s.Root(1)->SetParent(&w.Owner());
                                                                         }},
                                                              TreeChange{"MoveItselfLast",
                                                                         [](engine::Scene&, Walker& w) {
                                                                             // The roots become B, C, A. A walk that went on at
                                                                             // index 1 would skip B and reach A twice.
                                                                             w.Owner().MoveToLast();
                                                                         }},
                                                              TreeChange{"MoveTheLastFirst",
                                                                         [](engine::Scene& s, Walker&) {
                                                                             // The roots become C, A, B. A walk that went on at
                                                                             // index 1 would call A again and miss C.
                                                                             s.Root(2)->MoveToFirst();
                                                                         }},
                                                              TreeChange{"CreateAnObjectFirst",
                                                                         [](engine::Scene& s, Walker& w) {
                                                                             Walker& n =
                                                                                 s.CreateObject("New")
                                                                                     .Attach<Walker>();
                                                                             // Without the journal, a call that came too early
                                                                             // would go unrecorded and the zero count would prove
                                                                             // nothing.
                                                                             n.journal = w.journal;
                                                                             // The roots become New, A, B, C, which puts A at
                                                                             // index 1, the place a walk by index would take
                                                                             // next.
                                                                             n.Owner().MoveToFirst();
                                                                         }},
                                                              TreeChange{"CreateAChild",
                                                                         [](engine::Scene& s, Walker& w) {
                                                                             Walker& n =
                                                                                 s.CreateObject("New",
                                                                                                &w.Owner())
                                                                                     .Attach<Walker>();
                                                                             n.journal = w.journal;
                                                                             n.Owner().MoveToFirst();
                                                                         }},
                                                              TreeChange{"DestroyItselfAndALaterSibling",
                                                                         [](engine::Scene& s, Walker& w) {
                                                                             w.Owner().Destroy();
                                                                             s.Root(1)->Destroy();
                                                                         }})),
                         [](const auto& tc) {
                             return std::string(std::get<0>(tc.param)) + "_" + std::get<1>(tc.param).name;
                         });

TEST_F(FrameOrderTest, AComponentReenabledDuringAPassIsNotCalledTwice) {
    Walker& a = Add("A");
    Walker& b = Add("B");
    Frames(1);
    // B comes after A, so A has had its call by the time it is switched off and on. Joining the
    // pass anew must not earn it a second one.
    b.react = [&](Walker&, const std::string& hook) {
        if (hook == "EveryFrame") {
            a.SetEnabled(false);
            a.SetEnabled(true);
        }
    };
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (Journal{"A.EveryFixedStep", "B.EveryFixedStep", "A.EveryFrame", "B.EveryFrame"}));
    journal.clear();
    // Taken off so that the next frame runs undisturbed and shows whether A kept its place.
    b.react = nullptr;
    Frames(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.EveryFrame"), 1) << "and it stays in the pass";
}

}  // namespace
}  // namespace qm::test
