#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qm::engine {

// Shared token whose expiry tells weak references that their target is gone.
struct LifeToken {};

// Base of everything a weak reference can point at: scene objects, components and data assets.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t Id() const { return _id; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // False once the object has been destroyed (its weak references then report it missing).
    bool IsAlive() const { return _life != nullptr; }
    std::weak_ptr<LifeToken> Life() const { return _life; }

  protected:
    // Ends the object's life for weak references; the memory stays until the owner frees it.
    void Expire() { _life.reset(); }

  private:
    uint64_t _id;
    std::string _name;
    std::shared_ptr<LifeToken> _life;
};

}  // namespace qm::engine
