/*
 * Checks that the content validator and the running engine find the same mistakes in the same
 * places. The tests write small content trees through the fixture, run the validator on the folder
 * and compare file, line and message of what it reports. Several then boot the engine on that
 * folder and look for the same text in its log. Faulty content is mostly sound content with one
 * thing changed, so the sound versions have their own tests. Files must be written before Validate
 * or Boot reads them.
 */
#include "tools/validate/content_validator.h"
#include "engine/assets/asset_database.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/reflect/operation_call.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "game/register_types.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

// A single integer field is enough for the asset cases: 40 is accepted, while 40.5 must be refused
// as not an integer.
class Bulb : public engine::DataAsset {
  public:
    int watts = 0;
    static void Reflect(engine::TypeBuilder<Bulb>& t) { t.Field("watts", &Bulb::watts); }
};

// Has one field of each kind that the cases break: a plain number, a reference to a component and
// a reference to an asset. Its two operations differ in taking no parameter and taking an int.
class Lamp : public engine::Component {
  public:
    int level = 0;
    engine::Ref<Lamp> partner;
    engine::AssetRef<Bulb> bulb;

    // Raises the level to at least 1 and never lowers it, so a call after SetLevel(3) leaves 3.
    void TurnOn() { level = std::max(level, 1); }
    void SetLevel(int value) { level = value; }

    // The strings given here are the names that content files use and that the expected messages
    // quote.
    static void Reflect(engine::TypeBuilder<Lamp>& t) {
        t.Field("level", &Lamp::level)
            .Field("partner", &Lamp::partner)
            .Field("bulb", &Lamp::bulb)
            .Operation("TurnOn", &Lamp::TurnOn)
            .Operation("SetLevel", &Lamp::SetLevel);
    }
};

// Content that is sound: a start-up scene, an asset and a template the cases build on.
class ContentValidatorTest : public EngineFixture {
  protected:
    void SetUp() override {
        // The validator is handed nothing but a folder, so it can know these types only through
        // the global registry.
        engine::TypeRegistry::Global().Register<Lamp>("Lamp");
        engine::TypeRegistry::Global().Register<Bulb>("Bulb");
        EngineFixture::SetUp();
        // Level is listed here but its file is not written, so a test that expects a clean report
        // has to supply it.
        WriteBuildList({"Boot", "Level"});
        WriteContent("scenes/Boot.scene.json", R"({"objects": [{"name": "BootRoot"}]})");
        WriteContent("assets/bulbs/Warm.json", R"({"type": "Bulb", "fields": {"watts": 40}})");
        WriteContent("templates/lamp.json", R"({"name": "Lamp", "components": [{"type": "Lamp"}]})");
    }

    // A new validator reads the folder on each call, so a test can change a file and validate
    // again. No engine takes part.
    tools::ValidationReport Validate() const { return tools::ContentValidator(ContentDir()).Run(); }

    // Taken before and after a refused load, to show that no half-built objects were left behind.
    size_t ObjectCount() const {
        size_t count = 0;
        _engine->ForEachObject([&](engine::SceneObject&) { ++count; });
        return count;
    }
};

