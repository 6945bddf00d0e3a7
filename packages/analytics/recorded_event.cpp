/*
 * Reads the events file back into memory: ReadEventFile takes it line by line, ReadLine turns each
 * line into a RecordedEvent, and lines that do not fit are counted rather than ending the read.
 */
#include "packages/analytics/recorded_event.h"

#include <fstream>

#include "engine/reflect/json.h"

namespace qm::analytics {

namespace {

// False can leave event half filled, for example when the second parameter is not an integer, so
// the caller must discard it. Members other than these three are ignored.
bool ReadLine(const std::string& line, RecordedEvent& event) {
    const std::optional<engine::JsonValue> json = engine::ParseJson(line);
    if (!json || !json->IsObject()) {
        return false;
    }
    const engine::JsonValue* time = json->Find("time");
    const engine::JsonValue* name = json->Find("event");
    const engine::JsonValue* params = json->Find("params");
    if (!time || !time->IsString() || !name || !name->IsString() || !params || !params->IsObject()) {
        return false;
    }
    event.time = time->string;
    event.name = name->string;
    for (const auto& [key, value] : params->members) {
        if (!value.IsInt()) {
            return false;
        }
        event.parameters.push_back({key, value.integer});
    }
    return true;
}

}  // namespace

// Analytics takes its events path from here too, so writer and reader agree.
std::filesystem::path EventsFileIn(const std::filesystem::path& dataDir) {
    return dataDir / "analytics" / "events.jsonl";
}

// The pointer goes into parameters and is valid until that vector changes.
const EventParameter* RecordedEvent::Find(const std::string& parameter) const {
    for (const EventParameter& p : parameters) {
        if (p.name == parameter) {
            return &p;
        }
    }
    return nullptr;
}

EventFileContents ReadEventFile(const std::filesystem::path& file) {
    EventFileContents contents;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return contents;
    }
    contents.exists = true;
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines count neither as events nor as bad lines.
        if (line.empty()) {
            continue;
        }
        RecordedEvent event;
        if (ReadLine(line, event)) {
            contents.events.push_back(std::move(event));
        } else {
            ++contents.badLines;
        }
    }
    return contents;
}

}  // namespace qm::analytics
