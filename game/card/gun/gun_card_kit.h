// What the gun hero's cards share: the bullet kinds as the bullet spell numbers them, the hero's
// bullet spell and weapon, the whole count of a card's number, the dynamite's key word, and the
// kill-hit play of the two cards that load bullets when their blow kills.
#pragma once

#include <cstdint>

#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card::gun {

enum BulletKind : int64_t { kCrappy = 0, kCrit = 1, kFast = 2, kStun = 3, kKilling = 4 };

// A kind as the cards pass it to the spell: a 64-bit integer.
inline zvs::Value Kind(BulletKind kind) { return kit::Int64(kind); }

// Whether a bullet (or noone) is one of the kind; kinds compare by value, 1 and 1.0 alike.
inline bool IsKind(const zvs::Value& bullet, BulletKind kind) {
    if (!bullet.IsStruct()) return false;
    const zvs::Value type = bullet[zvs::v<"BulletType">];
    return type.IsNumber() && type.AsReal() == static_cast<double>(kind);
}

inline zvs::Value BulletSpell(const zvs::Value& card) { return card[zvs::v<"Hero">][zvs::v<"Spell">][zvs::v<"Bullet">]; }
// The hero's weapon: its bullet stat (ListBullet, newest first).
inline zvs::Value Weapon(const zvs::Value& card) { return card[zvs::v<"Hero">][zvs::v<"Stat">][zvs::v<"Bullet">]; }

// A card's count taken as a whole number, the fraction dropped.
inline int64_t Whole(const zvs::Value& number) { return static_cast<int64_t>(number.AsReal()); }

// The dynamite's key word, its damage factor (2) as a percent in the blank.
inline zvs::Value DynamiteKeyWord(zvs::ScriptFrame& f) {
    return f.Call(zvs::script<"GetTextKeyWord">, "Dynamite", f.Call(zvs::script<"get_percent">, 2.0));
}

// The kill-hit cards: a buff that loads the card's Bullet bullets of the kind if the hero's next
// attack kills (it ends after that attack either way), then the card's one attack.
void AttackLoadingIfKill(zvs::ScriptFrame& f, zvs::Obj card, BulletKind kind);
// The buff's judgement of the attack on target.
void LoadIfKilled(zvs::Obj buff, const zvs::Value& target, BulletKind kind);

}  // namespace card::gun
