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

class Bulb : public engine::DataAsset {
  public:
    int watts = 0;
    static void Reflect(engine::TypeBuilder<Bulb>& t) { t.Field("watts", &Bulb::watts); }
};

class Lamp : public engine::Component {
  public:
    int level = 0;
    engine::Ref<Lamp> partner;
    engine::AssetRef<Bulb> bulb;

    void TurnOn() { level = std::max(level, 1); }
    void SetLevel(int value) { level = value; }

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
        engine::TypeRegistry::Global().Register<Lamp>("Lamp");
        engine::TypeRegistry::Global().Register<Bulb>("Bulb");
        EngineFixture::SetUp();
        WriteBuildList({"Boot", "Level"});
        WriteContent("scenes/Boot.scene.json", R"({"objects": [{"name": "BootRoot"}]})");
        WriteContent("assets/bulbs/Warm.json", R"({"type": "Bulb", "fields": {"watts": 40}})");
        WriteContent("templates/lamp.json", R"({"name": "Lamp", "components": [{"type": "Lamp"}]})");
    }

    tools::ValidationReport Validate() const { return tools::ContentValidator(ContentDir()).Run(); }

    size_t ObjectCount() const {
        size_t count = 0;
        _engine->ForEachObject([&](engine::SceneObject&) { ++count; });
        return count;
    }
};

TEST_F(ContentValidatorTest, SoundContentPassesAndItsBindingsWork) {
    WriteContent("scenes/Level.scene.json", R"({"objects": [
  {"id": 1, "name": "Panel", "components": [{"type": "Button", "fields": {"onClick": [
    {"target": {"ref": 2, "component": "Lamp"}, "operation": "SetLevel", "argument": 3},
    {"target": {"ref": 2, "component": "Lamp"}, "operation": "TurnOn", "argument": true}]}}]},
  {"id": 2, "name": "Desk", "components": [{"type": "Lamp", "fields": {"bulb": "asset:bulbs/Warm", "partner": {"ref": 3, "component": "Lamp"}}}]},
  {"id": 3, "template": "templates/lamp", "overrides": {"name": "Spare", "components": {"Lamp": {"level": 2}}}}
]})");
    const tools::ValidationReport report = Validate();
    for (const engine::ContentError& e : report.errors) {
        ADD_FAILURE() << e.Format();
    }
    EXPECT_EQ(report.scenes, 2);
    EXPECT_EQ(report.templates, 1);
    EXPECT_EQ(report.assets, 1);

    ASSERT_TRUE(E().Boot());
    ASSERT_NE(E().Scenes().LoadSceneNow("Level"), nullptr);
    auto* button = E().FindByPath("Level:/Panel")->Find<engine::Button>();
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(E().FindByPath("Level:/Desk")->Find<Lamp>()->level, 3);
    EXPECT_EQ(E().FindByPath("Level:/Spare")->Find<Lamp>()->level, 2);
}

// A scene's objectives must have the references they cannot work without; a template may leave them
// to its instances.
TEST_F(ContentValidatorTest, AnObjectiveMissingARequiredReferenceIsReportedWhereItStands) {
    game::RegisterTypes();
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

struct BadCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    // Where the problem must be reported: the file, and a text whose first line in that file is it.
    std::string file;
    std::string at;
    std::string message;
    std::string scene = "Level";
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Scene(const std::string& objects) {
    return "{\"objects\": [\n" + objects + "\n]}";
}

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

class BadContentTest : public ContentValidatorTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadContentTest, IsReportedWhereItIsAndTheSceneIsRefused) {
    const BadCase& c = GetParam();
    int line = -1;
    for (const auto& [file, text] : c.files) {
        WriteContent(file, text);
        if (file == c.file) {
            line = LineOf(text, c.at);
        }
    }
    ASSERT_GT(line, 0) << "the case names a file it does not write, or text not in it";

    const tools::ValidationReport report = Validate();
    EXPECT_FALSE(report.Ok());
    const bool found =
        std::any_of(report.errors.begin(), report.errors.end(), [&](const engine::ContentError& e) {
            return e.file == c.file && e.line == line && e.message.find(c.message) != std::string::npos;
        });
    std::string seen;
    for (const engine::ContentError& e : report.errors) {
        seen += "\n  " + e.Format();
    }
    EXPECT_TRUE(found) << "expected " << c.file << ":" << line << ": ..." << c.message
                       << "; reported:" << seen;

    ASSERT_TRUE(E().Boot());
    const size_t scenesBefore = E().Scenes().SceneCount();
    const size_t objectsBefore = ObjectCount();
    bool completed = false;
    auto load = E().Scenes().LoadSceneAsync(c.scene);
    load->OnCompleted([&](engine::SceneOperation&) { completed = true; });
    Frames(3);
    EXPECT_TRUE(load->Failed());
    EXPECT_FALSE(completed);
    EXPECT_FALSE(E().Scenes().IsLoaded(c.scene));
    EXPECT_EQ(E().Scenes().SceneCount(), scenesBefore);
    EXPECT_EQ(ObjectCount(), objectsBefore);
    const std::string where = c.file + ":" + std::to_string(line) + ": ";
    bool logged = false;
    for (const engine::LogEntry& entry : Log().Captured()) {
        logged = logged || (entry.level == engine::LogLevel::Error && entry.message.rfind(where, 0) == 0 &&
                            entry.message.find(c.message) != std::string::npos);
    }
    if (c.file != "build.json") {
        EXPECT_TRUE(logged) << "the engine did not log " << where << c.message;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BadContentTest, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& param) {
                             return std::string(param.param.name);
                         });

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
    WriteContent("assets/audio/LoopB.json",
                 "{\"type\": \"AudioMixerGroup\", \"fields\": {\"parent\": \"asset:audio/LoopA\"}}");
    for (const auto& c : cases) {
        WriteContent(c.file, c.text);
    }
    const tools::ValidationReport report = Validate();
    ASSERT_TRUE(E().Boot());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The field the problem is about sits on the second line of every case.
        const std::string where = c.file + ":2: ";
        const bool validated = std::any_of(report.errors.begin(), report.errors.end(), [&](const auto& e) {
            return e.Format().rfind(where, 0) == 0 && e.message.find(c.message) != std::string::npos;
        });
        EXPECT_TRUE(validated);
        const std::string path = c.file.substr(7, c.file.size() - 12);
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
