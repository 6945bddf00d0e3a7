/*
 * Builds a sequence's time line by passing each call to the pool it shares with its entries. The
 * pool's refusals are not reported: the sequence is returned either way, so chaining continues.
 */
#include "packages/tween/sequence.h"

#include <cmath>

namespace qm::tween {

namespace {

// Negative times pass through here and are raised to 0 by the pool.
double Seconds(float value) {
    return std::isfinite(value) ? static_cast<double>(value) : 0.0;
}

}  // namespace

Sequence& Sequence::Append(const Handle& entry) {
    // Both handles must come from the same pool, since a slot index from another one would name an
    // unrelated tween.
    if (const auto pool = _pool.lock(); pool && entry._pool.lock() == pool) {
        pool->Append(_id, entry._id);
    }
    return *this;
}

Sequence& Sequence::Join(const Handle& entry) {
    if (const auto pool = _pool.lock(); pool && entry._pool.lock() == pool) {
        pool->Join(_id, entry._id);
    }
    return *this;
}

Sequence& Sequence::Insert(float seconds, const Handle& entry) {
    if (const auto pool = _pool.lock(); pool && entry._pool.lock() == pool) {
        pool->Insert(_id, entry._id, Seconds(seconds), false);
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (const auto pool = _pool.lock()) {
        pool->AppendInterval(_id, seconds);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (const auto pool = _pool.lock()) {
        // The 0.0 is a placeholder: for an appended callback the pool uses the time line's current
        // end.
        pool->InsertCallback(_id, 0.0, std::move(callback), true);
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
    if (const auto pool = _pool.lock()) {
        pool->InsertCallback(_id, Seconds(seconds), std::move(callback), false);
    }
    return *this;
}

}  // namespace qm::tween
