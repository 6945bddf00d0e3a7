#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm::engine {

class Component;

// The running components that take part in one per-frame hook, in the order they became live. A
// pass walks this list rather than the object tree, so re-parenting, reordering, creating or
// destroying objects from inside a hook neither repeats nor skips anyone: a component that leaves
// during a pass is passed over, and one that joins during it is first called by the next pass.
class HookRoster {
  public:
    // `slot` is the component's own record of its place; -1 when it is not listed.
    void Join(Component& component, int32_t& slot) {
        if (slot >= 0) {
            return;
        }
        slot = static_cast<int32_t>(_members.size());
        _members.push_back(Member{&component, &slot});
    }
    void Leave(int32_t& slot) {
        if (slot < 0 || static_cast<size_t>(slot) >= _members.size()) {
            slot = -1;
            return;
        }
        _members[static_cast<size_t>(slot)] = Member{};
        slot = -1;
        ++_holes;
    }

    // Calls `visit(Component&)` for each member listed when the pass began and still listed.
    template <class F>
    void Run(F&& visit) {
        Compact();
        const size_t count = _members.size();
        for (size_t i = 0; i < count; ++i) {
            if (Component* c = _members[i].component) {
                visit(*c);
            }
        }
        Compact();
    }

    size_t Size() const { return _members.size() - _holes; }

  private:
    struct Member {
        Component* component = nullptr;
        int32_t* slot = nullptr;
    };

    void Compact() {
        if (_holes == 0) {
            return;
        }
        size_t out = 0;
        for (size_t i = 0; i < _members.size(); ++i) {
            if (_members[i].component) {
                *_members[i].slot = static_cast<int32_t>(out);
                _members[out++] = _members[i];
            }
        }
        _members.resize(out);
        _holes = 0;
    }

    std::vector<Member> _members;
    size_t _holes = 0;
};

}  // namespace qm::engine
