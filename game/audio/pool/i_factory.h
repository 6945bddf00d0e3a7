#pragma once

namespace qm::game {

// Makes new members of type T (a pointer-like handle that reads false when it holds none).
template <class T>
class IFactory {
  public:
    virtual ~IFactory() = default;
    // A new member, or none when it cannot be made.
    virtual T Create() = 0;
};

}  // namespace qm::game
