/*
 * Turns Bullet's contacts into entered, staying and exited calls on the components of trigger
 * objects. After each step CollectPairs lists the touching pairs in _found, sorted by serial;
 * UpdateTriggers merges that list with _pairs from the step before, queues the differences as
 * events, swaps the lists and only then delivers. Listeners may remove colliders during delivery,
 * so pairs are marked dead instead of erased, and serials tell one registration of a collider from
 * the next.
 */
#include <algorithm>
#include <tuple>

#include "engine/core/engine_services.h"
#include "engine/core/guard.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/physics_core.h"
#include "engine/physics/physics_world.h"

namespace qm::engine {

namespace {

// Bullet also keeps points for shapes that are close but still apart. Their distance is positive,
// and they do not count.
bool Touching(const btPersistentManifold& manifold, int point) {
    return manifold.getContactPoint(point).getDistance() <= 0.0f;
}

}  // namespace

// Pairs killed by Remove stay in _pairs until the next update, so the size of the list would count
// too many.
size_t PhysicsWorld::TriggerPairCount() const {
    return static_cast<size_t>(
        std::count_if(_pairs.begin(), _pairs.end(), [](const TriggerPair& p) { return p.alive; }));
}

// Add gives a new serial each time, so a pair that recorded serial 7 does not match the same
// collider once it has been removed and added again as 12.
bool PhysicsWorld::Registered(const Collider* collider, uint64_t serial) const {
    return collider->_world == this && collider->_serial == serial;
}

void PhysicsWorld::CollectPairs() {
    _found.clear();
    auto add = [&](Collider* trigger, Collider* other) {
        _found.push_back(TriggerPair{trigger, other, trigger->_serial, other->_serial, false, true});
    };
    // Leaves _found empty without creating a Bullet world.
    if (!_core) {
        return;
    }
    btCollisionDispatcher& dispatcher = _core->dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        const internal::ObjectTag* t0 = internal::TagOf(manifold.getBody0());
        const internal::ObjectTag* t1 = internal::TagOf(manifold.getBody1());
        if (!t0 || !t1 || !(t0->isTrigger || t1->isTrigger)) {
            continue;
        }
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            if (!Touching(manifold, p)) {
                continue;
            }
            // A compound's points name its child by index; a standalone object is its own collider.
            const btManifoldPoint& point = manifold.getContactPoint(p);
            Collider* c0 = internal::ColliderOf(*t0, point.m_index0);
            Collider* c1 = internal::ColliderOf(*t1, point.m_index1);
            // The broadphase filter compared the joined layers of whole compounds, so the two
            // colliders actually touching are checked again.
            if (!c0 || !c1 || !LayersCollide(c0->Layer(), c1->Layer())) {
                continue;
            }
            // Two touching triggers give two pairs, one for each direction, so both are told.
            if (c0->IsTrigger()) {
                add(c0, c1);
            }
            if (c1->IsTrigger()) {
                add(c1, c0);
            }
            // Between two standalone objects every further point names the same colliders. With a
            // compound, a later point may belong to another child, so the scan goes on.
            if (t0->collider && t1->collider) {
                break;
            }
        }
    }
    // Sorting by serial gives an order that does not depend on memory addresses, and puts the
    // repeats from several contact points side by side for unique. The merge in UpdateTriggers
    // relies on this same order.
    auto key = [](const TriggerPair& p) { return std::tie(p.triggerSerial, p.otherSerial); };
    std::sort(_found.begin(), _found.end(),
              [&](const TriggerPair& a, const TriggerPair& b) { return key(a) < key(b); });
    _found.erase(std::unique(_found.begin(), _found.end(),
                             [&](const TriggerPair& a, const TriggerPair& b) { return key(a) == key(b); }),
                 _found.end());
}

