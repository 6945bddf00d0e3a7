/*
 * Runs scene loading and unloading through a booted engine, using content files that the fixture
 * writes first. Operations are requested through the scene manager and move on only as the tests
 * step frames, so most checks sit on either side of a Frames call. A test component with reflected
 * fields shows what was read from the files, and a journal shared through a static pointer records
 * the order in which components start. Boot is already loaded and active when a test begins, and
 * Level is added beside it.
 */
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/object_template.h"
#include "engine/reflect/operation_call.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

// Content files write the name, not the number: "Spicy" is read back as Flavour::Spicy. The
// numbers in the table must stay equal to the enum's values. The parameter below has no name
// because only its type matters, to select the overload.
enum class Flavour { Plain = 0, Spicy = 1 };
inline engine::EnumNames ReflectEnum(Flavour) {
    return {{"Plain", 0}, {"Spicy", 1}};
}

// The smallest asset that shows its content was read: notes/Hello.json names this type and fills
// its one field.
class NoteAsset : public engine::DataAsset {
  public:
    std::string text;
    static void Reflect(engine::TypeBuilder<NoteAsset>& t) { t.Field("text", &NoteAsset::text); }
};

// A plain struct, neither component nor asset, used as a list element. Its object field tests that
// a reference nested inside a list is resolved too.
struct Slot {
    std::string label;
    engine::Ref<engine::SceneObject> object;
    static void Reflect(engine::TypeBuilder<Slot>& t) {
        t.Field("label", &Slot::label).Field("object", &Slot::object);
    }
};

// A component with one field of every reflected kind, recording when it starts.
class Probe : public engine::Component {
  public:
    bool flag = false;
    int count = 0;
    float ratio = 0;
    std::string word;
    Flavour flavour = Flavour::Plain;
    glm::vec3 offset{0};
    engine::Color tint;
    engine::Ref<engine::SceneObject> buddy;
    engine::Ref<Probe> partner;
    engine::AssetRef<NoteAsset> note;
    std::vector<Slot> slots;
    std::vector<int> numbers;
    // Static because the engine creates the components from files, leaving no place to hand each
    // one a journal. Null means nothing is recorded.
    inline static std::vector<std::string>* journal = nullptr;

    // Notes the active scene as it is at the moment of starting, which lets a test tell whether a
    // scene was made active before or after its components started.
    void WhenStarted() override {
        if (journal) {
            journal->push_back("start " + Owner().Name() +
                               " active=" + GetEngine().Scenes().ActiveScene()->Name());
        }
    }
    // Adds instead of setting, so a call that ran twice or ran when it should have been refused
    // shows in the count.
    void Bump(int by) { count += by; }

    // The strings are the keys used in the content files below, and the operation's name is the
    // one it is invoked by. Renaming one here means changing the JSON as well.
    static void Reflect(engine::TypeBuilder<Probe>& t) {
        t.Field("flag", &Probe::flag)
            .Field("count", &Probe::count)
            .Field("ratio", &Probe::ratio)
            .Field("word", &Probe::word)
            .Field("flavour", &Probe::flavour)
            .Field("offset", &Probe::offset)
            .Field("tint", &Probe::tint)
            .Field("buddy", &Probe::buddy)
            .Field("partner", &Probe::partner)
            .Field("note", &Probe::note)
            .Field("slots", &Probe::slots)
            .Field("numbers", &Probe::numbers)
            .Operation("Bump", &Probe::Bump);
    }
};

