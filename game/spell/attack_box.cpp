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
    fighter[v<"Spell">][v<"Attack">].Call(v<"Play">, fighter[v<"Target">]);
}

ZVS_METHOD(StructAttackBox, Update) {
    const Value fighter = self[v<"Fighter">];
    self[v<"Index">] = fighter[v<"Side">] == text<"Good"> ? 0 : 1;
    self[v<"Number">] = fighter[v<"Stat">][v<"Attack">].Call(v<"GetCalculated">, true);
}

}  // namespace spell
