// The string hash of the runtime's name tables and the string-keyed map built on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/script/table/robin_hood_table.h"

// MurmurHash3, x86 32-bit variant.
uint32_t Hash_Murmur3(const void* bytes, int32_t length, uint32_t seed);
// Hash_Murmur3 of the text without its terminator, seed 0.
uint32_t Hash_CString(const char* text);

// A map from text to int32: open addressing with linear probing and Robin Hood ordering. A map
// that may take names from a file places them by the keyed hash (keyed_hash.h), so no set of
// names a file holds shares a slot; one whose names only the runner and the data file's code give
// (built-ins, scripts, the compiled code's variables) takes the cheaper Murmur3: a lookup of any
// name walks no further than the longest run those names make. The map keeps the key pointers it
// is given (it never copies or frees them); the owner keeps the texts alive while they are in the
// map. A stored hash of 0 marks an empty entry, so a key whose 31-bit hash comes out as 0 is
// stored under 1; every match compares the text as well as the hash.
class StringIntMap {
public:
    enum class Placing : uint8_t {
        Keyed,  // names from outside may come in
        Plain,  // only the program's own names come in
    };
    struct Entry {
        int32_t value;
        const char* key;
        int32_t hash;  // 0: empty
    };
    // Called when an insert replaces an existing key, with the old key while the entry still
    // holds the old key and value (lets an owner free a key it had copied).
    using ReplaceCallback = void (*)(const char* oldKey, Entry* entry);

    explicit StringIntMap(Placing placing = Placing::Keyed);
    StringIntMap(const StringIntMap&) = delete;
    StringIntMap& operator=(const StringIntMap&) = delete;

    // Adds the key, or replaces the key and value of an equal key.
    void Insert(const char* key, int32_t value);
    // The entry of a key, or null; valid until the next insert or remove.
    Entry* Find(const char* key) const;
    // The same for a key (not null) whose length is known already (one looked up in two maps).
    Entry* Find(const char* key, size_t length) const;
    // Removes the key; gives back the stored key pointer (or null when absent).
    const char* Remove(const char* key);
    // Empties the map and returns it to 8 entries.
    void Clear();

    void SetReplaceCallback(ReplaceCallback callback) { replace_ = callback; }
    int32_t Count() const { return table_.Count(); }
    int32_t Capacity() const { return table_.Capacity(); }

    // Calls visit(entry) for every live entry in slot order.
    template <class Visit>
    void ForEach(Visit visit) const {
        for (int32_t i = 0; i < table_.Capacity(); ++i)
            if (table_.At(i).hash != 0) visit(table_.At(i));
    }

    // The hash an entry stores for the key of that length: 31 bits, never 0.
    int32_t StoredHash(const char* key, size_t length) const;

private:
    RobinHoodTable<Entry> table_;
    ReplaceCallback replace_ = nullptr;
    Placing placing_;
};
