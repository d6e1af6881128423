/*
 * Computes Murmur3 hashes and maps text to int32 values through a Robin Hood table. Insert, Find
 * and Remove share one path: StoredHash turns the key into the hash an entry carries, and the
 * table matches hash and text to a slot index, negative when nothing matched. Placing is set at
 * construction and stays, because a change would make stored hashes disagree with later lookups.
 */
#include "runner/script/table/string_int_map.h"

#include <cstring>

#include "runner/script/table/keyed_hash.h"

namespace {

constexpr int32_t kStartCapacity = 8;

uint32_t Rotl32(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

uint32_t ReadLittle32(const uint8_t* p) {
    // Built byte by byte, so the hash is the same on either byte order and p needs no alignment:
    // bytes 01 02 03 04 give 0x04030201.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool SameText(const char* a, const char* b) { return a == b || std::strcmp(a, b) == 0; }

}  // namespace

uint32_t Hash_Murmur3(const void* bytes, int32_t length, uint32_t seed) {
    constexpr uint32_t c1 = 0xcc9e2d51u;
    constexpr uint32_t c2 = 0x1b873593u;
    const auto* data = static_cast<const uint8_t*>(bytes);
    const int32_t blocks = length / 4;
    uint32_t h = seed;
    for (int32_t i = 0; i < blocks; ++i) {
        uint32_t k = ReadLittle32(data + 4 * i);
        k *= c1;
        k = Rotl32(k, 15);
        k *= c2;
        h ^= k;
        h = Rotl32(h, 13);
        h = h * 5 + 0xe6546b64u;
    }
    const uint8_t* tail = data + 4 * blocks;
    uint32_t k = 0;
    // Length 7 makes one block and leaves three tail bytes, which enter at case 3 and fall
    // through; a multiple of 4 skips the switch.
    switch (length & 3) {
        case 3: k ^= uint32_t(tail[2]) << 16; [[fallthrough]];
        case 2: k ^= uint32_t(tail[1]) << 8; [[fallthrough]];
        case 1:
            k ^= uint32_t(tail[0]);
            k *= c1;
            k = Rotl32(k, 15);
            k *= c2;
            h ^= k;
    }
    // Mixing in the length separates inputs that differ by trailing zero bytes: a lone zero byte
    // leaves h unchanged up to here, just as empty input does.
    h ^= uint32_t(length);
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

uint32_t Hash_CString(const char* text) {
    return Hash_Murmur3(text, int32_t(std::strlen(text)), 0);
}

// Keyed where a file's names come in: the variable names a file's members intern are keys of its
// choosing, and Murmur3's last block undone reaches any hash (100,000 names of one hash took each
// insert along all the others).
int32_t StringIntMap::StoredHash(const char* key, size_t length) const {
    return RobinHood_StoredHash(placing_ == Placing::Keyed ? uint32_t(KeyedHash(key, length))
                                                           : Hash_Murmur3(key, int32_t(length), 0));
}

StringIntMap::StringIntMap(Placing placing) : placing_(placing) { table_.Reset(kStartCapacity); }

// The replace callback does not run here, so an owner of copied keys has to release them first.
void StringIntMap::Clear() { table_.Reset(kStartCapacity); }

void StringIntMap::Insert(const char* key, int32_t value) {
    if (!key) return;
    // Growth comes before the search, since it can move entries and make a found index stale.
    table_.GrowIfFull();
    const int32_t found = table_.FindOrAdd(Entry{value, key, StoredHash(key, std::strlen(key))},
                                           [key](const Entry& resident) { return SameText(resident.key, key); });
    if (found < 0) return;
    Entry& resident = table_.At(found);
    if (replace_) replace_(resident.key, &resident);
    resident.key = key;
    resident.value = value;
}

StringIntMap::Entry* StringIntMap::Find(const char* key) const { return key ? Find(key, std::strlen(key)) : nullptr; }

// The length has to equal strlen(key): the hash covers that many bytes, while the text match reads
// on to the terminator.
StringIntMap::Entry* StringIntMap::Find(const char* key, size_t length) const {
    const int32_t found = table_.FindIndex(StoredHash(key, length),
                                           [key](const Entry& resident) { return SameText(resident.key, key); });
    return found < 0 ? nullptr : &table_.At(found);
}

const char* StringIntMap::Remove(const char* key) {
    if (!key) return nullptr;
    const int32_t found =
        table_.FindIndex(StoredHash(key, std::strlen(key)), [key](const Entry& resident) { return SameText(resident.key, key); });
    if (found < 0) return nullptr;
    // Read before RemoveAt, which may refill the slot.
    const char* removed = table_.At(found).key;
    table_.RemoveAt(found);
    return removed;
}
