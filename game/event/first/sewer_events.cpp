// The sewer's deeper events: RadiactiveSlime (the worn gear given up for less radiation, a slime
// fight next, or a slime card), RadiactiveCards (a card for each dose, ten at most), Tentacles (a
// shield against the next dose, or the next fight gone), Splinter (a turtle fight and its reward
// stage next, or three cards), SplinterDefeated (its reward: a weapon unlocked for later runs or
// an artifact now) and SewersEnd (one boon for three fights: berserk, dodge, or a card more to
// take at rewards).
#include "game/event/first/event_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace sewer_events_cpp {
constexpr int32_t kRadiactiveSlimeId = 20;
constexpr int32_t kRadiactiveCardsId = 21;
constexpr int32_t kTentaclesId = 22;
constexpr int32_t kSplinterId = 23;
constexpr int32_t kSewersEndId = 24;
constexpr int32_t kDoses = 10;
constexpr int32_t kDosesSpentSound = 205;
constexpr int32_t kEventIcons = 67;
// The gear catalogue's unlock states: locked, and owned.
constexpr int64_t kLocked = 0;
constexpr int64_t kOwned = 3;
// The boons of SewersEnd: the fights they last, and their icons on the buff sheet.
constexpr int32_t kBoonFights = 3;
constexpr int32_t kBerserkIcon = 8;
constexpr int32_t kDodgeIcon = 17;
constexpr int32_t kCardTakeIcon = 19;
constexpr double kBoonDodge = 4;
constexpr double kBerserkWithoutTimer = -1;

bool IsWorn(const Value& item) { return !item.IsInstanceof(script<"StructGearTemplate">); }
}  // namespace sewer_events_cpp

// --- RadiactiveSlime ---

ZVS_FUNCTION_OF(EventStock, SlimeWearsGear) {
    const Value gear = kit::Hero()[v<"ListGear">];
    for (int32_t slot = 0; slot < 3; ++slot)
        if (sewer_events_cpp::IsWorn(gear.Call(v<"Find">, slot))) return Value(true);
    return Value(false);
}
// Each worn item taken off (its slot back to the empty placeholder) takes five radiation with it.
ZVS_FUNCTION_OF(EventStock, SlimeTakesGear) {
    const Value gear = kit::Hero()[v<"ListGear">];
    Value worn = Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < gear.Call(v<"Length">).AsInt32(); ++i) worn.Push(gear.Call(v<"Find">, i));
    for (Value item : worn.Elements()) {
        if (!sewer_events_cpp::IsWorn(item)) continue;
        kit::Radiation(-5);
        item.Call(v<"TakeOff">);
    }
}
ZVS_FUNCTION_OF(EventStock, SlimeFight) {
    kit::FightNext(*this, kit::Foe(*this, v<"EnemyTrashSlime">, 30, 2, 4));
    kit::Radiation(3);
    for (int32_t i = 0; i < 2; ++i) kit::GiveCard(*this, "NeutralAttackDouble");
}
ZVS_FUNCTION_OF(EventStock, SlimeBefriend) {
    kit::Radiation(5);
    kit::GiveCard(*this, "NeutralSummonTrashSlime");
}

ZVS_FUNCTION_OF(EventStock, BuildRadiactiveSlime) {
    const Value pages = kit::Pages(*this, "RadiactiveSlime", 4);
    Value(pages[0]).Call(v<"SetId">, sewer_events_cpp::kRadiactiveSlimeId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "RadiactiveSlime0_A1", pages[1], Value(), Method(m::EventStock::SlimeWearsGear)),
               kit::Answer(*this, "RadiactiveSlime0_A2", pages[2]), kit::Answer(*this, "RadiactiveSlime0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::SlimeTakesGear));
    kit::Outcome(*this, pages[2], Method(m::EventStock::SlimeFight));
    kit::Outcome(*this, pages[3], Method(m::EventStock::SlimeBefriend));
    for (int32_t page = 1; page <= 3; ++page) kit::ShowsRadiation(*this, pages[page]);
    self[v<"RadiactiveSlime">] = pages;
}

// --- RadiactiveCards ---

// A dose and a card while doses are left (counted over every visit in the run); then the last
// page, shown from here (the answer itself stays).
ZVS_FUNCTION_OF(EventStock, RadiactiveDose) {
    const Value pages = self[v<"RadiactiveCards">];
    const Value first = pages[0];
    if (Value(first[v<"Count">]) > 0) {
        kit::Radiation(2);
        kit::Draw(1);
        first[v<"Count">] -= 1;
        return;
    }
    oNeutral.Call(v<"Activate">, Value(pages[1]));
    oSound.Call(v<"Play">, sewer_events_cpp::kDosesSpentSound);
}

ZVS_FUNCTION_OF(EventStock, BuildRadiactiveCards) {
    const Value pages = kit::Pages(*this, "RadiactiveCards", 2);
    Value(pages[0]).Call(v<"SetId">, sewer_events_cpp::kRadiactiveCardsId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "RadiactiveCards0_A1", "Stay Here"), kit::Answer(*this, "RadiactiveCards0_A2", "End")});
    kit::Init(*this, pages[1], {kit::KeepRunning(*this)});
    const Value first = pages[0];
    first[v<"Count">] = sewer_events_cpp::kDoses;
    const Value dose = Value(first[v<"Answers">])[0];
    dose[v<"ClickFunc">] = Method(m::EventStock::RadiactiveDose);
    kit::ShowsRadiation(*this, pages[0]);
    self[v<"RadiactiveCards">] = pages;
}

