// Replays the saved fuzz corpora through the fuzz targets' own entry points, in the ordinary build:
// every input that once found a fault, or reached code worth keeping, is run by every test run.
//
// usage: qm_fuzz_replay TARGET FOLDER...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/file_bytes.h"

extern "C" int QmFuzzScene(const uint8_t* data, size_t size);
extern "C" int QmFuzzAsset(const uint8_t* data, size_t size);
extern "C" int QmFuzzScenario(const uint8_t* data, size_t size);
extern "C" int QmFuzzPreferences(const uint8_t* data, size_t size);
extern "C" int QmFuzzIsoTime(const uint8_t* data, size_t size);
extern "C" int QmFuzzRewardDate(const uint8_t* data, size_t size);
extern "C" int QmFuzzAudio(const uint8_t* data, size_t size);

namespace {

struct Target {
    std::string_view name;
    int (*run)(const uint8_t*, size_t);
};

constexpr Target kTargets[] = {
    {"scene", QmFuzzScene},       {"asset", QmFuzzAsset},
    {"scenario", QmFuzzScenario}, {"preferences", QmFuzzPreferences},
    {"iso_time", QmFuzzIsoTime},  {"reward_date", QmFuzzRewardDate},
    {"audio", QmFuzzAudio},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: qm_fuzz_replay TARGET FOLDER...\n");
        return 2;
    }
    const auto target = std::find_if(std::begin(kTargets), std::end(kTargets),
                                     [&](const Target& t) { return t.name == argv[1]; });
    if (target == std::end(kTargets)) {
        std::fprintf(stderr, "qm_fuzz_replay: no target %s\n", argv[1]);
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 2; i < argc; ++i) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], ec)) {
            if (entry.is_regular_file()) {
                inputs.push_back(entry.path());
            }
        }
        if (ec) {
            std::fprintf(stderr, "qm_fuzz_replay: cannot read %s: %s\n", argv[i], ec.message().c_str());
            return 2;
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "qm_fuzz_replay: no inputs for %s\n", argv[1]);
        return 2;
    }
    std::sort(inputs.begin(), inputs.end());
    for (const std::filesystem::path& input : inputs) {
        const std::string bytes = qm::test::ReadFileBytes(input);
        // A target aborts on what it finds; reaching the end of the list is the pass.
        target->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%s: %zu inputs replayed\n", argv[1], inputs.size());
    return 0;
}
