// The tower's machines and their makers: NoHumanity (worn gear remade at its best rarity, or
// radiation for an artifact), OtherCharacter (a fight against another hero next, or an artifact
// of revival), ControlPanel (a three-digit code for an artifact, or three cards), RobotPhilosopher
// (a lasting gift, then an artifact or a robot that brings RobotPhilosopherAlived after five
// fights), ReligiousScientist (draws, the pool's common cards exhausted, or poison curses) and
// ChemicalStation (a brew mixed from three picks, or drunk at random).
#include <utility>

#include "game/event/third/third_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace machine_events_cpp {
constexpr int32_t kNoHumanityId = 62;
constexpr int32_t kOtherCharacterId = 63;
constexpr int32_t kControlPanelId = 64;
constexpr int32_t kRobotPhilosopherId = 76;
constexpr int32_t kReligiousScientistId = 77;
constexpr int32_t kChemicalStationId = 78;
// The rival hero is one of the first nine classes.
constexpr int32_t kLastRivalClass = 8;
// The control panels' pages, and the digits of their code.
constexpr int32_t kPanelPages = 8;
constexpr int32_t kCodeLength = 3;
constexpr int32_t kRightSound = 148;
constexpr int32_t kWrongSound = 201;
constexpr int32_t kRobotFights = 5;
constexpr int32_t kAttackFights = 3;
constexpr int32_t kAttackIcon = 3;
// ChemicalStation's picks: three, worth 1, 2 and 4; their total picks the result page.
constexpr int32_t kPicks = 3;
constexpr int32_t kFirstResult = 3;
constexpr int32_t kLastResult = 12;
constexpr int32_t kWeaponRarity = 4;
}  // namespace machine_events_cpp

// --- NoHumanity ---

// Every worn item remade at the last rarity its entry lists, even one already at it.
ZVS_FUNCTION_OF(EventStock, NoHumanityGear) {
    const Value worn = Value(kit::Hero()[v<"ListGear">]).Call(v<"GetArray">);
    for (Value item : worn.Elements()) {
        if (item.IsInstanceof(script<"StructGearTemplate">)) continue;
        const Value entry = item[v<"MetaGear">];
        const Value rarities = entry[v<"Rarity">];
        Call(script<"CreateGear">, entry, Value(rarities[rarities.Length() - 1])).Call(v<"Equip">);
    }
}
ZVS_FUNCTION_OF(EventStock, NoHumanityRadiation) {
    third::OnHero(v<"Radiation">, 15);
    kit::EquipArtifact(*this, "AttackForRadiation");
}

ZVS_FUNCTION_OF(EventStock, BuildNoHumanity) {
    using namespace third;
    const Value pages = third::Pages(*this, "NoHumanity", 4, machine_events_cpp::kNoHumanityId);
    Links(*this, pages, 0, {{"NoHumanity0_A1", 1}, {"NoHumanity0_A2", 2}, {"NoHumanity0_A3", kEnd}});
    Links(*this, pages, 1, {{"KeepRunning", kEnd}}, Method(m::EventStock::NoHumanityGear));
    Links(*this, pages, 2, {{"KeepRunning", kEnd}}, Method(m::EventStock::NoHumanityRadiation));
    kit::ShowsRadiation(*this, pages[2]);
    self[v<"NoHumanity">] = pages;
}

// --- OtherCharacter ---

// A fight against a whole hero of a random class, as the very next stage of the floor.
ZVS_FUNCTION_OF(EventStock, OtherCharacterRival) {
    const Value enemies = New(script<"List">);
    enemies.Call(v<"Add">, Call(script<"CreateHero">, Call(fn<"irandom">, machine_events_cpp::kLastRivalClass)));
    kit::FightNext(*this, enemies);
}
ZVS_FUNCTION_OF(EventStock, OtherCharacterReborn) { kit::EquipArtifact(*this, "ChanceReborn"); }

ZVS_FUNCTION_OF(EventStock, BuildOtherCharacter) {
    using namespace third;
    const Value pages = third::Pages(*this, "OtherCharacter", 6, machine_events_cpp::kOtherCharacterId);
    Links(*this, pages, 0, {{"OtherCharacter0_A1", 1}});
    Links(*this, pages, 1, {{"OtherCharacter1_A1", 2}, {"OtherCharacter1_A2", 3}});
    Links(*this, pages, 2, {{"KeepRunning", kEnd}}, Method(m::EventStock::OtherCharacterRival));
    Links(*this, pages, 3, {{"KeepRunning", kEnd}}, Method(m::EventStock::OtherCharacterReborn));
    self[v<"OtherCharacter">] = pages;
}

