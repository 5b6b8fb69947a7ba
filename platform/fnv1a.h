#pragma once

#include <cstdint>

namespace kestrin::platform {

// The 64-bit FNV-1a hash, a unit at a time: small, fast and spread well enough for names.
class Fnv1a {
public:
    void Add(uint64_t unit) { hash_ = (hash_ ^ unit) * Prime; }
    uint64_t Value() const { return hash_; }

private:
    static constexpr uint64_t Prime = 0x100000001b3;
    uint64_t hash_ = 0xcbf29ce484222325;
};

}  // namespace kestrin::platform