// Gives each test a fresh engine with the same small set of content. Tests that need Level load it
// themselves, since only Boot is loaded at the start.
class SceneManagerTest : public EngineFixture {
  protected:
    // The types are registered and the files written before Boot, because loading looks up
    // component and asset types by the names in the files. This runs before each test, so the same
    // names are registered again in the global registry every time.
    void SetUp() override {
        engine::TypeRegistry::Global().Register<Probe>("Probe");
        engine::TypeRegistry::Global().Register<NoteAsset>("NoteAsset");
        EngineFixture::SetUp();
        WriteBuildList({"Boot", "Level", "Broken"});
        WriteContent("scenes/Boot.scene.json", R"({"objects": [{"name": "Root"}]})");
        WriteContent("assets/notes/Hello.json", R"({"type": "NoteAsset", "fields": {"text": "hello"}})");
        // The two objects refer to each other, so neither order of creation alone could fill both
        // references. Ids 1 and 2 are also used in Level for other objects, so they have meaning
        // only inside the template.
        WriteContent("templates/pair.json", R"({
  "id": 1, "name": "Pair",
  "components": [{"type": "Probe", "fields": {"partner": {"ref": 2, "component": "Probe"}, "count": 1}}],
  "children": [{"id": 2, "name": "Inner", "components": [{"type": "Probe", "fields": {"buddy": {"ref": 1}}}]}]
})");
        // Holder refers to ids 2 and 3, which come later in the file, so references can be filled
        // only after all objects exist. The third object is a copy of the template whose override
        // replaces the count of 1 with 9.
        WriteContent("scenes/Level.scene.json", R"({"objects": [
  {"id": 1, "name": "Holder", "tag": "Player", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
   "components": [{"type": "Probe", "fields": {
      "flag": true, "count": 3, "ratio": 0.5, "word": "hi", "flavour": "Spicy", "offset": [1, 2, 3],
      "tint": "#ff000080", "buddy": {"ref": 2}, "partner": {"ref": 3, "component": "Probe"},
      "note": "asset:notes/Hello", "slots": [{"label": "a", "object": {"ref": 2}}], "numbers": [4, 5]}}]},
  {"id": 2, "name": "Buddy", "active": false},
  {"id": 3, "template": "templates/pair", "overrides": {"name": "PairCopy", "components": {"Probe": {"count": 9}}}}
]})");
        // In the build list and valid JSON, but with a component type that is not registered, so
        // it fails while its content is being built and not when it is requested.
        WriteContent("scenes/Broken.scene.json",
                     R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
        ASSERT_TRUE(E().Boot());
        // Set after Boot, so the journal holds only what the test itself sets off.
        Probe::journal = &journal;
    }
    void TearDown() override {
        // The static pointer outlives the fixture, so it is cleared before the journal it points
        // to is destroyed, and before the engine is torn down.
        Probe::journal = nullptr;
        EngineFixture::TearDown();
    }
    std::vector<std::string> journal;
};

TEST_F(SceneManagerTest, AdditiveLoadReportsProgressHoldsActivationAndCompletesOnce) {
    auto op = E().Scenes().LoadSceneAsync("Level");
    // Has to come before the first frame is stepped, because a load that is not held back finishes
    // within two frames.
    op->SetActivationAllowed(false);
    int completions = 0;
    op->OnCompleted([&](engine::SceneOperation& done) {
        ++completions;
        // The completion runs before the new scene's start pass, so the active scene can be set first.
        journal.push_back("completed");
        E().Scenes().SetActiveScene(done.LoadedScene());
    });
    EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f) << "the simulated clock waits for the worker: 0.9 a frame later";
    // However many frames pass, a held scene is neither done nor counted as loaded.
    Frames(10);
    EXPECT_FALSE(op->IsDone());
    EXPECT_FALSE(E().Scenes().IsLoaded("Level"));
    op->SetActivationAllowed(true);
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    // The order proves two things: the completion ran before any start, and the active scene it
    // set was already in force for all of them. Holder comes first, then the copy, then its child.
    // Buddy is missing because it has no Probe.
    EXPECT_EQ(journal, (std::vector<std::string>{"completed", "start Holder active=Level",
                                                 "start PairCopy active=Level", "start Inner active=Level"}));
    EXPECT_TRUE(E().Scenes().IsLoaded("Boot")) << "loads are additive";
}