// --- ControlPanel ---

// The page's text says how the last press went the next time it opens.
bool third::PressDigit(Obj page, int32_t digit, const VarName& event) {
    using namespace machine_events_cpp;
    if (Value(Value(page[v<"win_cond">])[Value(page[v<"step">]).AsInt32()]) == Value(digit)) {
        page[v<"step">] += 1;
        oSound.Call(v<"Play">, kRightSound);
        page[v<"Text">] = "ControlPanel1_Right";
        if (Value(page[v<"step">]) >= Value(kCodeLength)) {
            page[v<"step">] = 0;
            oNeutral.Call(v<"Activate">, Value(Value(Value(LevelControl[v<"EventFactory">])[event])[4]));
        }
        return true;
    }
    page[v<"step">] = 0;
    oSound.Call(v<"Play">, kWrongSound);
    page[v<"Text">] = "ControlPanel1_Error";
    return false;
}

namespace machine_events_cpp {
// A press on the tower's panel (self the code page): a wrong digit costs a death stack and a hit.
void Press(Obj page, int32_t digit) {
    if (third::PressDigit(page, digit, v<"ControlPanel">)) return;
    third::OnHero(v<"Death">, 1);
    kit::Hero().Call(v<"GetDamage">, 1);
}
}  // namespace machine_events_cpp

ZVS_FUNCTION_OF(ControlPanelPage, PressZero) { machine_events_cpp::Press(self, 0); }
ZVS_FUNCTION_OF(ControlPanelPage, PressOne) { machine_events_cpp::Press(self, 1); }

ZVS_FUNCTION_OF(EventStock, ControlPanelCards) {
    for (int32_t i = 0; i < 3; ++i) {
        const Value cards = Meta[v<"Cards">];
        const Value entry = Call(fn<"choose">, cards[v<"LittlePepsi">], cards[v<"NeutralPure">], cards[v<"NeutralBanana">], cards[v<"NeutralPoison">]);
        kit::DrawSpell().Call(v<"PlayCard">, Call(script<"CreateCard">, entry, Value()));
    }
}
ZVS_FUNCTION_OF(EventStock, ControlPanelReward) {
    kit::EquipArtifact(*this, "EventDamagePerSecond");
    if (!Call(fn<"steam_get_achievement">, "CONTROL_PANEL").AsBool()) Call(fn<"steam_set_achievement">, "CONTROL_PANEL");
}

// The code is drawn once, with the table, and stays for its whole life, as does the count of
// right digits.
Value third::ControlPanelPages(ScriptFrame& f, const char* key, int32_t id, const ScriptName& pressZero,
                               const ScriptName& pressOne, const ScriptName& reward) {
    const Value pages = third::Pages(f, key, machine_events_cpp::kPanelPages, id);
    Links(f, pages, 0, {{"ControlPanel0_A1", 1}, {"ControlPanel0_A2", 2}, {"ControlPanel0_A3", kEnd}});
    Links(f, pages, 1, {{"ControlPanel1_A1", kStay}, {"ControlPanel1_A2", kStay}, {"ControlPanel1_A3", 0}});
    const Value panel = pages[1];
    Value code = f.Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < machine_events_cpp::kCodeLength; ++i) code.Push(f.Call(fn<"irandom">, 1));
    panel[v<"win_cond">] = code;
    panel[v<"step">] = 0;
    Click(pages, 1, 0, f.Method(pressZero, panel.Object()));
    Click(pages, 1, 1, f.Method(pressOne, panel.Object()));
    Links(f, pages, 2, {{"ControlPanel2_A1", 3}, {"ControlPanel2_A2", 0}});
    Links(f, pages, 3, {{"KeepRunning", kEnd}}, f.Method(m::EventStock::ControlPanelCards));
    Links(f, pages, 4, {{"KeepRunning", kEnd}}, f.Method(reward));
    return pages;
}

ZVS_FUNCTION_OF(EventStock, BuildControlPanel) {
    self[v<"ControlPanel">] = third::ControlPanelPages(*this, "ControlPanel", machine_events_cpp::kControlPanelId,
                                                       m::ControlPanelPage::PressZero, m::ControlPanelPage::PressOne,
                                                       m::EventStock::ControlPanelReward);
}