TEST_F(ContentValidatorTest, SoundContentPassesAndItsBindingsWork) {
    // The button binds two operations on Desk's lamp, one with an argument that fits SetLevel and
    // one with a spare argument for TurnOn, which takes none. Desk refers to object 3, which is
    // defined after it, so forward references must resolve too.
    WriteContent("scenes/Level.scene.json", R"({"objects": [
  {"id": 1, "name": "Panel", "components": [{"type": "Button", "fields": {"onClick": [
    {"target": {"ref": 2, "component": "Lamp"}, "operation": "SetLevel", "argument": 3},
    {"target": {"ref": 2, "component": "Lamp"}, "operation": "TurnOn", "argument": true}]}}]},
  {"id": 2, "name": "Desk", "components": [{"type": "Lamp", "fields": {"bulb": "asset:bulbs/Warm", "partner": {"ref": 3, "component": "Lamp"}}}]},
  {"id": 3, "template": "templates/lamp", "overrides": {"name": "Spare", "components": {"Lamp": {"level": 2}}}}
]})");
    const tools::ValidationReport report = Validate();
    // One failure per error, so the output shows the text of each and not just a count.
    for (const engine::ContentError& e : report.errors) {
        ADD_FAILURE() << e.Format();
    }
    // Boot and Level make two scenes; the one template and the one asset come from SetUp.
    EXPECT_EQ(report.scenes, 2);
    EXPECT_EQ(report.templates, 1);
    EXPECT_EQ(report.assets, 1);

    ASSERT_TRUE(E().Boot());
    ASSERT_NE(E().Scenes().LoadSceneNow("Level"), nullptr);
    auto* button = E().FindByPath("Level:/Panel")->Find<engine::Button>();
    ASSERT_TRUE(button->Click());
    // SetLevel gives 3 and TurnOn keeps the larger of 3 and 1. The lamp started at 0, so the click
    // must have reached it.
    EXPECT_EQ(E().FindByPath("Level:/Desk")->Find<Lamp>()->level, 3);
    // The template sets no level, so the 2 can only come from the instance's override.
    EXPECT_EQ(E().FindByPath("Level:/Spare")->Find<Lamp>()->level, 2);
}

// A scene's objectives must have the references they cannot work without; a template may leave them
// to its instances.
TEST_F(ContentValidatorTest, AnObjectiveMissingARequiredReferenceIsReportedWhereItStands) {
    game::RegisterTypes();
    // This template leaves _progressSlider unset. Target fills it in through an override and
    // passes, while Decor does not and is reported.
    WriteContent("templates/bay.json", R"({"name": "Bay", "components": [
  {"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "ParkingSpotTrigger"}]})");
    WriteContent("scenes/Level.scene.json", R"({"objects": [
  {"id": 1, "name": "Bar", "components": [{"type": "Slider"}]},
  {"id": 2, "template": "templates/bay", "overrides": {"name": "Target",
    "components": {"ParkingSpotTrigger": {"_progressSlider": {"ref": 1, "component": "Slider"}}}}},
  {"id": 3, "template": "templates/bay", "overrides": {"name": "Decor"}},
  {"name": "Lot", "children": [
    {"name": "Gate", "components": [{"type": "ParkingSpotTrigger"}]}]},
  {"name": "Banner", "components": [{"type": "SignLearningObjective"}]}
]})");
    const tools::ValidationReport report = Validate();
    std::vector<std::string> seen;
    for (const engine::ContentError& e : report.errors) {
        seen.push_back(e.Format());
    }
    const std::string needs = "scenes/Level.scene.json:";
    // Comparing the whole list also pins the order and rules out further errors. Gate shows that
    // nested objects are checked and named by their full path, and Banner that one component
    // yields an error for each missing field.
    EXPECT_EQ(
        seen,
        (std::vector<std::string>{
            needs + "5: ParkingSpotTrigger needs \"_progressSlider\", which is not set (/Decor)",
            needs + "7: ParkingSpotTrigger needs \"_progressSlider\", which is not set (/Lot/Gate)",
            needs + "8: SignLearningObjective needs \"_controls\", which is not set (/Banner)",
            needs + "8: SignLearningObjective needs \"_canvasGroup\", which is not set (/Banner)",
            needs + "8: SignLearningObjective needs \"_objectiveText\", which is not set (/Banner)",
            needs + "8: SignLearningObjective needs \"_trafficSignImage\", which is not set (/Banner)"}));
    EXPECT_EQ(report.templates, 2) << "the template itself passes";
}

