// Name lookups: the string hashes of the name tables and the lookups built on them, the old keyed
// hash beside the new in one run. Rows:
//   hash/<which>        one hash of each of 3,000 names shaped like a game's (1 to 40 characters,
//                       12.5 on average): murmur3 (the unkeyed hash), siphash24 (libsodium's, the
//                       keyed hash the tables had), keyed (the keyed hash the tables have now)
//   table_find/<which>  the same names found in a Robin Hood table placed by that hash (the
//                       string map's own probing and comparison), so the hash is all that differs
//   string_int_map_find the string map as the runtime has it (its default placing)
//   get_id/compiled     Variable_GetIdForName of names the compiled code interned at start-up
//   get_id/from_file    Variable_GetIdForName of names first met at run time (a file's members)
//   map_find/<keys>     CDS_Map::Find of text keys (the same names): 8 keys (a small map's chain
//                       walk), 3,000 (a map whose index finds its keys by the keyed hash)
//   NewNames/<count>    Variable_GetIdForName of that many names none has seen, in a fresh
//                       registry (the name table's growth and the map's inserts)
// Instructions a name, which a busy machine repeats exactly: bench/count_name_instructions.sh
// (callgrind's count of each row's own function over its calls).
#include <benchmark/benchmark.h>

#include <sodium.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runner/ds/ds_map.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/table/keyed_hash.h"
#include "runner/script/table/robin_hood_table.h"
#include "runner/script/table/string_int_map.h"

