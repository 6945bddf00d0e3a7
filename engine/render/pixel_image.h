#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qm::engine {

// An 8-bit RGBA picture, rows from the top.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    PixelImage() = default;
    PixelImage(int w, int h)
        : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    uint8_t* At(int x, int y) {
        return rgba.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
    const uint8_t* At(int x, int y) const {
        return rgba.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
    // Swaps the row order (OpenGL reads rows from the bottom).
    void FlipRows();
};

// Writes `image` as a PNG (parent folders created). False with `error` set on failure.
bool WritePng(const PixelImage& image, const std::filesystem::path& file, std::string& error);
// Reads a PNG or JPEG into RGBA. False with `error` set on failure.
bool DecodeImage(const std::vector<uint8_t>& bytes, PixelImage& image, std::string& error);

}  // namespace qm::engine