// --- RobotPhilosopher, RobotPhilosopherAlived ---

// Two more attack for three fights.
ZVS_FUNCTION_OF(RobotAttackGift, Activate) {
    self[v<"Turn">] = machine_events_cpp::kAttackFights;
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
    self[v<"BuffUp">] = Value(self[v<"Owner">][v<"Spell">][v<"AttackAdd">]).Call(v<"Play">, 2, -1, false);
}
ZVS_FUNCTION_OF(RobotAttackGift, FightEnd) {
    self[v<"Turn">] -= 1;
    if (Value(self[v<"Turn">]) > Value(0)) return;
    Value(self[v<"BuffUp">]).Call(v<"End">);
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(RobotAttackGift, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), machine_events_cpp::kAttackIcon, self[v<"Turn">]);
}
ZVS_FUNCTION_OF(EventStock, RobotAttack) {
    const Value buff = New(script<"Buff">);
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::RobotAttackGift::Activate, buff.Object());
    buff[v<"FightEnd">] = Method(m::RobotAttackGift::FightEnd, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::RobotAttackGift::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, kit::Hero());
}
ZVS_FUNCTION_OF(EventStock, RobotRebirth) { self[v<"RebirthBuff">] = Call(m::EventStock::ThirdRebirth); }
ZVS_FUNCTION_OF(EventStock, RobotReflect) { kit::EquipArtifact(*this, "EventChanceReflect"); }

// The robot counts five fight ends; at the fifth it places its farewell as the next stage and
// leaves. Its death before then takes the count with it (the base's Die ends the buff).
ZVS_FUNCTION_OF(RobotCountdown, Activate) {
    self[v<"Turn">] = machine_events_cpp::kRobotFights;
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDie">);
}
ZVS_FUNCTION_OF(RobotCountdown, FightEnd) {
    self[v<"Turn">] -= 1;
    if (!(Value(self[v<"Turn">]) == Value(0))) return;
    LevelControl.Call(v<"AddEventToFloor">, 1, Value(Value(LevelControl[v<"EventFactory">][v<"RobotPhilosopherAlived">])[0]));
    Value(self[v<"Owner">]).Call(v<"Died">);
}
ZVS_FUNCTION_OF(EventStock, RobotCompanion) {
    const Value robot = New(script<"MobTankRobot">, Struct({{v<"hp">, 45}, {v<"attack">, 4}}));
    const Value hero = kit::Hero();
    Value(hero[v<"Spell">][v<"Summon">]).Call(v<"Play">, robot, hero[v<"Side">], false);
    const Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::RobotCountdown::Activate, buff.Object());
    buff[v<"FightEnd">] = Method(m::RobotCountdown::FightEnd, buff.Object());
    buff.Call(v<"Init">, robot);
}
ZVS_FUNCTION_OF(EventStock, RobotFarewell) { kit::Draw(5); }

ZVS_FUNCTION_OF(EventStock, BuildRobotPhilosopher) {
    using namespace third;
    const Value pages = third::Pages(*this, "RobotPhilosopher", 6, machine_events_cpp::kRobotPhilosopherId);
    Links(*this, pages, 0, {{"RobotPhilosopher0_A1", 1}, {"RobotPhilosopher0_A2", 1}});
    Links(*this, pages, 1, {{"RobotPhilosopher1_A1", 2}, {"RobotPhilosopher1_A2", 2}});
    Click(pages, 1, 0, Method(m::EventStock::RobotAttack));
    Click(pages, 1, 1, Method(m::EventStock::RobotRebirth));
    Links(*this, pages, 2, {{"RobotPhilosopher2_A1", 3}, {"...", 3}});
    Links(*this, pages, 3, {{"RobotPhilosopher3_A1", 4}, {"RobotPhilosopher3_A2", 5}});
    Links(*this, pages, 4, {{"...", kEnd}}, Method(m::EventStock::RobotReflect));
    Links(*this, pages, 5, {{"...", kEnd}}, Method(m::EventStock::RobotCompanion));
    self[v<"RobotPhilosopher">] = pages;
}
ZVS_FUNCTION_OF(EventStock, BuildRobotPhilosopherAlived) {
    using namespace third;
    const Value pages = third::Pages(*this, "RobotPhilosopherAlived", 3, -1);
    Links(*this, pages, 0, {{"RobotPhilosopherAlived0_A1", 1}});
    Links(*this, pages, 1, {{"RobotPhilosopherAlived1_A1", 2}});
    Links(*this, pages, 2, {{"KeepRunning", kEnd}}, Method(m::EventStock::RobotFarewell));
    self[v<"RobotPhilosopherAlived">] = pages;
}

