// What the events' pages and answers share: their pages and answers made, and the few things
// they do to the run, each as the events say it: the hero's draws and gifts of cards, his
// radiation, an artifact or a piece of gear made from its catalogue entry and put on, and a
// fight put in as the next stage of the current floor.
#pragma once

#include <initializer_list>

#include "game/objects.h"
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace event {
// The bottom line of the pages that move radiation: what it does (radiation_events.cpp).
ZVS_DECLARE_METHOD(EventStock, RadiationText);
}  // namespace event

namespace event::kit {

using spell::kit::Int64;
using spell::kit::kBenefit;
using spell::kit::kBuffIcons;

// Stage types of a floor's row.
inline constexpr int32_t kFight = 0;
inline constexpr int32_t kNeutral = 1;

inline zvs::Value Hero() { return zvs::Value(objects::Fight[zvs::v<"Hero">]); }
inline zvs::Value DrawSpell() { return zvs::Value(Hero()[zvs::v<"Spell">][zvs::v<"Draw">]); }
inline zvs::Value Pool() { return zvs::Value(zvs::Obj(GlobalStruct_Get())[zvs::v<"StaffControl">]); }
inline zvs::Value Level() { return zvs::Value(objects::LevelControl[zvs::v<"Level">]); }

// The pages of an event under its key (numbered by event_set_text).
inline zvs::Value Pages(zvs::ScriptFrame& f, const char* key, int32_t count) { return f.Call(zvs::script<"EventPages">, key, count); }

// An answer: its key and where it leads, and its click and availability functions when given.
inline zvs::Value Answer(zvs::ScriptFrame& f, const zvs::Value& key, const zvs::Value& go, const zvs::Value& click = zvs::Value(),
                         const zvs::Value& available = zvs::Value()) {
    return f.Call(zvs::script<"EventAnswer">, key, go, click, available);
}
// The closing answer most pages end with.
inline zvs::Value KeepRunning(zvs::ScriptFrame& f) { return Answer(f, "KeepRunning", "End"); }

// page.Init(answers[, start]).
inline void Init(zvs::ScriptFrame& f, const zvs::Value& page, std::initializer_list<zvs::Value> answers,
                 const zvs::Value& start = zvs::Value(zvs::noone)) {
    zvs::Value list = f.Call(zvs::fn<"array_create">, 0);
    for (const zvs::Value& answer : answers) list.Push(answer);
    page.Call(zvs::v<"Init">, list, start);
}

// A page whose only answer closes the event, entered through its start function.
inline void Outcome(zvs::ScriptFrame& f, const zvs::Value& page, const zvs::Value& start) { Init(f, page, {KeepRunning(f)}, start); }

// The page shows what radiation does on its bottom line.
inline void ShowsRadiation(zvs::ScriptFrame& f, const zvs::Value& page) { page[zvs::v<"TextStats">] = f.Method(m::EventStock::RadiationText); }

// The hero's radiation moved by amount (a shield takes a positive dose; never below 0).
inline void Radiation(double amount) {
    const zvs::Value hero = Hero();
    zvs::Value(hero[zvs::v<"Spell">][zvs::v<"Radiation">]).Call(zvs::v<"Play">, hero, amount);
}

// The hero draws from the whole pool, times over.
inline void Draw(int32_t times) {
    for (int32_t i = 0; i < times; ++i) DrawSpell().Call(zvs::v<"Play">);
}
// The hero draws from one of the pool's lists.
inline void DrawFrom(const zvs::VarName& list, int32_t times) {
    for (int32_t i = 0; i < times; ++i) DrawSpell().Call(zvs::v<"Play">, zvs::Value(Pool()[list]));
}
// The hero draws among the pool's cards of a tag.
inline void DrawTag(int64_t tag, int32_t times) {
    for (int32_t i = 0; i < times; ++i) DrawSpell().Call(zvs::v<"PlayTag">, Int64(tag));
}

// A catalogue's entry by its member name.
inline zvs::Value EntryOf(zvs::ScriptFrame& f, const zvs::VarName& catalogue, const char* member) {
    return f.Call(zvs::fn<"variable_struct_get">, objects::Meta[catalogue], member);
}

// A new card of the card catalogue's entry into the hand, as a drawn card.
inline void GiveCard(zvs::ScriptFrame& f, const char* member) {
    DrawSpell().Call(zvs::v<"PlayCard">, f.Call(zvs::script<"CreateCard">, EntryOf(f, zvs::v<"Cards">, member), zvs::Value()));
}
// A copy of a card (fresh from its entry) into the hand.
inline void GiveCopy(zvs::ScriptFrame& f, const zvs::Value& card) {
    DrawSpell().Call(zvs::v<"PlayCard">, f.Call(zvs::script<"CreateCard">, zvs::Value(card[zvs::v<"MetaCard">]), zvs::Value()));
}

// The artifact of the artifact catalogue's entry, made and put on.
inline void EquipArtifact(zvs::ScriptFrame& f, const char* member) {
    f.Call(zvs::script<"CreateArtifact">, EntryOf(f, zvs::v<"Artifacts">, member)).Call(zvs::v<"Equip">);
}
// The gear of the gear catalogue's entry, at one of its rarities, put on in place of its slot's.
inline void EquipGear(zvs::ScriptFrame& f, const char* member) {
    f.Call(zvs::script<"CreateGear">, EntryOf(f, zvs::v<"Gears">, member), zvs::Value()).Call(zvs::v<"Equip">);
}

// One enemy of the constructor (an enemy stock's global) made from its parameter struct, in a
// list of its own.
inline zvs::Value Foe(zvs::ScriptFrame& f, const zvs::VarName& constructor, double hp, double attackTime, double attack) {
    const zvs::Value enemies = f.New(zvs::script<"List">);
    const zvs::Value params = f.Struct({{zvs::v<"hp">, hp}, {zvs::v<"at_time">, attackTime}, {zvs::v<"attack">, attack}});
    enemies.Call(zvs::v<"Add">, f.NewFrom(zvs::Value(f.Global()[constructor]), params));
    return enemies;
}

// A stage put into the current floor after the current one, at offset 1 or 2: its type in the
// floor's row and its record in the floor's list at the same index, so the two stay in step.
inline void InsertStage(zvs::ScriptFrame& f, int32_t offset, int32_t type, const zvs::Value& content) {
    const zvs::Value level = Level();
    const int32_t at = zvs::Value(level[zvs::v<"Stage">]).AsInt32() + offset;
    const int32_t floor = zvs::Value(level[zvs::v<"Floor">]).AsInt32();
    zvs::Value layout = level[zvs::v<"StageTypes">];
    zvs::Value row = layout[floor];
    f.Call(zvs::fn<"array_insert">, row, at, type);
    layout[floor] = row;
    level[zvs::v<"StageTypes">] = layout;
    const zvs::Value record = f.Struct({});
    if (type == kNeutral) record[zvs::v<"Neutral">] = content;
    else record[zvs::v<"Enemies">] = content;
    record[zvs::v<"Type">] = Int64(type);
    zvs::Value(level[zvs::v<"Events">]).Call(zvs::v<"Insert">, at, record);
}
// A fight against the enemies as the very next stage.
inline void FightNext(zvs::ScriptFrame& f, const zvs::Value& enemies) { InsertStage(f, 1, kFight, enemies); }

}  // namespace event::kit
