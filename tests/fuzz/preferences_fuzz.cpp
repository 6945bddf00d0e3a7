// libFuzzer entry point for opening a preferences file made of arbitrary bytes. Not part of the default
// build (it needs clang's -fsanitize=fuzzer); the unit tests run the same check on mutated databases.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/preferences_fuzz_target.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const qm::test::TempDir dir;
    const std::string problem = qm::test::OpenPreferencesFromBytes(data, size, dir.path() / "store").problem;
    if (!problem.empty()) {
        std::fprintf(stderr, "preferences fuzz: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