// --- ReligiousScientist ---

ZVS_FUNCTION_OF(EventStock, ScientistDraws) { kit::Draw(3); }
// Five draws first (common cards among them stay in the hand), then every common card of the
// pool exhausted, the first each time, until none is left.
ZVS_FUNCTION_OF(EventStock, ScientistPurge) {
    kit::Draw(5);
    const Value commons = kit::Pool()[v<"CardsCommon">];
    const Value exhaust = kit::Hero()[v<"Spell">][v<"Exhaust">];
    // Each exhaust takes its card out of the list; the bound only keeps a card the pool fails to
    // take out from holding the loop for ever.
    for (int32_t left = commons.Call(v<"Length">).AsInt32(); left > 0 && commons.Call(v<"Length">) > Value(0); --left)
        exhaust.Call(v<"Exhaust">, commons.Call(v<"Find">, 0));
}
ZVS_FUNCTION_OF(EventStock, ScientistPoison) {
    third::GiveCards(*this, "CursedPoison", 5);
    kit::EquipArtifact(*this, "PoisonUp");
}

ZVS_FUNCTION_OF(EventStock, BuildReligiousScientist) {
    using namespace third;
    const Value pages = third::Pages(*this, "ReligiousScientist", 9, machine_events_cpp::kReligiousScientistId);
    Links(*this, pages, 0, {{"ReligiousScientist0_A1", 1}, {"ReligiousScientist0_A2", 4}});
    Links(*this, pages, 1, {{"ReligiousScientist1_A1", 2}, {"ReligiousScientist1_A2", 3}});
    Links(*this, pages, 2, {{"KeepRunning", kEnd}}, Method(m::EventStock::ScientistDraws));
    Links(*this, pages, 3, {{"KeepRunning", kEnd}}, Method(m::EventStock::ScientistPurge));
    Links(*this, pages, 4, {{"ReligiousScientist4_A1", 5}, {"ReligiousScientist4_A2", 6}});
    Links(*this, pages, 5, {{"ReligiousScientist5_A1", 6}, {"ReligiousScientist5_A2", 7}});
    Links(*this, pages, 6, {{"KeepRunning", kEnd}}, Method(m::EventStock::ScientistPoison));
    Links(*this, pages, 7, {{"KeepRunning", kEnd}}, Method(m::EventStock::ScientistPurge));
    self[v<"ReligiousScientist">] = pages;
}

// --- ChemicalStation ---

namespace machine_events_cpp {
// A pick worth w on the mixing page (self); the third shows the page of the total, and the
// mixing starts afresh.
void Pick(Obj page, int32_t worth) {
    page[v<"step">] += 1;
    page[v<"summ">] += worth;
    if (Value(page[v<"step">]) < Value(kPicks)) return;
    const int32_t total = Value(page[v<"summ">]).AsInt32();
    const int32_t at = total < kFirstResult ? kFirstResult : total > kLastResult ? kLastResult : total;
    oNeutral.Call(v<"Activate">, Value(Value(LevelControl[v<"EventFactory">][v<"ChemicalStation">])[at]));
    page[v<"step">] = 0;
    page[v<"summ">] = 0;
}
}  // namespace machine_events_cpp

ZVS_FUNCTION_OF(ChemicalStationPage, PickOne) { machine_events_cpp::Pick(self, 1); }
ZVS_FUNCTION_OF(ChemicalStationPage, PickTwo) { machine_events_cpp::Pick(self, 2); }
ZVS_FUNCTION_OF(ChemicalStationPage, PickFour) { machine_events_cpp::Pick(self, 4); }

