/*
 * Checks when the entries of a tween sequence start and end, and what happens when a sequence is
 * killed, loses a target or is given entries it cannot take. In the table tests a `Builder` makes
 * the sequence and notes the time of each entry's first update and its completion in a map, which
 * is then compared with the expected time line. Later tests use a journal of callbacks and frame
 * numbers instead. At 60 frames a second, 0.1 s is 6 frames.
 */
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/packages/tween/tween_fixture.h"

namespace qm::test {
namespace {

// When each entry of a sequence started and ended, in seconds from the frame the sequence was made.
struct Span {
    // -1 stands for "has not happened", as a noted time is not expected below 0. An entry that
    // starts but does not finish keeps an end of -1 and fails the comparison.
    double start = -1.0;
    double end = -1.0;
    // Exact comparison of doubles works here because noted times are rounded first: 60.0 / 600.0
    // gives the same double as the literal 0.1.
    bool operator==(const Span&) const = default;
};
using Timeline = std::map<std::string, Span>;

void PrintTo(const Span& span, std::ostream* os) {
    *os << "[" << span.start << ", " << span.end << "]";
}

// Makes sequences whose entries report to `Note`. The tweens' callbacks hold `this`, so the
// builder has to outlive the frames in which they run.
class Builder {
  public:
    Builder(engine::Engine& engine, engine::Scene& scene, std::function<double()> now)
        : _engine(engine), _scene(scene), _now(std::move(now)) {}

    // A pop-in: the element is set to scale 0 when the sequence is built and grows to 1.
    tween::Tween PopIn(const std::string& name, float duration = 0.1f) {
        engine::SceneObject& element = _scene.CreateObject(name);
        element.GetTransform().SetLocalScale(glm::vec3(0.0f));
        // Remembered so that the test can check the scales right after building and again at the
        // end.
        _elements.push_back(&element);
        return tween::ScaleTo(element, glm::vec3(1.0f), duration)
            .SetEase(tween::Ease::OutBack)
            .OnUpdate([this, name] { Note(name, false); })
            .OnComplete([this, name] { Note(name, true); });
    }
    // A callback has no length, so it notes start and end together and appears as a span such as
    // [0.15, 0.15].
    std::function<void()> Callback(const std::string& name) {
        return [this, name] {
            Note(name, false);
            Note(name, true);
        };
    }
    // The outer sequence, with the delay and clock of the case. Its completion is noted under
    // "sequence", so the expected time lines also state when the whole ends.
    tween::Sequence Sequence() {
        return tween::MakeSequence(_engine).SetDelay(delay).UseRealTime(realTime).OnComplete([this] {
            Note("sequence", false);
            Note("sequence", true);
        });
    }
    // A plain sequence for nesting: it notes nothing and takes no delay, so "sequence" stays the
    // name of the outer one.
    tween::Sequence Inner() { return tween::MakeSequence(_engine); }
    const Timeline& Seen() const { return _seen; }
    const std::vector<engine::SceneObject*>& Elements() const { return _elements; }

    float delay = 0.0f;
    bool realTime = false;

  private:
    void Note(const std::string& name, bool end) {
        // The first note of a name creates its span with both times at -1.
        Span& span = _seen[name];
        if (end) {
            span.end = Rounded(_now());
        } else if (span.start < 0.0) {
            span.start = Rounded(_now());
        }
    }
    // One frame is 10 steps of 1/600 s. Rounding to such a step removes floating-point noise but
    // leaves an error of a whole frame visible: 0.1000003 becomes 0.1, while a frame later becomes
    // 70 / 600.
    static double Rounded(double seconds) { return std::round(seconds * 600.0) / 600.0; }

