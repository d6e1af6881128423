// Allocation failures. A map insert that meets one, at each allocation it makes: the map is left
// as it was (every key found with its value, the same order, the same size) and nothing it
// allocated is left behind once the map is gone (this program's operator new counts and fails on
// demand). A text read of any kind that meets one (under an address-space limit): the container
// is left empty, one line says so, and the game goes on.
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <new>

#include "tests/ds/ds_fixture.h"
#include "tests/support/address_space.h"
#include "tests/support/ds_text_forms.h"

#include "runner/ds/ds_map.h"
#include "runner/platform/sanitizers.h"

namespace {

// The allocations of this thread while armed: the n-th fails; each one made is kept until freed.
struct Allocations {
    std::mutex lock;
    void* made[4096];
    size_t count = 0;
    std::atomic<size_t> outstanding{0};  // count, for a free to look at without the lock
};
Allocations& TheAllocations() {
    static Allocations* a = new (std::malloc(sizeof(Allocations))) Allocations;
    return *a;
}
thread_local bool t_armed = false;
thread_local int t_untilFailure = 0;

void Forget(void* p) {
    Allocations& a = TheAllocations();
    std::lock_guard<std::mutex> hold(a.lock);
    for (size_t i = 0; i < a.count; ++i)
        if (a.made[i] == p) {
            a.made[i] = a.made[--a.count];
            a.outstanding.store(a.count, std::memory_order_relaxed);
            return;
        }
}

size_t Outstanding() { return TheAllocations().outstanding.load(std::memory_order_relaxed); }

}  // namespace

