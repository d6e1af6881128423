// A long random workload against the collector: millions of structs, arrays and methods linked
// and dropped at random over many collections, threaded and not, checked against a shadow model
// of what every reachable value must hold. RUNNER_SOAK_SCALE=n runs it n times longer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runner/platform/sanitizers.h"
#include "tests/script/gc_fixture.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue_pool.h"
#include "runner/script/value/script_ref.h"

namespace {

constexpr int kRoots = 32;
constexpr int kFields = 6;          // a struct's or method's fields f0 .. f5
constexpr int kBoundSlot = kFields; // a method's bound self sits after its fields
constexpr int kTexts = 64;

enum class ValueKind : uint8_t { Undefined, Number, String, Ref };
enum class NodeKind : uint8_t { Struct, Array, Method };

struct ShadowValue {
    ValueKind kind = ValueKind::Undefined;
    double number = 0.0;
    int32_t text = 0;
    int64_t ref = -1;
};

struct ShadowNode {
    NodeKind kind;
    QZObjectBase* object;  // the struct, the method, or the array's holder
    std::vector<ShadowValue> slots;
};

class GCSoak : public GCFixture {
protected:
    void SetUp() override {
        GCFixture::SetUp();
        for (int i = 0; i < kFields; ++i) fieldIds[i] = Id("f" + std::to_string(i));
        for (int i = 0; i < kRoots; ++i) rootIds[i] = Id("r" + std::to_string(i));
        serialId = Id("serial");
        for (int i = 0; i < kTexts; ++i) texts[i] = "text number " + std::to_string(i);
        roots.assign(kRoots, ShadowValue{});
    }
    void TearDown() override {
        GC_SetGameSpeed(60.0);
        GCFixture::TearDown();
    }

    // --- the real side ---

    // The value to store (its references not taken, except a new string's own).
    RValue ToReal(const ShadowValue& v) {
        RValue r;
        switch (v.kind) {
        case ValueKind::Undefined: r.InitUndefined(); break;
        case ValueKind::Number: r.InitReal(v.number); break;
        case ValueKind::String: RValue_InitString(&r, texts[v.text].c_str()); break;
        case ValueKind::Ref: {
            const ShadowNode& n = nodes.at(v.ref);
            if (n.kind == NodeKind::Array) RValue_InitArray(&r, static_cast<GCArrayThing*>(n.object)->array);
            else r.InitObject(n.object);
            break;
        }
        }
        return r;
    }

    void AssignReal(QZObjectBase* owner, RValue* cell, const ShadowValue& v) {
        GCOwnerScope scope(owner);
        RValue value = ToReal(v);
        cell->Assign(value);
        if (v.kind == ValueKind::String) value.Free();
    }

    RValue* RealSlot(ShadowNode& n, int slot) {
        switch (n.kind) {
        case NodeKind::Array: return &static_cast<GCArrayThing*>(n.object)->array->elements[slot];
        case NodeKind::Method:
            if (slot == kBoundSlot) return &static_cast<CScriptRef*>(n.object)->boundSelf;
            [[fallthrough]];
        case NodeKind::Struct: return n.object->GetOrCreateVariable(fieldIds[slot]);
        }
        return nullptr;
    }

    // --- places: a root slot (node -1) or a slot of a node ---

    struct Place {
        int64_t node;
        int slot;
    };

    ShadowValue& ShadowAt(const Place& p) { return p.node < 0 ? roots[p.slot] : nodes.at(p.node).slots[p.slot]; }

    void Write(const Place& p, const ShadowValue& v) {
        if (p.node < 0) {
            AssignReal(global, global->GetOrCreateVariable(rootIds[p.slot]), v);
        } else {
            ShadowNode& n = nodes.at(p.node);
            AssignReal(n.object, RealSlot(n, p.slot), v);
        }
        ShadowAt(p) = v;
    }

    // A reachable node, found by a random walk from a root; -1 when the walk finds none.
    int64_t WalkFromRoot() {
        const ShadowValue& start = roots[random() % kRoots];
        if (start.kind != ValueKind::Ref) return -1;
        int64_t at = start.ref;
        while (random() % 10 < 8) {
            const ShadowNode& n = nodes.at(at);
            int64_t next = -1;
            int count = 0;
            for (const ShadowValue& s : n.slots)  // a uniformly chosen reference slot
                if (s.kind == ValueKind::Ref && random() % ++count == 0) next = s.ref;
            if (next < 0) break;
            at = next;
        }
        return at;
    }

