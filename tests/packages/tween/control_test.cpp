/*
 * Checks how running tweens are ended and what their handles do afterwards. `Kill()` stops a tween
 * where it is, while `Kill(true)` jumps to its end and runs its callbacks. A handle whose tween
 * has ended, or whose engine is gone, must turn into a harmless no-op. The frame counts rest on 60
 * frames a second, so a 0.1 s tween ends after 6 frames.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/packages/tween/tween_fixture.h"

namespace qm::test {
namespace {

class TweenControlTest : public TweenTest {
  protected:
    // A tween of the dial from 0 to 10 that notes its callbacks.
    tween::Tween Noted(float duration = 1.0f) {
        // Lets a second tween in the same test start from 0 again. The counters are not reset
        // here.
        dial->value = 0.0f;
        return DialTo(*dial, 10.0f, duration).OnUpdate([this] { ++updates; }).OnComplete([this] {
            ++completions;
        });
    }
    int updates = 0;
    int completions = 0;
};

// One update per frame gives 10, and the 60 frames after the kill add none.
TEST_F(TweenControlTest, KillStopsWhereItIsWithoutCallbacks) {
    tween::Tween t = Noted();
    Frames(10);
    const float reached = dial->value;
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    Frames(60);
    EXPECT_EQ(dial->value, reached);
    EXPECT_EQ(updates, 10);
    EXPECT_EQ(completions, 0);
}

// The 10 frames give 10 updates and the jump to the end adds the eleventh. The second kill finds
// an ended tween and changes nothing.
TEST_F(TweenControlTest, KillCompletingJumpsToTheEndAndRunsItsCallbacksOnce) {
    tween::Tween t = Noted();
    Frames(10);
    t.Kill(true);
    EXPECT_EQ(dial->value, 10.0f);
    EXPECT_EQ(updates, 11);
    EXPECT_EQ(completions, 1);
    t.Kill(true);
    Frames(60);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates, 11);
}

// After two frames the 5 s delay is still running, so the tween has not read its start yet. The
// kill has to read 4 first to reach 4 + 2 = 6.
TEST_F(TweenControlTest, KillCompletingADelayedTweenReadsItsStartFirst) {
    dial->value = 4.0f;
    auto t = DialTo(*dial, 2.0f, 1.0f).SetRelative().SetDelay(5.0f);
    Frames(2);
    t.Kill(true);
    EXPECT_EQ(dial->value, 6.0f);
}

TEST_F(TweenControlTest, KillFromItsOwnCallbacks) {
    tween::Tween self;
    // This `OnUpdate` replaces the one set by `Noted`. The third update kills the tween, whose
    // jump to the end makes a nested fourth update, so the count ends at 4 with one completion.
    self = Noted().OnUpdate([&] {
        ++updates;
        if (updates == 3) {
            self.Kill(true);  // re-entrant: completes once, not again from the nested update
        }
    });
    Frames(10);
    EXPECT_EQ(dial->value, 10.0f);
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(completions, 1);

    updates = 0;
    self = Noted().OnUpdate([&] {
        if (++updates == 2) {
            self.Kill();
        }
    });
    Frames(10);
    EXPECT_EQ(updates, 2);
    // Still the completion from the first half, as a plain kill adds none.
    EXPECT_EQ(completions, 1);
}

// A setter that reached the new tween would show: the 3 s delay would keep `other` from being 1
// after 30 frames, and the callback would fail the test.
TEST_F(TweenControlTest, AStaleHandleNeverReachesTheTweenThatReusedItsSlot) {
    tween::Tween old = Noted(0.1f);
    Frames(6);
    ASSERT_FALSE(old.IsActive());
    float other = 0.0f;
    tween::Tween fresh = tween::To(
        E(), [&] { return other; }, [&](float v) { other = v; }, 1.0f, 0.5f);
    old.Kill(true);
    old.SetDelay(3.0f).SetEase(tween::Ease::InBounce).OnComplete([] { FAIL(); });
    EXPECT_EQ(old.Duration(), 0.0f);
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_EQ(fresh.Duration(), 0.5f);
    Frames(30);
    EXPECT_EQ(other, 1.0f);
    EXPECT_FALSE(tween::Tween{}.IsActive());
    tween::Tween{}.Kill(true);
}

// The handles are used after the engine that made them was replaced, so they must notice this
// before touching its tweens.
TEST_F(TweenControlTest, HandlesOutliveTheirEngine) {
    tween::Tween t = Noted();
    tween::Sequence s = tween::MakeSequence(E());
    Frames(2);
    RestartEngine();
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(s.IsActive());
    t.Kill(true);
    s.AppendInterval(1.0f).Kill(true);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenControlTest, KillAllEndsEverythingOptionallyCompleting) {
    engine::SceneObject& box = Object("Box");
    Noted();
    tween::ScaleTo(box, glm::vec3(2.0f), 1.0f);
    tween::MakeSequence(E()).AppendInterval(1.0f).OnComplete([this] { ++completions; });
    Frames(3);
    // The dial, the box and the sequence, which counts as one.
    EXPECT_EQ(tween::Runner(E()).ActiveCount(), 3u);
    tween::Runner(E()).KillAll(true);
    EXPECT_EQ(tween::Runner(E()).ActiveCount(), 0u);
    // The dial's callback and the sequence's; the scale tween has none.
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(dial->value, 10.0f);
    EXPECT_EQ(box.GetTransform().LocalScale(), glm::vec3(2.0f));

    Noted();
    Frames(3);
    tween::Runner(E()).KillAll();
    Frames(60);
    EXPECT_EQ(completions, 2);
    EXPECT_LT(dial->value, 10.0f);
}

// The sequence finishes at 0.05 s, before the dial at 0.1 s, which gives the expected order. The
// dial's update throws in each of the 6 frames and the tween still reaches its end.
TEST_F(TweenControlTest, ThrowingCallbacksAreLoggedAndTheRestCarryOn) {
    std::vector<std::string> ran;
    engine::SceneObject& box = Object("Box");
    tween::ScaleTo(box, glm::vec3(2.0f), 0.1f).OnComplete([] { throw std::runtime_error("scale boom"); });
    DialTo(*dial, 1.0f, 0.1f).OnUpdate([] { throw std::out_of_range("update boom"); }).OnComplete([&] {
        ran.push_back("dial complete");
    });
    tween::MakeSequence(E())
        .AppendCallback([] { throw std::runtime_error("sequence boom"); })
        .AppendInterval(0.05f)
        .AppendCallback([&] { ran.push_back("sequence callback"); })
        .OnComplete([&] { ran.push_back("sequence complete"); });
    Frames(6);
    EXPECT_EQ(ran, (std::vector<std::string>{"sequence callback", "sequence complete", "dial complete"}));
    EXPECT_EQ(Log().Count("scale boom", engine::LogLevel::Error), 1u);
    // The error for the scale tween also names the path of its target.
    EXPECT_EQ(Log().Count("Main:/Box", engine::LogLevel::Error), 1u);
    EXPECT_EQ(Log().Count("update boom", engine::LogLevel::Error), 6u);
    EXPECT_EQ(Log().Count("sequence boom", engine::LogLevel::Error), 1u);
    EXPECT_EQ(box.GetTransform().LocalScale(), glm::vec3(2.0f));
    EXPECT_EQ(dial->value, 1.0f);
    EXPECT_EQ(tween::Runner(E()).ActiveCount(), 0u);
}

// `Runner` returns the extension installed at boot, and adds one to an engine that has none.
TEST_F(TweenControlTest, TheRunnerIsInstalledAtBootOnceAndFoundByType) {
    tween::TweenRunner* installed = E().FindExtension<tween::TweenRunner>();
    ASSERT_NE(installed, nullptr) << "the package's extension is installed when the engine boots";
    EXPECT_EQ(&tween::Runner(E()), installed);
    EXPECT_EQ(&tween::Runner(E()), installed);

    engine::EngineOptions options;
    options.logToTerminal = false;
    engine::Engine unbooted(options);
    EXPECT_EQ(unbooted.FindExtension<tween::TweenRunner>(), nullptr);
    tween::TweenRunner& added = tween::Runner(unbooted);
    EXPECT_EQ(unbooted.FindExtension<tween::TweenRunner>(), &added)
        << "an engine that never booted gets one on first use";
}

}  // namespace
}  // namespace qm::test
