#pragma once

#include <cstdint>
#include <string>

namespace qm::analytics {

// One named number sent with an event.
struct EventParameter {
    std::string name;
    int64_t value = 0;
};

}  // namespace qm::analytics
