// The gift events: LittleGoblin (a hit for three double attacks, or one attack card), GetBuff (a
// full heal, or faster or stronger attacks for some fights), BananaBarbel (a lasting +1 attack or
// three bananas) and Lootbox (a box of cards picked by the chosen hero).
#include "game/event/first/event_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace gift_events_cpp {
constexpr int32_t kLittleGoblinId = 2;
constexpr int32_t kGetBuffId = 3;
constexpr int32_t kBananaBarbelId = 4;
constexpr int32_t kLootboxId = 5;
constexpr double kGoblinHit = 10;
// The timed boons of GetBuff: fights they last, their spells' strength, their icons.
constexpr int32_t kSpeedFights = 3;
constexpr double kSpeedCoefficient = 0.5;
constexpr int32_t kSpeedIcon = 1;
constexpr int32_t kAttackFights = 5;
constexpr double kAttackExtra = 1;
constexpr int32_t kAttackIcon = 3;
// A buff time that never runs out.
constexpr double kNoEnd = -1;
constexpr double kWholeRun = 9999;
}  // namespace gift_events_cpp

// --- LittleGoblin ---

ZVS_FUNCTION_OF(EventStock, LittleGoblinWalkOn) { kit::GiveCard(*this, "NeutralAttack"); }
// The hit comes first: the cards come whatever it did.
ZVS_FUNCTION_OF(EventStock, LittleGoblinFight) {
    kit::Hero().Call(v<"GetDamage">, gift_events_cpp::kGoblinHit);
    for (int32_t i = 0; i < 3; ++i) kit::GiveCard(*this, "NeutralAttackDouble");
}

ZVS_FUNCTION_OF(EventStock, BuildLittleGoblin) {
    const Value pages = kit::Pages(*this, "LittleGoblin", 3);
    Value(pages[0]).Call(v<"SetId">, gift_events_cpp::kLittleGoblinId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "LittleGoblin0_A1", pages[1]),
               kit::Answer(*this, "KeepRunning", "End", Method(m::EventStock::LittleGoblinWalkOn))});
    kit::Outcome(*this, pages[1], Method(m::EventStock::LittleGoblinFight));
    self[v<"LittleGoblin">] = pages;
}

// --- GetBuff ---

ZVS_FUNCTION_OF(EventStock, GetBuffHeal) {
    const Value hero = kit::Hero();
    Value(hero[v<"Spell">][v<"Heal">]).Call(v<"Play">, hero[v<"Stat">][v<"MaxHp">].Call(v<"Get">));
}