TEST_F(SceneManagerTest, FieldsOfEveryKindAndReferencesAreRead) {
    auto op = E().Scenes().LoadSceneAsync("Level");
    // Two frames are enough without a hold: after the first the progress can stand at 0.9, and the
    // second activates the scene.
    Frames(2);
    ASSERT_TRUE(op->IsDone() && !op->Failed()) << op->Error();
    engine::SceneObject* holder = E().FindByPath("Level:/Holder");
    ASSERT_NE(holder, nullptr);
    Probe* p = holder->Find<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->ratio, 0.5f);
    EXPECT_EQ(p->word, "hi");
    EXPECT_EQ(p->flavour, Flavour::Spicy);
    EXPECT_EQ(p->offset, glm::vec3(1, 2, 3));
    // The last two hex digits are alpha: 0x80 is 128, so about 0.502 of full.
    EXPECT_NEAR(p->tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(p->buddy.Get(), E().FindByPath("Level:/Buddy"));
    // The reference names both an object and a component, so it leads to the Probe on the root of
    // the template copy, not to the object.
    EXPECT_EQ(p->partner.Get(), E().FindByPath("Level:/PairCopy")->Find<Probe>());
    ASSERT_TRUE(p->note);
    EXPECT_EQ(p->note->text, "hello");
    EXPECT_EQ(p->note.Get(), E().Assets().Load<NoteAsset>("notes/Hello")) << "assets are shared by reference";
    ASSERT_EQ(p->slots.size(), 1u);
    EXPECT_EQ(p->slots[0].object.Get(), E().FindByPath("Level:/Buddy"));
    EXPECT_EQ(p->numbers, (std::vector<int>{4, 5}));
    // A turn of 90 degrees about Y swings forward onto the X axis. If the angle were taken as
    // radians, x would be about 0.894 and this would fail.
    EXPECT_NEAR(holder->GetTransform().Forward().x, 1.0f, 1e-5f);
    EXPECT_EQ(holder->Tag(), "Player");
    // Inactive objects are still found by path, and the flag is the object's own setting from the
    // file.
    EXPECT_FALSE(E().FindByPath("Level:/Buddy")->ActiveFlag());
    EXPECT_EQ(E().FindByPath("Level:/PairCopy")->Find<Probe>()->count, 9) << "override applied";
}

