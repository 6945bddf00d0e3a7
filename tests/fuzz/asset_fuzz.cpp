// libFuzzer entry point: arbitrary bytes as a data asset file, loaded through the asset database with
// the game's types, the way the game loads channels, cues, clips, mixers and settings.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/content_reader.h"
#include "engine/platform/log.h"
#include "game/register_types.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const qm::test::TempDir dir;
    static const bool ready = (qm::game::RegisterTypes(),
                               std::filesystem::create_directories(dir.path() / "assets" / "fuzz"), true);
    (void)ready;
    qm::test::WriteFileBytes(dir.path() / "assets" / "fuzz" / "Asset.json",
                             std::string(reinterpret_cast<const char*>(data), size));
    qm::engine::LogOptions quiet;
    quiet.terminal = false;
    quiet.capture = false;
    qm::engine::Log log(quiet);
    const qm::engine::ContentReader reader(dir.path());
    qm::engine::AssetDatabase assets(reader, log, nullptr, nullptr);
    if (!assets.Load("fuzz/Asset") && assets.ErrorsOf("fuzz/Asset").empty()) {
        std::fprintf(stderr, "asset fuzz: refused without a reason\n");
        std::abort();
    }
    assets.Shutdown();
    return 0;
}
