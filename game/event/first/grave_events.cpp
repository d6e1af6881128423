// The graveyard's events: RussianRoulette (even odds of a hit with a spare life or an artifact,
// or two cards), Gravedigger (a stun and three defend cards, or a shovel and a fight against a
// big monkey), Mausoleum (an artifact or gold), WhatToDoWithEnemies (one neutral card of three)
// and GravediggerSearch (gold, three cards or a shovel, straight from the answer).
#include "game/event/first/event_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace grave_events_cpp {
// Each id is the event's slot in the table's pool, so it must differ from the id of every other
// event; a repeated one would silently replace the event registered before it. These five lie
// within the 64 slots the pool starts with.
constexpr int32_t kRussianRouletteId = 9;
constexpr int32_t kGravediggerId = 10;
constexpr int32_t kMausoleumId = 11;
constexpr int32_t kWhatToDoWithEnemiesId = 12;
constexpr int32_t kGravediggerSearchId = 13;
constexpr double kRouletteOdds = 0.5;
constexpr double kRouletteHit = 20;
constexpr int32_t kRebirthIcon = 12;
constexpr double kStun = 5;
constexpr double kMausoleumGold = 50;
constexpr double kSearchGold = 40;
}  // namespace grave_events_cpp

// --- RussianRoulette ---

ZVS_FUNCTION_OF(EventStock, RouletteDraw) {
    // The pages are read from the table when the answer is chosen, not when it is built. A
    // successful check leads to page 1, the shot, and a failed one to page 2, the blank, so the
    // odds constant is the chance of being hit.
    const Value pages = self[v<"RussianRoulette">];
    return Value(pages[Call(script<"check_chance">, grave_events_cpp::kRouletteOdds).AsBool() ? 1 : 2]);
}

// The spare life: the fight controller revives a fallen hero holding it, at his maximum hit
// points as they are then.
ZVS_FUNCTION_OF(EventRebirth, Activate) {
    // The name is given on activation, so the buff does not carry it before then. Unlike the timed
    // boons of GetBuff, this one subscribes only to drawing and keeps no count of fights, so
    // nothing here makes it run out.
    self[v<"Name">] = "Rebirth";
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(EventRebirth, GetHp) { return Value(self[v<"Owner">][v<"Stat">][v<"MaxHp">].Call(v<"Get">)); }
ZVS_FUNCTION_OF(EventRebirth, GetDrawVar) {
    // The spare life has no count to show, so the icon is passed kNoFigure where a timed boon
    // passes its remaining fights.
    return spell::kit::Icon(Call(fn<"array_create">, 0), grave_events_cpp::kRebirthIcon, spell::kit::kNoFigure);
}

// The spare life is held before the hit lands.
ZVS_FUNCTION_OF(EventStock, RouletteShot) {
    const Value buff = New(script<"Buff">);
    // The table remembers only the latest spare life; entering the page again would put a new buff
    // in this member.
    self[v<"RebirthBuff">] = buff;
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    // The three functions are bound to the buff, so self inside them is the buff and self.Owner
    // can be read there. Bound to the table, as the event's own functions are, they would look for
    // those members in the wrong struct. They are set before Init hands the buff to the hero.
    buff[v<"Activate">] = Method(m::EventRebirth::Activate, buff.Object());
    buff[v<"GetHp">] = Method(m::EventRebirth::GetHp, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::EventRebirth::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, kit::Hero());
    kit::Hero().Call(v<"GetDamage">, grave_events_cpp::kRouletteHit);
}
ZVS_FUNCTION_OF(EventStock, RouletteBlank) { kit::EquipArtifact(*this, "EventChanceToBlockDamage"); }
ZVS_FUNCTION_OF(EventStock, RouletteWalkAway) { kit::Draw(2); }

ZVS_FUNCTION_OF(EventStock, BuildRussianRoulette) {
    const Value pages = kit::Pages(*this, "RussianRoulette", 4);
    Value(pages[0]).Call(v<"SetId">, grave_events_cpp::kRussianRouletteId);
    // The word "Function" stands in for a page in the first answer, whose real destination comes
    // from GotoFunc below. Walking away needs no draw of odds and leads straight to page 3.
    kit::Init(*this, pages[0], {kit::Answer(*this, "RussianRoulette0_A1", "Function"), kit::Answer(*this, "RussianRoulette0_A2", pages[3])});
    // Init keeps the answers array it was given, so this is the very record the page will use.
    // Index 0 is the answer that pulls the trigger; if the answers are reordered, this index has
    // to follow.
    const Value roulette = Value(Value(pages[0])[v<"Answers">])[0];
    roulette[v<"GotoFunc">] = Method(m::EventStock::RouletteDraw);
    // The positions of this page and the next are fixed by RouletteDraw, which returns page 1 or 2
    // by number.
    kit::Outcome(*this, pages[1], Method(m::EventStock::RouletteShot));
    kit::Outcome(*this, pages[2], Method(m::EventStock::RouletteBlank));
    kit::Outcome(*this, pages[3], Method(m::EventStock::RouletteWalkAway));
    self[v<"RussianRoulette">] = pages;
}

// --- Gravedigger ---

ZVS_FUNCTION_OF(EventStock, GravediggerHelp) {
    const Value hero = kit::Hero();
    // The hero is both the caster and the target of his own stun spell here.
    Value(hero[v<"Spell">][v<"Bash">]).Call(v<"Play">, hero, grave_events_cpp::kStun);
    kit::DrawFrom(v<"CardsDefend">, 3);
}
// The shovel replaces the weapon, and its owner's monkey is the very next stage.
ZVS_FUNCTION_OF(EventStock, GravediggerShovel) {
    kit::EquipGear(*this, "WeaponShowel");
    // The monkey has 30 hit points, an attack time of 4 and an attack of 4. The fight is inserted,
    // not swapped in: at stage 3 it becomes stage 4, and the stages that stood from 4 on move back
    // by one.
    kit::FightNext(*this, kit::Foe(*this, v<"EnemyBigMonkey">, 30, 4, 4));
}

ZVS_FUNCTION_OF(EventStock, BuildGravedigger) {
    const Value pages = kit::Pages(*this, "Gravedigger", 3);
    Value(pages[0]).Call(v<"SetId">, grave_events_cpp::kGravediggerId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "Gravedigger0_A1", pages[1]), kit::Answer(*this, "Gravedigger0_A2", pages[2])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::GravediggerHelp));
    kit::Outcome(*this, pages[2], Method(m::EventStock::GravediggerShovel));
    self[v<"Gravedigger">] = pages;
}

