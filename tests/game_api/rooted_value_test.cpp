// Values kept beyond the call that made them: a Value kept in a C++ struct is no root (the
// collector does not scan native memory), a Rooted is, for as long as it exists.
#include <memory>
#include <vector>

#include "runner/platform/sanitizers.h"
#include "tests/game_api/game_fixture.h"

namespace game_test {
namespace rooted_value_test {

using namespace dungeon;

// What game code would keep across frames: a cache of its own.
struct KeptByGame {
    Rooted rooted;
    std::vector<Rooted> list;
};

using RootedValue = FramedGameFixture;

TEST_F(RootedValue, KeepsItsStructAliveAcrossCollectionsUntilDropped) {
    // Each kind of holder, checked after a young and then a full collection of every generation.
    struct Case {
        const char* name;
        void (*keep)(KeptByGame&, const Value&);
        void (*drop)(KeptByGame&);
    };
    const Case cases[] = {
        {"member", [](KeptByGame& k, const Value& v) { k.rooted = v; }, [](KeptByGame& k) { k.rooted = Value(); }},
        {"in a vector", [](KeptByGame& k, const Value& v) { k.list.emplace_back(v); },
         [](KeptByGame& k) { k.list.clear(); }},
        {"copied then the first dropped",
         [](KeptByGame& k, const Value& v) {
             Rooted first(v);
             k.rooted = first;
         },
         [](KeptByGame& k) { k.rooted = Value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto kept = std::make_unique<KeptByGame>();
        CWeakRef* probe = nullptr;
        {
            Value item = top->New(script<"Item">, "ring");
            probe = Probe(item.Object().ptr);
            c.keep(*kept, item);
        }
        for (int32_t generation : {0, 4}) {
            GC_Collect(generation);
            FinishCollection();
            ASSERT_TRUE(Alive(probe)) << "generation " << generation;
        }
        const Rooted& holder = kept->list.empty() ? kept->rooted : kept->list.front();
        EXPECT_EQ(Text(holder[v<"name">]), "ring");

        c.drop(*kept);
        GC_Collect(4);
        FinishCollection();
        EXPECT_FALSE(Alive(probe));
    }
}

TEST_F(RootedValue, AValueKeptOutsideAFrameIsNoRoot) {
    // The fault a Rooted exists for: the struct goes at the next collection.
    auto kept = std::make_unique<Value>(top->New(script<"Item">, "lost"));
    CWeakRef* probe = Probe(kept->Object().ptr);
    GC_Collect(4);
    FinishCollection();
    EXPECT_FALSE(Alive(probe));
    kept->Raw().InitUndefined();  // it points at a freed record: forget it without a release
}

#if RUNNER_ADDRESS_SANITIZER()
// Sanitizer builds poison a freed struct's record: a stale value fails at its first read instead
// of reading whatever the record holds next.
TEST_F(RootedValue, AStaleValueTripsTheSanitizer) {
    auto kept = std::make_unique<Value>(top->New(script<"Item">, "lost"));
    GC_Collect(4);
    FinishCollection();
    EXPECT_DEATH({ Value stale = (*kept)[v<"name">]; }, "use-after-poison");
    kept->Raw().InitUndefined();
}
#endif

TEST_F(RootedValue, GoesToCallsAsTheValueItHolds) {
    Rooted goblin(top->New(script<"Goblin">, 10));
    EXPECT_EQ(top->Call(script<"Fight">, goblin, 1).AsReal(), 5);
    EXPECT_EQ(goblin[v<"hp">].AsReal(), 5);
}

}  // namespace rooted_value_test
}  // namespace game_test
