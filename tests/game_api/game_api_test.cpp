// The game-code layer, played through the sample game of game_dungeon_test.cpp: linked as start-up
// links the game, its constructors build prototype chains, items replace members of one struct,
// methods keep their bound self, with-blocks visit structs and instances, catches receive what
// was thrown, and a runtime error reports the script stack trace.
#include <fstream>
#include <memory>
#include <string>

#include "tests/game_api/game_fixture.h"

namespace game_test {
namespace game_api_test {

using namespace dungeon;

// The line of the sample game's source that holds text (0: none), as a stack trace names it.
int32_t DungeonLineOf(const std::string& text) {
    std::string path = __FILE__;
    path = path.substr(0, path.find_last_of('/') + 1) + "game_dungeon_test.cpp";
    std::ifstream source(path);
    std::string line;
    for (int32_t number = 1; std::getline(source, line); ++number)
        if (line.find(text) != std::string::npos) return number;
    return 0;
}

class GameDungeon : public FramedGameFixture {
protected:
    QZObjectBase* Static(const ScriptName& script) { return Script_GetStaticStruct(script.Id()); }
};

TEST_F(GameDungeon, LinkGivesEveryNameItsRuntimeId) {
    EXPECT_EQ(v<"hp">.Id(), Variable_FindId("hp"));
    EXPECT_GE(v<"hp">.Id(), kNamedVariableBase);
    EXPECT_NE(v<"hp">.Id(), v<"maxHp">.Id());
    EXPECT_EQ(script<"Goblin">.Id(), kFirstScriptFunction + Script_FindByFullName("zvs_Script_Goblin"));
    EXPECT_STREQ(Script_GetName(script<"Goblin">.Id()), "Goblin");
    EXPECT_EQ(script<"anon@TakeHit@Creature">.Id(),
              kFirstScriptFunction + Script_FindByFullName("zvs_Script_anon@TakeHit@Creature"));
    int32_t min = -1;
    ASSERT_TRUE(Function_Find("min", &min));
    EXPECT_EQ(fn<"min">.Id(), min);
    EXPECT_EQ(fn<"zvs_Script_Heal">.Id(), script<"Heal">.Id());
    EXPECT_GE(CompiledCode_FindFunction("zvs_Object_oArena_Step_0"), 0);
    // The script asset's top-level code ran when the scripts were prepared.
    EXPECT_EQ(top->Global()[v<"level">].AsReal(), 1);
}

TEST_F(GameDungeon, ConstructorWithAParentLinksTheStaticChain) {
    Value goblin = top->New(script<"Goblin">, 10);
    ASSERT_TRUE(goblin.IsStruct());
    QZObjectBase* g = goblin.Object().ptr;
    EXPECT_EQ(g->prototype, Static(script<"Goblin">));
    EXPECT_EQ(Static(script<"Goblin">)->prototype, Static(script<"Creature">));
    EXPECT_EQ(Static(script<"Creature">)->prototype, ObjectPrototype_Get());
    EXPECT_STREQ(goblin.ClassName(), "Goblin");
    EXPECT_STREQ(Static(script<"Goblin">)->className, "Goblin");

    EXPECT_EQ(Text(goblin[v<"name">]), "goblin");
    EXPECT_EQ(goblin[v<"hp">].AsReal(), 10);
    EXPECT_EQ(goblin[v<"maxHp">].AsReal(), 10);
    EXPECT_EQ(goblin[v<"loot">].AsReal(), 3);
    // new passes the caller's self as other.
    EXPECT_EQ(goblin[v<"spawner">].Read().Object(), Obj(caller));

    // The parent's static counts every construction, through every child; initialised once.
    EXPECT_EQ(goblin[v<"count">].AsReal(), 1);
    Value rat = top->New(script<"Creature">, "rat", 2);
    Value second = top->New(script<"Goblin">, 4);
    EXPECT_EQ(rat[v<"count">].AsReal(), 3);
    EXPECT_EQ(goblin[v<"count">].AsReal(), 3);
    EXPECT_EQ(g->FindVariable(v<"count">.Id()), nullptr);
    EXPECT_EQ(second.Object().ptr->prototype, Static(script<"Goblin">));
    // A constructor without a parent leaves the class of new structs.
    EXPECT_EQ(rat.Object().ptr->prototype, Static(script<"Creature">));
    EXPECT_STREQ(rat.ClassName(), "Object");
    // Each struct's methods are bound to it.
    EXPECT_EQ(Text(rat.Call(v<"Describe">)), "rat");
    EXPECT_EQ(second.Call(v<"TakeHit">, 1).AsReal(), 3);
    EXPECT_EQ(goblin[v<"hp">].AsReal(), 10);
}

TEST_F(GameDungeon, ItemReplacesAMemberOnOneStruct) {
    Value cursed = top->New(script<"Goblin">, 10);
    Value spared = top->New(script<"Goblin">, 10);
    Value ring = top->New(script<"ItemCursedRing">);
    EXPECT_STREQ(ring.ClassName(), "ItemCursedRing");
    EXPECT_EQ(Text(ring[v<"name">]), "cursed ring");
    EXPECT_EQ(Static(script<"ItemCursedRing">)->prototype, Static(script<"Item">));

    ring.Call(v<"Equip">, cursed);
    EXPECT_EQ(cursed.Call(v<"TakeHit">, 2).AsReal(), 6);
    EXPECT_EQ(spared.Call(v<"TakeHit">, 2).AsReal(), 8);
    // The rest of the struct and the other goblin's members are untouched.
    EXPECT_EQ(Text(cursed.Call(v<"Describe">)), "goblin");
    EXPECT_EQ(spared[v<"TakeHit">].Read().Object().ptr->prototype, MethodPrototype_Get());
    // The base item's method does nothing.
    Value plain = top->New(script<"Item">, "stick");
    plain.Call(v<"Equip">, spared);
    EXPECT_EQ(spared.Call(v<"TakeHit">, 1).AsReal(), 7);
}

TEST_F(GameDungeon, MethodValuesKeepTheirBoundSelf) {
    Value goblin = top->New(script<"Goblin">, 10);
    Value ring = top->New(script<"ItemCursedRing">);
    // One method carried into another struct, one body bound to another struct.
    EXPECT_EQ(Text(top->Call(script<"Herald">, goblin, ring)), "goblin & cursed ring");
}

TEST_F(GameDungeon, WithOverAStructRunsOnItAndRestoresSelf) {
    Value goblin = top->New(script<"Goblin">, 10);
    goblin.Call(v<"TakeHit">, 6);
    top->self[v<"visits">] = 0;
    EXPECT_EQ(top->Call(script<"Heal">, goblin, 3).AsReal(), 7);
    EXPECT_EQ(top->Call(script<"Heal">, goblin, 10).AsReal(), 10);
    // Inside the block other was the caller's self; after it, self is the caller again.
    EXPECT_EQ(goblin[v<"healer">].Read().Object(), Obj(caller));
    EXPECT_EQ(top->self[v<"visits">].AsReal(), 2);
    EXPECT_EQ(goblin.Object().ptr->FindVariable(v<"visits">.Id()), nullptr);
    EXPECT_EQ(top->self, Obj(caller));
    EXPECT_EQ(top->other, Obj(caller));
    // The same script called through its function id.
    EXPECT_EQ(top->Call(fn<"zvs_Script_Heal">, goblin, 1).AsReal(), 10);
    EXPECT_EQ(top->self[v<"visits">].AsReal(), 3);
    // noone: no iteration, and its members read as undefined.
    EXPECT_TRUE(top->Call(script<"Heal">, int32_t(TARGET_NOONE), 3).IsUndefined());
}

TEST_F(GameDungeon, WithOverAnObjectVisitsItsInstances) {
    UseWorld();
    QZObjectBase* arena = world.Add(100000, oArena);
    std::vector<QZObjectBase*> goblins = {world.Add(100001, oGoblin), world.Add(100002, oGoblin),
                                          world.Add(100003, oGoblin)};
    for (auto& instance : world.room) {
        Obj each(instance.object);
        each[v<"hp">] = 5;
        each[v<"ticks">] = 0;
    }
    Obj arenaObject(arena);
    arenaObject[v<"visits">] = 0;

    zvs_Object_oArena_Step_0(arena, arena);

    // Later instances first; other inside the block is the arena.
    const double expectedOrder[] = {2, 1, 0};
    for (size_t i = 0; i < goblins.size(); ++i) {
        SCOPED_TRACE(i);
        Obj goblin(goblins[i]);
        EXPECT_EQ(goblin[v<"hp">].AsReal(), 4);
        EXPECT_EQ(goblin[v<"hitBy">].Read().Object(), Obj(arena));
        EXPECT_EQ(goblin[v<"order">].AsReal(), expectedOrder[i]);
    }
    EXPECT_EQ(arenaObject[v<"visits">].AsReal(), 3);
    EXPECT_EQ(arenaObject[v<"hp">].AsReal(), 5);
    for (auto& instance : world.room) EXPECT_EQ(Obj(instance.object)[v<"ticks">].AsReal(), 1);

    // An instance id is a target too: read and written through the runtime's target routines.
    Value byId(100002);
    byId[v<"hp">] = 9;
    EXPECT_EQ(Obj(goblins[1])[v<"hp">].AsReal(), 9);
    EXPECT_EQ(byId[v<"hp">].AsReal(), 9);
    // A method member called through an instance id runs on that instance.
    Obj{goblins[2]}[v<"name">] = "third";
    Obj{goblins[2]}[v<"Describe">] = top->Method(script<"anon@Describe@Creature">, Obj());
    EXPECT_EQ(Text(Value(100003).Call(v<"Describe">)), "third");
    // An id that names no instance reads as undefined; a write to it does nothing.
    Value gone(100099);
    gone[v<"hp">] = 1;
    EXPECT_TRUE(gone[v<"hp">].IsUndefined());
}

TEST_F(GameDungeon, CatchReceivesTheVeryValueThrown) {
    const int32_t ownerDepth = GCOwnerStack_Depth();
    const struct {
        const char* label;
        int32_t kind;
    } rows[] = {{"struct", 0}, {"text", 1}, {"number", 2}, {"runtime error", 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Value caught = top->Call(script<"TryRisky">, row.kind);
        switch (row.kind) {
        case 0:
            EXPECT_EQ(caught.Object(), top->Global()[v<"lastThrown">].Read().Object());
            EXPECT_EQ(caught[v<"code">].AsReal(), 7);
            break;
        case 1:
            EXPECT_EQ(Text(caught), "plain");
            break;
        case 2:
            EXPECT_TRUE(caught.IsNumber());
            EXPECT_EQ(caught.AsReal(), 42);
            break;
        default:
            EXPECT_STREQ(caught.ClassName(), "QZZVSException");
            EXPECT_EQ(Text(caught[v<"message">]), "argument is not a method, unable to call");
            EXPECT_EQ(Text(caught[v<"script">]), "zvs_Script_Risky");
            break;
        }
        // The frames the throw left are gone.
        EXPECT_EQ(g_CurrentFrame, top.get());
        EXPECT_STREQ(ScriptTraceFrame::Head()->name, "test");
        EXPECT_EQ(g_CurrentArrayOwner, caller);
        EXPECT_EQ(GCOwnerStack_Depth(), ownerDepth);
    }
}

TEST_F(GameDungeon, RuntimeErrorReportsTheStackTrace) {
    top.reset();
    RValue result;
    result.InitUndefined();
    try {
        script<"Quest">.Function()(caller, caller, result, 0, nullptr);
        FAIL() << "the quest ends in an error";
    } catch (const Thrown& e) {
        Value error(e);
        EXPECT_EQ(Text(error[v<"message">]), "argument is not a method, unable to call");
        EXPECT_EQ(Text(error[v<"script">]), "zvs_Script_anon@TakeHit@Creature");
        EXPECT_EQ(error[v<"line">].AsReal(), 0);
        // Each frame names the line of the call it was making, in the game's own source.
        auto at = [](const char* function, const char* code) {
            return std::string(function) + " (line " + std::to_string(DungeonLineOf(code)) + ")";
        };
        const std::vector<std::string> trace = {
            at("zvs_Script_anon@TakeHit@Creature", "Invoke(self[v<\"onDeath\">]);"),
            at("zvs_Script_Fight", "creature.Call(v<\"TakeHit\">, 5);"),
            at("zvs_Script_Quest", "return Call(script<\"Fight\">, goblin, 3);")};
        ASSERT_EQ(DungeonLineOf("no such code in the sample"), 0);
        EXPECT_EQ(Texts(error[v<"stacktrace">]), trace);
    }
    result.Free();
    EXPECT_EQ(ScriptTraceFrame::Head(), nullptr);
    EXPECT_EQ(g_CurrentFrame, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Values and members

class GameValue : public GameDungeon {};

TEST_F(GameValue, CopiesTakeAndReleaseReferences) {
    Value text("shared");
    RefString* record = text.Raw().str;
    {
        Value copy = text;
        Value assigned;
        assigned = copy;
        EXPECT_EQ(record->count.load(), 3);
        Value moved = std::move(copy);
        EXPECT_TRUE(copy.IsUndefined());
        EXPECT_EQ(record->count.load(), 3);
        moved = Value(1.5);
        EXPECT_EQ(record->count.load(), 2);
        assigned = assigned;
        EXPECT_EQ(record->count.load(), 2);
    }
    EXPECT_EQ(record->count.load(), 1);
}

TEST_F(GameValue, OperatorsAndConversionsFollowTheRuntime) {
    EXPECT_EQ(Text(Value("ab") + Value("cd")), "abcd");
    EXPECT_EQ((Value(7) - 2).AsReal(), 5);
    EXPECT_EQ((Value(3) * Value(2.5)).AsReal(), 7.5);
    EXPECT_EQ((Value(1) / 4).AsReal(), 0.25);
    // Comparisons use the runtime's epsilon.
    EXPECT_TRUE(Value(0.1 + 0.2) == 0.3);
    EXPECT_TRUE(Value(1) < Value(2));
    EXPECT_FALSE(Value(2) <= 1);
    EXPECT_TRUE(Value(true).AsBool());
    EXPECT_FALSE(static_cast<bool>(Value(0.2)));
    EXPECT_EQ(Text(Value(12.0)), "12");
    EXPECT_EQ(Value("41").AsInt32(), 41);
    EXPECT_TRUE(Value().IsUndefined());
    Value method = top->Method(script<"anon@Describe@Creature">);
    EXPECT_TRUE(method.IsMethod());
    EXPECT_FALSE(method.IsStruct());
}

TEST_F(GameValue, MissingMembers) {
    Value goblin = top->New(script<"Goblin">, 10);
    QZObjectBase* g = goblin.Object().ptr;
    // Its own variable reads as undefined, and the read leaves no cell behind.
    EXPECT_TRUE(Obj{g}[v<"healer">].IsUndefined());
    EXPECT_EQ(g->FindVariable(v<"healer">.Id()), nullptr);
    // Read from another struct, it is an error.
    char expected[128];
    std::snprintf(expected, sizeof expected, "Unable to get variable healer from object %p\n", static_cast<void*>(g));
    EXPECT_EQ(ErrorOf([&] { goblin[v<"healer">].Read(); }), expected);
    // A compound assignment creates the member from what the chain holds.
    Obj own(g);
    own[v<"count">] += 10;
    EXPECT_EQ(own[v<"count">].AsReal(), 11);
    EXPECT_EQ(Obj(Static(script<"Creature">))[v<"count">].AsReal(), 1);
}

TEST_F(GameValue, StoredStructsReachTheWriteBarrier) {
    // A new struct stored into an old one must be remembered, or the next young collection
    // frees it while the old one still points at it.
    Obj old(caller);
    old[v<"lastThrown">] = 0;  // an existing member: the store overwrites its cell
    Value kept = top->New(script<"Item">, "kept");
    CWeakRef* keptProbe = Probe(kept.Object().ptr);
    CWeakRef* droppedProbe = Probe(top->New(script<"Item">, "dropped").Object().ptr);
    old[v<"lastThrown">] = kept;
    kept = Value();
    GC_Collect(0);
    EXPECT_FALSE(Alive(droppedProbe));
    ASSERT_TRUE(Alive(keptProbe));
    EXPECT_EQ(Text(old[v<"lastThrown">][v<"name">]), "kept");
}

}  // namespace game_api_test
}  // namespace game_test