    Place RandomRoot(bool preferFree) {
        int slot = int(random() % kRoots);
        if (preferFree)
            for (int k = 0; k < kRoots && roots[slot].kind == ValueKind::Ref; ++k) slot = (slot + 1) % kRoots;
        return Place{-1, slot};
    }

    // preferFree: a slot that holds no reference when the node has one (so the graph grows).
    Place RandomPlace(bool forStruct, bool preferFree) {
        if (random() % 100 == 0) return RandomRoot(preferFree);
        int64_t node = WalkFromRoot();
        if (node < 0) return RandomRoot(preferFree);
        const ShadowNode& n = nodes.at(node);
        int slotCount = int(n.slots.size());
        if (n.kind == NodeKind::Method && !forStruct) --slotCount;  // the bound self takes structs only
        if (slotCount == 0) return RandomRoot(preferFree);
        int slot = int(random() % slotCount);
        if (preferFree) {
            for (int k = 0; k < slotCount && n.slots[slot].kind == ValueKind::Ref; ++k) slot = (slot + 1) % slotCount;
        }
        return Place{node, slot};
    }

    // --- making objects ---

    int64_t NewNode() {
        int64_t serial = nextSerial++;
        ShadowNode n;
        switch (random() % 10) {
        case 0: case 1: case 2: case 3: case 4:
            n.kind = NodeKind::Struct;
            n.object = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
            n.slots.resize(kFields);
            break;
        case 5: case 6: case 7: {
            n.kind = NodeKind::Array;
            RefArray* a = RefArray_New();
            int32_t length = 1 + int32_t(random() % 6);
            RefArray_Resize(a, length);
            a->elements[0].real = double(serial);
            n.object = a->holder;
            n.slots.resize(size_t(length), ShadowValue{ValueKind::Number, 0.0, 0, -1});
            n.slots[0].number = double(serial);
            break;
        }
        default:
            n.kind = NodeKind::Method;
            n.object = new CScriptRef();
            n.slots.resize(kFields + 1);
            break;
        }
        if (n.kind != NodeKind::Array) n.object->GetOrCreateVariable(serialId)->InitReal(double(serial));
        nodes.emplace(serial, std::move(n));
        ++allocations;
        return serial;
    }

    // A new array starts with its maker's reference, which goes once the array is stored.
    void DropMakersReference(int64_t serial) {
        const ShadowNode& n = nodes.at(serial);
        if (n.kind == NodeKind::Array) {
            RefArray* a = static_cast<GCArrayThing*>(n.object)->array;
            if (g_CopyOnWriteEnabled) --a->count;
        }
    }

    // Below the wanted size, writes mostly fill slots that hold no reference; above it they land
    // anywhere and so cut the graph back.
    bool Growing() { return lastReachable < kWantedReachable && random() % 8 != 0; }

    ShadowValue RefTo(int64_t serial) { return ShadowValue{ValueKind::Ref, 0.0, 0, serial}; }

    void Step() {
        int op = int(random() % 100);
        if (op < 45) {
            int64_t serial = NewNode();
            Place p = RandomPlace(nodes.at(serial).kind == NodeKind::Struct, Growing());
            Write(p, RefTo(serial));
            DropMakersReference(serial);
        } else if (op < 75) {
            int64_t target = WalkFromRoot();
            if (target < 0) return;
            Write(RandomPlace(nodes.at(target).kind == NodeKind::Struct, Growing()), RefTo(target));
        } else if (op < 90) {
            ShadowValue v;
            int kind = int(random() % 3);
            if (kind == 1) v = ShadowValue{ValueKind::Number, double(random() % 1000) / 8.0, 0, -1};
            if (kind == 2) v = ShadowValue{ValueKind::String, 0.0, int32_t(random() % kTexts), -1};
            Write(RandomPlace(false, Growing()), v);
        } else if (op < 95) {
            int64_t node = WalkFromRoot();
            if (node < 0 || nodes.at(node).kind != NodeKind::Array) return;
            ShadowNode& n = nodes.at(node);
            RefArray* a = static_cast<GCArrayThing*>(n.object)->array;
            int32_t length = a->length + 1 + int32_t(random() % 4);
            RefArray_Resize(a, length);
            n.slots.resize(size_t(length), ShadowValue{ValueKind::Number, 0.0, 0, -1});
        } else if (random() % 50 == 0) {
            Write(Place{-1, int(random() % kRoots)}, ShadowValue{});  // a whole subgraph goes
        }
    }

