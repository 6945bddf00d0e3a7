#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/reflect/json.h"
#include "packages/analytics/analytics.h"
#include "packages/analytics/recorded_event.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {

// A headless engine with a temporary data dir and its analytics service.
class AnalyticsTest : public EngineFixture {
  protected:
    analytics::Analytics& A() { return analytics::Service(E()); }

    std::vector<std::string> Lines(const std::filesystem::path& file) const {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    std::vector<std::string> EventLines() { return Lines(A().EventsFile()); }
    // Each line of `file` parsed as strict JSON (a failure for any line that is not).
    std::vector<engine::JsonValue> JsonLines(const std::filesystem::path& file) const {
        std::vector<engine::JsonValue> out;
        for (const std::string& line : Lines(file)) {
            engine::JsonParseError error;
            std::optional<engine::JsonValue> json = engine::ParseJson(line, &error);
            EXPECT_TRUE(json.has_value()) << line << ": " << error.message;
            if (json) {
                out.push_back(std::move(*json));
            }
        }
        return out;
    }
};

}  // namespace qm::test
