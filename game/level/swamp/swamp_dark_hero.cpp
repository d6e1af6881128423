// The dark hero's fight: when it begins, the dark hero puts on every artifact of its class and
// gathers every card of its class (a few that make no sense for an enemy aside), then answers
// each card the player plays with the card it shows beside it, drawing the next at random. A dark
// negative hero that dies completes the negative hero's quest.
#include "game/level/encounter_pools.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;

namespace swamp_dark_hero_cpp {
constexpr int32_t kNegativeClass = 10;
// The shown card sits this far right of the dark hero.
constexpr int32_t kCardOffset = 64;
}  // namespace swamp_dark_hero_cpp

namespace swamp_dark_hero {
// After its death the dark hero shows no card and owes no answers.
inline bool Gone(const Value& hero) { return Value(hero[v<"IsDead">]).AsBool(); }
}  // namespace swamp_dark_hero

// The artifact selector: every artifact of the dark hero's class, whatever its unlock, but four
// whose effect needs a player.
ZVS_FUNCTION_OF(SwampDarkHero, TakeArtifact) {
    using encounter_pools::Array;
    const Value entry = Arg(0);
    if (!Call(script<"check_val">, entry[v<"Class">], self[v<"MetaHero">]).AsBool()) return;
    const Value artifacts = Meta[v<"Artifacts">];
    const Value excluded = Array(*this, {artifacts[v<"DrawWhenHpChange">], artifacts[v<"GiveSteroids">], artifacts[v<"TauntHero">],
                                         artifacts[v<"BlockForDebuff">]});
    if (Call(script<"check_val">, excluded, entry).AsBool()) return;
    const Value artifact = Call(script<"CreateArtifact">, entry);
    artifact[v<"Hero">] = self;
    artifact.Call(v<"Equip">);
}

// The card selector: every card entry of the class, but four that make no sense for an enemy.
ZVS_FUNCTION_OF(SwampDarkHero, TakeCard) {
    using encounter_pools::Array;
    const Value entry = Arg(0);
    if (!Call(script<"check_val">, entry[v<"Class">], self[v<"MetaHero">]).AsBool()) return;
    const Value cards = Meta[v<"Cards">];
    const Value excluded = Array(*this, {cards[v<"EatEnemy">], cards[v<"EnemyIsBro">], cards[v<"FlipHpApplyRot">], cards[v<"CloneDebuffs">]});
    if (Call(script<"check_val">, excluded, entry).AsBool()) return;
    self[v<"CardsList">].Call(v<"Add">, entry);
}

// --- the skill buff: the shown card (NextCard) and the plays owed to the player (PlayCard) ---

ZVS_FUNCTION_OF(SwampDarkHeroSkill, Activate) {
    self.Call(v<"SubUpdate">);
    oDrawForeground[v<"ListDrawGui">].Call(v<"Add">, Value(self));
    self.Call(v<"SubPreCardPlay">);
    self[v<"NextCard">] = noone;
    self.Call(v<"AddCard">);
    self[v<"PlayCard">] = 0;
}
ZVS_FUNCTION_OF(SwampDarkHeroSkill, PreCardPlay) {
    if (!swamp_dark_hero::Gone(self[v<"Owner">])) self[v<"PlayCard">] += 1;
}
// A card of the class drawn afresh (the one just played may come again), acting for the owner.
ZVS_FUNCTION_OF(SwampDarkHeroSkill, AddCard) {
    const Value entry = Value(self[v<"Creator">][v<"CardsList">]).Call(v<"FindRandom">);
    if (entry == noone) {
        self[v<"NextCard">] = noone;
        return;
    }
    const Value card = Call(script<"CreateCard">, entry, Value());
    self[v<"NextCard">] = card;
    card[v<"Hero">] = self[v<"Owner">];
}
// The shown card eases toward its place beside the owner; one owed play is answered per update.
ZVS_FUNCTION_OF(SwampDarkHeroSkill, Update) {
    const Value owner = self[v<"Owner">];
    if (swamp_dark_hero::Gone(owner)) return;
    if (self[v<"NextCard">] != noone) {
        const Value draw = owner[v<"Draw">];
        Value(self[v<"NextCard">]).Call(v<"Update">, Value(draw[v<"X">]) + swamp_dark_hero_cpp::kCardOffset, draw[v<"Y">], 0, 1);
    }
    if (!(Value(self[v<"PlayCard">]) > 0)) return;
    const Value card = self[v<"NextCard">];
    if (card != noone) {
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
    }
    self.Call(v<"AddCard">);
    self[v<"PlayCard">] -= 1;
}
ZVS_FUNCTION_OF(SwampDarkHeroSkill, Draw) {
    if (swamp_dark_hero::Gone(self[v<"Owner">]) || self[v<"NextCard">] == noone) return;
    Value(self[v<"NextCard">]).Call(v<"DrawGui">);
}

// --- the quest buff of a dark negative hero ---

ZVS_FUNCTION_OF(SwampDarkHeroQuest, Activate) { self.Call(v<"SubDie">); }
ZVS_FUNCTION_OF(SwampDarkHeroQuest, Die) { Value(Meta[v<"Quests">][v<"NegativeGuy">]).Call(v<"Set">, 1); }

// PreFightStart(): the dark hero's set-up as its fight begins (self is the dark hero).
ZVS_FUNCTION_OF(SwampDarkHero, PreFightStart) {
    Value(Meta[v<"Artifacts">][v<"All">]).Call(v<"Foreach">, Method(m::SwampDarkHero::TakeArtifact));
    self[v<"CardsList">] = New(script<"List">);
    Value(Meta[v<"Cards">][v<"All">]).Call(v<"Foreach">, Method(m::SwampDarkHero::TakeCard));

    const Value skill = New(script<"Buff">);
    skill[v<"Type">] = Call(fn<"int64">, 1);
    skill[v<"Activate">] = Method(m::SwampDarkHeroSkill::Activate, skill.Object());
    skill[v<"PreCardPlay">] = Method(m::SwampDarkHeroSkill::PreCardPlay, skill.Object());
    skill[v<"AddCard">] = Method(m::SwampDarkHeroSkill::AddCard, skill.Object());
    skill[v<"Update">] = Method(m::SwampDarkHeroSkill::Update, skill.Object());
    skill[v<"Draw">] = Method(m::SwampDarkHeroSkill::Draw, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);

    if (Value(self[v<"Number">]) == swamp_dark_hero_cpp::kNegativeClass) {
        const Value quest = New(script<"Buff">);
        quest[v<"Activate">] = Method(m::SwampDarkHeroQuest::Activate, quest.Object());
        quest[v<"Die">] = Method(m::SwampDarkHeroQuest::Die, quest.Object());
        self[v<"SkillQuest">] = quest;
        quest.Call(v<"Init">, self);
    }
}

}  // namespace level