    // --- checking ---

    bool Matches(const RValue* cell, const ShadowValue& v) {
        uint32_t kind = cell ? cell->Kind() : uint32_t(VALUE_UNSET);
        switch (v.kind) {
        case ValueKind::Undefined: return kind == VALUE_UNDEFINED || kind == VALUE_UNSET;
        case ValueKind::Number: return kind == VALUE_REAL && cell->real == v.number;
        case ValueKind::String:
            return kind == VALUE_STRING && std::strcmp(cell->str->Text(), texts[v.text].c_str()) == 0;
        case ValueKind::Ref: {
            const ShadowNode& n = nodes.at(v.ref);
            if (n.kind == NodeKind::Array) return kind == VALUE_ARRAY && cell->arr->holder == n.object;
            return kind == VALUE_OBJECT && cell->obj == n.object;
        }
        }
        return false;
    }

    // Checks every reachable value and forgets the unreachable nodes; returns the reachable count.
    int64_t CheckAndPrune() {
        std::unordered_set<int64_t> seen;
        std::vector<int64_t> work;
        auto reach = [&](const ShadowValue& v) {
            if (v.kind == ValueKind::Ref && seen.insert(v.ref).second) work.push_back(v.ref);
        };
        for (int i = 0; i < kRoots; ++i) {
            EXPECT_TRUE(Matches(global->FindVariable(rootIds[i]), roots[i])) << "root " << i;
            reach(roots[i]);
        }
        int64_t failures = 0;
        while (!work.empty()) {
            int64_t serial = work.back();
            work.pop_back();
            ShadowNode& n = nodes.at(serial);
            EXPECT_GE(n.object->tableIndex, 0) << "reachable object " << serial << " left the table";
            if (n.kind == NodeKind::Array) {
                RefArray* a = static_cast<GCArrayThing*>(n.object)->array;
                if (a->length != int32_t(n.slots.size()) || a->holder != n.object) {
                    ADD_FAILURE() << "array " << serial << " damaged";
                    if (++failures > 10) return -1;
                    continue;
                }
            } else {
                const RValue* own = n.object->FindVariable(serialId);
                EXPECT_TRUE(own && own->Kind() == VALUE_REAL && own->real == double(serial)) << "object " << serial;
            }
            for (size_t i = 0; i < n.slots.size(); ++i) {
                const RValue* cell = n.kind == NodeKind::Struct || (n.kind == NodeKind::Method && int(i) < kFields)
                                         ? n.object->FindVariable(fieldIds[i])
                                         : RealSlot(n, int(i));
                if (!Matches(cell, n.slots[i])) {
                    ADD_FAILURE() << "object " << serial << " slot " << i;
                    if (++failures > 10) return -1;
                }
                reach(n.slots[i]);
            }
        }
        for (auto it = nodes.begin(); it != nodes.end();)
            it = seen.count(it->first) ? std::next(it) : nodes.erase(it);
        return int64_t(seen.size());
    }

    // Everything unreachable freed, and the threaded sweep's leftovers too.
    void CollectEverything() {
        GC_CollectFull();
        bool threaded = GC_ThreadedSweep();
        GC_SetThreadedSweep(false);
        GC_Collect(0);  // deletes the array holders the last threaded batch left
        GC_SetThreadedSweep(threaded);
    }