namespace names_bench {

constexpr int32_t kNames = 3000;

const bool g_memoryReady = [] {
    MemoryManager::Init();
    return sodium_init() >= 0;
}();

// Names of a game's lengths: the share of each length from 1 to 42 among the variable names the
// game's code uses. Each is its number in lower-case base 36, padded to its length with capitals
// and underscores (so no two are alike).
std::vector<std::string> MakeNames(const char* prefix) {
    static const int kWeights[] = {7,   12,  32,  105, 133, 148, 197, 253, 326, 251, 277, 224, 193, 175,
                                   157, 136, 130, 92,  87,  59,  63,  61,  47,  40,  32,  27,  18,  19,
                                   7,   12,  16,  5,   8,   6,   2,   5,   2,   3,   0,   0,   1,   1};
    int total = 0;
    for (int w : kWeights) total += w;
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    static const char kPadding[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_";
    uint64_t random = 0x9E3779B97F4A7C15ull;
    auto next = [&random] {
        random = random * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(random >> 33);
    };
    std::vector<std::string> names;
    for (int32_t i = 0; i < kNames; ++i) {
        int pick = int(next() % uint32_t(total)), length = 1;
        while (pick >= kWeights[length - 1]) pick -= kWeights[length++ - 1];
        std::string name = prefix;
        for (int32_t n = i;; n /= 36) {
            name += kDigits[n % 36];
            if (n < 36) break;
        }
        while (int(name.size()) < length) name += kPadding[next() % 27];
        names.push_back(name);
    }
    return names;
}

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = MakeNames("");
    return names;
}

// libsodium's SipHash-2-4 under a key of its own (the keyed hash the tables had).
uint64_t SipHash24(const void* bytes, size_t length) {
    static const auto key = [] {
        std::vector<unsigned char> k(crypto_shorthash_siphash24_KEYBYTES);
        randombytes_buf(k.data(), k.size());
        return k;
    }();
    unsigned char out[crypto_shorthash_siphash24_BYTES];
    crypto_shorthash_siphash24(out, static_cast<const unsigned char*>(bytes), length, key.data());
    uint64_t hash;
    std::memcpy(&hash, out, sizeof hash);
    return hash;
}

uint64_t Murmur3(const void* bytes, size_t length) { return Hash_Murmur3(bytes, int32_t(length), 0); }

using HashFunction = uint64_t (*)(const void*, size_t);

// One name hashed, as a table hashes a name it is given (its length measured first); a function
// of its own for each hash, so that callgrind counts it apart.
__attribute__((noinline)) uint64_t HashMurmur3(const char* name) { return Murmur3(name, std::strlen(name)); }
__attribute__((noinline)) uint64_t HashSipHash24(const char* name) { return SipHash24(name, std::strlen(name)); }
__attribute__((noinline)) uint64_t HashKeyed(const char* name) { return KeyedHash(name, std::strlen(name)); }

void Hash(benchmark::State& state, uint64_t (*hash)(const char*)) {
    const std::vector<std::string>& names = Names();
    for (auto _ : state)
        for (const std::string& name : names) {
            uint64_t h = hash(name.c_str());
            benchmark::DoNotOptimize(h);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * kNames);
}
BENCHMARK_CAPTURE(Hash, murmur3, HashMurmur3);
BENCHMARK_CAPTURE(Hash, siphash24, HashSipHash24);
BENCHMARK_CAPTURE(Hash, keyed, HashKeyed);

// The string map's table and lookup with the hash given: what StringIntMap::Find does.
struct Table {
    RobinHoodTable<StringIntMap::Entry> table;
    HashFunction hash;
    explicit Table(HashFunction h) : hash(h) { table.Reset(8); }
    int32_t Stored(const char* key) const { return RobinHood_StoredHash(uint32_t(hash(key, std::strlen(key)))); }
    void Insert(const char* key, int32_t value) {
        table.GrowIfFull();
        table.FindOrAdd(StringIntMap::Entry{value, key, Stored(key)},
                        [key](const StringIntMap::Entry& e) { return std::strcmp(e.key, key) == 0; });
    }
    __attribute__((noinline)) const StringIntMap::Entry* Find(const char* key) const {
        const int32_t at = table.FindIndex(Stored(key), [key](const StringIntMap::Entry& e) {
            return e.key == key || std::strcmp(e.key, key) == 0;
        });
        return at < 0 ? nullptr : &table.At(at);
    }
};

// Lookups by copies of the names, as a lookup from a file or a built-in's argument has them.
std::vector<std::string> Copies() { return Names(); }

void TableFind(benchmark::State& state, HashFunction hash) {
    Table table(hash);
    const std::vector<std::string>& names = Names();
    for (int32_t i = 0; i < kNames; ++i) table.Insert(names[size_t(i)].c_str(), i);
    const std::vector<std::string> probes = Copies();
    for (auto _ : state)
        for (const std::string& probe : probes) benchmark::DoNotOptimize(table.Find(probe.c_str()));
    state.SetItemsProcessed(int64_t(state.iterations()) * kNames);
}
BENCHMARK_CAPTURE(TableFind, murmur3, Murmur3);
BENCHMARK_CAPTURE(TableFind, siphash24, SipHash24);
BENCHMARK_CAPTURE(TableFind, keyed, KeyedHash);

// The real lookups, each in a function of its own for callgrind to count.
__attribute__((noinline)) const StringIntMap::Entry* FindInMap(const StringIntMap& map, const char* name) {
    return map.Find(name);
}
__attribute__((noinline)) int32_t IdOf(const char* name) { return Variable_GetIdForName(name); }

void string_int_map_find(benchmark::State& state) {
    StringIntMap map;
    const std::vector<std::string>& names = Names();
    for (int32_t i = 0; i < kNames; ++i) map.Insert(names[size_t(i)].c_str(), i);
    const std::vector<std::string> probes = Copies();
    for (auto _ : state)
        for (const std::string& probe : probes) benchmark::DoNotOptimize(FindInMap(map, probe.c_str()));
    state.SetItemsProcessed(int64_t(state.iterations()) * kNames);
}
BENCHMARK(string_int_map_find);

// The registry as a loaded game has it: the compiled code's names interned by the link step, then
// as many more met at run time.
const std::vector<std::string>& FileNames() {
    static const std::vector<std::string> names = MakeNames("f_");
    return names;
}

// Made at the first lookup row.
void MakeRegistry() {
    static const bool made = [] {
        Variable_InitTables(0, kNames, 0);
        for (const std::string& name : Names()) Variable_FindOrAddName(name.c_str());
        for (const std::string& name : FileNames()) Variable_GetIdForName(name.c_str());
        return true;
    }();
    (void)made;
}

void GetId(benchmark::State& state, bool compiled) {
    MakeRegistry();
    const std::vector<std::string> probes = compiled ? Copies() : FileNames();
    for (auto _ : state)
        for (const std::string& probe : probes) {
            int32_t id = IdOf(probe.c_str());
            benchmark::DoNotOptimize(id);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * kNames);
}
BENCHMARK_CAPTURE(GetId, compiled, true);
BENCHMARK_CAPTURE(GetId, from_file, false);

// A read that makes many names the registry has never seen (a file's members, each new), in a
// fresh registry made as a loaded game's is (room for the compiled code's names): what the name
// table's growth costs beside the keyed map's inserts.
void NewNames(benchmark::State& state) {
    const int32_t count = int32_t(state.range(0));
    std::vector<std::string> names;
    names.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) names.push_back("member_" + std::to_string(i));
    for (auto _ : state) {
        VariableTablesScope tables;
        Variable_InitTables(0, kNames, 0);
        for (const std::string& name : names) {
            int32_t id = Variable_GetIdForName(name.c_str());
            benchmark::DoNotOptimize(id);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(NewNames)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

__attribute__((noinline)) const DsMapNode* FindInDsMap(const CDS_Map& map, const RValue& key) { return map.Find(key); }

void MapFind(benchmark::State& state) {
    const std::vector<std::string>& names = Names();
    const size_t keys = size_t(state.range(0));
    CDS_Map map;
    std::vector<RValue> probes(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        RValue_InitString(&probes[i], names[i].c_str());
        RValue value;
        value.InitReal(double(i));
        if (i < keys) map.Add(probes[i], value);
    }
    // Lookups by their own records, as a file's keys come: each compares its text.
    std::vector<RValue> copies(keys);
    for (size_t i = 0; i < keys; ++i) RValue_InitString(&copies[i], names[i].c_str());
    for (auto _ : state)
        for (size_t i = 0; i < kNames; ++i) benchmark::DoNotOptimize(FindInDsMap(map, copies[i % keys]));
    for (RValue& v : probes) v.Free();
    for (RValue& v : copies) v.Free();
    state.SetItemsProcessed(int64_t(state.iterations()) * kNames);
}
BENCHMARK(MapFind)->Arg(8)->Arg(kNames);

}  // namespace names_bench