// The timed boon: the spell's own buff, held for its fights and ended with the boon.
ZVS_FUNCTION_OF(TimedBoon, Activate) {
    using namespace gift_events_cpp;
    const bool speed = Value(self[v<"Name">]) == Value("SpdUp");
    self[v<"Turn">] = speed ? kSpeedFights : kAttackFights;
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
    const Value spells = self[v<"Owner">][v<"Spell">];
    self[v<"BuffUp">] = speed ? Value(spells[v<"AttackSpeedUp">]).Call(v<"Play">, kSpeedCoefficient, kNoEnd, false)
                              : Value(spells[v<"AttackAdd">]).Call(v<"Play">, kAttackExtra, kNoEnd, false);
}
ZVS_FUNCTION_OF(TimedBoon, FightEnd) {
    self[v<"Turn">] -= 1;
    if (Value(self[v<"Turn">]) > 0) return;
    Value(self[v<"BuffUp">]).Call(v<"End">);
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(TimedBoon, GetDrawVar) {
    const bool speed = Value(self[v<"Name">]) == Value("SpdUp");
    return spell::kit::Icon(Call(fn<"array_create">, 0), speed ? gift_events_cpp::kSpeedIcon : gift_events_cpp::kAttackIcon,
                            self[v<"Turn">]);
}

namespace gift_events_cpp {
void GiveBoon(ScriptFrame& f, const char* name) {
    const Value buff = f.New(script<"Buff">);
    buff[v<"Name">] = name;
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = f.Method(m::TimedBoon::Activate, buff.Object());
    buff[v<"FightEnd">] = f.Method(m::TimedBoon::FightEnd, buff.Object());
    buff[v<"GetDrawVar">] = f.Method(m::TimedBoon::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, kit::Hero());
}
}  // namespace gift_events_cpp

ZVS_FUNCTION_OF(EventStock, GetBuffSpeed) { gift_events_cpp::GiveBoon(*this, "SpdUp"); }
ZVS_FUNCTION_OF(EventStock, GetBuffAttack) { gift_events_cpp::GiveBoon(*this, "AttackUp"); }

ZVS_FUNCTION_OF(EventStock, BuildGetBuff) {
    const Value pages = kit::Pages(*this, "GetBuff", 4);
    Value(pages[0]).Call(v<"SetId">, gift_events_cpp::kGetBuffId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "GetBuff0_A1", pages[1]), kit::Answer(*this, "GetBuff0_A2", pages[2]),
               kit::Answer(*this, "GetBuff0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::GetBuffHeal));
    kit::Outcome(*this, pages[2], Method(m::EventStock::GetBuffSpeed));
    kit::Outcome(*this, pages[3], Method(m::EventStock::GetBuffAttack));
    self[v<"GetBuff">] = pages;
}

// --- BananaBarbel ---

ZVS_FUNCTION_OF(EventStock, BananaBarbelAttack) {
    Value(kit::Hero()[v<"Spell">][v<"AttackAdd">]).Call(v<"Play">, gift_events_cpp::kAttackExtra, gift_events_cpp::kWholeRun, true);
}
ZVS_FUNCTION_OF(EventStock, BananaBarbelBananas) {
    for (int32_t i = 0; i < 3; ++i) kit::GiveCard(*this, "NeutralBanana");
}

// Its answers' keys are spelt with a double l, its pages' with one.
ZVS_FUNCTION_OF(EventStock, BuildBananaBarbel) {
    const Value pages = kit::Pages(*this, "BananaBarbel", 3);
    Value(pages[0]).Call(v<"SetId">, gift_events_cpp::kBananaBarbelId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "BananaBarbell0_A1", pages[1]), kit::Answer(*this, "BananaBarbell0_A2", pages[2])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::BananaBarbelAttack));
    kit::Outcome(*this, pages[2], Method(m::EventStock::BananaBarbelBananas));
    self[v<"BananaBarbel">] = pages;
}

// --- Lootbox ---

// The defensive box, by the chosen hero: armour for the knight, exhaust guy, pet guy and
// engineer, dodge for the archer, cards by tag for the others it names; two plain draws else.
ZVS_FUNCTION_OF(EventStock, LootboxDefence) {
    switch (Value(Meta[v<"HeroChosen">]).AsInt32()) {
        case 0: case 5: case 6: case 9: kit::DrawFrom(v<"CardsArmor">, 3); break;
        case 2: kit::DrawFrom(v<"CardsDodge">, 3); break;
        case 1: case 4: kit::DrawTag(5, 3); break;
        case 3: case 10: kit::DrawTag(13, 3); break;
        case 7: case 8: kit::DrawTag(21, 3); break;
        default: kit::Draw(2);
    }
}
ZVS_FUNCTION_OF(EventStock, LootboxAttack) { kit::DrawFrom(v<"CardsAttack">, 3); }
// The hero's own kind of cards, by tag; two plain draws for a hero the box does not name.
ZVS_FUNCTION_OF(EventStock, LootboxOwnKind) {
    switch (Value(Meta[v<"HeroChosen">]).AsInt32()) {
        case 0: kit::DrawTag(6, 3); break;
        case 1: kit::DrawTag(17, 3); break;
        case 2: case 6: case 10: kit::DrawTag(10, 3); break;
        case 3: kit::DrawTag(11, 3); break;
        case 4: kit::DrawTag(8, 3); break;
        case 5: kit::DrawTag(15, 3); break;
        case 7: kit::DrawTag(20, 3); break;
        case 9: kit::DrawTag(23, 3); break;
        default: kit::Draw(2);
    }
}

ZVS_FUNCTION_OF(EventStock, BuildLootbox) {
    const Value pages = kit::Pages(*this, "Lootbox", 4);
    Value(pages[0]).Call(v<"SetId">, gift_events_cpp::kLootboxId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "Lootbox0_A1", pages[1]), kit::Answer(*this, "Lootbox0_A2", pages[2]),
               kit::Answer(*this, "Lootbox0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::LootboxDefence));
    kit::Outcome(*this, pages[2], Method(m::EventStock::LootboxAttack));
    kit::Outcome(*this, pages[3], Method(m::EventStock::LootboxOwnKind));
    self[v<"Lootbox">] = pages;
}

}  // namespace event
