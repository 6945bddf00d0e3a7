/*
 * Flips pictures top to bottom, writes them as PNG files and decodes compressed bytes into them,
 * always as packed RGBA with `width * 4` bytes to a row.
 */
#include "engine/render/pixel_image.h"

#include <algorithm>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

namespace qm::engine {

void PixelImage::FlipRows() {
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(stride);
    // Stopping at half the height swaps each pair once: with 5 rows, 0 trades with 4 and 1 with 3,
    // while row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* top = At(0, y);
        uint8_t* bottom = At(0, height - 1 - y);
        std::memcpy(row.data(), top, stride);
        std::memcpy(top, bottom, stride);
        std::memcpy(bottom, row.data(), stride);
    }
}

bool WritePng(const PixelImage& image, const std::filesystem::path& file, std::string& error) {
    if (image.Empty()) {
        error = "the picture is empty";
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

bool DecodeImage(const std::vector<uint8_t>& bytes, PixelImage& image, std::string& error) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 asks for four channels whatever the source holds, so the decoded buffer has
    // exactly the size of `rgba` that the copy below relies on.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
        return false;
    }
    image = PixelImage(w, h);
    std::copy(data, data + image.rgba.size(), image.rgba.begin());
    stbi_image_free(data);
    return true;
}

}  // namespace qm::engine