    engine::Engine& _engine;
    engine::Scene& _scene;
    std::function<double()> _now;
    Timeline _seen;
    std::vector<engine::SceneObject*> _elements;
};

// `expected` is in real seconds even when `timeScale` is not 1, because the builder's clock reads
// real time.
struct SequenceCase {
    std::string name;
    std::function<void(Builder&)> build;
    Timeline expected;
    float timeScale = 1.0f;
    float delay = 0.0f;
    bool realTime = false;
};

void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

// The time lines the game's windows build.
void ModeWindowPopIn(Builder& b) {
    // `Join` starts together with the entry appended last, and an interval counts as one. `mode1`
    // ends at 0.3 and the interval after it covers 0.3 to 0.4, so `freeCoins` starts at 0.3. The
    // next interval runs from 0.4 to 0.5, where `mode2` starts.
    b.Sequence()
        .Append(b.PopIn("mode0"))
        .AppendInterval(0.1f)
        .Append(b.PopIn("mode1"))
        .AppendInterval(0.1f)
        .Join(b.PopIn("freeCoins"))
        .AppendInterval(0.1f)
        .Append(b.PopIn("mode2"));
}

// Each button joins the interval appended before it, so buttons follow one another every 0.1 s
// with no gap. `buttons` is captured by value because the returned function runs long after this
// one has ended.
std::function<void(Builder&)> WeatherWindowPopIn(int buttons) {
    return [buttons](Builder& b) {
        tween::Sequence s = b.Sequence();
        s.Append(b.PopIn("weather0")).AppendInterval(0.1f);
        for (int k = 1; k < buttons - 1; ++k) {
            s.Join(b.PopIn("weather" + std::to_string(k))).AppendInterval(0.1f);
        }
        s.Join(b.PopIn("weather" + std::to_string(buttons - 1)));
    };
}

// Button k covers k / 10 to (k + 1) / 10. With 4 buttons the last one has [0.3, 0.4] and the
// sequence completes at 0.4.
Timeline WeatherTimeline(int buttons) {
    Timeline t;
    for (int k = 0; k < buttons; ++k) {
        t["weather" + std::to_string(k)] = {k / 10.0, (k + 1) / 10.0};
    }
    t["sequence"] = {buttons / 10.0, buttons / 10.0};
    return t;
}

void WindowHandOver(Builder& b) {
    // `fade` and `shrink` both start at 0, and the sequence lasts as long as the longer one, 0.5
    // s. The callback is placed at 0.15 counted from the start, whatever was appended before.
    b.Sequence()
        .Append(b.PopIn("fade", 0.25f))
        .Join(b.PopIn("shrink", 0.5f))
        .InsertCallback(0.15f, b.Callback("showNext"));
}

void IntervalsAndCallbacks(Builder& b) {
    // `atEnd` falls at 0.2 and the joined tween starts with it. `inserted` takes its own position,
    // 0.05. The callback at 0.5 lies past the previous end of 0.3 and moves the end there, so
    // `afterLate` starts at 0.5.
    b.Sequence()
        .AppendInterval(0.2f)
        .AppendCallback(b.Callback("atEnd"))
        .Join(b.PopIn("joinedToCallback"))
        .Insert(0.05f, b.PopIn("inserted", 0.05f))
        .InsertCallback(0.5f, b.Callback("late"))
        .Append(b.PopIn("afterLate"));
}

void Nested(Builder& b) {
    // The inner sequence lasts 0.2 s and is placed at 0.2, which puts `innerA` at 0.2 and `innerB`
    // at 0.3. `besideInner` joins the inner sequence as a whole and so starts at 0.2.
    tween::Sequence inner = b.Inner();
    inner.Append(b.PopIn("innerA")).Append(b.PopIn("innerB"));
    b.Sequence().AppendInterval(0.2f).Append(inner).Join(b.PopIn("besideInner", 0.05f));
}

class SequenceTimingTest : public TweenTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceTimingTest, EntriesStartAndEndOnTheirTimeLine) {
    const SequenceCase& c = GetParam();
    E().GetTime().SetTimeScale(c.timeScale);
    Frames(4);
    // The sequence is made in the next frame, one sixtieth of a second from now, so that frame
    // counts as time 0.
    const double madeAt = E().GetTime().RealTime() + 1.0 / 60.0;
    Builder builder(E(), *scene, [&] { return E().GetTime().RealTime() - madeAt; });
    builder.delay = c.delay;
    builder.realTime = c.realTime;
    FrameDoing([&] { c.build(builder); });
    for (engine::SceneObject* element : builder.Elements()) {
        // Building the sequence, and the frame in which that happens, must leave the elements at
        // the scale of 0 that `PopIn` gave them.
        EXPECT_EQ(element->GetTransform().LocalScale(), glm::vec3(0.0f))
            << "an entry moved before it started";
    }
    // 120 frames are 2 s, enough for the longest case, which ends at 1.2 s.
    Frames(120);
    EXPECT_EQ(builder.Seen(), c.expected);
    for (engine::SceneObject* element : builder.Elements()) {
        EXPECT_EQ(element->GetTransform().LocalScale(), glm::vec3(1.0f));
    }
    // A finished sequence and its entries must not stay in the runner.
    EXPECT_EQ(tween::Runner(E()).ActiveCount(), 0u);
}

// At half speed the spans are twice as long in real time: `mode1` moves from [0.2, 0.3] to [0.4,
// 0.6]. The paused case has a time scale of 0 and runs on real time, so its 0.5 s delay also
// passes and shifts the normal time line by 0.5.
INSTANTIATE_TEST_SUITE_P(
    Builds, SequenceTimingTest,
    ::testing::Values(SequenceCase{"ModeWindow",
                                   ModeWindowPopIn,
                                   {{"mode0", {0.0, 0.1}},
                                    {"mode1", {0.2, 0.3}},
                                    {"freeCoins", {0.3, 0.4}},
                                    {"mode2", {0.5, 0.6}},
                                    {"sequence", {0.6, 0.6}}}},
                      SequenceCase{"WeatherWindowTwo", WeatherWindowPopIn(2), WeatherTimeline(2)},
                      SequenceCase{"WeatherWindowFour", WeatherWindowPopIn(4), WeatherTimeline(4)},
                      SequenceCase{"WeatherWindowSeven", WeatherWindowPopIn(7), WeatherTimeline(7)},
                      SequenceCase{"HandOver",
                                   WindowHandOver,
                                   {{"fade", {0.0, 0.25}},
                                    {"shrink", {0.0, 0.5}},
                                    {"showNext", {0.15, 0.15}},
                                    {"sequence", {0.5, 0.5}}}},
                      SequenceCase{"IntervalsAndCallbacks",
                                   IntervalsAndCallbacks,
                                   {{"inserted", {0.05, 0.1}},
                                    {"atEnd", {0.2, 0.2}},
                                    {"joinedToCallback", {0.2, 0.3}},
                                    {"late", {0.5, 0.5}},
                                    {"afterLate", {0.5, 0.6}},
                                    {"sequence", {0.6, 0.6}}}},
                      SequenceCase{"ModeWindowAtHalfSpeed",
                                   ModeWindowPopIn,
                                   {{"mode0", {0.0, 0.2}},
                                    {"mode1", {0.4, 0.6}},
                                    {"freeCoins", {0.6, 0.8}},
                                    {"mode2", {1.0, 1.2}},
                                    {"sequence", {1.2, 1.2}}},
                                   0.5f},
                      SequenceCase{"ModeWindowDelayedOnRealTimeWhilePaused",
                                   ModeWindowPopIn,
                                   {{"mode0", {0.5, 0.6}},
                                    {"mode1", {0.7, 0.8}},
                                    {"freeCoins", {0.8, 0.9}},
                                    {"mode2", {1.0, 1.1}},
                                    {"sequence", {1.1, 1.1}}},
                                   0.0f,
                                   0.5f,
                                   true},
                      SequenceCase{"Nested",
                                   Nested,
                                   {{"innerA", {0.2, 0.3}},
                                    {"innerB", {0.3, 0.4}},
                                    {"besideInner", {0.2, 0.25}},
                                    {"sequence", {0.4, 0.4}}}}),
    [](const ::testing::TestParamInfo<SequenceCase>& param) { return param.param.name; });

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

class SequenceTest : public TweenTest {
  protected:
    // Starts at scale 0, so a scale still at 0 later means that the box's tween had no effect yet.
    engine::SceneObject& Box(const std::string& name) {
        engine::SceneObject& box = Object(name);
        box.GetTransform().SetLocalScale(glm::vec3(0.0f));
        return box;
    }
    std::vector<std::string> journal;
};

// After 10 frames, about 0.17 s, `a` is partly grown and `b` has not started. The kill freezes
// both there, ends the entry's own handle and runs none of the callbacks.
TEST_F(SequenceTest, KillingASequenceEndsItsEntries) {
    engine::SceneObject& a = Box("A");
    engine::SceneObject& b = Box("B");
    auto entryA = tween::ScaleTo(a, glm::vec3(1.0f), 0.5f).OnComplete([&] { journal.push_back("a"); });
    tween::Sequence s = tween::MakeSequence(E())
                            .Append(entryA)
                            .AppendCallback([&] { journal.push_back("callback"); })
                            .Append(tween::ScaleTo(b, glm::vec3(1.0f), 0.5f))
                            .OnComplete([&] { journal.push_back("sequence"); });
    // Two tweens of 0.5 s; the callback between them adds no time.
    EXPECT_EQ(s.Duration(), 1.0f);
    Frames(10);
    s.Kill();
    EXPECT_FALSE(entryA.IsActive());
    Frames(60);
    EXPECT_TRUE(journal.empty());
    EXPECT_LT(a.GetTransform().LocalScale().x, 1.0f);
    EXPECT_EQ(b.GetTransform().LocalScale().x, 0.0f);
}

// "early" is added last but placed at 0.1 s, so it has already run when the sequence is killed
// after 10 frames. The kill then runs the rest by position on the time line, with the sequence's
// own callback at the end.
TEST_F(SequenceTest, CompletingASequenceRunsWhatIsLeftInTimeLineOrder) {
    engine::SceneObject& a = Box("A");
    engine::SceneObject& b = Box("B");
    tween::Sequence s =
        tween::MakeSequence(E())
            .Append(tween::ScaleTo(a, glm::vec3(1.0f), 0.5f).OnComplete([&] { journal.push_back("a"); }))
            .AppendCallback([&] { journal.push_back("callback"); })
            .Append(tween::ScaleTo(b, glm::vec3(1.0f), 0.5f).OnComplete([&] { journal.push_back("b"); }))
            .InsertCallback(0.1f, [&] { journal.push_back("early"); })
            .OnComplete([&] { journal.push_back("sequence"); });
    Frames(10);
    s.Kill(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"early", "a", "callback", "b", "sequence"}));
    EXPECT_EQ(a.GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(b.GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(SequenceTest, AnEntryWhoseTargetDiesDropsOutAndTheSequenceCarriesOn) {
    engine::SceneObject& a = Box("A");
    engine::SceneObject& b = Box("B");
    bool shown = false;
    tween::MakeSequence(E())
        .Append(tween::ScaleTo(a, glm::vec3(1.0f), 0.5f).OnComplete([&] { journal.push_back("a"); }))
        .Join(tween::ScaleTo(b, glm::vec3(1.0f), 0.5f))
        .InsertCallback(0.4f, [&] { shown = true; })
        .OnComplete([&] { journal.push_back("sequence"); });
    Frames(6);
    // At 0.1 s `a` is gone in the middle of its tween, so its completion must not be noted. The 30
    // frames that follow reach 0.6 s, past the end at 0.5 s.
    a.Destroy();
    Frames(30);
    EXPECT_TRUE(shown);
    EXPECT_EQ(journal, std::vector<std::string>{"sequence"});
    EXPECT_EQ(b.GetTransform().LocalScale(), glm::vec3(1.0f));
}

// The inner tween is started by the callback at 0.15 s and must count from that moment. A start
// one frame late would give 19 frames instead of 18. `closing` ends at its own 0.5 s, which is 30
// frames.
TEST_F(SequenceTest, TweensStartedByATimedCallbackStartThere) {
    engine::SceneObject& closing = Box("Closing");
    engine::SceneObject& next = Box("Next");
    closing.GetTransform().SetLocalScale(glm::vec3(1.0f));
    uint64_t opaqueOn = 0;
    uint64_t closedOn = 0;
    const uint64_t madeOn = FrameDoing([&] {
        tween::MakeSequence(E())
            .Append(tween::ScaleTo(closing, glm::vec3(0.0f), 0.5f).OnComplete([&] { closedOn = Frame(); }))
            .InsertCallback(0.15f, [&] {
                tween::ScaleTo(next, glm::vec3(1.0f), 0.15f).OnComplete([&] { opaqueOn = Frame(); });
            });
    });
    Frames(40);
    EXPECT_EQ(opaqueOn - madeOn, 18u);  // 0.15 + 0.15 s
    EXPECT_EQ(closedOn - madeOn, 30u);
}

// `running` has already advanced a frame, `shared` belongs to `first` by the time `second` asks
// for it, and a sequence cannot contain itself. These additions are ignored, which leaves 0.2 s
// for `first` and the bare interval of 0.5 s for `second`.
TEST_F(SequenceTest, OnlyFreshTweensJoinAndOnlyBeforeTheStart) {
    engine::SceneObject& a = Box("A");
    engine::SceneObject& b = Box("B");
    engine::SceneObject& c = Box("C");
    auto running = tween::ScaleTo(a, glm::vec3(1.0f), 1.0f);
    Frames(1);
    auto shared = tween::ScaleTo(b, glm::vec3(1.0f), 0.2f);
    tween::Sequence first = tween::MakeSequence(E()).Append(running).Append(shared);
    tween::Sequence second = tween::MakeSequence(E()).AppendInterval(0.5f).Append(shared);
    second.Append(second);
    EXPECT_EQ(first.Duration(), 0.2f);
    EXPECT_EQ(second.Duration(), 0.5f);
    Frames(1);
    // `first` has started by now, so neither the tween nor the interval is added and its duration
    // stays at 0.2.
    first.Append(tween::ScaleTo(c, glm::vec3(1.0f), 1.0f)).AppendInterval(1.0f);
    EXPECT_EQ(first.Duration(), 0.2f);
    // With the frame before, this makes 12 frames, exactly the 0.2 s that `first` lasts.
    Frames(11);
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(b.GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_TRUE(running.IsActive()) << "a running tween stays on its own";
}

}  // namespace
}  // namespace qm::test
