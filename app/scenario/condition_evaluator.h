#pragma once

#include <string>

#include "app/scenario/step.h"

namespace qm::app {

class GameSession;

struct ConditionOutcome {
    enum class State {
        Holds,
        DoesNotHold,
        // Cannot hold however long one waits (unknown type or field, a part missing from this build).
        Error,
    };
    State state = State::DoesNotHold;
    // What was actually seen, for the failure message.
    std::string seen;

    bool Holds() const { return state == State::Holds; }
};

// Checks a scenario condition against the running game.
class ConditionEvaluator {
  public:
    explicit ConditionEvaluator(GameSession& session) : _session(session) {}

    ConditionOutcome Evaluate(const Condition& condition);

  private:
    ConditionOutcome Scene(const Condition& c);
    ConditionOutcome Activity(const Condition& c);
    ConditionOutcome Prefs(const Condition& c);
    ConditionOutcome LogCheck(const Condition& c);
    ConditionOutcome FieldCheck(const Condition& c);
    ConditionOutcome TextCheck(const Condition& c);
    ConditionOutcome ClickCheck(const Condition& c);
    ConditionOutcome AnalyticsEventCheck(const Condition& c);
    ConditionOutcome MusicCheck(const Condition& c);

    GameSession& _session;
};

}  // namespace qm::app
