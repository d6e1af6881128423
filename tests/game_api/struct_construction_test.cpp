// `new` through the game-code layer, as the sample game links it: the class names a chain of
// constructors gives its structs and statics, and the variable map a constructor's structs get.
#include "tests/game_api/game_fixture.h"

namespace construction {

using namespace zvs;

// The capacity of self's variable map when each constructor's body began (0: no map yet).
int32_t g_crowdEntryCapacity = -1;
int32_t g_mobEntryCapacity = -1;

int32_t CapacityOf(Obj object) { return object.ptr->variables ? object.ptr->variables->Capacity() : 0; }

// function Crowd(_n) constructor { c0 = _n; c1 = _n + 1; ... c7 = _n + 7; }
ZVS_CONSTRUCTOR(Crowd) {
    g_crowdEntryCapacity = CapacityOf(self);
    const double n = Arg(0).AsReal();
    self[v<"c0">] = n;
    self[v<"c1">] = n + 1;
    self[v<"c2">] = n + 2;
    self[v<"c3">] = n + 3;
    self[v<"c4">] = n + 4;
    self[v<"c5">] = n + 5;
    self[v<"c6">] = n + 6;
    self[v<"c7">] = n + 7;
}

// function Mob(_n) : Crowd(_n) constructor { m0 = "a"; m1 = "b"; m2 = "c"; m3 = "d"; }
ZVS_CONSTRUCTOR(Mob) {
    g_mobEntryCapacity = CapacityOf(self);
    Inherit(script<"Crowd">, Arg(0));
    self[v<"m0">] = "a";
    self[v<"m1">] = "b";
    self[v<"m2">] = "c";
    self[v<"m3">] = "d";
}

// function Base() constructor { (notes self's prototype while its body runs) }
// function Derived() : Base() constructor {}
QZObjectBase* g_baseSawPrototype = nullptr;
ZVS_CONSTRUCTOR(Base) { g_baseSawPrototype = self.ptr->prototype; }
ZVS_CONSTRUCTOR(Derived) { Inherit(script<"Base">); }

}  // namespace construction

