// Two game areas in C++ namespaces of their own: each reaches the other's scripts and shares its
// variable names, whichever namespace the code sits in (a name is one record for the program).
#include "tests/game_api/game_fixture.h"

namespace area_cards {
using namespace zvs;

// function CardDamage(_target) { _target.hp -= 3; return _target.hp; }
ZVS_SCRIPT(CardDamage) {
    Value target = Arg(0);
    target[v<"hp">] -= 3;
    return target[v<"hp">];
}

const VarName& HpName() { return v<"hp">; }
}  // namespace area_cards

namespace area_enemy {
using namespace zvs;

// function EnemyTurn(_target) { _target.hp -= 1; return CardDamage(_target); }
ZVS_SCRIPT(EnemyTurn) {
    Value target = Arg(0);
    target[v<"hp">] -= 1;
    return Call(script<"CardDamage">, target);
}

const VarName& HpName() { return v<"hp">; }
}  // namespace area_enemy

namespace game_test {
namespace game_wide_names_test {

using GameWideNames = FramedGameFixture;

TEST_F(GameWideNames, AreasInTheirOwnNamespacesShareOneSetOfNames) {
    EXPECT_EQ(&area_cards::HpName(), &area_enemy::HpName());
    EXPECT_EQ(&area_cards::HpName(), &v<"hp">);
    EXPECT_EQ(v<"hp">.Id(), Variable_FindId("hp"));
    EXPECT_NE(script<"CardDamage">.Id(), script<"EnemyTurn">.Id());

    Value goblin = top->New(script<"Goblin">, 10);
    EXPECT_EQ(top->Call(script<"EnemyTurn">, goblin).AsReal(), 6);
    EXPECT_EQ(goblin[v<"hp">].AsReal(), 6);
}

}  // namespace game_wide_names_test
}  // namespace game_test

namespace game_test {
namespace game_wide_names_test {

// A script or function name that names nothing fails the link at start-up, instead of a call
// that finds nothing while the game runs.
class MisspeltNames : public GameFixture {};

TEST_F(MisspeltNames, FailTheLink) {
    struct Case {
        const char* name;
        bool script;
    };
    for (const Case& c : {Case{"zvs_Script_Goblim", true}, Case{"mni", false}}) {
        SCOPED_TRACE(c.name);
        ResetTables();
        CompiledCodeScope registry;
        if (c.script) {
            detail::RegisteredScriptName misspelt(c.name);
            const CodeLinkResult linked = CompiledCode_LinkForTests();
            EXPECT_FALSE(linked.ok);
            EXPECT_STREQ(linked.unresolvedFunction, c.name);
        } else {
            detail::RegisteredFunctionName misspelt(c.name);
            const CodeLinkResult linked = CompiledCode_LinkForTests();
            EXPECT_FALSE(linked.ok);
            EXPECT_STREQ(linked.unresolvedFunction, c.name);
        }
        ResetTables();
    }
}

}  // namespace game_wide_names_test
}  // namespace game_test