// One row of the table: files laid over the sound content, and the single error they must cause.
// The same row drives the validator and the engine.
struct BadCase {
    const char* name;
    // Pairs of path and text, written in order. A path that SetUp already wrote is replaced, as
    // the build.json case does.
    std::vector<std::pair<std::string, std::string>> files;
    // Where the problem must be reported: the file, and a text whose first line in that file is it.
    std::string file;
    // Only the first match counts, so the text must not occur earlier in that file.
    std::string at;
    // Part of the message is enough; it is searched for, not compared whole.
    std::string message;
    // The scene whose load must fail. It differs from Level only where the build list itself is at
    // fault.
    std::string scene = "Level";
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Scene(const std::string& objects) {
    return "{\"objects\": [\n" + objects + "\n]}";
}

// Defined ahead of the table because globals in one file are initialised in order, and the table
// copies this string.
const std::string kLevel = "scenes/Level.scene.json";

const BadCase kBadCases[] = {
    {"MalformedJson",
     {{kLevel, "{\"objects\": [\n  {\"name\": \"Holder\",\n   \"components\": [,]}\n]}"}},
     kLevel,
     "[,]",
     "unexpected character"},
    {"UnknownComponentType",
     {{kLevel, Scene("  {\"name\": \"Holder\",\n   \"components\": [{\"type\": \"Lantern\"}]}")}},
     kLevel,
     "Lantern",
     "unknown component type \"Lantern\""},
    {"UnknownField",
     {{kLevel,
       Scene(
           "  {\"name\": \"Holder\", \"components\": [{\"type\": \"Lamp\", \"fields\": {\n    \"level\": 1,\n"
           "    \"brightness\": 3}}]}")}},
     kLevel,
     "brightness",
     "unknown field \"brightness\" of Lamp"},
    {"WrongValueKind",
     {{kLevel, Scene("  {\"name\": \"Holder\", \"components\": [{\"type\": \"Lamp\", \"fields\": {\n"
                     "    \"level\": \"high\"}}]}")}},
     kLevel,
     "\"high\"",
     "expected an integer for level, found a string"},
    {"DanglingReference",
     {{kLevel,
       Scene("  {\"id\": 1, \"name\": \"Holder\", \"components\": [{\"type\": \"Lamp\", \"fields\": {\n"
             "    \"partner\": {\"ref\": 99}}}]}")}},
     kLevel,
     "99",
     "reference to unknown object id 99"},
    {"MissingTemplate",
     {{kLevel, Scene("  {\"name\": \"Holder\"},\n  {\"id\": 5, \"template\": \"templates/nothing\"}")}},
     kLevel,
     "templates/nothing",
     "template \"templates/nothing\" not found"},
    {"BrokenTemplate",
     {{"templates/broken.json",
       "{\"name\": \"Broken\",\n \"components\": [{\"type\": \"Lamp\",\n  \"fields\": {\"glow\": 1}}]}"},
      {kLevel, Scene("  {\"name\": \"Holder\"},\n  {\"id\": 5, \"template\": \"templates/broken\"}")}},
     "templates/broken.json",
     "glow",
     "unknown field \"glow\" of Lamp"},
    {"MissingAsset",
     {{kLevel, Scene("  {\"name\": \"Holder\", \"components\": [{\"type\": \"Lamp\", \"fields\": {\n"
                     "    \"bulb\": \"asset:bulbs/Missing\"}}]}")}},
     kLevel,
     "bulbs/Missing",
     "asset \"bulbs/Missing\" not found"},
    {"BrokenAsset",
     {{"assets/bulbs/Bad.json", "{\"type\": \"Bulb\",\n \"fields\": {\"watts\": 40.5}}"},
      {kLevel, Scene("  {\"name\": \"Holder\", \"components\": [{\"type\": \"Lamp\", \"fields\": {\n"
                     "    \"bulb\": \"asset:bulbs/Bad\"}}]}")}},
     "assets/bulbs/Bad.json",
     "40.5",
     "expected an integer for watts, found a number"},
    {"AssetOfTheWrongType",
     {{kLevel, Scene("  {\"name\": \"Holder\", \"components\": [{\"type\": \"Lamp\", \"fields\": {\n"
                     "    \"bulb\": \"asset:templates/lamp\"}}]}")}},
     kLevel,
     "templates/lamp",
     "does not fit"},
    {"BindingToAnUnknownOperation",
     {{kLevel,
       Scene(
           "  {\"id\": 1, \"name\": \"Panel\", \"components\": [{\"type\": \"Button\", \"fields\": "
           "{\"onClick\": [\n"
           "    {\"target\": {\"ref\": 2, \"component\": \"Lamp\"},\n     \"operation\": \"Explode\"}]}}]},\n"
           "  {\"id\": 2, \"name\": \"Desk\", \"components\": [{\"type\": \"Lamp\"}]}")}},
     kLevel,
     "Explode",
     "Lamp has no bindable operation \"Explode\""},
    {"BindingWithTheWrongArgument",
     {{kLevel, Scene("  {\"id\": 1, \"name\": \"Panel\", \"components\": [{\"type\": \"Button\", \"fields\": "
                     "{\"onClick\": [\n"
                     "    {\"target\": {\"ref\": 2, \"component\": \"Lamp\"}, \"argument\": \"bright\",\n"
                     "     \"operation\": \"SetLevel\"}]}}]},\n"
                     "  {\"id\": 2, \"name\": \"Desk\", \"components\": [{\"type\": \"Lamp\"}]}")}},
     kLevel,
     "SetLevel",
     "operation \"SetLevel\" of Lamp takes int, not string"},
    {"BindingToATemplateInstance",
     {{kLevel, Scene("  {\"id\": 3, \"template\": \"templates/lamp\"},\n"
                     "  {\"id\": 4, \"name\": \"Panel\", \"components\": [{\"type\": \"Button\", \"fields\": "
                     "{\"onClick\": [\n"
                     "    {\"target\": {\"ref\": 3}, \"operation\": \"Dim\"}]}}]}")}},
     kLevel,
     "Dim",
     "Lamp has no bindable operation \"Dim\""},
    {"BuildListEntryWithoutAFile",
     {{"build.json",
       "{\"scenes\": [\n  {\"name\": \"Boot\", \"path\": \"scenes/Boot.scene.json\"},\n"
       "  {\"name\": \"Ghost\", \"path\": \"scenes/Ghost.scene.json\"}\n]}"}},
     "build.json",
     "Ghost",
     "scene file \"scenes/Ghost.scene.json\" of \"Ghost\" not found",
     "Ghost"},
};

int LineOf(const std::string& text, const std::string& at) {
    const size_t pos = text.find(at);
    return pos == std::string::npos
               ? -1
               : 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(pos), '\n'));
}

