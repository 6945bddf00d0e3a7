/*
 * Gives each object a distinct id and the life token that weak references watch.
 */
#include "engine/core/object.h"

#include <atomic>

namespace qm::engine {

namespace {
std::atomic<uint64_t> gNextId{1};
}

Object::Object()
    : _id(gNextId.fetch_add(1, std::memory_order_relaxed)), _life(std::make_shared<LifeToken>()) {}

Object::~Object() = default;

}  // namespace qm::engine