void PhysicsWorld::UpdateTriggers() {
    CollectPairs();
    // Merge the sorted lists of the last step and this one into entered, staying and exited.
    _events.clear();
    auto before = [](const TriggerPair& a, const TriggerPair& b) {
        return std::tie(a.triggerSerial, a.otherSerial) < std::tie(b.triggerSerial, b.otherSerial);
    };
    size_t i = 0;
    size_t j = 0;
    // With old pairs (1,4), (2,3) and new pairs (2,3), (5,1), this queues Exited for (1,4),
    // Staying for (2,3) if it was announced before, then Entered and Staying for (5,1).
    while (i < _pairs.size() || j < _found.size()) {
        // Remove has already dealt with this pair, including an exit call where one was due.
        if (i < _pairs.size() && !_pairs[i].alive) {
            ++i;
        } else if (j == _found.size() || (i < _pairs.size() && before(_pairs[i], _found[j]))) {
            _events.push_back(PendingEvent{TriggerEvent::Exited, _pairs[i], 0});
            ++i;
        } else if (i == _pairs.size() || before(_found[j], _pairs[i])) {
            _events.push_back(PendingEvent{TriggerEvent::Entered, _found[j], j});
            _events.push_back(PendingEvent{TriggerEvent::Staying, _found[j], j});
            ++j;
        } else {
            // Carries over whether Entered was delivered. If it was not, it is queued again, since
            // Exited is sent only for announced pairs.
            _found[j].announced = _pairs[i].announced;
            if (!_found[j].announced) {
                _events.push_back(PendingEvent{TriggerEvent::Entered, _found[j], j});
            }
            _events.push_back(PendingEvent{TriggerEvent::Staying, _found[j], j});
            ++i;
            ++j;
        }
    }
    // Swapped before delivery: event.index was taken from _found and now points into _pairs, the
    // list that Remove marks when a listener disables a collider.
    _pairs.swap(_found);
    // Listeners may disable colliders as they go: every event is checked against the live pair first.
    for (const PendingEvent& event : _events) {
        if (!Registered(event.pair.trigger, event.pair.triggerSerial)) {
            continue;
        }
        if (event.kind == TriggerEvent::Exited) {
            if (event.pair.announced) {
                Deliver(*event.pair.trigger, *event.pair.other, TriggerEvent::Exited);
            }
            continue;
        }
        // Looks at the stored pair, not the copy in the event, because only the stored one shows
        // that an earlier listener killed it. An Entered listener that removes the other collider
        // thereby cancels the Staying queued behind it.
        TriggerPair& pair = _pairs[event.index];
        if (!pair.alive || !Registered(pair.other, pair.otherSerial)) {
            continue;
        }
        if (event.kind == TriggerEvent::Entered) {
            // Set before the call, so that if the listener removes the other collider, Remove
            // finds the pair announced and can send its exit.
            pair.announced = true;
        }
        Deliver(*pair.trigger, *pair.other, event.kind);
    }
}

// Calls the hook on the running components of the trigger's own object. The other side hears of
// the contact only if it is a trigger too, through its mirrored pair.
void PhysicsWorld::Deliver(Collider& trigger, Collider& other, TriggerEvent kind) {
    // Indexed by the value of TriggerEvent, so the order must match the enum.
    static constexpr const char* kHooks[] = {"WhenTriggerEntered", "WhileTriggerStaying",
                                             "WhenTriggerExited"};
    const char* hook = kHooks[static_cast<int>(kind)];
    SceneObject& owner = trigger.Owner();
    // The count is read again on each pass, so the index stays in range if a hook removes
    // components.
    for (size_t c = 0; c < owner.ComponentCount(); ++c) {
        Component* component = owner.ComponentAt(c);
        if (!component->IsRunning()) {
            continue;
        }
        Guarded(
            _engine.GetLog(), [&] { return component->DebugPath(); }, hook,
            [&] {
                switch (kind) {
                    case TriggerEvent::Entered:
                        component->WhenTriggerEntered(other);
                        break;
                    case TriggerEvent::Staying:
                        component->WhileTriggerStaying(other);
                        break;
                    case TriggerEvent::Exited:
                        component->WhenTriggerExited(other);
                        break;
                }
            });
    }
}

}  // namespace qm::engine
