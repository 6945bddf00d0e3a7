/*
 * Checks how the emitter pool creates, hands out, takes back and destroys its members, using real
 * assets and scenes. Tests call the pool directly, then look at its idle members, at the emitters
 * present in the scenes and at the root object above them. Pointers taken right after prewarming
 * serve as identities, so the order of later requests can be compared with the order of creation.
 * Tests that destroy objects run a frame before they look for survivors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/audio/pool/sound_emitter_pool_so.h"
#include "tests/game/audio/audio_fixture.h"

namespace qm::test {
namespace {

using game::SoundEmitter;
using Member = engine::Ref<SoundEmitter>;

class SoundEmitterPoolTest : public AudioContentFixture {
  protected:
    void SetUp() override {
        AudioContentFixture::SetUp();
        Boot(false);
    }
    static std::vector<SoundEmitter*> Get(const std::vector<Member>& members) {
        std::vector<SoundEmitter*> out;
        out.reserve(members.size());
        for (const Member& m : members) {
            out.push_back(m.Get());
        }
        return out;
    }
    // A null emitter fails the check whichever state is asked for, while an empty list passes it,
    // so the number of members needs a check of its own.
    static bool AllActive(const std::vector<SoundEmitter*>& emitters, bool active) {
        for (const SoundEmitter* e : emitters) {
            if (!e || e->Owner().ActiveFlag() != active) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(SoundEmitterPoolTest, PrewarmMakesInactiveMembersUnderARootNamedAfterThePoolOnce) {
    pool->Prewarm(10);
    EXPECT_EQ(Idle(), 10u);
    const engine::SceneObject* root = pool->ExistingRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "EmitterPool");
    EXPECT_EQ(root->Parent(), nullptr) << "top of the active scene while there is no parent";
    EXPECT_EQ(root->GetScene(), E().Scenes().ActiveScene());
    const std::vector<SoundEmitter*> all = AllEmitters();
    ASSERT_EQ(all.size(), 10u);
    EXPECT_TRUE(AllActive(all, false));

    pool->Prewarm(10);
    EXPECT_EQ(Log().Count("Pool EmitterPool has already been prewarmed.", engine::LogLevel::Warning), 1u);
    EXPECT_EQ(Idle(), 10u);
    EXPECT_EQ(AllEmitters().size(), 10u);
}

// A prewarm of zero still sets the mark, so the later call for 4 is refused with a warning and the
// pool stays empty.
TEST_F(SoundEmitterPoolTest, PrewarmOfZeroMakesNothingButCounts) {
    pool->Prewarm(0);
    EXPECT_EQ(Idle(), 0u);
    pool->Prewarm(4);
    EXPECT_EQ(Idle(), 0u) << "already prewarmed";
    EXPECT_EQ(Log().Count("has already been prewarmed."), 1u);
}

TEST_F(SoundEmitterPoolTest, RequestsTakeTheNewestIdleMemberAndGrowWhenEmpty) {
    pool->Prewarm(10);
    const std::vector<SoundEmitter*> created = AllEmitters();
    std::vector<SoundEmitter*> handed;
    handed.reserve(11);
    for (int i = 0; i < 11; ++i) {
        handed.push_back(pool->Request().Get());
    }
    // Idle members are taken from the end: request 0 gets created[9] and request 9 gets
    // created[0]. The eleventh request finds none left and creates one.
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(handed[i], created[9 - i]) << "request " << i;
    }
    SoundEmitter* grown = handed[10];
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(std::count(created.begin(), created.end(), grown), 0) << "a new member";
    EXPECT_TRUE(AllActive(handed, true));
    EXPECT_EQ(grown->Owner().Parent(), pool->ExistingRoot()) << "members in use stay under the root";
    EXPECT_EQ(AllEmitters().size(), 11u);
    EXPECT_EQ(Idle(), 0u);
}

TEST_F(SoundEmitterPoolTest, ReturnedMembersComeBackLastInFirstOut) {
    pool->Prewarm(2);
    Member a = pool->Request();
    Member b = pool->Request();
    pool->Return(a);
    pool->Return(b);
    EXPECT_FALSE(a->Owner().ActiveFlag());
    EXPECT_FALSE(b->Owner().ActiveFlag());
    EXPECT_EQ(pool->Request().Get(), b.Get());
    EXPECT_EQ(pool->Request().Get(), a.Get());
}

TEST_F(SoundEmitterPoolTest, RequestOfThreeGivesActiveMembersInRequestOrder) {
    pool->Prewarm(5);
    const std::vector<SoundEmitter*> created = AllEmitters();
    const std::vector<SoundEmitter*> three = Get(pool->Request(3));
    EXPECT_EQ(three, (std::vector<SoundEmitter*>{created[4], created[3], created[2]}));
    EXPECT_TRUE(AllActive(three, true));
    // Going back in the order created[4], created[3], created[2] puts created[2], which is
    // three[2], last in and therefore next out.
    pool->Return(std::vector<Member>{three[0], three[1], three[2]});
    EXPECT_EQ(pool->Request().Get(), three[2]) << "returned in sequence order";
}

TEST_F(SoundEmitterPoolTest, AReturnedMemberGoesBackUnderTheRootWhereverItWas) {
    pool->Prewarm(1);
    Member m = pool->Request();
    m->Owner().SetParent(nullptr);
    m->Owner().GetTransform().SetPosition({7, 8, 9});
    pool->Return(m);
    EXPECT_EQ(m->Owner().Parent(), pool->ExistingRoot());
    EXPECT_EQ(m->Owner().GetTransform().Position(), glm::vec3(7, 8, 9)) << "world position kept";
}

TEST_F(SoundEmitterPoolTest, SetParentMovesTheRootKeepingItsWorldPlace) {
    engine::SceneObject& holder = E().Scenes().ActiveScene()->CreateObject("Holder");
    holder.GetTransform().SetPosition({10, 0, 0});
    pool->Prewarm(2);
    pool->SetParent(&holder);
    const engine::SceneObject* root = pool->ExistingRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Parent(), &holder);
    // The holder stands at x = 10. A root that kept its local position would have moved there with
    // it; staying at world 0 means the local position was adjusted.
    EXPECT_EQ(root->GetTransform().Position(), glm::vec3(0, 0, 0));
    EXPECT_EQ(AllEmitters().size(), 2u);
}

TEST_F(SoundEmitterPoolTest, DisablingEmptiesThePoolAndDestroysTheRootWithEveryMember) {
    pool->Prewarm(4);
    Member inUse = pool->Request();
    // A Ref rather than a raw pointer, because it can still be asked whether its object exists
    // after the destruction.
    engine::Ref<engine::SceneObject> root(pool->ExistingRoot());
    pool->WhenDisabled();
    EXPECT_TRUE(pool->Available.empty());
    Frames(1);
    EXPECT_FALSE(root.IsSet());
    EXPECT_FALSE(inUse.IsSet()) << "members in use go with the root";

    pool->Prewarm(3);
    EXPECT_EQ(Idle(), 3u) << "no longer marked as prewarmed";
    ASSERT_NE(pool->ExistingRoot(), nullptr);
    EXPECT_EQ(AllEmitters().size(), 3u);
    EXPECT_EQ(Log().Count("has already been prewarmed."), 0u);
}

// The second prewarm must not build on the root that is being destroyed, or its members would go
// with it. Two emitters after the frame mean the old pair is gone and the new pair lives; sharing
// a root would have lost both pairs.
TEST_F(SoundEmitterPoolTest, DisableThenPrewarmInOneFrameMakesANewRoot) {
    pool->Prewarm(2);
    const engine::SceneObject* old = pool->ExistingRoot();
    pool->WhenDisabled();
    pool->Prewarm(2);
    EXPECT_NE(pool->ExistingRoot(), old);
    Frames(1);
    EXPECT_EQ(AllEmitters().size(), 2u);
    EXPECT_EQ(pool->Request().Get()->Owner().Parent(), pool->ExistingRoot());
}

// A factory of another kind than the pool's own.
class OtherFactory final : public game::IFactory<Member> {
  public:
    Member Create() override { return {}; }
};

TEST_F(SoundEmitterPoolTest, OnlyASoundEmitterFactoryIsKept) {
    auto* factory = Asset<game::SoundEmitterFactorySO>("audio/EmitterFactory");
    EXPECT_EQ(pool->Factory(), factory);
    OtherFactory other;
    // A factory of the wrong kind does not leave the former one in place: the pool has none until
    // a fitting one is set.
    pool->SetFactory(&other);
    EXPECT_EQ(pool->Factory(), nullptr);
    pool->SetFactory(factory);
    EXPECT_EQ(pool->Factory(), factory);
}

TEST_F(SoundEmitterPoolTest, WithoutAFactoryCreateLogsAnErrorAndYieldsNone) {
    pool->SetFactory(nullptr);
    pool->Prewarm(2);
    EXPECT_TRUE(pool->Available.empty());
    EXPECT_FALSE(pool->Request().IsSet());
    // Prewarm(2) tries twice and the single request once, which makes three errors. The failed
    // results are not stored as idle members, so Available stays empty.
    EXPECT_EQ(Log().Count(game::SoundEmitterPoolSO::NoFactoryMessage("EmitterPool"), engine::LogLevel::Error),
              3u);
    const std::vector<Member> none = pool->Request(2);
    ASSERT_EQ(none.size(), 2u);
    EXPECT_FALSE(none[0].IsSet());
}

TEST_F(SoundEmitterPoolTest, IdleMembersDestroyedMeanwhileArePassedOver) {
    pool->Prewarm(2);
    const std::vector<SoundEmitter*> created = AllEmitters();
    // created[1] is the newest and would be handed out next. Destroying it from outside forces
    // Request to go on to created[0].
    created[1]->Owner().Destroy();
    Frames(1);
    EXPECT_EQ(pool->Request().Get(), created[0]);
}

}  // namespace
}  // namespace qm::test