// --- Mausoleum ---

ZVS_FUNCTION_OF(EventStock, MausoleumArtifact) { kit::EquipArtifact(*this, "FirstPartAttackUp"); }
// The gold is paid as the page's start function, so it is added on entering the page and not on
// the closing answer.
ZVS_FUNCTION_OF(EventStock, MausoleumGold) { Global()[v<"Gold">] += grave_events_cpp::kMausoleumGold; }

ZVS_FUNCTION_OF(EventStock, BuildMausoleum) {
    const Value pages = kit::Pages(*this, "Mausoleum", 3);
    Value(pages[0]).Call(v<"SetId">, grave_events_cpp::kMausoleumId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "Mausoleum0_A1", pages[1]), kit::Answer(*this, "Mausoleum0_A2", pages[2])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::MausoleumArtifact));
    kit::Outcome(*this, pages[2], Method(m::EventStock::MausoleumGold));
    self[v<"Mausoleum">] = pages;
}

// --- WhatToDoWithEnemies ---

ZVS_FUNCTION_OF(EventStock, EnemiesKill) { kit::GiveCard(*this, "NeutralAttackTriple"); }
ZVS_FUNCTION_OF(EventStock, EnemiesCleanse) { kit::GiveCard(*this, "NeutralPure"); }
ZVS_FUNCTION_OF(EventStock, EnemiesTame) { kit::GiveCard(*this, "NeutralSummonBat"); }

ZVS_FUNCTION_OF(EventStock, BuildWhatToDoWithEnemies) {
    const Value pages = kit::Pages(*this, "WhatToDoWithEnemies", 4);
    Value(pages[0]).Call(v<"SetId">, grave_events_cpp::kWhatToDoWithEnemiesId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "WhatToDoWithEnemies0_A1", pages[1]), kit::Answer(*this, "WhatToDoWithEnemies0_A2", pages[2]),
               kit::Answer(*this, "WhatToDoWithEnemies0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::EnemiesKill));
    kit::Outcome(*this, pages[2], Method(m::EventStock::EnemiesCleanse));
    kit::Outcome(*this, pages[3], Method(m::EventStock::EnemiesTame));
    self[v<"WhatToDoWithEnemies">] = pages;
}

// --- GravediggerSearch ---

ZVS_FUNCTION_OF(EventStock, SearchGold) { Global()[v<"Gold">] += grave_events_cpp::kSearchGold; }
ZVS_FUNCTION_OF(EventStock, SearchCards) { kit::Draw(3); }
// This is the same gear entry as in Gravedigger, but without the fight. The string is a lookup key
// in the gear catalogue, so its spelling must stay as the catalogue has it.
ZVS_FUNCTION_OF(EventStock, SearchShovel) { kit::EquipGear(*this, "WeaponShowel"); }

ZVS_FUNCTION_OF(EventStock, BuildGravediggerSearch) {
    const Value pages = kit::Pages(*this, "GravediggerSearch", 1);
    Value(pages[0]).Call(v<"SetId">, grave_events_cpp::kGravediggerSearchId);
    // With a single page there is no outcome page to enter, so the rewards are click functions and
    // each answer goes straight to "End".
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "GravediggerSearch0_A1", "End", Method(m::EventStock::SearchGold)),
               kit::Answer(*this, "GravediggerSearch0_A2", "End", Method(m::EventStock::SearchCards)),
               kit::Answer(*this, "GravediggerSearch0_A3", "End", Method(m::EventStock::SearchShovel))});
    self[v<"GravediggerSearch">] = pages;
}

}  // namespace event