// Takes the sound content from the fixture's SetUp and the row from the parameter, so each row
// gets a fresh folder and engine.
class BadContentTest : public ContentValidatorTest, public ::testing::WithParamInterface<BadCase> {};

// First the validator must report the fault at its place; then the engine, on the same files, must
// refuse the scene, leave nothing of it behind and log the same place.
TEST_P(BadContentTest, IsReportedWhereItIsAndTheSceneIsRefused) {
    const BadCase& c = GetParam();
    int line = -1;
    for (const auto& [file, text] : c.files) {
        WriteContent(file, text);
        if (file == c.file) {
            line = LineOf(text, c.at);
        }
    }
    // Stops on a slip in the table itself: without it, a -1 would later look like a validator that
    // reports the wrong line.
    ASSERT_GT(line, 0) << "the case names a file it does not write, or text not in it";

    const tools::ValidationReport report = Validate();
    EXPECT_FALSE(report.Ok());
    // One matching error is enough, as the report may hold others. File, line and message must all
    // match in the same entry.
    const bool found =
        std::any_of(report.errors.begin(), report.errors.end(), [&](const engine::ContentError& e) {
            return e.file == c.file && e.line == line && e.message.find(c.message) != std::string::npos;
        });
    // The full report goes into the failure text, so a wrong line or wording shows without running
    // the validator by hand.
    std::string seen;
    for (const engine::ContentError& e : report.errors) {
        seen += "\n  " + e.Format();
    }
    EXPECT_TRUE(found) << "expected " << c.file << ":" << line << ": ..." << c.message
                       << "; reported:" << seen;

    // Booting must work in spite of the fault, because none of the rows touches the start-up
    // scene.
    ASSERT_TRUE(E().Boot());
    // Counted after booting, so the start-up scene is in both figures and any difference comes
    // from the failed load.
    const size_t scenesBefore = E().Scenes().SceneCount();
    const size_t objectsBefore = ObjectCount();
    bool completed = false;
    auto load = E().Scenes().LoadSceneAsync(c.scene);
    // Attached before any frame runs, so a completion reported by mistake could not be missed.
    load->OnCompleted([&](engine::SceneOperation&) { completed = true; });
    // The load is asynchronous and has these frames in which to fail.
    Frames(3);
    EXPECT_TRUE(load->Failed());
    EXPECT_FALSE(completed);
    EXPECT_FALSE(E().Scenes().IsLoaded(c.scene));
    EXPECT_EQ(E().Scenes().SceneCount(), scenesBefore);
    EXPECT_EQ(ObjectCount(), objectsBefore);
    // The place as it opens a log line, for example "scenes/Level.scene.json:4: ". The search
    // below accepts it only at the very start of the message.
    const std::string where = c.file + ":" + std::to_string(line) + ": ";
    bool logged = false;
    for (const engine::LogEntry& entry : Log().Captured()) {
        logged = logged || (entry.level == engine::LogLevel::Error && entry.message.rfind(where, 0) == 0 &&
                            entry.message.find(c.message) != std::string::npos);
    }
    // Faults in the build list are excused from the log check alone; the refusal of the scene has
    // been checked above for them too.
    if (c.file != "build.json") {
        EXPECT_TRUE(logged) << "the engine did not log " << where << c.message;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BadContentTest, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& param) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and made of letters, digits and underscores.
                             return std::string(param.param.name);
                         });