TEST_F(SceneManagerTest, TemplateCopiesRemapReferencesInsideTheCopy) {
    auto* templ = E().Assets().Load<engine::ObjectTemplate>("templates/pair");
    ASSERT_NE(templ, nullptr);
    // The quaternion is the identity, with w given first. Two copies are needed: if references led
    // to one shared object, a single copy might still pass.
    engine::SceneObject* a = E().Spawn(*templ, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    engine::SceneObject* b = E().Spawn(*templ, {-5, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    // No scene is named in the call, so the copy lands in the active one, which is Boot here.
    EXPECT_EQ(a->GetScene(), E().Scenes().ActiveScene());
    EXPECT_EQ(a->GetTransform().Position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(a->Find<Probe>()->partner.Get(), a->Find("Inner")->Find<Probe>());
    EXPECT_EQ(b->Find<Probe>()->partner.Get(), b->Find("Inner")->Find<Probe>());
    // Checks the opposite direction, from the child back to its own root.
    EXPECT_EQ(b->Find("Inner")->Find<Probe>()->buddy.Get(), b);
}

TEST_F(SceneManagerTest, UnloadByNameAndIndexDestroysObjectsAndMovesTheActiveScene) {
    auto op = E().Scenes().LoadSceneAsync("Level");
    Frames(2);
    // Makes Level active first, so that unloading it forces the manager to choose another scene.
    ASSERT_TRUE(E().Scenes().SetActiveScene("Level"));
    // The reference does not keep its object alive. It turns empty once the object is destroyed,
    // where a raw pointer would dangle.
    engine::Ref<engine::SceneObject> holder(E().FindByPath("Level:/Holder"));
    auto unload = E().Scenes().UnloadSceneAsync("Level");
    EXPECT_FALSE(E().Scenes().IsLoaded("Level")) << "an unloading scene is no longer counted";
    Frames(1);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_FALSE(holder);
    EXPECT_EQ(E().Scenes().ActiveScene()->Name(), "Boot");
    // Boot is the only scene left, so index 0 means Boot and the count falls to zero.
    auto byIndex = E().Scenes().UnloadSceneAsync(0);
    Frames(1);
    EXPECT_EQ(E().Scenes().SceneCount(), 0u);
    // With nothing loaded under that name the operation has failed by the time it is returned,
    // with no frame needed.
    EXPECT_TRUE(E().Scenes().UnloadSceneAsync("Boot")->Failed());
}

TEST_F(SceneManagerTest, AnOperationForgetsItsSceneOnceItIsUnloaded) {
    auto load = E().Scenes().LoadSceneAsync("Level");
    Frames(2);
    ASSERT_TRUE(load->IsDone());
    ASSERT_EQ(load->LoadedScene(), E().Scenes().GetSceneByName("Level"));
    E().Scenes().UnloadSceneAsync("Level");
    EXPECT_NE(load->LoadedScene(), nullptr) << "the scene lives until the unload runs";
    Frames(1);
    EXPECT_EQ(load->LoadedScene(), nullptr);
    // The operation now gives null, and making null the active scene is refused rather than
    // carried out.
    EXPECT_FALSE(E().Scenes().SetActiveScene(load->LoadedScene()));
}

TEST_F(SceneManagerTest, ReloadingALoadedSceneGivesAFreshCopy) {
    E().Scenes().LoadSceneAsync("Level");
    Frames(2);
    Probe* first = E().FindByPath("Level:/Holder")->Find<Probe>();
    // Marks the old copy. The pointer must not be used after the unload below, as its object is
    // destroyed.
    first->count = 42;
    E().Scenes().UnloadSceneAsync("Level");
    // Requested in the same frame as the unload, so the two must be carried out in order. A count
    // of 3 from the file, not 42, shows the copy is new, and two scenes in total show that the old
    // one is gone.
    auto again = E().Scenes().LoadSceneAsync("Level");
    Frames(2);
    ASSERT_TRUE(again->IsDone());
    EXPECT_EQ(E().FindByPath("Level:/Holder")->Find<Probe>()->count, 3);
    EXPECT_EQ(E().Scenes().SceneCount(), 2u);
}

TEST_F(SceneManagerTest, ScenesThatCannotLoadFailWithoutHalfLoading) {
    auto unknown = E().Scenes().LoadSceneAsync("Missing");
    // A name outside the build list fails at the call, before any frame.
    EXPECT_TRUE(unknown->Failed());
    EXPECT_TRUE(Log().Contains("Scene \"Missing\" cannot be loaded: it is not in the build list"));
    bool completed = false;
    auto broken = E().Scenes().LoadSceneAsync("Broken");
    broken->OnCompleted([&](engine::SceneOperation&) { completed = true; });
    Frames(2);
    EXPECT_TRUE(broken->Failed());
    // A failed load does not run its completion, so code waiting for the scene is never called
    // with a broken one.
    EXPECT_FALSE(completed);
    EXPECT_FALSE(E().Scenes().IsLoaded("Broken"));
    // The message carries the file, the line and the object's path. The line is 1 because the
    // whole scene is written on one line.
    EXPECT_TRUE(Log().Contains("scenes/Broken.scene.json:1: unknown component type \"Nope\" (/X)"));
}

TEST_F(SceneManagerTest, AuthorBoundOperationsTakeTheirArgument) {
    E().Scenes().LoadSceneAsync("Level");
    Frames(2);
    Probe* p = E().FindByPath("Level:/Holder")->Find<Probe>();
    engine::OperationArgument two;
    // The kind says which member holds the value, so both are set.
    two.kind = engine::OperationArgument::Kind::Int;
    two.integer = 2;
    EXPECT_TRUE(engine::InvokeOperation(*p, "Bump", two, Log()));
    EXPECT_EQ(p->count, 5);
    // Bump takes an int, and an argument left at its defaults does not match, so the call is
    // refused before it runs. The count stays at 3 + 2 = 5 through this and the unknown name.
    EXPECT_FALSE(engine::InvokeOperation(*p, "Bump", engine::OperationArgument{}, Log()));
    EXPECT_FALSE(engine::InvokeOperation(*p, "Nope", two, Log()));
    EXPECT_EQ(p->count, 5);
}

}  // namespace
}  // namespace qm::test
