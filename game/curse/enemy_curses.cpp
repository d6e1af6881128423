// Curses that strengthen the enemies of every fight: faster attacks, their skills set up twice,
// growth over the first seconds, loaded bullets, revivals, and the player's first cards played
// again by each of them. Each reaches the enemies through the fight's list, walked over a copy.
#include <initializer_list>

#include "game/curse/curse_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace curse {

using namespace zvs;
using namespace objects;

namespace enemy_curses_cpp {
// The buff icon sheet and the revival's frame on it; no number beside it.
constexpr int32_t kBuffIcons = 728;
constexpr int32_t kRebirthIcon = 12;
constexpr double kGrowthSeconds = 10;
constexpr double kFramesPerSecond = 60;
constexpr int32_t kBulletKinds = 3;  // irandom's top: the kinds 0 to 3
constexpr double kRevivalShare = 0.25;

Value Enemies() { return Value(Fight[v<"Enemies">]).Call(v<"GetArray">); }
}  // namespace enemy_curses_cpp

// --- CurseEnemiesSpdUp: the enemies' attack time divided by one more share, every frame ---

ZVS_FUNCTION_OF(CurseEnemiesSpdUpBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(CurseEnemiesSpdUpBuff, Update) {
    for (Value enemy : enemy_curses_cpp::Enemies().Elements()) {
        const Value time = enemy[v<"Stat">][v<"AttackTime">];
        time[v<"PercentDown">] = Value(time[v<"PercentDown">]) + self[v<"Creator">].Call(v<"SpdUp">);
    }
}

ZVS_CONSTRUCTOR(CurseEnemiesSpdUp) {
    Inherit(script<"StructCurse">);
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Activate">] = Method(m::CurseEnemiesSpdUpBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CurseEnemiesSpdUpBuff::Update, buff.Object());
}
ZVS_METHOD(CurseEnemiesSpdUp, SpdUp) { return AtLevel(self, {0.5, 0.5, 1, 2}); }
ZVS_METHOD(CurseEnemiesSpdUp, GetNum) { return Call(script<"get_percent">, self.Call(v<"SpdUp">)); }

// --- CurseEnemiesDoubleSkill: each enemy's fight start told once more ---

ZVS_FUNCTION_OF(CurseEnemiesDoubleSkillBuff, Activate) { self.Call(v<"SubFightStart">); }
ZVS_FUNCTION_OF(CurseEnemiesDoubleSkillBuff, FightStart) {
    for (Value enemy : enemy_curses_cpp::Enemies().Elements()) {
        enemy.Call(v<"PreFightStart">);
        enemy.Call(v<"FightStart">);
    }
}

ZVS_CONSTRUCTOR(CurseEnemiesDoubleSkill) {
    Inherit(script<"StructCurse">);
    self[v<"MaxLvl">] = 1;
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Activate">] = Method(m::CurseEnemiesDoubleSkillBuff::Activate, buff.Object());
    buff[v<"FightStart">] = Method(m::CurseEnemiesDoubleSkillBuff::FightStart, buff.Object());
}

// --- CurseEnemiesTimeIncreasePower: for the first ten seconds of scaled fighting, the enemies'
// health and attack grow by a share per second, compounding each frame ---

ZVS_FUNCTION_OF(CurseEnemiesTimeIncreasePowerBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubFightEnd">);
    self[v<"Time">] = 0;
}
ZVS_FUNCTION_OF(CurseEnemiesTimeIncreasePowerBuff, Update) {
    using namespace enemy_curses_cpp;
    const Value scale = Global()[v<"TimeCoefficient">];
    const Value machine = oControl[v<"State">];
    if (!(Value(machine[v<"Current">]) == Value(machine[v<"Fighting">]))) return;
    if (Value(self[v<"Time">]) >= kGrowthSeconds) return;
    const Value share = self[v<"Creator">].Call(v<"IncreasePercent">);
    for (Value enemy : Enemies().Elements()) {
        const Value stats = enemy[v<"Stat">];
        for (const VarName* name : std::initializer_list<const VarName*>{&v<"MaxHp">, &v<"Hp">, &v<"Attack">}) {
            const Value stat = stats[*name];
            stat.Call(v<"Add">, stat.Call(v<"Get">) * share / kFramesPerSecond);
        }
    }
    self[v<"Time">] += scale / kFramesPerSecond;
}
ZVS_FUNCTION_OF(CurseEnemiesTimeIncreasePowerBuff, FightEnd) { self[v<"Time">] = 0; }

ZVS_CONSTRUCTOR(CurseEnemiesTimeIncreasePower) {
    Inherit(script<"StructCurse">);
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Activate">] = Method(m::CurseEnemiesTimeIncreasePowerBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CurseEnemiesTimeIncreasePowerBuff::Update, buff.Object());
    buff[v<"FightEnd">] = Method(m::CurseEnemiesTimeIncreasePowerBuff::FightEnd, buff.Object());
}
ZVS_METHOD(CurseEnemiesTimeIncreasePower, IncreasePercent) { return AtLevel(self, {0.01, 0.01, 0.05, 0.1}); }
ZVS_METHOD(CurseEnemiesTimeIncreasePower, GetNum) { return Call(script<"get_percent">, self.Call(v<"IncreasePercent">)); }

// --- CurseEnemiesLoadBullets: every enemy starts the fight with bullets of random kinds ---

ZVS_FUNCTION_OF(CurseEnemiesLoadBulletsBuff, Activate) { self.Call(v<"SubFightStart">); }
ZVS_FUNCTION_OF(CurseEnemiesLoadBulletsBuff, FightStart) {
    for (Value enemy : enemy_curses_cpp::Enemies().Elements()) {
        const int32_t load = self[v<"Creator">].Call(v<"BulletLoad">).AsInt32();
        const Value bullet = enemy[v<"Spell">][v<"Bullet">];
        for (int32_t i = 0; i < load; ++i) bullet.Call(v<"Play">, Call(fn<"irandom">, enemy_curses_cpp::kBulletKinds));
    }
}

ZVS_CONSTRUCTOR(CurseEnemiesLoadBullets) {
    Inherit(script<"StructCurse">);
    self[v<"MaxLvl">] = 2;
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Activate">] = Method(m::CurseEnemiesLoadBulletsBuff::Activate, buff.Object());
    buff[v<"FightStart">] = Method(m::CurseEnemiesLoadBulletsBuff::FightStart, buff.Object());
}
ZVS_METHOD(CurseEnemiesLoadBullets, BulletLoad) { return AtLevel(self, {10, 10, 100}); }
ZVS_METHOD(CurseEnemiesLoadBullets, GetNum) { return self.Call(v<"BulletLoad">); }

// --- CurseEnemiesResurect: every enemy of the fight's start revives a number of times, with a
// share of its maximum health that grows with the level ---

ZVS_FUNCTION_OF(CurseRebirthBuff, Activate) {
    self[v<"Name">] = "Rebirth";
    self.Call(v<"SubDie">);
    self.Call(v<"SubDraw">);
}
// The buff ends right after the last revival, so the next death is final.
ZVS_FUNCTION_OF(CurseRebirthBuff, Die) {
    const Value enemy = self[v<"Owner">];
    if (Value(self[v<"Resurect">]) > 0) {
        const Value count = self[v<"Creator">][v<"Creator">].Call(v<"RecurectNum">);
        const Value hp = enemy[v<"Stat">][v<"MaxHp">].Call(v<"Get">) * count * enemy_curses_cpp::kRevivalShare;
        enemy[v<"Spell">][v<"Rebirth">].Call(v<"Play">, hp);
        self[v<"Resurect">] -= 1;
    }
    if (Value(self[v<"Resurect">]) == Value(0)) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(CurseRebirthBuff, GetDrawVar) {
    Value vars = Call(fn<"array_create">, 0);
    vars.Push(enemy_curses_cpp::kBuffIcons);
    vars.Push(enemy_curses_cpp::kRebirthIcon);
    vars.Push(noone);
    return vars;
}

ZVS_FUNCTION_OF(CurseEnemiesResurectBuff, Activate) { self.Call(v<"SubFightStart">); }
ZVS_FUNCTION_OF(CurseEnemiesResurectBuff, FightStart) {
    for (Value enemy : enemy_curses_cpp::Enemies().Elements()) {
        Value rebirth = New(script<"Buff">);
        rebirth[v<"Activate">] = Method(m::CurseRebirthBuff::Activate, rebirth.Object());
        rebirth[v<"Die">] = Method(m::CurseRebirthBuff::Die, rebirth.Object());
        rebirth[v<"GetDrawVar">] = Method(m::CurseRebirthBuff::GetDrawVar, rebirth.Object());
        rebirth[v<"Resurect">] = self[v<"Creator">].Call(v<"RecurectNum">);
        rebirth.Call(v<"Init">, self, enemy);
    }
}

ZVS_CONSTRUCTOR(CurseEnemiesResurect) {
    Inherit(script<"StructCurse">);
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Activate">] = Method(m::CurseEnemiesResurectBuff::Activate, buff.Object());
    buff[v<"FightStart">] = Method(m::CurseEnemiesResurectBuff::FightStart, buff.Object());
}
ZVS_METHOD(CurseEnemiesResurect, RecurectNum) { return AtLevel(self, {1, 1, 2, 4}); }
// The first level's text has no number.
ZVS_METHOD(CurseEnemiesResurect, Text) {
    if (Value(self[v<"Lvl">]) == Value(1)) return Call(script<"GetTextArtifact">, self[v<"Name">]);
    return Call(script<"GetTextArtifact">, self[v<"Name">], self.Call(v<"RecurectNum">));
}

// --- CurseEnemiesCardPlay: the player's first cards of each fight played again by every enemy ---

ZVS_FUNCTION_OF(CurseEnemiesCardPlayBuff, Activate) {
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubCardPlay">);
    self[v<"CardPlayd">] = 0;
}
ZVS_FUNCTION_OF(CurseEnemiesCardPlayBuff, FightEnd) { self[v<"CardPlayd">] = 0; }
// Only the card's own play runs for each enemy: no play check and no card-play event of its own.
// A card is counted even when no enemy is left to play it.
ZVS_FUNCTION_OF(CurseEnemiesCardPlayBuff, CardPlay) {
    if (Value(self[v<"CardPlayd">]) >= self[v<"Creator">].Call(v<"CardPlay">)) return;
    self[v<"CurrentCard">] = Arg(0);
    const Value card = self[v<"CurrentCard">];
    const Value user = card[v<"Hero">];
    for (Value enemy : enemy_curses_cpp::Enemies().Elements()) {
        card[v<"Hero">] = enemy;
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
    }
    card[v<"Hero">] = user;
    self[v<"CardPlayd">] += 1;
}

ZVS_CONSTRUCTOR(CurseEnemiesCardPlay) {
    Inherit(script<"StructCurse">);
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Activate">] = Method(m::CurseEnemiesCardPlayBuff::Activate, buff.Object());
    buff[v<"FightEnd">] = Method(m::CurseEnemiesCardPlayBuff::FightEnd, buff.Object());
    buff[v<"CardPlay">] = Method(m::CurseEnemiesCardPlayBuff::CardPlay, buff.Object());
}
ZVS_METHOD(CurseEnemiesCardPlay, CardPlay) { return AtLevel(self, {1, 1, 3, 9}); }
ZVS_METHOD(CurseEnemiesCardPlay, Text) {
    if (Value(self[v<"Lvl">]) == Value(1)) return Call(script<"GetTextArtifact">, self[v<"Name">]);
    return Call(script<"GetTextArtifact">, self[v<"Name">], self.Call(v<"CardPlay">));
}

}  // namespace curse