// A parking scene with two courses, sound in every way the course checks look at: the data
// controller counts 2 parking levels, so the list holds 3 entries (the third for CurrentLevel 2).
// Each course object and pickup stands on its own line, so a case finds the line it expects.
const std::string kCourses = R"({"objects": [
  {"id": 1, "name": "GameManager", "components": [{"type": "GameManager", "fields": {
    "_dataController": "asset:data/Counts",
    "_gameplayScenes": ["asset:scenes/P", "asset:scenes/PN", "asset:scenes/S", "asset:scenes/SN", "asset:scenes/F", "asset:scenes/FN"],
    "_levels": [{"ref": 10}, {"ref": 20}, {"ref": 20}]}}]},
  {"id": 2, "name": "Progress", "components": [{"type": "Slider"}]},
  {"id": 3, "name": "DecorZone", "components": [{"type": "LevelCompleteTrigger", "fields": {"_isFailTrigger": false}}]},
  {"id": 10, "name": "Level1", "active": false, "components": [{"type": "SolutionPath", "fields": {"waypoints": [[0, 0, 0], [0, 0, 20], [20, 0, 20]]}}], "children": [
    {"name": "SpawnPoint", "tag": "SpawnPoint"},
    {"name": "Coin", "transform": {"position": [15, 0, -4]}, "components": [{"type": "Coin"}]},
    {"name": "Checkpoint", "transform": {"position": [10, 0, 25]}, "components": [{"type": "Checkpoint"}]},
    {"name": "Bay", "transform": {"position": [22, 0, 20]}, "components": [{"type": "ParkingSpotTrigger", "fields": {"_progressSlider": {"ref": 2, "component": "Slider"}}}]},
    {"name": "FailZone", "components": [{"type": "LevelCompleteTrigger", "fields": {"_isFailTrigger": true}}, {"type": "FailReason", "fields": {"reason": "You hit the barrier"}}]}]},
  {"id": 20, "name": "Level2", "active": false, "components": [{"type": "SolutionPath", "fields": {"waypoints": [[50, 0, 0], [50, 0, 30]]}}], "children": [
    {"name": "SpawnPoint", "tag": "SpawnPoint", "transform": {"position": [50, 0, -2]}},
    {"name": "Coin", "transform": {"position": [50, 3, 12]}, "components": [{"type": "Coin"}]}]}
]})";

