/*
 * Pins down how engine::CallbackList behaves when receivers are added, removed or throw, including
 * while a raise is under way. Receivers write their name and operation to one journal owned by the
 * fixture, and the tests compare it with the expected call order. RaiseOnce clears the journal
 * first, so what it returns belongs to one outer raise and any raises nested in it. Two tables
 * cover registration and changes made from inside a call; the single tests cover exceptions, lists
 * with a result, and functions removed by handle.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/callback_list.h"
#include "engine/platform/log.h"

namespace qm::test {
namespace {

using Journal = std::vector<std::string>;

struct Receiver {
    std::string name;
    Journal* journal = nullptr;
    // Runs inside A, after the call is noted.
    std::function<void()> react;

    // Raises that reach this method pass 7, so a damaged argument alters the entry and fails the
    // comparison. The entry is written before react runs, which puts this call ahead of anything a
    // nested raise records.
    void A(int value) {
        journal->push_back(name + ".A" + (value == 7 ? "" : "(wrong value)"));
        if (react) {
            react();
        }
    }
    void B(int) { journal->push_back(name + ".B"); }
};

class CallbackListTest : public ::testing::Test {
  protected:
    // Receivers point at the fixture's journal, so they are usable only while the fixture lives.
    CallbackListTest() {
        for (int i = 0; i < 4; ++i) {
            r[i].name = "r" + std::to_string(i);
            r[i].journal = &journal;
        }
    }
    Journal RaiseOnce() {
        journal.clear();
        list.Raise(&log, 7);
        return journal;
    }

    // Built by a lambda called on the spot, because the options have to be filled in before the
    // log is constructed. Tests count the captured messages.
    engine::Log log{[] {
        engine::LogOptions options;
        options.terminal = false;
        options.capture = true;
        return options;
    }()};
    engine::CallbackList<void(int)> list{"test list"};
    Receiver r[4];
    Journal journal;
};

struct Step {
    enum Kind { Subscribe, Unsubscribe } kind;
    int receiver;
    char operation;  // 'A' or 'B'
};

struct RegistrationCase {
    const char* name;
    std::vector<Step> steps;
    Journal raised;
};

class CallbackListRegistration : public CallbackListTest,
                                 public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(CallbackListRegistration, RaiseCallsTheRegistrationsLeftInOrder) {
    for (const Step& s : GetParam().steps) {
        Receiver* target = &r[s.receiver];
        // Both operations have the type void (Receiver::*)(int), so one variable can hold either;
        // a letter other than 'A' selects B.
        const auto op = s.operation == 'A' ? &Receiver::A : &Receiver::B;
        if (s.kind == Step::Subscribe) {
            list.Subscribe(target, op);
        } else {
            list.Unsubscribe(target, op);
        }
    }
    EXPECT_EQ(RaiseOnce(), GetParam().raised);
    // The count is checked as well, since a registration left behind but not called would not show
    // in the journal.
    EXPECT_EQ(list.Count(), GetParam().raised.size());
}

constexpr Step::Kind S = Step::Subscribe;
constexpr Step::Kind U = Step::Unsubscribe;

// Duplicates tell which entry an unsubscribe takes. After r0.A, r1.A, r0.A, dropping the latest
// match leaves r0.A, r1.A; dropping the first would leave r1.A, r0.A. A match needs both receiver
// and operation, and a miss leaves the list as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallbackListRegistration,
    ::testing::Values(
        RegistrationCase{"Empty", {}, {}},
        RegistrationCase{"AppendKeepsSubscriptionOrder",
                         {{S, 0, 'A'}, {S, 1, 'A'}, {S, 0, 'B'}},
                         {"r0.A", "r1.A", "r0.B"}},
        RegistrationCase{"DoubleSubscribeIsCalledTwice", {{S, 0, 'A'}, {S, 0, 'A'}}, {"r0.A", "r0.A"}},
        RegistrationCase{"OneUnsubscribeLeavesOneOfTwo", {{S, 0, 'A'}, {S, 0, 'A'}, {U, 0, 'A'}}, {"r0.A"}},
        RegistrationCase{"UnsubscribeRemovesTheMostRecent",
                         {{S, 0, 'A'}, {S, 1, 'A'}, {S, 0, 'A'}, {U, 0, 'A'}},
                         {"r0.A", "r1.A"}},
        RegistrationCase{"UnsubscribeOfAnAbsentReceiverChangesNothing", {{S, 0, 'A'}, {U, 1, 'A'}}, {"r0.A"}},
        RegistrationCase{"UnsubscribeMatchesTheOperationToo", {{S, 0, 'A'}, {U, 0, 'B'}}, {"r0.A"}},
        RegistrationCase{"UnsubscribeLeavesOtherOperationsOfTheReceiver",
                         {{S, 0, 'A'}, {S, 0, 'B'}, {U, 0, 'A'}},
                         {"r0.B"}},
        RegistrationCase{"UnsubscribeFromAnEmptyList", {{U, 0, 'A'}}, {}},
        RegistrationCase{"ResubscribeAfterUnsubscribeGoesLast",
                         {{S, 0, 'A'}, {S, 1, 'A'}, {U, 0, 'A'}, {S, 0, 'A'}},
                         {"r1.A", "r0.A"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Changes made by a receiver while the list is being raised. The reaction runs once, in the first
// raise; the second raise shows what the list holds afterwards.
struct ReentrantCase {
    const char* name;
    // Index of the receiver that reacts. It must be 0 to 2, as only those are subscribed before
    // the first raise; r[3] is the spare that reactions add.
    int reactor;
    std::function<void(engine::CallbackList<void(int)>&, Receiver*)> reaction;
    Journal firstRaise;
    Journal secondRaise;
};

class CallbackListDuringRaise : public CallbackListTest,
                                public ::testing::WithParamInterface<ReentrantCase> {};

TEST_P(CallbackListDuringRaise, ChangesNeitherCrashNorSkipOthers) {
    const ReentrantCase& c = GetParam();
    for (int i = 0; i < 3; ++i) {
        list.Subscribe(&r[i], &Receiver::A);
    }
    bool done = false;
    r[c.reactor].react = [&] {
        if (!done) {
            // Set before the reaction runs, because a nested raise calls this same receiver again
            // and would otherwise recurse without end.
            done = true;
            c.reaction(list, r);
        }
    };
    EXPECT_EQ(RaiseOnce(), c.firstRaise);
    EXPECT_EQ(RaiseOnce(), c.secondRaise);
}

constexpr auto A = &Receiver::A;

// A removal takes effect at once, even in a raise already under way, while an addition waits for
// the next raise. A receiver that removes itself is still in the first journal, since its call
// came before the change. A nested raise finishes before the outer one resumes, so
// RaisingAgainInsideARaise ends with r2.A twice, once from each.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallbackListDuringRaise,
    ::testing::Values(ReentrantCase{"RemovingALaterOneSkipsIt",
                                    0,
                                    [](auto& l, Receiver* r) { l.Unsubscribe(&r[2], A); },
                                    {"r0.A", "r1.A"},
                                    {"r0.A", "r1.A"}},
                      ReentrantCase{"RemovingAnEarlierOneKeepsTheRest",
                                    1,
                                    [](auto& l, Receiver* r) { l.Unsubscribe(&r[0], A); },
                                    {"r0.A", "r1.A", "r2.A"},
                                    {"r1.A", "r2.A"}},
                      ReentrantCase{"RemovingItself",
                                    1,
                                    [](auto& l, Receiver* r) { l.Unsubscribe(&r[1], A); },
                                    {"r0.A", "r1.A", "r2.A"},
                                    {"r0.A", "r2.A"}},
                      ReentrantCase{"RemovingEveryone",
                                    0,
                                    [](auto& l, Receiver* r) {
                                        for (int i = 0; i < 3; ++i) {
                                            l.Unsubscribe(&r[i], A);
                                        }
                                    },
                                    {"r0.A"},
                                    {}},
                      ReentrantCase{"AddingOneCallsItFromTheNextRaise",
                                    0,
                                    [](auto& l, Receiver* r) { l.Subscribe(&r[3], A); },
                                    {"r0.A", "r1.A", "r2.A"},
                                    {"r0.A", "r1.A", "r2.A", "r3.A"}},
                      ReentrantCase{"AddingManyWhileRaising",
                                    0,
                                    [](auto& l, Receiver* r) {
                                        // Enough to move the registrations to new storage mid-raise.
                                        for (int i = 0; i < 64; ++i) {
                                            l.Subscribe(&r[3], &Receiver::B);
                                        }
                                        // Removing after the growth shows that the raise in
                                        // progress still follows the list: r[1] was next in line
                                        // and must not be called.
                                        l.Unsubscribe(&r[1], A);
                                    },
                                    {"r0.A", "r2.A"},
                                    [] {
                                        Journal j{"r0.A", "r2.A"};
                                        j.insert(j.end(), 64, std::string("r3.B"));
                                        return j;
                                    }()},
                      ReentrantCase{"RemovingAndAddingALaterOneMovesItLast",
                                    0,
                                    [](auto& l, Receiver* r) {
                                        // The new registration does not take over the old place.
                                        // It counts as an addition, so r[1] misses this raise and
                                        // comes last in the next.
                                        l.Unsubscribe(&r[1], A);
                                        l.Subscribe(&r[1], A);
                                    },
                                    {"r0.A", "r2.A"},
                                    {"r0.A", "r2.A", "r1.A"}},
                      ReentrantCase{"RaisingAgainInsideARaise",
                                    1,
                                    [](auto& l, Receiver*) { l.Raise(nullptr, 7); },
                                    {"r0.A", "r1.A", "r0.A", "r1.A", "r2.A", "r2.A"},
                                    {"r0.A", "r1.A", "r2.A"}},
                      ReentrantCase{"RemovingInsideANestedRaise",
                                    0,
                                    [](auto& l, Receiver* r) {
                                        // The nested raise calls r0 and r1, then the outer one
                                        // goes on with r1, hence two r1.A in a row. r[2] is gone
                                        // for both.
                                        l.Unsubscribe(&r[2], A);
                                        l.Raise(nullptr, 7);
                                    },
                                    {"r0.A", "r0.A", "r1.A", "r1.A"},
                                    {"r0.A", "r1.A"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(CallbackListTest, AThrowingReceiverIsLoggedAndTheOthersStillRun) {
    for (int i = 0; i < 3; ++i) {
        list.Subscribe(&r[i], &Receiver::A);
    }
    // A notes its call before react throws, so r1.A still appears in the journal.
    r[1].react = [] { throw std::runtime_error("receiver failed"); };
    EXPECT_EQ(RaiseOnce(), (Journal{"r0.A", "r1.A", "r2.A"}));
    EXPECT_EQ(log.Count("receiver failed", engine::LogLevel::Error), 1u);
    EXPECT_EQ(RaiseOnce(), (Journal{"r0.A", "r1.A", "r2.A"})) << "a throwing receiver stays registered";

    journal.clear();
    list.Raise(nullptr, 7);
    EXPECT_EQ(journal, (Journal{"r0.A", "r1.A", "r2.A"})) << "without a log the error is dropped, not thrown";
}

// The answer depends on the question, which shows that the argument arrived: for the question 10,
// an answer of 1 gives 11 and one of 2 gives 12.
struct Answerer {
    int answer = 0;
    bool fails = false;
    int Answer(int question) {
        if (fails) {
            throw std::runtime_error("no answer");
        }
        return answer + question;
    }
};

TEST_F(CallbackListTest, AResultListReturnsTheLastAnswerOrTheFallback) {
    engine::CallbackList<int(int)> answers{"answers"};
    // In a list with a result, Raise takes the fallback ahead of the arguments: -1 is the fallback
    // here and 10 the question.
    EXPECT_EQ(answers.Raise(&log, -1, 10), -1) << "an empty list gives the fallback";

    Answerer first{1};
    Answerer second{2};
    answers.Subscribe(&first, &Answerer::Answer);
    answers.Subscribe(&second, &Answerer::Answer);
    EXPECT_EQ(answers.Raise(&log, -1, 10), 12);

    // A failed call does not erase an earlier answer, so first's 1 + 10 = 11 is returned and not
    // the fallback.
    second.fails = true;
    EXPECT_EQ(answers.Raise(&log, -1, 10), 11) << "a receiver that throws gives no answer";
    first.fails = true;
    EXPECT_EQ(answers.Raise(&log, -1, 10), -1) << "nobody answered";
    // One error comes from the raise where only second threw and two from the raise where both
    // did.
    EXPECT_EQ(log.Count("no answer", engine::LogLevel::Error), 3u);

    answers.Unsubscribe(&second, &Answerer::Answer);
    first.fails = false;
    EXPECT_EQ(answers.Raise(&log, -1, 10), 11);
}

TEST_F(CallbackListTest, FunctionsLeaveByHandleAndMixWithReceiversInOrder) {
    list.Subscribe(&r[0], &Receiver::A);
    // A lambda has no receiver and operation to unsubscribe by, so it is taken out through the
    // handle.
    const engine::CallbackHandle h = list.Add([this](int) { journal.push_back("f"); });
    list.Subscribe(&r[1], &Receiver::A);
    EXPECT_EQ(RaiseOnce(), (Journal{"r0.A", "f", "r1.A"}));
    EXPECT_TRUE(list.Remove(h));
    EXPECT_FALSE(list.Remove(h)) << "a handle is removed once";
    EXPECT_EQ(RaiseOnce(), (Journal{"r0.A", "r1.A"}));
    list.Clear();
    EXPECT_TRUE(list.Empty());
}

}  // namespace
}  // namespace qm::test
