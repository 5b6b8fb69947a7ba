#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

namespace kestrin::anvil {

// A little-endian integer stored as its bytes: alignment 1 and no padding, so that a struct of
// such fields is the exact byte image of a record on every compiler and host.
template <typename T>
class le {
    static_assert(std::is_integral_v<T>);
    using Unsigned = std::make_unsigned_t<T>;

public:
    T Get() const {
        Unsigned value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<Unsigned>(Unsigned{bytes_[i]} << (8 * i));
        return static_cast<T>(value);
    }

    void Set(T value) {
        const auto bits = static_cast<Unsigned>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes_[i] = static_cast<uint8_t>(bits >> (8 * i));
    }

    operator T() const { return Get(); }
    le& operator=(T value) {
        Set(value);
        return *this;
    }

private:
    std::array<uint8_t, sizeof(T)> bytes_;
};

template <std::size_t N>
using bytes = std::array<uint8_t, N>;

}  // namespace kestrin::anvil
