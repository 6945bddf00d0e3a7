/*
 * Passes handle calls on to the tween pool, which owns all the state. Methods lock the weak
 * pointer for the length of the call and do nothing, or return false or 0, when the pool is gone.
 * Inside the pool, an id whose slot has ended no longer matches, so old handles fall through the
 * same way.
 */
#include "packages/tween/handle.h"

namespace qm::tween {

bool Handle::IsActive() const {
    const auto pool = _pool.lock();
    return pool && pool->Find(_id) != nullptr;
}

void Handle::Kill(bool complete) {
    if (const auto pool = _pool.lock()) {
        pool->Kill(_id, complete);
    }
}

float Handle::Duration() const {
    const auto pool = _pool.lock();
    const internal::Slot* slot = pool ? pool->Find(_id) : nullptr;
    return slot ? static_cast<float>(slot->duration) : 0.0f;
}

// Works on a running tween too: the next step reads the new curve at the current progress, so the
// value may jump.
void Handle::ApplyEase(Ease ease) {
    const auto pool = _pool.lock();
    if (internal::Slot* slot = pool ? pool->Find(_id) : nullptr) {
        slot->ease = ease;
    }
}

void Handle::ApplyDelay(float seconds) {
    if (const auto pool = _pool.lock()) {
        pool->SetDelay(_id, seconds);
    }
}

void Handle::ApplyRelative(bool relative) {
    const auto pool = _pool.lock();
    // The flag is read once, when the start value is taken.
    if (internal::Slot* slot = pool ? pool->Find(_id) : nullptr; slot && !slot->started) {
        slot->relative = relative;
    }
}

void Handle::ApplyRealTime(bool realTime) {
    if (const auto pool = _pool.lock()) {
        pool->SetRealTime(_id, realTime);
    }
}

void Handle::ApplyOnComplete(std::function<void()> callback) {
    if (const auto pool = _pool.lock()) {
        pool->SetCallback(_id, &internal::Slot::onComplete, std::move(callback));
    }
}

void Handle::ApplyOnUpdate(std::function<void()> callback) {
    if (const auto pool = _pool.lock()) {
        pool->SetCallback(_id, &internal::Slot::onUpdate, std::move(callback));
    }
}

}  // namespace qm::tween
