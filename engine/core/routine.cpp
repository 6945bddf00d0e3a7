#include "engine/core/routine.h"

#include <new>
#include <utility>

namespace qm::engine {

namespace {

#if !defined(__SANITIZE_ADDRESS__)
// Free coroutine frames by size class. Frames above the largest class go to the heap directly; each
// list keeps a bounded number of blocks so a burst of routines does not pin its memory for ever.
class FramePool {
  public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kClasses = 32;  // up to 2 KiB
    static constexpr std::size_t kKeepPerClass = 256;

    ~FramePool() {
        for (Block*& head : _free) {
            while (head) {
                ::operator delete(std::exchange(head, head->next));
            }
        }
    }

    void* Take(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) {
            return ::operator new(size);
        }
        if (Block* block = _free[c]) {
            _free[c] = block->next;
            --_count[c];
            return block;
        }
        return ::operator new((c + 1) * kGranule);
    }

    void Give(void* frame, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses || _count[c] >= kKeepPerClass) {
            ::operator delete(frame);
            return;
        }
        auto* block = static_cast<Block*>(frame);
        block->next = _free[c];
        _free[c] = block;
        ++_count[c];
    }

  private:
    struct Block {
        Block* next;
    };
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }

    Block* _free[kClasses] = {};
    std::size_t _count[kClasses] = {};
};

FramePool& Frames() {
    thread_local FramePool pool;
    return pool;
}
#endif

}  // namespace

// The sanitizer build keeps plain heap frames, so a frame used after its routine ended is caught.
void* Routine::promise_type::operator new(std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    return ::operator new(size);
#else
    return Frames().Take(size);
#endif
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ::operator delete(frame, size);
#else
    Frames().Give(frame, size);
#endif
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) {
            _handle.destroy();
        }
        _handle = std::exchange(other._handle, nullptr);
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) {
        _handle.destroy();
    }
}

}  // namespace qm::engine