// --- Tentacles ---

// The shield acts by its name alone: the radiation spell spends it on the next positive dose.
ZVS_FUNCTION_OF(RadiationShield, Activate) { self.Call(v<"SubDraw">); }
ZVS_FUNCTION_OF(RadiationShield, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), 0, spell::kit::kNoFigure, sewer_events_cpp::kEventIcons);
}

ZVS_FUNCTION_OF(EventStock, TentaclesShield) {
    const Value buff = New(script<"Buff">);
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Name">] = "ClearNextRadiation";
    buff[v<"Activate">] = Method(m::RadiationShield::Activate, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::RadiationShield::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, kit::Hero());
}
// Only the first fight after this stage goes, from the row and the floor's list alike.
ZVS_FUNCTION_OF(EventStock, TentaclesSkipFight) {
    const Value level = kit::Level();
    const int32_t floor = Value(level[v<"Floor">]).AsInt32();
    Value layout = level[v<"StageTypes">];
    Value row = layout[floor];
    const Value records = level[v<"Events">];
    for (int32_t i = Value(level[v<"Stage">]).AsInt32() + 1; i < row.Length(); ++i) {
        if (Value(row[i]) != Value(kit::kFight)) continue;
        Call(fn<"array_delete">, row, i, 1);
        layout[floor] = row;
        level[v<"StageTypes">] = layout;
        records.Call(v<"Remove">, records.Call(v<"Find">, i));
        return;
    }
}

ZVS_FUNCTION_OF(EventStock, BuildTentacles) {
    const Value pages = kit::Pages(*this, "Tentacles", 3);
    Value(pages[0]).Call(v<"SetId">, sewer_events_cpp::kTentaclesId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "Tentacles0_A1", pages[1]), kit::Answer(*this, "Tentacles0_A2", pages[2])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::TentaclesShield));
    kit::Outcome(*this, pages[2], Method(m::EventStock::TentaclesSkipFight));
    self[v<"Tentacles">] = pages;
}

// --- Splinter, SplinterDefeated ---

// The turtles next, then the stage of their reward; the floor grows by two.
ZVS_FUNCTION_OF(EventStock, SplinterChallenge) {
    kit::FightNext(*this, kit::Foe(*this, v<"EnemyTurtle1">, 25, 1, 3));
    kit::InsertStage(*this, 2, kit::kNeutral, Value(Value(LevelControl[v<"EventFactory">][v<"SplinterDefeated">])[0]));
}
ZVS_FUNCTION_OF(EventStock, SplinterCards) { kit::Draw(3); }

ZVS_FUNCTION_OF(EventStock, BuildSplinter) {
    const Value pages = kit::Pages(*this, "Splinter", 3);
    Value(pages[0]).Call(v<"SetId">, sewer_events_cpp::kSplinterId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "Splinter0_A1", pages[1]), kit::Answer(*this, "Splinter0_A2", pages[2])});
    kit::Init(*this, pages[1], {kit::Answer(*this, "Splinter1_A1", "End")}, Method(m::EventStock::SplinterChallenge));
    kit::Outcome(*this, pages[2], Method(m::EventStock::SplinterCards));
    self[v<"Splinter">] = pages;
}

namespace sewer_events_cpp {
Value TurtleWeapon(ScriptFrame& f) { return kit::EntryOf(f, v<"Gears">, "WeaponNinjaTurtle"); }
}  // namespace sewer_events_cpp

// The weapon is offered while it is locked; taking it unlocks it for later runs, saved at once.
ZVS_FUNCTION_OF(EventStock, TurtleWeaponLocked) {
    return Value(Value(sewer_events_cpp::TurtleWeapon(*this)[v<"Available">]) == Value(sewer_events_cpp::kLocked));
}
ZVS_FUNCTION_OF(EventStock, TurtleWeaponUnlock) {
    sewer_events_cpp::TurtleWeapon(*this)[v<"Available">] = kit::Int64(sewer_events_cpp::kOwned);
    Meta.Call(v<"SaveData">);
}
ZVS_FUNCTION_OF(EventStock, TurtleProtection) { kit::EquipArtifact(*this, "EventRadiationProtection"); }

ZVS_FUNCTION_OF(EventStock, BuildSplinterDefeated) {
    const Value pages = kit::Pages(*this, "SplinterDefeated", 1);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "SplinterDefeated0_A1", "End", Method(m::EventStock::TurtleWeaponUnlock),
                           Method(m::EventStock::TurtleWeaponLocked)),
               kit::Answer(*this, "SplinterDefeated0_A2", "End", Method(m::EventStock::TurtleProtection))});
    self[v<"SplinterDefeated">] = pages;
}