void* operator new(size_t size) {
    if (t_armed && --t_untilFailure == 0) throw std::bad_alloc();
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    if (t_armed) {
        Allocations& a = TheAllocations();
        std::lock_guard<std::mutex> hold(a.lock);
        if (a.count < std::size(a.made)) a.made[a.count++] = p;
        a.outstanding.store(a.count, std::memory_order_relaxed);
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (p && Outstanding()) Forget(p);
    std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace ds_map_allocation_test {

class DsMapAllocations : public DsTest {
protected:
    struct Entry {
        std::string key;
        double value;
        bool operator==(const Entry&) const = default;
    };
    // The map's entries in iteration order.
    static std::vector<Entry> Entries(const CDS_Map& map) {
        std::vector<Entry> out;
        for (const DsMapNode* n = map.FindFirst(); n; n = map.Next(n)) out.push_back({TextOf(n->key), n->value.real});
        return out;
    }
};

TEST_F(DsMapAllocations, AnInsertThatFailsAtAnyAllocationLeavesTheMapWholeAndNothingBehind) {
    struct Case {
        const char* shape;
        int32_t keys;       // "k0" .. in the map before
        int32_t copiesOfA;  // entries of "a" a colon-form text put there before
        bool arrayValue;    // the new value is one the collector must see
        bool again;         // the insert names "a" again (as a colon-form read does)
    };
    const Case cases[] = {
        {"the first value the collector must see (the map's proxy)", 0, 0, true, false},
        {"the chains split", 2, 0, false, false},
        {"the insert that makes the index", 2048, 0, false, false},
        {"the insert that grows the index", 4096, 0, false, false},
        {"a key named again, into the index", 3000, 1, false, true},
        {"a key named again, its list grown", 3000, 4, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        bool inserted = false;
        for (int failAt = 1; !inserted; ++failAt) {
            ASSERT_LT(failAt, 64) << "an insert of that many allocations";
            auto* map = new CDS_Map(256);
            for (int32_t i = 0; i < c.keys; ++i) ASSERT_TRUE(map->Add(Str(("k" + std::to_string(i)).c_str()), Num(i)));
            for (int32_t i = 0; i < c.copiesOfA; ++i) map->Append(CDS_Map::HashKey(Str("a")), Str("a"), Num(-1 - i), true);
            const std::vector<Entry> before = Entries(*map);
            const RValue key = Str(c.again ? "a" : "new");
            RValue value = Num(0.5);
            if (c.arrayValue) {
                // Rooted by the global struct: the full collections below keep it.
                value = NewArray(1);
                Store(global, "kept", value);
            }

            t_untilFailure = failAt;
            t_armed = true;
            bool failed = false;
            try {
                if (c.again) map->Append(CDS_Map::HashKey(key), key, value, true);
                else map->Add(key, value);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            t_armed = false;
            SCOPED_TRACE("failing at allocation " + std::to_string(failAt) + (failed ? "" : " (none failed)"));

            std::vector<Entry> expected = before;
            if (!failed) {
                inserted = true;
                // Where the new entry went is the map's to say: it is there once, the rest as before.
                std::vector<Entry> after = Entries(*map);
                auto added = std::find(after.begin(), after.end(), Entry{TextOf(key), value.real});
                ASSERT_NE(added, after.end());
                after.erase(added);
                EXPECT_EQ(after, before);
            } else {
                EXPECT_EQ(Entries(*map), before);
            }
            ASSERT_EQ(map->GetCount(), int32_t(before.size() + (failed ? 0 : 1)));
            for (int32_t i = 0; i < c.keys; ++i) {
                const DsMapNode* n = map->Find(Str(("k" + std::to_string(i)).c_str()));
                ASSERT_NE(n, nullptr) << i;
                ASSERT_EQ(n->value.real, i);
            }
            const DsMapNode* a = map->Find(key);
            if (c.again) {
                ASSERT_NE(a, nullptr);
                EXPECT_EQ(a->value.real, -1);  // the first "a" is the key's
            } else {
                EXPECT_EQ(a != nullptr, !failed);
            }
            delete map;
            // A proxy goes with the full collection that finds it detached.
            for (int i = 0; i < 4 && Outstanding() > 0; ++i) GC_CollectFull();
            ASSERT_EQ(Outstanding(), 0u) << "allocations of the insert left behind";
            value.Free();
        }
    }
}

using ds_text_forms::HexInt;

// Texts whose read takes tens of megabytes (every kind's storage of two million values, a map of
// a million entries) from a few of stream: each read meets the limit as its container grows. Each
// text is made in one allocation of its whole length, so that no freed block of its making is
// left in the address space for the read to take.
TEST_F(DsMapAllocations, AReadThatRunsOutOfMemoryLeavesItsContainerEmptyAndSaysSo) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    constexpr int32_t kValues = 2'000'000;
    // A header of int32s, then `n` values: undefined ones (a kind alone), or for a map, entries
    // of a real key and an undefined value.
    auto counted = [](std::vector<int32_t> header, int32_t n, bool entries) {
        std::string text;
        text.reserve(header.size() * 8 + size_t(n) * (entries ? 40 : 8));
        for (int32_t h : header) text += HexInt(h);
        const std::string undefined = HexInt(VALUE_UNDEFINED);
        for (int32_t i = 0; i < n; ++i) {
            if (entries) {
                const double key = i;
                text += HexInt(VALUE_REAL) + ds_text_forms::Hex(&key, 8);
            }
            text += undefined;
        }
        return text;
    };
    auto colon = [](int32_t n) {
        std::string text;
        text.reserve(size_t(n) * 20);
        for (int32_t i = 0; i < n; ++i) {
            char entry[32];
            std::snprintf(entry, sizeof entry, "0:%016llX:,", static_cast<unsigned long long>(i) << 20);
            text += entry;
        }
        return text;
    };
    struct Case {
        const char* create;
        const char* read;
        const char* size;  // a built-in that tells the size
        std::function<std::string()> text;
        const char* noun;
    };
    const Case cases[] = {
        {"ds_list_create", "ds_list_read", "ds_list_size", [&] { return counted({303, kValues}, kValues, false); }, "list"},
        {"ds_stack_create", "ds_stack_read", "ds_stack_size", [&] { return counted({103, kValues}, kValues, false); }, "stack"},
        {"ds_queue_create", "ds_queue_read", "ds_queue_size",
         [&] { return counted({203, kValues, 0, kValues}, kValues, false); }, "queue"},
        {"ds_priority_create", "ds_priority_read", "ds_priority_size",
         [&] { return counted({503, kValues / 2}, kValues, false); }, "priority queue"},
        {"ds_grid_create", "ds_grid_read", "ds_grid_width", [&] { return counted({603, kValues, 1}, kValues, false); },
         "grid"},
        {"ds_map_create", "ds_map_read", "ds_map_size", [&] { return counted({403, kValues / 2}, kValues / 2, true); }, "map"},
        {"ds_map_create", "ds_map_read", "ds_map_size", [&] { return colon(kValues / 2); }, "map"},
    };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        const std::string made = c.text();
        const std::string said = std::string(c.read) + ": out of memory while reading a text of " +
                                 std::to_string(made.size()) + " bytes: the " + c.noun + " is left empty\n";
        SCOPED_TRACE(said);
        EXPECT_EXIT(
            {
                const bool grid = c.create == std::string("ds_grid_create");
                const RValue container = grid ? Call(c.create, {Num(2), Num(2)}) : Call(c.create, {});
                const RValue text = Str(made.c_str());
                test_support::LimitAddressSpace(16 << 20);
                Call(c.read, {container, text});
                const bool empty = Number(c.size, {container}) == 0;
                std::_Exit(empty && Logged(said) ? 0 : empty ? 2 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

}  // namespace ds_map_allocation_test
