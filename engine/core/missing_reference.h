#pragma once

#include <stdexcept>
#include <string>

namespace qm::engine {

// Thrown when a weak reference is used while its target is missing or destroyed.
class MissingReference : public std::runtime_error {
  public:
    explicit MissingReference(const std::string& field)
        : std::runtime_error("missing reference: " + (field.empty() ? std::string("(unnamed)") : field)),
          _field(field) {}
    const std::string& Field() const { return _field; }

  private:
    std::string _field;
};

}  // namespace qm::engine