// --- SewersEnd ---

// The three boons count the fights that end and go after the third.
ZVS_FUNCTION_OF(SewersBoon, CountDown) {
    self[v<"Turn">] -= 1;
    if (Value(self[v<"Turn">]) > 0) return Value(false);
    self.Call(v<"End">);
    return Value(true);
}
ZVS_FUNCTION_OF(SewersBoon, Icon) {
    using namespace sewer_events_cpp;
    const Value name = self[v<"Name">];
    const int32_t icon = name == Value("GiveBerserk") ? kBerserkIcon : name == Value("GiveDodge") ? kDodgeIcon : kCardTakeIcon;
    return spell::kit::Icon(Call(fn<"array_create">, 0), icon, self[v<"Turn">]);
}

// Berserk from the page on, without a timer of its own: it ends with the boon.
ZVS_FUNCTION_OF(SewersBoon, BerserkActivate) {
    self[v<"Turn">] = sewer_events_cpp::kBoonFights;
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
    self[v<"BuffUp">] = Value(self[v<"Owner">][v<"Spell">][v<"Berserk">]).Call(v<"Play">, sewer_events_cpp::kBerserkWithoutTimer);
}
ZVS_FUNCTION_OF(SewersBoon, BerserkFightEnd) {
    if (Value(self[v<"Turn">]) - Value(1) <= Value(0)) Value(self[v<"BuffUp">]).Call(v<"End">);
    Call(m::SewersBoon::CountDown);
}
// The dodge is played once, as the boon is given: the boon joins no fight-start list.
ZVS_FUNCTION_OF(SewersBoon, DodgeActivate) {
    self[v<"Turn">] = sewer_events_cpp::kBoonFights;
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
    self.Call(v<"FightStart">);
}
ZVS_FUNCTION_OF(SewersBoon, DodgeFightStart) {
    Value(self[v<"Owner">][v<"Spell">][v<"Dodge">]).Call(v<"Play">, sewer_events_cpp::kBoonDodge);
}
// A card more to take at rewards while it is updated (the stat's extra clears at each of its
// own updates); not drawn among the hero's buffs.
ZVS_FUNCTION_OF(SewersBoon, CardTakeActivate) {
    self[v<"Turn">] = sewer_events_cpp::kBoonFights;
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubUpdate">);
}
ZVS_FUNCTION_OF(SewersBoon, CardTakeUpdate) { self[v<"Owner">][v<"Stat">][v<"CardTake">][v<"Extra">] += 1; }
ZVS_FUNCTION_OF(SewersBoon, FightEnd) { Call(m::SewersBoon::CountDown); }

namespace sewer_events_cpp {
Value Boon(ScriptFrame& f, const char* name) {
    const Value buff = f.New(script<"Buff">);
    if (name) buff[v<"Name">] = name;
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"GetDrawVar">] = f.Method(m::SewersBoon::Icon, buff.Object());
    buff[v<"FightEnd">] = f.Method(m::SewersBoon::FightEnd, buff.Object());
    return buff;
}
}  // namespace sewer_events_cpp

ZVS_FUNCTION_OF(EventStock, SewersBerserk) {
    const Value buff = sewer_events_cpp::Boon(*this, "GiveBerserk");
    buff[v<"Activate">] = Method(m::SewersBoon::BerserkActivate, buff.Object());
    buff[v<"FightEnd">] = Method(m::SewersBoon::BerserkFightEnd, buff.Object());
    buff.Call(v<"Init">, kit::Hero());
}
ZVS_FUNCTION_OF(EventStock, SewersDodge) {
    const Value buff = sewer_events_cpp::Boon(*this, "GiveDodge");
    buff[v<"Activate">] = Method(m::SewersBoon::DodgeActivate, buff.Object());
    buff[v<"FightStart">] = Method(m::SewersBoon::DodgeFightStart, buff.Object());
    buff.Call(v<"Init">, kit::Hero());
}
ZVS_FUNCTION_OF(EventStock, SewersCardTake) {
    const Value buff = sewer_events_cpp::Boon(*this, nullptr);
    buff[v<"Activate">] = Method(m::SewersBoon::CardTakeActivate, buff.Object());
    buff[v<"Update">] = Method(m::SewersBoon::CardTakeUpdate, buff.Object());
    buff.Call(v<"Init">, kit::Hero());
}

ZVS_FUNCTION_OF(EventStock, BuildSewersEnd) {
    const Value pages = kit::Pages(*this, "SewersEnd", 4);
    Value(pages[0]).Call(v<"SetId">, sewer_events_cpp::kSewersEndId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "SewersEnd0_A1", pages[1]), kit::Answer(*this, "SewersEnd0_A2", pages[2]),
               kit::Answer(*this, "SewersEnd0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::SewersBerserk));
    kit::Outcome(*this, pages[2], Method(m::EventStock::SewersDodge));
    kit::Outcome(*this, pages[3], Method(m::EventStock::SewersCardTake));
    self[v<"SewersEnd">] = pages;
}

}  // namespace event
