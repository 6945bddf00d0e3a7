/*
 * Checks when an engine runs component hooks as objects are created, switched on and off,
 * reparented and destroyed, and how lookups, references and routines behave around those changes.
 * The fixture boots an empty scene and attaches Recorder components that write into one shared
 * journal. A typical test makes a change, advances time with Frames, compares the journal with an
 * expected list and clears it, so the next comparison covers just the step that follows. On a live
 * object the creating and enabling hooks run at once, while starting and destruction wait for a
 * frame.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/scene/scene_manager.h"
#include "tests/engine/core/recorder.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

using Journal = std::vector<std::string>;

class LifecycleTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // scene pointer without checking it again.
        ASSERT_TRUE(BootEmptyScene());
        scene = E().Scenes().ActiveScene();
        ASSERT_NE(scene, nullptr);
    }

    // The journal pointer is set before Attach because attaching to a live object runs WhenCreated
    // and WhenEnabled inside the call; set later, those two entries would be lost. The cast relies
    // on Attach returning the component it was handed.
    Recorder& Add(engine::SceneObject& o) {
        auto r = std::make_unique<Recorder>();
        r->journal = &journal;
        return static_cast<Recorder&>(o.Attach(std::move(r)));
    }
    // Only the entries of these hooks, to keep tables short.
    Journal Without(const std::string& hook) const {
        Journal out;
        // Drops entries that contain the hook name anywhere, so an object whose own name contained
        // that text would vanish from the result too.
        std::copy_if(journal.begin(), journal.end(), std::back_inserter(out),
                     [&](const std::string& e) { return e.find(hook) == std::string::npos; });
        return out;
    }

    engine::Scene* scene = nullptr;
    // Recorders write here through a raw pointer, so it must stay in place for as long as their
    // hooks can run.
    Journal journal;
};

// Both objects are started before either gets its first EveryFrame. On destruction the parent is
// disabled first, but the child is destroyed first, so a child can still count on its parent in
// WhenDestroyed.
TEST_F(LifecycleTest, HooksRunInDocumentedOrderAcrossFrames) {
    auto& parent = scene->CreateObject("A");
    Add(parent);
    auto& child = scene->CreateObject("B", &parent);
    Add(child);
    EXPECT_EQ(journal, (Journal{"A.WhenCreated", "A.WhenEnabled", "B.WhenCreated", "B.WhenEnabled"}));
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (Journal{"A.WhenStarted", "B.WhenStarted", "A.EveryFrame", "B.EveryFrame"}));
    journal.clear();
    parent.Destroy();
    EXPECT_TRUE(journal.empty()) << "destruction is deferred to the end of the frame";
    Frames(1);
    EXPECT_EQ(journal, (Journal{"A.EveryFrame", "B.EveryFrame", "A.WhenDisabled", "B.WhenDisabled",
                                "B.WhenDestroyed", "A.WhenDestroyed"}));
    EXPECT_EQ(scene->RootCount(), 0u);
}

struct ActivationCase {
    // Also serves as the test name suffix, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    bool parentActive;
    bool childActive;
    bool childEnabled;
    // Hooks expected before the parent is switched on; the next list holds those that follow from
    // switching it on and running one frame.
    Journal atCreation;
    Journal afterActivatingParent;
};

class LifecycleActivation : public LifecycleTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(LifecycleActivation, AuthoredStateDecidesWhichHooksRun) {
    const ActivationCase& c = GetParam();
    auto& parent = scene->CreateObject("P");
    parent.SetActive(c.parentActive);
    auto& child = scene->CreateObject("C", &parent);
    child.SetActive(c.childActive);
    Recorder& r = Add(child);
    if (!c.childEnabled) {
        // Disabled before the object goes live: nothing but WhenCreated may run.
        journal.clear();
        r.SetEnabled(false);
        // Drops what disabling the component wrote, so atCreation covers just the off and on
        // switch of the object below, which must not wake a disabled component.
        journal.clear();
        child.SetActive(false);
        child.SetActive(c.childActive);
    }
    EXPECT_EQ(Without("EveryFrame"), c.atCreation);
    journal.clear();
    // Changes nothing when the parent is already active: in AllActive the frame alone adds
    // C.WhenStarted. In ParentInactive this call brings the child live, so creating, enabling and
    // starting all land in this second list.
    parent.SetActive(true);
    Frames(1);
    EXPECT_EQ(Without("EveryFrame"), c.afterActivatingParent);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LifecycleActivation,
    ::testing::Values(
        ActivationCase{"AllActive", true, true, true, {"C.WhenCreated", "C.WhenEnabled"}, {"C.WhenStarted"}},
        ActivationCase{
            "ParentInactive", false, true, true, {}, {"C.WhenCreated", "C.WhenEnabled", "C.WhenStarted"}},
        ActivationCase{"ChildAuthoredInactive", false, false, true, {}, {}},
        ActivationCase{"ComponentDisabled", true, true, false, {}, {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNeitherEnabledNorStarted) {
    auto& o = scene->CreateObject("D");
    // Attaching to an inactive object holds back even WhenCreated, which lets the component be
    // disabled before its first hook.
    o.SetActive(false);
    Recorder& r = Add(o);
    r.SetEnabled(false);
    o.SetActive(true);
    // Two frames show that the start is really withheld and not just late by one frame.
    Frames(2);
    EXPECT_EQ(journal, (Journal{"D.WhenCreated"}));
    journal.clear();
    r.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(journal, (Journal{"D.WhenEnabled", "D.WhenStarted", "D.EveryFrame"}));
}

TEST_F(LifecycleTest, ReenableRunsEnableAgainButNeverCreateOrStartTwice) {
    auto& o = scene->CreateObject("R");
    Add(o);
    // Uses up the one WhenStarted, so the later list would show a second one if switching the
    // object off and on caused it.
    Frames(1);
    journal.clear();
    o.SetActive(false);
    o.SetActive(true);
    Frames(1);
    EXPECT_EQ(journal, (Journal{"R.WhenDisabled", "R.WhenEnabled", "R.EveryFrame"}));
}

TEST_F(LifecycleTest, ObjectDeactivatedFromInsideItsEnableHookStopsThere) {
    auto& o = scene->CreateObject("X");
    // Keeps the hooks back until the reaction, the second component and the child are all in
    // place.
    o.SetActive(false);
    Recorder& first = Add(o);
    first.react = [](Recorder& self, const std::string& hook) {
        if (hook == "WhenEnabled") {
            self.Owner().SetActive(false);
        }
    };
    Add(o);  // a second component that must not be enabled
    auto& child = scene->CreateObject("Y", &o);
    Add(child);
    o.SetActive(true);
    Frames(1);
    // Both recorders on this object write under the name X, so a single X.WhenCreated shows that
    // the second one got no hook at all. The child Y has no entry either.
    EXPECT_EQ(journal, (Journal{"X.WhenCreated", "X.WhenEnabled", "X.WhenDisabled"}));
    EXPECT_FALSE(o.IsLive());
    EXPECT_FALSE(child.Find<Recorder>()->IsRunning());
}

TEST_F(LifecycleTest, ThrowingHookIsLoggedWithPathAndOthersCarryOn) {
    auto& o = scene->CreateObject("Thrower");
    Recorder& r = Add(o);
    // Set after Add, so the creating and enabling hooks have already passed. Recorder counts the
    // frame before it calls the reaction, and the exception leaves through EveryFrame into the
    // engine.
    r.react = [](Recorder&, const std::string& hook) {
        if (hook == "EveryFrame") {
            throw std::out_of_range("index 7 past the end");
        }
    };
    auto& other = scene->CreateObject("Other");
    Recorder& o2 = Add(other);
    Frames(3);
    EXPECT_EQ(o2.frames, 3);
    // One error for each of the three frames: a throwing component is not switched off, and its
    // message carries scene, object path, component type and exception text.
    EXPECT_EQ(Log().Count("Main:/Thrower (Recorder): index 7 past the end", engine::LogLevel::Error), 3u);
}

TEST_F(LifecycleTest, MissingReferenceIsReportedByFieldName) {
    auto& o = scene->CreateObject("Holder");
    Recorder& r = Add(o);
    engine::Ref<engine::SceneObject> target;
    // The reference is never given a target. Using it throws, and the field name set here is what
    // makes the logged message useful.
    target.SetFieldName("privacyPolicyPanel");
    r.react = [&](Recorder&, const std::string& hook) {
        if (hook == "EveryFrame") {
            target->SetActive(true);
        }
    };
    Frames(1);
    EXPECT_TRUE(Log().Contains("Main:/Holder (Recorder): missing reference: privacyPolicyPanel"));
}

TEST_F(LifecycleTest, ReferencesGoMissingWhenTheTargetIsDestroyed) {
    auto& o = scene->CreateObject("Target");
    Recorder& r = Add(o);
    engine::Ref<engine::SceneObject> toObject(&o);
    engine::Ref<Recorder> toComponent(&r);
    EXPECT_TRUE(toObject && toComponent);
    o.Destroy();
    EXPECT_TRUE(toObject) << "still alive until the end of the frame";
    Frames(1);
    EXPECT_FALSE(toObject);
    EXPECT_FALSE(toComponent);
    EXPECT_EQ(toComponent.Get(), nullptr);
    // A missing reference can be tested or read as null with Get, but going through the arrow
    // throws instead of touching a destroyed object.
    EXPECT_THROW(toObject->Name(), engine::MissingReference);
}

TEST_F(LifecycleTest, ReparentingKeepsWorldOrLocalPlacementAndFollowsActivation) {
    auto& a = scene->CreateObject("A");
    a.GetTransform().SetLocalPosition({10, 0, 0});
    a.GetTransform().SetLocalScale({2, 2, 2});
    auto& b = scene->CreateObject("B");
    b.GetTransform().SetLocalPosition({1, 2, 3});

    b.SetParent(&a, /*keepWorld=*/true);
    EXPECT_NEAR(glm::distance(b.GetTransform().Position(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    // The parent sits at x = 10 with scale 2, so world x = 1 becomes (1 - 10) / 2 = -4.5, and the
    // local scale becomes 1 / 2 = 0.5.
    EXPECT_NEAR(b.GetTransform().LocalPosition().x, -4.5f, 1e-5f);
    EXPECT_NEAR(b.GetTransform().LocalScale().x, 0.5f, 1e-6f);

    b.SetParent(nullptr, /*keepWorld=*/false);
    // Without keepWorld the local values stay as they are, so the old local x of -4.5 is now the
    // world x.
    EXPECT_NEAR(b.GetTransform().Position().x, -4.5f, 1e-5f);

    Recorder& r = Add(b);
    a.SetActive(false);
    b.SetParent(&a);
    EXPECT_FALSE(r.IsRunning()) << "moving under an inactive parent disables";
    // b is already a child of a, so this would close a cycle in the hierarchy.
    EXPECT_THROW(a.SetParent(&b), std::invalid_argument);
}

TEST_F(LifecycleTest, SiblingOrderAndFirstChild) {
    auto& p = scene->CreateObject("P");
    for (const char* n : {"a", "b", "c"}) {
        scene->CreateObject(n, &p);
    }
    p.Find("c")->MoveToFirst();
    // The order is now c, a, b, which puts a at index 1.
    EXPECT_EQ(p.Child(0)->Name(), "c");
    EXPECT_EQ(p.Find("a")->IndexInParent(), 1);
    // An index past the end is clamped to the last place, giving a, b, c.
    p.Find("c")->MoveToIndex(99);
    EXPECT_EQ(p.Child(2)->Name(), "c");
    EXPECT_EQ(p.Find("nope"), nullptr);
}

TEST_F(LifecycleTest, FindByTagSkipsInactiveAndFindComponentSearchesLoadedScenes) {
    auto& hidden = scene->CreateObject("Hidden");
    hidden.SetTag("SpawnPoint");
    hidden.SetActive(false);
    EXPECT_EQ(E().FindTagged("SpawnPoint"), nullptr);
    auto& shown = scene->CreateObject("Shown");
    shown.SetTag("SpawnPoint");
    EXPECT_EQ(E().FindTagged("SpawnPoint"), &shown);

    Recorder& r = Add(hidden);
    EXPECT_EQ(E().FindInScenes<Recorder>(), nullptr);
    EXPECT_EQ(E().FindInScenes<Recorder>(/*includeInactive=*/true), &r);
    EXPECT_EQ(E().FindByPath("Main:/Shown"), &shown);
    // Unlike the tag search, a path search also finds inactive objects. The double slash names no
    // scene, whereas a path with a scene that is not loaded yields null.
    EXPECT_EQ(E().FindByPath("//Hidden"), &hidden);
    EXPECT_EQ(E().FindByPath("Other:/Shown"), nullptr);
}

TEST_F(LifecycleTest, RoutinesEndWithTheirObjectButNotWithTheComponent) {
    auto& o = scene->CreateObject("Timer");
    Recorder& r = Add(o);
    int ticks = 0;
    // A lambda coroutine reads its captures from the closure object, not from its own frame. The
    // closure therefore needs a name that outlives the routine; called as a temporary, it would
    // leave ticks dangling.
    auto loop = [&]() -> engine::Routine {
        while (true) {
            ++ticks;
            co_await engine::NextFrame{};
        }
    };
    r.StartRoutine(loop());
    EXPECT_EQ(ticks, 1) << "first step runs inside the start call";
    Frames(2);
    r.SetEnabled(false);
    Frames(2);
    // One step at the start, two while enabled and two while the component is disabled make 5.
    // Deactivating the object then ends the routine, and activating it again does not resume it.
    EXPECT_EQ(ticks, 5);
    o.SetActive(false);
    o.SetActive(true);
    Frames(2);
    EXPECT_EQ(ticks, 5);
}

}  // namespace
}  // namespace qm::test