// Supplies what kCourses refers to: the level counts and the scene assets. A test adds only the
// scene files it is about.
class CourseContentTest : public ContentValidatorTest {
  protected:
    void SetUp() override {
        ContentValidatorTest::SetUp();
        game::RegisterTypes();
        // Replaces the list from the base class, so Level no longer needs a file and ParkingDay
        // does.
        WriteBuildList({"Boot", "ParkingDay"});
        // These counts set the list lengths the checks expect: 2 + 1 = 3 entries for Parking and 1
        // + 1 = 2 for SignLearning.
        WriteContent(
            "assets/data/Counts.json",
            R"({"type": "DataControllerSO", "fields": {"TotalParkingLevels": 2, "TotalSignsLevels": 1}})");
        // The short names are the ones _gameplayScenes uses in kCourses. Each needs its asset
        // file, or the missing reference would add an error to every case.
        const char* scenes[][2] = {{"P", "ParkingDay"},      {"PN", "ParkingNight"},
                                   {"S", "SignLearningDay"}, {"SN", "SignLearningNight"},
                                   {"F", "FreeModeDay"},     {"FN", "FreeModeNight"}};
        for (const auto& [asset, name] : scenes) {
            WriteContent(std::string("assets/scenes/") + asset + ".json",
                         std::string(R"({"type": "GameSceneSO", "fields": {"sceneName": ")") + name + "\"}}");
        }
    }
};

// The baseline for the cases below: they demand exactly one error, which means something only if
// the unchanged courses give none. DecorZone, with _isFailTrigger false and no FailReason, has to
// pass as well.
TEST_F(CourseContentTest, SoundCoursesPass) {
    WriteContent("scenes/ParkingDay.scene.json", kCourses);
    // The loop binds to a member of the returned report, which keeps the whole temporary alive
    // until the loop ends.
    for (const engine::ContentError& e : Validate().errors) {
        ADD_FAILURE() << e.Format();
    }
}

