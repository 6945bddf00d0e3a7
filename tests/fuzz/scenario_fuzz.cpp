// libFuzzer entry point: arbitrary bytes as an automation scenario. Parsing either yields steps or
// errors with their line; no input may crash it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/scenario/scenario_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const qm::app::Scenario scenario = qm::app::ScenarioParser::Parse(text);
    for (const qm::app::ScenarioError& e : scenario.errors) {
        if (e.line < 1 || e.message.empty()) {
            std::fprintf(stderr, "scenario fuzz: an error without a line or a message\n");
            std::abort();
        }
    }
    return 0;
}
