// The level stock's start-up bindings: every level constructor under its own global name, an
// unbound method whose `new` makes that level; two levels made from one of them share nothing.
#include <string>
#include <vector>

#include "runner/script/value/script_ref.h"
#include "tests/game/level/level_world.h"

namespace level {
RValue& zvs_GlobalScript_LevelStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace level

namespace game_test {
namespace level_stock_test {

using namespace zvs;

struct Bound {
    const char* global;
    const char* name;  // what the level's toString gives
};
const std::vector<Bound> kStock = {
    {"LevelTutorial", "Tutorial"}, {"LevelDarkTutorial", "DarkTutorial"}, {"LevelJungle", "Jungle"},
    {"LevelGraveyard", "Graveyard"}, {"LevelSewers", "Sewers"}, {"LevelTown", "Town"},
    {"LevelDarkTown", "DarkTown"}, {"LevelChurch", "Church"}, {"LevelDungeon", "Dungeon"},
    {"LevelNursery", "Nursery"}, {"LevelBigCages", "BigCages"}, {"LevelMaintenance", "Maintenance"},
    {"LevelLab", "Lab"}, {"LevelBridge", "Bridge"}, {"LevelTower", "Tower"},
    {"LevelSwamp", "Swamp"}, {"LevelRocks", "Rocks"}, {"LevelMeatPit", "MeatPit"},
    {"LevelTest", "Test"},
};

class LevelStock : public LevelWorld {
protected:
    static Obj GlobalObj() { return Obj(GlobalStruct_Get()); }
    static void RunStock() {
        Obj global = GlobalObj();
        RValue result;
        result.InitUndefined();
        level::zvs_GlobalScript_LevelStock(global.ptr, global.ptr, result, 0, nullptr);
    }
    bool Has(const char* name) { return top->Call(fn<"variable_struct_exists">, GlobalObj(), name).AsBool(); }
    Value Get(const char* name) { return top->Call(fn<"variable_struct_get">, GlobalObj(), name); }
    void Remove(const char* name) { top->Call(fn<"variable_struct_remove">, GlobalObj(), name); }
};

// Each global holds an unbound method of its level's constructor, linked to the level type's
// statics, and `new` of it makes that level on the template.
TEST_F(LevelStock, EveryLevelIsBoundUnderItsNameAsAnUnboundConstructorOfThatLevel) {
    for (const Bound& b : kStock) Remove(b.global);
    RunStock();
    for (const Bound& b : kStock) {
        SCOPED_TRACE(b.global);
        ASSERT_TRUE(Has(b.global));
        const Value bound = Get(b.global);
        ASSERT_TRUE(bound.IsMethod());
        const auto* ref = static_cast<const CScriptRef*>(bound.Raw().obj);
        EXPECT_NE(ref->boundSelf.Kind(), VALUE_OBJECT);
        EXPECT_NE(ref->staticStruct, nullptr);
        const Value level = top->NewFrom(bound);
        EXPECT_TRUE(level.IsInstanceof(script<"LevelTemplate">));
        EXPECT_EQ(Text(level.String()), b.name);
    }
}

// Two levels made from one global keep pools and stages of their own.
TEST_F(LevelStock, TwoLevelsOfOneConstructorShareNothing) {
    RunStock();
    const Value first = top->NewFrom(Get("LevelMeatPit"));
    const Value second = top->NewFrom(Get("LevelMeatPit"));
    EXPECT_FALSE(first == second);
    EXPECT_FALSE(Value(first[v<"enemies_array">]) == Value(second[v<"enemies_array">]));
    EXPECT_FALSE(Value(first[v<"StageTypes">]) == Value(second[v<"StageTypes">]));
}

}  // namespace level_stock_test
}  // namespace game_test