// Each case changes one thing in the sound courses; the problem is reported at the line of the
// object it concerns, with its path.
TEST_F(CourseContentTest, WhatAnAuthorCanGetWrongIsReportedAtTheObject) {
    // Distances are to the nearest point of the path. The moved coin at (20.5, -4) is nearest to
    // the start at (0, 0): the root of 420.25 + 16 is 20.9, over the limit of 20, while the
    // original at (15, -4) is 15.5 away. The checkpoint moves from 5 m to 7 m with a limit of 6,
    // and the bay from 2 m to 7 m past the end at (20, 20). A path with a single waypoint counts
    // as none.
    const struct {
        const char* name;
        // The first match in kCourses is replaced, so the text must be long enough to hit the
        // intended object: the spawn point case includes "transform" to pass over Level1's and
        // reach Level2's.
        std::string from;
        std::string to;
        // Looked up after the replacement, so it may be text that only the change brings in, such
        // as the coin's new position.
        std::string at;  // text on the line the problem is reported at
        // Problems of a whole level carry the level's path and line, not those of a child: a
        // second spawn point made from Level1's coin is reported at Level1.
        std::string path;
        std::string message;
    } cases[] = {
        {"LevelWithoutASpawnPoint", R"("tag": "SpawnPoint", "transform")", R"("transform")",
         R"("name": "Level2")", "/Level2", "a level without a spawn point"},
        {"LevelWithTwoSpawnPoints", R"("name": "Coin", "transform": {"position": [15,)",
         R"("name": "Coin", "tag": "SpawnPoint", "transform": {"position": [15,)", R"("name": "Level1")",
         "/Level1", "a level with 2 spawn points"},
        {"LevelWithoutASolutionPath", "[[50, 0, 0], [50, 0, 30]]", "[[50, 0, 0]]", R"("name": "Level2")",
         "/Level2", "a level without a solution path"},
        {"CoinOffThePath", "[15, 0, -4]", "[20.5, 0, -4]", "[20.5, 0, -4]", "/Level1/Coin",
         "a coin at (20.5, -4.0) lies 20.9 m from the solution path: more than 20 m is out of reach"},
        {"CheckpointOffThePath", "[10, 0, 25]", "[10, 0, 27]", "[10, 0, 27]", "/Level1/Checkpoint",
         "a checkpoint at (10.0, 27.0) lies 7.0 m from the solution path: more than 6 m is out of reach"},
        {"BayBeyondTheEndOfThePath", "[22, 0, 20]", "[27, 0, 20]", "[27, 0, 20]", "/Level1/Bay",
         "the bay at (27.0, 20.0) lies 7.0 m from the solution path"},
        {"BayWithoutItsSlider", R"("_progressSlider": {"ref": 2, "component": "Slider"})", R"("_vfx": null)",
         R"("name": "Bay")", "/Level1/Bay", "ParkingSpotTrigger needs \"_progressSlider\""},
        {"FailZoneWithoutAReason", "\"You hit the barrier\"", "\"\"", R"("name": "FailZone")",
         "/Level1/FailZone", "a fail zone without a reason"},
        {"LevelListOneShort", R"([{"ref": 10}, {"ref": 20}, {"ref": 20}])", R"([{"ref": 10}, {"ref": 20}])",
         R"("name": "GameManager")", "/GameManager",
         "the level list holds 2 entries; Parking needs 3 = TotalParkingLevels + 1"},
        {"LevelListEntryNotSet", R"({"ref": 20}, {"ref": 20}])", R"({"ref": 20}, null])",
         R"("name": "GameManager")", "/GameManager", "entry 2 of the level list is not set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the sound text every time, so the faults of earlier cases do not pile up.
        std::string scene = kCourses;
        const size_t pos = scene.find(c.from);
        // Fails when an edit to kCourses has removed the text a case relies on. It ends the whole
        // test, so later cases do not run.
        ASSERT_NE(pos, std::string::npos);
        scene.replace(pos, c.from.size(), c.to);
        WriteContent("scenes/ParkingDay.scene.json", scene);
        const int line = LineOf(scene, c.at);
        const tools::ValidationReport report = Validate();
        std::string seen;
        bool found = false;
        for (const engine::ContentError& e : report.errors) {
            seen += "\n  " + e.Format();
            found = found || (e.file == "scenes/ParkingDay.scene.json" && e.line == line &&
                              e.objectPath == c.path && e.message.find(c.message) != std::string::npos);
        }
        EXPECT_TRUE(found) << "expected line " << line << ": " << c.message << " (" << c.path
                           << "); reported:" << seen;
        // Guards against one mistake setting off other checks. A null in the level list, for
        // instance, must still count as an entry, or the length would be reported as well.
        EXPECT_EQ(report.errors.size(), 1u) << "only the fault the case made:" << seen;
    }
}

// Free roam may have no levels at all; a sign-learning scene counts TotalSignsLevels.
TEST_F(CourseContentTest, TheLevelCountDependsOnTheScenesMode) {
    // Leaves out ParkingDay, which has no file in this test.
    WriteBuildList({"Boot", "FreeModeDay", "SignLearningDay"});
    std::string none = kCourses;
    // Must match the text in kCourses exactly: if it is not found, replace throws and the test
    // fails there.
    const std::string levels = R"([{"ref": 10}, {"ref": 20}, {"ref": 20}])";
    none.replace(none.find(levels), levels.size(), "[]");
    WriteContent("scenes/FreeModeDay.scene.json", none);
    WriteContent("scenes/SignLearningDay.scene.json", kCourses);
    const tools::ValidationReport report = Validate();
    // The empty list in FreeModeDay must add no error, so the one left is that of the sign scene,
    // whose three entries suit Parking but not SignLearning. The assertion stops the test before
    // errors[0] is read from an empty list.
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].file, "scenes/SignLearningDay.scene.json");
    EXPECT_NE(report.errors[0].message.find("holds 3 entries; SignLearning needs 2 = TotalSignsLevels + 1"),
              std::string::npos)
        << report.errors[0].Format();
}

