// The inline lookup of a script's static struct that constructions use must answer as
// Script_GetStaticStruct does, whether the table knows the index yet or not.
#include "runner/script/value/static_structs.h"
#include "tests/game_api/game_fixture.h"

namespace game_test {
namespace {

using GameStaticLookup = GameFixture;

TEST_F(GameStaticLookup, TheInlineLookupAnswersAsTheCall) {
    const struct {
        const char* what;
        int32_t index;
    } cases[] = {
        {"a constructor", dungeon::script<"Goblin">.Id()},
        {"another constructor", dungeon::script<"Creature">.Id()},
        {"a script", dungeon::script<"Heal">.Id()},
        {"a built-in's index", 5},
        {"a negative index", -1},
        {"past every script", kFirstScriptFunction + (1 << 21)},
    };
    // Asked first inline (the table does not know the index), then again once it does, and after
    // the table is reset.
    for (const bool reset : {false, true}) {
        if (reset) Script_ResetStaticStructMap();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (reset ? ", after a reset" : ""));
            QZObjectBase* inlineFirst = Script_StaticStructInline(c.index);
            EXPECT_EQ(Script_GetStaticStruct(c.index), inlineFirst);
            EXPECT_EQ(Script_StaticStructInline(c.index), inlineFirst);
        }
    }
    EXPECT_NE(Script_StaticStructInline(dungeon::script<"Goblin">.Id()), nullptr);
    EXPECT_NE(Script_StaticStructInline(dungeon::script<"Goblin">.Id()), Script_StaticStructInline(dungeon::script<"Creature">.Id()));
    EXPECT_EQ(Script_StaticStructInline(5), nullptr);
}

}  // namespace
}  // namespace game_test
