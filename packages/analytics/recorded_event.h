#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "packages/analytics/event_parameter.h"

namespace qm::analytics {

// One line of the events file, read back.
struct RecordedEvent {
    // ISO-8601 UTC, as written.
    std::string time;
    std::string name;
    // In the order they were written.
    std::vector<EventParameter> parameters;

    // The parameter named `name`, or null.
    const EventParameter* Find(const std::string& parameter) const;
};

struct EventFileContents {
    std::vector<RecordedEvent> events;
    // Lines that are not a well-formed event (a torn last line after a crash, a foreign edit).
    size_t badLines = 0;
    bool exists = false;
};

// Where the analytics service of a game with data dir `dataDir` keeps its events.
std::filesystem::path EventsFileIn(const std::filesystem::path& dataDir);

// Reads an events file. A file that does not exist reads as empty with `exists` false.
EventFileContents ReadEventFile(const std::filesystem::path& file);

}  // namespace qm::analytics