// What an asset can only find in its own data (a sound that cannot be made, a loop of mixer groups)
// is found by the validator and by the game alike, at the field's file and line; the asset still
// loads, without what was refused.
TEST_F(ContentValidatorTest, AssetsOwnChecksAreReportedWithFileAndLineByTheValidatorAndTheGame) {
    const struct {
        const char* name;
        std::string file;
        std::string text;
        const char* message;
    } cases[] = {
        {"SynthAtTempoZero", "assets/audio/Menu.json",
         "{\"type\": \"AudioClip\", \"fields\": {\"sampleRate\": 8000,\n \"synth\": {\"layers\": [\n"
         "  {\"wave\": \"Sine\", \"tempo\": 0, \"sequence\": [{\"note\": \"A4\", \"beats\": 1}]}]}}}",
         "tempo must be above 0"},
        {"FileAndSynth", "assets/audio/Both.json",
         "{\"type\": \"AudioClip\", \"fields\": {\n \"file\": \"audio/x.wav\", \"synth\": {\"layers\": [\n"
         "  {\"wave\": \"Sine\", \"frequency\": 440, \"duration\": 1}]}}}",
         "either a file or synthesis layers"},
        {"MissingSoundFile", "assets/audio/Gone.json",
         "{\"type\": \"AudioClip\", \"fields\": {\n \"file\": \"audio/gone.wav\"}}", "cannot read"},
        {"MixerGroupLoop", "assets/audio/LoopA.json",
         "{\"type\": \"AudioMixerGroup\", \"fields\": {\n \"parent\": \"asset:audio/LoopB\"}}",
         "its parents loop back to it"},
    };
    // The other half of the loop: LoopA names LoopB as its parent and LoopB names LoopA. It is
    // written apart from the cases because only LoopA's error is looked for.
    WriteContent("assets/audio/LoopB.json",
                 "{\"type\": \"AudioMixerGroup\", \"fields\": {\"parent\": \"asset:audio/LoopA\"}}");
    // All files are in place before the single validation and the single boot, which then serve
    // every case.
    for (const auto& c : cases) {
        WriteContent(c.file, c.text);
    }
    const tools::ValidationReport report = Validate();
    ASSERT_TRUE(E().Boot());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The field the problem is about sits on the second line of every case.
        const std::string where = c.file + ":2: ";
        // Searches for a match instead of counting errors, since Level is in the build list
        // without a file here and the report can hold more than these cases.
        const bool validated = std::any_of(report.errors.begin(), report.errors.end(), [&](const auto& e) {
            return e.Format().rfind(where, 0) == 0 && e.message.find(c.message) != std::string::npos;
        });
        EXPECT_TRUE(validated);
        // Turns the file into the asset's name by cutting the 7 characters of "assets/" and the 5
        // of ".json": "assets/audio/Menu.json" has 22 characters, so 10 are taken from position 7,
        // giving "audio/Menu".
        const std::string path = c.file.substr(7, c.file.size() - 12);
        // Comes before the log is searched, so a message written while the asset loads is there to
        // be found.
        EXPECT_NE(E().Assets().Load(path), nullptr) << "the asset loads all the same";
        bool logged = false;
        for (const engine::LogEntry& entry : Log().Captured()) {
            logged =
                logged || (entry.level == engine::LogLevel::Error && entry.message.rfind(where, 0) == 0 &&
                           entry.message.find(c.message) != std::string::npos);
        }
        EXPECT_TRUE(logged) << "the game did not log " << where << c.message;
    }
}

}  // namespace
}  // namespace qm::test