    std::mt19937_64 random{20240611};
    int32_t fieldIds[kFields] = {};
    int32_t rootIds[kRoots] = {};
    int32_t serialId = 0;
    std::string texts[kTexts];
    std::vector<ShadowValue> roots;
    std::unordered_map<int64_t, ShadowNode> nodes;
    int64_t nextSerial = 0;
    int64_t allocations = 0;
    int64_t lastReachable = 0;
    static constexpr int64_t kWantedReachable = 20000;
};

// What the collector's own tables hold: sized by the most objects alive at once, not by how many
// were ever made.
int64_t CollectorBytes() {
    // The entry array is mapped apart from the heap; the free-index stack is on it.
    int64_t bytes = int64_t(g_GCTable.capacity) * int64_t(sizeof(int32_t));
    bytes += int64_t(g_GC.bitmapWords) * 4 + int64_t(g_GC.queueCapacity) * int64_t(sizeof(GCMarkEntry));
    bytes += int64_t(g_GCOwnerStack.capacity) * 8;
    for (const GCBatch& batch : g_GC.batches)
        bytes += int64_t(batch.capacity + batch.releaseList.holderCapacity + batch.parkedCapacity) * 8 +
                 int64_t(batch.releaseList.pendingCapacity) * 9;
    for (int32_t i = 0; i < GC_GENERATION_COUNT; ++i)
        bytes += GC_Generation(i).TableBytes() + int64_t(GC_Generation(i).rootCapacity) * 8;
    // The arrays kept for the next sets' tables and the sweeps that free at once.
    bytes += RememberedTable::StockedBytes();
    bytes += int64_t(g_GC.atOnceList.holderCapacity) * 8 + int64_t(g_GC.atOnceList.pendingCapacity) * 9;
    return bytes;
}

// Heap bytes in use (the pools' free blocks and cells not counted) by all but the collector's
// tables.
int64_t HeapInUse() {
    int64_t total = 0, free = 0, peak = 0;
    MemoryManager::GetStats(&total, &free, &peak);
    return total - CollectorBytes();
}

int SoakScale() {
    const char* text = std::getenv("RUNNER_SOAK_SCALE");
    int scale = text ? std::atoi(text) : 1;
    return scale < 1 ? 1 : scale;
}

TEST_F(GCSoak, RandomLinksAndDropsOverManyCollections) {
#if RUNNER_THREAD_SANITIZER()
    constexpr int64_t kStepsPerCycle = 150000;
#else
    constexpr int64_t kStepsPerCycle = 700000;
#endif
    constexpr int kStepsPerFrame = 400;
    constexpr int kFramesPerCheck = 100;
    const int cycles = 6 * SoakScale();

    GC_StartThread();
    GC_SetGameSpeed(100000.0);  // frames here are short: the thread keeps their pace
    clock.SetStep(2);  // every clock reading moves time on, so budgets run out
    int64_t baselineHeap = 0;
    int64_t peakReachable = 0;

    for (int cycle = 0; cycle < cycles; ++cycle) {
        GC_SetThreadedSweep(cycle % 2 == 0);
        for (int64_t step = 0, frame = 0; step < kStepsPerCycle; step += kStepsPerFrame, ++frame) {
            for (int i = 0; i < kStepsPerFrame; ++i) Step();
            switch (random() % 300) {
            case 0: GC_RequestCollect(); break;
            case 1: GC_Collect(int32_t(random() % 5)); break;
            default: break;
            }
            GC_Collect(-1);
            if (frame % kFramesPerCheck == 0) {
                lastReachable = CheckAndPrune();
                ASSERT_GE(lastReachable, 0) << "cycle " << cycle;
                peakReachable = std::max(peakReachable, lastReachable);
            }
        }
        ASSERT_GE(CheckAndPrune(), 0);

        // Every root dropped: all that the run made must go, and its memory with it.
        for (int i = 0; i < kRoots; ++i) Write(Place{-1, i}, ShadowValue{});
        CollectEverything();
        CollectEverything();
        ASSERT_EQ(CheckAndPrune(), 0);
        QZObjectBase::PurgeFreeLists();
        lastReachable = 0;
        // Only the global struct, the container and the method prototype remain.
        EXPECT_EQ(GC_LiveObjectCount(), 3) << "cycle " << cycle;
        int64_t heap = HeapInUse();
        if (cycle == 0) baselineHeap = heap;
        // Hundreds of thousands of objects die in every cycle: a leak of a byte each would not
        // fit in this margin.
        EXPECT_LE(heap, baselineHeap + (256 << 10)) << "cycle " << cycle;
    }
    EXPECT_GT(peakReachable, 1000);
    RecordProperty("allocations", std::to_string(allocations));
    RecordProperty("peak_reachable", std::to_string(peakReachable));
}

}  // namespace