// The random brew: eight rolls, each on its own; only the attack speed's always does something.
ZVS_FUNCTION_OF(EventStock, ChemicalBrew) {
    const Value hero = kit::Hero();
    const Value spells = hero[v<"Spell">];
    auto roll = [this](double odds) { return Call(script<"check_chance">, odds).AsBool(); };
    if (roll(0.5)) Value(spells[v<"AttackAdd">]).Call(v<"Play">, Call(fn<"irandom_range">, -2, 3), 10, true);
    if (roll(0.5)) Value(spells[v<"AttackSpeedUp">]).Call(v<"Play">, Call(fn<"random">, 1), 5, true);
    else Value(spells[v<"AttackSpeedDown">]).Call(v<"Play">, hero, Call(fn<"random">, 1), 5, true);
    if (roll(0.25)) Value(spells[v<"Heal">]).Call(v<"Play">, Call(fn<"irandom">, 10));
    if (roll(0.25)) Value(spells[v<"Poison">]).Call(v<"Play">, hero, Call(fn<"irandom">, 10));
    if (roll(0.25)) Value(spells[v<"Bash">]).Call(v<"Play">, hero, Call(fn<"irandom">, 5));
    if (roll(0.1)) Value(spells[v<"Berserk">]).Call(v<"Play">, 10);
    if (roll(0.1)) Value(spells[v<"Radiation">]).Call(v<"Play">, hero, Call(fn<"irandom">, 10));
    if (roll(0.1)) Value(spells[v<"Death">]).Call(v<"Play">, hero, Call(fn<"irandom">, 10));
}
ZVS_FUNCTION_OF(EventStock, ChemicalDynamite) { kit::GiveCard(*this, "SummonDynamite"); }
ZVS_FUNCTION_OF(EventStock, ChemicalPepsi) { kit::GiveCard(*this, "LittlePepsi"); }
ZVS_FUNCTION_OF(EventStock, ChemicalBerserk) { kit::GiveCard(*this, "NeutralBerserk"); }
ZVS_FUNCTION_OF(EventStock, ChemicalCurses) { third::Curses(3); }
ZVS_FUNCTION_OF(EventStock, ChemicalSteroids) { kit::GiveCard(*this, "SteroidsTwo"); }
ZVS_FUNCTION_OF(EventStock, ChemicalPure) { kit::GiveCard(*this, "NeutralPure"); }
ZVS_FUNCTION_OF(EventStock, ChemicalParasite) { kit::GiveCard(*this, "Parasite"); }
ZVS_FUNCTION_OF(EventStock, ChemicalPoison) { third::GivePoisonCard(*this, 15); }
ZVS_FUNCTION_OF(EventStock, ChemicalWeapon) {
    Call(script<"CreateGear">, kit::EntryOf(*this, v<"Gears">, "WeaponAttackUp"), machine_events_cpp::kWeaponRarity).Call(v<"Equip">);
}

// Pages 3 to 12 are the results by the picks' total; 11 is built but no total reaches it.
ZVS_FUNCTION_OF(EventStock, BuildChemicalStation) {
    using namespace third;
    const Value pages = third::Pages(*this, "ChemicalStation", 16, machine_events_cpp::kChemicalStationId);
    Links(*this, pages, 0, {{"ChemicalStation0_A1", 1}, {"ChemicalStation0_A2", 2}});
    Links(*this, pages, 1, {{"ChemicalStation1_A1", kStay}, {"ChemicalStation1_A2", kStay}, {"ChemicalStation1_A3", kStay}});
    const Value mixing = pages[1];
    mixing[v<"step">] = 0;
    mixing[v<"summ">] = 0;
    Click(pages, 1, 0, Method(m::ChemicalStationPage::PickOne, mixing.Object()));
    Click(pages, 1, 1, Method(m::ChemicalStationPage::PickTwo, mixing.Object()));
    Click(pages, 1, 2, Method(m::ChemicalStationPage::PickFour, mixing.Object()));
    Links(*this, pages, 2, {{"KeepRunning", kEnd}}, Method(m::EventStock::ChemicalBrew));
    const std::pair<int32_t, Value> results[] = {
        {3, Method(m::EventStock::ChemicalDynamite)}, {4, Method(m::EventStock::ChemicalPepsi)},
        {5, Method(m::EventStock::ChemicalBerserk)},  {6, Method(m::EventStock::ChemicalCurses)},
        {7, Method(m::EventStock::ChemicalSteroids)}, {8, Method(m::EventStock::ChemicalPure)},
        {10, Method(m::EventStock::ChemicalParasite)}, {11, Method(m::EventStock::ChemicalParasite)},
        {12, Method(m::EventStock::ChemicalPoison)}};
    for (const auto& [page, start] : results) Links(*this, pages, page, {{"KeepRunning", kEnd}}, start);
    Links(*this, pages, 9, {{"ChemicalStation9_A1", kEnd}, {"ChemicalStation9_A2", kEnd}});
    Click(pages, 9, 0, Method(m::EventStock::ChemicalWeapon));
    self[v<"ChemicalStation">] = pages;
}

}  // namespace event
