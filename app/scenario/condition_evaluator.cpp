/*
 * Checks one scenario condition against the running game and tells what was seen. Evaluate picks a
 * check by the condition's kind; the check reads the session's engine, log or analytics file and
 * builds its answer with Outcome or Failure. DoesNotHold is for something that may still change,
 * such as an object not loaded yet, while Error is for what waiting cannot mend. The evaluator
 * holds only a reference to the session, which has to outlive it, and keeps no results, so calling
 * again sees the game's newer state.
 */
#include "app/scenario/condition_evaluator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/game_session.h"
#include "app/scenario/object_lookup.h"
#include "app/scenario/reflected_access.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/audio/audio_cue_so.h"
#include "game/audio/audio_manager.h"
#include "packages/ads/ad_network.h"
#include "packages/analytics/recorded_event.h"

namespace qm::app {

namespace {

using State = ConditionOutcome::State;

// The Coins condition reads this preference, and a missing one counts as 0 coins.
constexpr const char* kCoinsKey = "Fenwater_TotalCoins";

ConditionOutcome Outcome(bool holds, std::string seen) {
    return {holds ? State::Holds : State::DoesNotHold, std::move(seen)};
}

ConditionOutcome Failure(std::string why) {
    return {State::Error, std::move(why)};
}

// Scenes already unloading are left out, so a failure message lists only those that stay.
std::string LoadedScenes(engine::SceneManager& scenes) {
    std::string names;
    for (size_t i = 0; i < scenes.SceneCount(); ++i) {
        const engine::Scene* s = scenes.SceneAt(i);
        if (!s->IsUnloading()) {
            names += (names.empty() ? "" : ", ") + s->Name();
        }
    }
    return names.empty() ? "no scene is loaded" : "loaded scenes: " + names;
}

// Equal as values: numbers by value (a float field holds 0.1 only approximately), the rest exactly.
bool JsonEquals(const engine::JsonValue& a, const engine::JsonValue& b) {
    if (a.IsNumber() && b.IsNumber()) {
        const double x = a.AsDouble();
        const double y = b.AsDouble();
        // The tolerance is 1e-6 up to size 1 and grows with the larger value beyond it. A float
        // 0.1 reads as about 0.1000000015, off by 1.5e-9, and matches 0.1; 2000 and 2000.001 match
        // too, with about 0.002 allowed.
        return std::fabs(x - y) <= 1e-6 * std::max({1.0, std::fabs(x), std::fabs(y)});
    }
    if (a.kind != b.kind) {
        return false;
    }
    switch (a.kind) {
        case engine::JsonValue::Kind::Null:
            return true;
        case engine::JsonValue::Kind::Bool:
            return a.boolean == b.boolean;
        case engine::JsonValue::Kind::String:
            return a.string == b.string;
        case engine::JsonValue::Kind::Array:
            // The sizes are compared first because this form of std::equal would read past the end
            // of a shorter b.
            return a.items.size() == b.items.size() &&
                   std::equal(a.items.begin(), a.items.end(), b.items.begin(), JsonEquals);
        case engine::JsonValue::Kind::Object:
            if (a.members.size() != b.members.size()) {
                return false;
            }
            // Members may come in any order. With equal counts and unique keys, finding each key
            // of a in b also proves that b has no extra one.
            for (const auto& [key, value] : a.members) {
                const engine::JsonValue* other = b.Find(key);
                if (!other || !JsonEquals(value, *other)) {
                    return false;
                }
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

ConditionOutcome ConditionEvaluator::Evaluate(const Condition& c) {
    engine::Engine& engine = _session.GetEngine();
    switch (c.kind) {
        case ConditionKind::SceneLoaded:
        case ConditionKind::SceneNotLoaded:
        case ConditionKind::ActiveScene:
            return Scene(c);
        case ConditionKind::Active:
        case ConditionKind::Inactive:
            return Activity(c);
        case ConditionKind::PrefsHas:
        case ConditionKind::PrefsMissing:
        case ConditionKind::PrefsInt:
        case ConditionKind::PrefsString:
            return Prefs(c);
        case ConditionKind::LogContains:
        case ConditionKind::LogCount:
            return LogCheck(c);
        case ConditionKind::Text:
            return TextCheck(c);
        case ConditionKind::Clickable:
        case ConditionKind::NotClickable:
            return ClickCheck(c);
        case ConditionKind::Field:
        case ConditionKind::AssetField:
            return FieldCheck(c);
        case ConditionKind::Coins: {
            const int coins = engine.Prefs().GetInt(kCoinsKey, 0);
            // Naming int64_t widens the int and gives both operands one type.
            return Outcome(Compare<int64_t>(coins, c.op, c.number), fmt::format("coins = {}", coins));
        }
        case ConditionKind::AnalyticsEvent:
            return AnalyticsEventCheck(c);
        case ConditionKind::AudioPlaying: {
            const auto* audio = engine.FindExtension<engine::AudioSystem>();
            // Reported as an error, since waiting for sound makes no sense without an audio
            // system.
            if (!audio) {
                return Failure("this engine has no audio system");
            }
            const int playing = audio->PlayingCount();
            return Outcome(Compare<int64_t>(playing, c.op, c.number),
                           fmt::format("{} source(s) playing", playing));
        }
        case ConditionKind::Music:
            return MusicCheck(c);
        case ConditionKind::QuitRequested: {
            const bool quit = engine.App().IsQuitRequested();
            return Outcome(quit, quit ? "a quit was requested" : "no quit was requested");
        }
        case ConditionKind::AdShowing: {
            const auto* network = engine.FindExtension<ads::AdNetwork>();
            const std::optional<ads::AdFormat> showing = network ? network->ShowingFormat() : std::nullopt;
            const std::string seen =
                showing ? fmt::format("a {} advertisement is on screen", ads::FormatName(*showing))
                        : std::string("no advertisement is on screen");
            // "none" asks for no advertisement, and it holds as well when there is no ad network
            // at all.
            return Outcome(showing ? ads::FormatName(*showing) == c.subject : c.subject == "none", seen);
        }
    }
    return Failure("unknown condition");
}

ConditionOutcome ConditionEvaluator::Scene(const Condition& c) {
    engine::SceneManager& scenes = _session.GetEngine().Scenes();
    if (c.kind == ConditionKind::ActiveScene) {
        const engine::Scene* active = scenes.ActiveScene();
        const std::string name = active ? active->Name() : std::string();
        // Testing active as well keeps an empty name from matching when there is no active scene.
        return Outcome(active && name == c.subject, active ? "active scene: " + name : "no active scene");
    }
    const bool loaded = scenes.IsLoaded(c.subject);
    // One comparison serves both kinds: for SceneNotLoaded the right side is false, so the
    // condition holds when loaded is false.
    return Outcome(loaded == (c.kind == ConditionKind::SceneLoaded), LoadedScenes(scenes));
}

ConditionOutcome ConditionEvaluator::Activity(const Condition& c) {
    engine::Engine& engine = _session.GetEngine();
    const engine::SceneObject* object = engine.FindByPath(c.subject);
    // A missing object satisfies neither Active nor Inactive, so a mistyped path cannot pass as
    // inactive.
    if (!object) {
        return Outcome(false, DescribeMissingObject(engine, c.subject));
    }
    const bool active = object->IsLive();
    std::string seen = fmt::format("{} is {}", object->Path(), active ? "active" : "inactive");
    if (!active) {
        // Climbs to the nearest object whose own flag is off. For Canvas (off) / Panel / Button,
        // the Button reports "under inactive Canvas". If every flag up to the root is on, off ends
        // as null and the scene is to blame.
        const engine::SceneObject* off = object;
        while (off && off->ActiveFlag()) {
            off = off->Parent();
        }
        seen += !off            ? " (its scene is not activated)"
                : off == object ? " (deactivated itself)"
                                : fmt::format(" (under inactive {})", off->Name());
    }
    return Outcome(active == (c.kind == ConditionKind::Active), seen);
}

ConditionOutcome ConditionEvaluator::Prefs(const Condition& c) {
    const engine::Preferences& prefs = _session.GetEngine().Prefs();
    const std::optional<std::string> stored = prefs.ValueText(c.subject);
    const std::string seen = stored ? fmt::format("\"{}\" holds {}", c.subject, *stored)
                                    : fmt::format("\"{}\" is not stored", c.subject);
    switch (c.kind) {
        case ConditionKind::PrefsHas:
            return Outcome(stored.has_value(), seen);
        case ConditionKind::PrefsMissing:
            return Outcome(!stored.has_value(), seen);
        case ConditionKind::PrefsInt: {
            // The getters return their fallback for a value of another kind.
            const int value = prefs.GetInt(c.subject, 0);
            // Two reads with different fallbacks reveal the kind: a stored 7 reads as 7 both
            // times, while a stored text reads as 0 and then 1.
            if (!stored || value != prefs.GetInt(c.subject, 1)) {
                return Outcome(false, stored ? seen + ", which is not an integer" : seen);
            }
            return Outcome(Compare<int64_t>(value, c.op, c.number), seen);
        }
        default: {
            const std::string value = prefs.GetString(c.subject, "\x01");
            // The same test for texts: a stored text may equal one fallback, but it cannot equal
            // both.
            if (!stored || value != prefs.GetString(c.subject, "\x02")) {
                return Outcome(false, stored ? seen + ", which is not a text" : seen);
            }
            return Outcome(Compare(value, c.op, c.value.text),
                           fmt::format("\"{}\" holds \"{}\"", c.subject, value));
        }
    }
}

ConditionOutcome ConditionEvaluator::LogCheck(const Condition& c) {
    const size_t count = _session.LogCount(c.subject);
    if (c.kind == ConditionKind::LogCount) {
        // Unlike LogContains, this can hold with no match at all, as in a count == 0.
        return Outcome(Compare<int64_t>(static_cast<int64_t>(count), c.op, c.number),
                       fmt::format("{} message(s) contain it", count));
    }
    if (count > 0) {
        return Outcome(true, fmt::format("{} message(s) contain it", count));
    }
    std::string seen = fmt::format("none of the {} log messages contains it", _session.LogMessageCount());
    for (const std::string& m : _session.LastLogMessages(3)) {
        seen += "\n    last: " + m;
    }
    return Outcome(false, seen);
}

ConditionOutcome ConditionEvaluator::FieldCheck(const Condition& c) {
    ReflectedAccess access(_session.GetEngine());
    const FieldLookup lookup = c.kind == ConditionKind::Field
                                   ? access.ComponentField(c.subject, c.type, c.field)
                                   : access.AssetField(c.subject, c.field);
    if (!lookup.slot) {
        // A missing object may still be loaded later, so that is a miss; a wrong type or field
        // name stays wrong, so that is an error.
        return lookup.objectMissing ? Outcome(false, lookup.error) : Failure(lookup.error);
    }
    const engine::JsonValue seen = access.Read(*lookup.slot);
    const engine::JsonValue expected = ReflectedAccess::ValueJson(c.value);
    const std::string seenText = fmt::format("{} = {}", lookup.slot->where, engine::WriteJson(seen));
    if (IsEquality(c.op)) {
        // For NotEqual the right side is false, so the condition holds when JsonEquals is false.
        // Equality works on any kind of value; the order operators below take numbers only.
        return Outcome(JsonEquals(seen, expected) == (c.op == CompareOp::Equal), seenText);
    }
    if (!seen.IsNumber() || !expected.IsNumber()) {
        return Failure(fmt::format("{} compares numbers; {}", CompareOpText(c.op), seenText));
    }
    // Order is tested exactly, without the tolerance of JsonEquals.
    return Outcome(Compare(seen.AsDouble(), c.op, expected.AsDouble()), seenText);
}

ConditionOutcome ConditionEvaluator::TextCheck(const Condition& c) {
    engine::Engine& engine = _session.GetEngine();
    const engine::SceneObject* object = engine.FindByPath(c.subject);
    if (!object) {
        return Outcome(false, DescribeMissingObject(engine, c.subject));
    }
    std::string error;
    const auto* text = dynamic_cast<const engine::Text*>(FindReflectedComponent(*object, "Text", error));
    // A null from the lookup stays null through dynamic_cast, so this one test is enough.
    if (!text) {
        return Failure(error);
    }
    return Outcome(Compare(text->text, c.op, c.value.text),
                   fmt::format("{} shows \"{}\"", object->Path(), text->text));
}

ConditionOutcome ConditionEvaluator::ClickCheck(const Condition& c) {
    engine::Engine& engine = _session.GetEngine();
    engine::SceneObject* object = engine.FindByPath(c.subject);
    if (!object) {
        return Outcome(false, DescribeMissingObject(engine, c.subject));
    }
    engine::UiSystem* ui = engine.FindExtension<engine::UiSystem>();
    if (!ui) {
        return Failure("not available in this build: click");
    }
    const engine::ClickResult probe = ui->ProbeClick(*object);
    const std::string seen = probe ? object->Path() + " would take the click" : probe.reason;
    if (c.kind == ConditionKind::Clickable) {
        return Outcome(probe.ok, seen);
    }
    // A refusal alone is not enough: the reason must contain the expected text, so a button
    // blocked for another reason does not pass. An empty text accepts any reason.
    return Outcome(!probe.ok && probe.reason.find(c.value.text) != std::string::npos, seen);
}

ConditionOutcome ConditionEvaluator::AnalyticsEventCheck(const Condition& c) {
    // The file is read afresh on each call, so events written since the last check are seen.
    const analytics::EventFileContents file =
        analytics::ReadEventFile(analytics::EventsFileIn(_session.GetEngine().Options().dataDir));
    if (!file.exists) {
        return Outcome(false, "no analytics events have been written");
    }
    size_t named = 0;
    std::string values;
    for (const analytics::RecordedEvent& e : file.events) {
        if (e.name != c.subject) {
            continue;
        }
        ++named;
        // Without a parameter name, the first event of that name decides.
        if (c.field.empty()) {
            return Outcome(true, fmt::format("\"{}\" was logged", c.subject));
        }
        const analytics::EventParameter* p = e.Find(c.field);
        // One matching event is enough, whatever the others hold: with values 3 and 5, "!= 3"
        // holds because of the 5. An event lacking the parameter never matches.
        if (p && Compare<int64_t>(p->value, c.op, c.number)) {
            return Outcome(true, fmt::format("\"{}\" was logged with {} = {}", c.subject, c.field, p->value));
        }
        values += (values.empty() ? "" : ", ") + (p ? std::to_string(p->value) : std::string("none"));
    }
    // If named is above 0 here, a parameter was asked for, since a bare name returns at its first
    // match.
    std::string seen =
        named == 0
            ? fmt::format("none of the {} analytics events is \"{}\"", file.events.size(), c.subject)
            : fmt::format("\"{}\" was logged {} time(s) with {}: {}", c.subject, named, c.field, values);
    if (file.badLines > 0) {
        seen += fmt::format(" ({} unreadable line(s))", file.badLines);
    }
    return Outcome(false, seen);
}

ConditionOutcome ConditionEvaluator::MusicCheck(const Condition& c) {
    const game::AudioManager* manager = _session.GetEngine().FindInScenes<game::AudioManager>(true);
    // Without a manager even "none" does not hold, which keeps a check made too early from
    // passing.
    if (!manager) {
        return Outcome(false, "no AudioManager is loaded");
    }
    const game::AudioCueSO* cue = manager->CurrentMusic();
    if (!cue) {
        return Outcome(c.subject == "none", "no music");
    }
    const std::string& path = cue->AssetPath();
    // The cue may be given by name, by path, or by path with "asset:" in front, the form the
    // message shows.
    const bool named = c.subject == cue->Name() || c.subject == path || c.subject == "asset:" + path;
    return Outcome(named, "music: asset:" + path);
}

}  // namespace qm::app
