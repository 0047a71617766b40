#pragma once
// Remembers the reflection-mapped vertices of the current primitive batch.
// Meshes send every face's corners separately, so a smooth surface hands the
// device each vertex (the same position and normal) about three times among
// its front faces; each time costs two square roots and five divisions in a
// dependent chain. The result depends only on the six input floats and on
// state that stays fixed until the next `begin` or matrix change, both of
// which start a new generation, so a hit gives exactly the bits a fresh
// computation would.
#include "engine/math/Vertex.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace Morvu {

class ReflectionCache {
public:
    // Forgets every entry (in constant time).
    void newGeneration() { ++generation_; }

    struct Key {
        uint32_t bits[6]; // x, y, z, nx, ny, nz as stored
    };

    // The inputs of a vertex that its result depends on.
    static Key keyOf(const Vertex& v)
    {
        Key key;
        const float fields[6] = {v.x, v.y, v.z, v.nx, v.ny, v.nz};
        std::memcpy(key.bits, fields, sizeof key.bits);
        return key;
    }

private:
    struct Entry {
        Key key;
        uint64_t generation = 0;
        float x, y, z, w, envU, envV;
    };

public:
    // Where the result for `key` is or will be remembered: one slot, found
    // once for a lookup and, on a miss, the store that follows it.
    class Slot {
    public:
        // Copies the remembered result into `v` when the slot holds `key`
        // from this generation; false otherwise.
        bool fetch(Vertex& v) const
        {
            if (entry_.generation != generation_ || !sameKey(entry_.key, key_))
                return false;
            v.x = entry_.x;
            v.y = entry_.y;
            v.z = entry_.z;
            v.w = entry_.w;
            v.envU = entry_.envU;
            v.envV = entry_.envV;
            return true;
        }

        // Remembers `done` as the result for the key.
        void store(const Vertex& done)
        {
            entry_.key = key_;
            entry_.generation = generation_;
            entry_.x = done.x;
            entry_.y = done.y;
            entry_.z = done.z;
            entry_.w = done.w;
            entry_.envU = done.envU;
            entry_.envV = done.envV;
        }

    private:
        friend class ReflectionCache;
        Slot(ReflectionCache& cache, const Key& key)
            : entry_(cache.entries_[slotOf(key)]), key_(key), generation_(cache.generation_)
        {
        }
        Entry& entry_;
        const Key key_;
        const uint64_t generation_;
    };

    Slot slot(const Key& key) { return Slot(*this, key); }

    // Compared word by word rather than with memcmp, which not every
    // compiler inlines (the WebAssembly build would call the library's).
    static bool sameKey(const Key& a, const Key& b)
    {
        uint32_t differ = 0;
        for (size_t i = 0; i < std::size(a.bits); ++i)
            differ |= a.bits[i] ^ b.bits[i];
        return differ == 0;
    }

private:
    static constexpr unsigned SlotBits = 10;

    static uint32_t slotOf(const Key& key)
    {
        // Independent products, so the hash is a short chain; the top bits of
        // a product by an odd constant depend on every bit of the word. The
        // products are 32-bit, which 32-bit x86 does in one multiply where a
        // 64-bit one takes three.
        const uint32_t* b = key.bits;
        const uint32_t h = (b[0] * 0x9E3779B1u) ^ (b[1] * 0x85EBCA77u) ^ (b[2] * 0xC2B2AE3Du) ^
                           (b[3] * 0x27D4EB2Fu) ^ (b[4] * 0x165667B1u) ^ (b[5] * 0xCC9E2D51u);
        return h >> (32 - SlotBits);
    }

    Entry entries_[1u << SlotBits] = {};
    uint64_t generation_ = 1; // entries start at generation 0: empty
};

} // namespace Morvu