namespace game_test {
namespace struct_construction_test {

using namespace dungeon;
namespace built = construction;

class Construction : public FramedGameFixture {
protected:
    static QZObjectBase* Static(const ScriptName& constructor) { return Script_GetStaticStruct(constructor.Id()); }
};

// The class name of a struct built through a parent is its own constructor's, however the
// constructors of several classes take turns.
TEST_F(Construction, ClassNamesFollowEachConstructorInTurn) {
    struct Step {
        const char* constructor;
        const char* className;  // of the struct
        const char* staticClass;
    };
    const Step steps[] = {
        {"Goblin", "Goblin", "Goblin"},
        {"ItemCursedRing", "ItemCursedRing", "ItemCursedRing"},
        {"Goblin", "Goblin", "Goblin"},
        {"Creature", "Object", nullptr},  // no parent: the class of new structs, statics untouched
        {"ItemCursedRing", "ItemCursedRing", "ItemCursedRing"},
        {"ItemCursedRing", "ItemCursedRing", "ItemCursedRing"},
    };
    std::vector<Value> kept;
    for (const Step& step : steps) {
        const std::string which = step.constructor;
        const ScriptName& constructor = which == "Goblin"       ? script<"Goblin">
                                   : which == "Creature"   ? script<"Creature">
                                                           : script<"ItemCursedRing">;
        Value made = which == "Goblin" ? top->New(script<"Goblin">, 5)
                     : which == "Creature" ? top->New(script<"Creature">, "rat", 2)
                                           : top->New(script<"ItemCursedRing">);
        ASSERT_TRUE(made.IsStruct()) << which;
        EXPECT_STREQ(made.ClassName(), step.className) << which;
        EXPECT_EQ(made.Object().ptr->prototype, Static(constructor)) << which;
        if (step.staticClass) {
            EXPECT_STREQ(Static(constructor)->className, step.staticClass) << which;
        }
        kept.push_back(made);
    }
    // Every struct keeps the name it was given.
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_STREQ(kept[i].ClassName(), steps[i].className) << i;
}

// A constructor's next struct gets a map as large as its last one ended up (members set by the
// parent included), so a constructor setting many members fills it without growing; the members
// are all there, and a constructor setting few keeps the default map.
TEST_F(Construction, NextStructGetsAMapForAllItsMembers) {
    struct Build {
        const char* what;
        bool mob;              // else a Crowd
        int32_t entryCapacity;  // of the constructor called by new; -1: not checked
        int32_t finalCapacity;
    };
    const Build builds[] = {
        {"first mob", true, -1, 32},
        {"second mob", true, 32, 32},
        {"first crowd (its parent runs are not counted)", false, -1, 16},
        {"second crowd", false, 16, 16},
        {"third mob", true, 32, 32},
    };
    std::vector<Value> kept;
    for (const Build& b : builds) {
        built::g_crowdEntryCapacity = built::g_mobEntryCapacity = -1;
        Value made = b.mob ? top->New(built::script<"Mob">, 10) : top->New(built::script<"Crowd">, 10);
        ASSERT_TRUE(made.IsStruct()) << b.what;
        const int32_t entry = b.mob ? built::g_mobEntryCapacity : built::g_crowdEntryCapacity;
        if (b.entryCapacity >= 0) {
            EXPECT_EQ(entry, b.entryCapacity) << b.what;
        }
        EXPECT_EQ(made.Object().ptr->variables->Capacity(), b.finalCapacity) << b.what;
        EXPECT_EQ(made.Object().ptr->variables->Count(), b.mob ? 12 : 8) << b.what;
        EXPECT_EQ(made[built::v<"c0">].AsReal(), 10) << b.what;
        EXPECT_EQ(made[built::v<"c7">].AsReal(), 17) << b.what;
        if (b.mob) {
            EXPECT_EQ(Text(made[built::v<"m3">]), "d") << b.what;
        }
        kept.push_back(made);
    }
    // A constructor of two members keeps the map of eight.
    Value cup = top->New(script<"Item">, "cup");
    Value second = top->New(script<"Item">, "mug");
    EXPECT_EQ(second.Object().ptr->variables->Capacity(), 8);
    EXPECT_EQ(Text(second[v<"name">]), "mug");
}

// A parent's body runs with self's prototype being the parent's static struct; the child's then
// takes it back. Each of the two stores is reported to the collector, on every construction.
TEST_F(Construction, ParentBodySeesItsOwnStaticsAndBothStoresAreReported) {
    QZObjectBase* baseStatic = Static(built::script<"Base">);
    QZObjectBase* derivedStatic = Static(built::script<"Derived">);
    for (int round = 0; round < 3; ++round) {
        built::g_baseSawPrototype = nullptr;
        const uint64_t beforeBase = GC_WriteBarrierCount();
        Value base = top->New(built::script<"Base">);
        const uint64_t baseBarriers = GC_WriteBarrierCount() - beforeBase;
        EXPECT_EQ(built::g_baseSawPrototype, baseStatic) << round;

        built::g_baseSawPrototype = nullptr;
        const uint64_t beforeDerived = GC_WriteBarrierCount();
        Value derived = top->New(built::script<"Derived">);
        const uint64_t derivedBarriers = GC_WriteBarrierCount() - beforeDerived;
        EXPECT_EQ(built::g_baseSawPrototype, baseStatic) << round;
        EXPECT_EQ(derived.Object().ptr->prototype, derivedStatic) << round;
        EXPECT_EQ(derivedStatic->prototype, baseStatic) << round;
        EXPECT_STREQ(derived.ClassName(), "Derived") << round;
        // The static link is stored (and reported) by the first construction only.
        EXPECT_EQ(derivedBarriers - baseBarriers, round == 0 ? 3u : 2u) << round;
    }
}

}  // namespace struct_construction_test
}  // namespace game_test
