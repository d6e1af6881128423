// StructAttackBox: a fighter's attack as one replaceable object. Attack is what the fighter does
// when its timer fills (enemies replace it); Update prepares the icon and number shown beside the
// attack timer.
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;

namespace attack_box {
// The attack icon: frame 0 on the hero's side, 1 on the other.
constexpr int32_t kIconSprite = 539;
}  // namespace attack_box

#define BOX_MEMBER(target, name) Value(Call(fn<"variable_struct_get">, target, name))

// Made inside the fighter's constructor, the caller (other) here.
ZVS_CONSTRUCTOR(StructAttackBox) {
    self[v<"Fighter">] = other;
    self[v<"Sprite">] = attack_box::kIconSprite;
    self[v<"Index">] = 0;
    self[v<"Number">] = 0;
}

// Attack(): one ordinary blow at the fighter's target of this moment.
ZVS_METHOD(StructAttackBox, Attack) {
    const Value fighter = self[v<"Fighter">];
    Value(BOX_MEMBER(fighter, "Spell")[v<"Attack">]).Call(v<"Play">, fighter[v<"Target">]);
}

ZVS_METHOD(StructAttackBox, Update) {
    const Value fighter = self[v<"Fighter">];
    self[v<"Index">] = BOX_MEMBER(fighter, "Side") == text<"Good"> ? 0 : 1;
    const Value attack = BOX_MEMBER(BOX_MEMBER(fighter, "Stat"), "Attack");
    self[v<"Number">] = Invoke(BOX_MEMBER(attack, "GetCalculated"), true);
}

#undef BOX_MEMBER

}  // namespace spell
