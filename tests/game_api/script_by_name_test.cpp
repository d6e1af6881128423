// Constructors found by name while the game runs (a catalogue names item constructors other
// areas write): a built one is made as `new` of its name makes it, a missing one is undefined and
// refused by `new` with the runtime's error, never a crash.
#include "tests/game_api/game_fixture.h"

namespace game_test {
namespace script_by_name_test {

using namespace zvs;

class ScriptByName : public FramedGameFixture {};

TEST_F(ScriptByName, ABuiltConstructorIsMadeAsNewOfItsNameMakesIt) {
    const Value goblin = zvs::ScriptByName("Goblin");
    ASSERT_TRUE(goblin.IsMethod());
    const Value byValue = top->NewFrom(goblin, 7);
    const Value byName = top->New(script<"Goblin">, 7);
    for (const Value& made : {byValue, byName}) {
        SCOPED_TRACE(made.ClassName());
        EXPECT_TRUE(made.IsInstanceof(script<"Goblin">));
        EXPECT_TRUE(made.IsInstanceof(script<"Creature">));
        EXPECT_EQ(Value(made[v<"hp">]).AsInt32(), 7);
        EXPECT_EQ(Value(made[v<"loot">]).AsInt32(), 3);
        // The caller is the constructor's other, as `new` passes it.
        EXPECT_TRUE(Value(made[v<"spawner">]) == Value(Obj{caller}));
    }
    // The same static struct: a type's statics are shared whichever way it is made.
    EXPECT_EQ(byValue.Object().ptr->prototype, byName.Object().ptr->prototype);
}

TEST_F(ScriptByName, ANameNotBuiltIsUndefinedAndNewRefusesIt) {
    for (const char* name : {"GearWeaponNotWrittenYet", "", "zvs_Script_Goblin", "Goblin ", "goblin"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(zvs::ScriptByName(name).IsUndefined());
    }
    EXPECT_TRUE(zvs::ScriptByName(nullptr).IsUndefined());
    try {
        top->NewFrom(zvs::ScriptByName("GearWeaponNotWrittenYet"), 1);
        FAIL() << "new of undefined is refused";
    } catch (const Thrown& e) {
        const Value error(e);
        EXPECT_EQ(Text(error[v<"message">]), "new: undefined is not a constructor");
    }
}

}  // namespace script_by_name_test
}  // namespace game_test
