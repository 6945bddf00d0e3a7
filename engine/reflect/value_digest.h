#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm::engine {

// FNV-1a over the bytes of values: equal values give equal digests, and almost any change a new one.
class ValueDigest {
  public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            _h = (_h ^ p[i]) * 1099511628211ull;
        }
    }
    template <class T>
    void Add(const T& value) {
        Bytes(&value, sizeof(T));
    }
    void Add(std::string_view text) {
        Add(text.size());
        Bytes(text.data(), text.size());
    }
    void Add(const std::string& text) { Add(std::string_view(text)); }
    uint64_t Value() const { return _h; }

  private:
    uint64_t _h = 1469598103934665603ull;
};

}  // namespace qm::engine
