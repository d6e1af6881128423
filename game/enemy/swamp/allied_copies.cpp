// Enemies on the player's side for one fight: each copy is its parent moved to the side "Good",
// with the "BecameGood" row before the parent's own, and a buff that kills it when the fight
// ends so that it never stays in the party.
#include "game/enemy/bigcages/cage_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace allied_copies_cpp {
constexpr int32_t kGoodRow = 12;
constexpr int32_t kGiftRow = 11;
constexpr int32_t kAttackTotemRow = 7;
// The axe gobbo's copy shows its change of side with frame 0.
constexpr int32_t kAxeGoodRow = 0;
}  // namespace allied_copies_cpp

ZVS_FUNCTION_OF(AlliedDieBuff, Activate) { self.Call(v<"SubFightEnd">); }
ZVS_FUNCTION_OF(AlliedDieBuff, FightEnd) { self[v<"Owner">].Call(v<"Died">); }

namespace allied_copies {
template <class F>
Value BecameGood(F& f, int32_t frame = allied_copies_cpp::kGoodRow) {
    return cage::Ability(f, kit::kAbilityIcons, frame, f.Call(script<"GetTextAbility">, "BecameGood"));
}
template <class F>
void DieWithTheFight(F& f) {
    const Value buff = kit::NewSkill(f);
    buff[v<"Activate">] = f.Method(m::AlliedDieBuff::Activate, buff.Object());
    buff[v<"FightEnd">] = f.Method(m::AlliedDieBuff::FightEnd, buff.Object());
    f.self[v<"DieBuff">] = buff;
    buff.Call(v<"Init">, f.self);
}
}  // namespace allied_copies

// --- EnemyGiftGood({hp, time, summon}) ---

ZVS_CONSTRUCTOR(EnemyGiftGood) {
    Inherit(script<"EnemyGift">, Arg(0));
    self[v<"Side">] = "Good";
}
ZVS_METHOD(EnemyGiftGood, GetDrawSpells) {
    return kit::Rows(*this, allied_copies::BecameGood(*this),
                     cage::Ability(*this, kit::kAbilityIcons, allied_copies_cpp::kGiftRow,
                                   Call(script<"GetTextAbility">, self[v<"Name">], self[v<"Time">])));
}
// Installed as the fight prepares: a gift that joins later dies only by opening.
ZVS_METHOD(EnemyGiftGood, PreFightStart) { allied_copies::DieWithTheFight(*this); }

// --- EnemyAttackTotemGood({hp}) ---

ZVS_CONSTRUCTOR(EnemyAttackTotemGood) {
    Inherit(script<"EnemyAttackTotem">, Arg(0));
    self[v<"Side">] = "Good";
}
ZVS_METHOD(EnemyAttackTotemGood, GetDrawSpells) {
    return kit::Rows(*this, allied_copies::BecameGood(*this),
                     cage::Ability(*this, kit::kBuffIcons, allied_copies_cpp::kAttackTotemRow, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyAttackTotemGood, Init) { allied_copies::DieWithTheFight(*this); }

// --- the copies whose parent's row is one icon and its name's ability text, dying with the fight
// (joined through Init): the coffee machine and the three gobbos ---

#define ALLIED_COPY(Copy, Parent, goodRow, sheet, row)                                                    \
    ZVS_CONSTRUCTOR(Copy) {                                                                               \
        Inherit(script<#Parent>, Arg(0));                                                                 \
        self[v<"Side">] = "Good";                                                                         \
    }                                                                                                     \
    ZVS_METHOD(Copy, GetDrawSpells) {                                                                     \
        return kit::Rows(*this, allied_copies::BecameGood(*this, goodRow),                                \
                         cage::Ability(*this, sheet, row, Call(script<"GetTextAbility">, self[v<"Name">]))); \
    }                                                                                                     \
    ZVS_METHOD(Copy, Init) { allied_copies::DieWithTheFight(*this); }
ALLIED_COPY(EnemyCoffeeMachineGood, EnemyCoffeeMachine, allied_copies_cpp::kGoodRow, kit::kBuffIcons, 1)
ALLIED_COPY(EnemyGobboAxeGood, EnemyGobboAxe, allied_copies_cpp::kAxeGoodRow, kit::kAbilityIcons, 5)
ALLIED_COPY(EnemyGobboPickaxeGood, EnemyGobboPickaxe, allied_copies_cpp::kGoodRow, kit::kAbilityIcons, 6)
ALLIED_COPY(EnemyGobboHealerGood, EnemyGobboHealer, allied_copies_cpp::kGoodRow, kit::kBuffIcons, 11)
#undef ALLIED_COPY

}  // namespace enemy
