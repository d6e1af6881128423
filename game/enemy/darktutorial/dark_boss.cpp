// The dark tutorial's boss: a plain hitter that lends the dialogue its body, whose evil cards (set
// going by the dialogue's script) make every card of the hand its own until the player plays one,
// and whose death opens a closing talk that depends on the chosen hero.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace dark_boss_cpp {
constexpr int32_t kBossIcon = 12;
// The hero class whose closing talk is the long one.
constexpr int32_t kLongTalkHero = 3;
constexpr int32_t kShortTalkStage = 3;
constexpr const char* kLongTalk[] = {"MDarkZevivu1", "MDarkZevivu2", "MDarkZevivu3", "MDarkZevivu4", "MDarkZevivu5",
                                     "MDarkZevivu7", "Megachad1",    "MDarkZevivu8", "MDarkZevivu9", "Megachad2",
                                     "MDarkZevivu10", "MDarkZevivu11", "MDarkZevivu12"};
constexpr int32_t kLongTalkFrames[] = {0, 0, 0, 2, 4, 4, 5, 4, 4, 5, 2, 2, 1};
constexpr const char* kShortTalk[] = {"DarkZevivu12", "DarkZevivu13", "DarkZevivu14"};
}  // namespace dark_boss_cpp

namespace dark_boss {
// Every card now in the hand cast by the fighter.
inline void HandTo(const Value& fighter) {
    const Value cards = oHand[v<"Cards">];
    for (int32_t i = 0; Value(i) < cards.Call(v<"Length">); ++i) cards.Call(v<"Find">, i)[v<"Hero">] = fighter;
}
template <class F, size_t N>
void Say(F& f, const char* const (&keys)[N], const int32_t* frames) {
    Value texts = f.Call(fn<"array_create">, 0);
    Value index = f.Call(fn<"array_create">, 0);
    for (size_t i = 0; i < N; ++i) {
        texts.Push(f.Call(script<"GetText">, text<"Dialogue">, keys[i]));
        index.Push(frames ? frames[i] : 0);
    }
    oDialogue.Call(v<"ShowDialogue">, texts, index);
}
}  // namespace dark_boss

// --- ZadedOdavid() ---

ZVS_FUNCTION_OF(ZadedOdavidDarkSkill, Activate) { self.Call(v<"SubDie">); }
// The closing talk; the buff itself stays.
ZVS_FUNCTION_OF(ZadedOdavidDarkSkill, Die) {
    using namespace dark_boss_cpp;
    if (!Call(fn<"instance_exists">, oDialogue).AsBool()) return;
    if (Value(Meta[v<"HeroChosen">]) == Value(kLongTalkHero)) {
        dark_boss::Say(*this, kLongTalk, kLongTalkFrames);
        return;
    }
    oDialogue[v<"stage">] = kShortTalkStage;
    dark_boss::Say(*this, kShortTalk, nullptr);
}

ZVS_FUNCTION_OF(ZadedOdavidEvilCards, Activate) {
    self.Call(v<"SubCardPlay">);
    dark_boss::HandTo(self[v<"Owner">]);
}
ZVS_FUNCTION_OF(ZadedOdavidEvilCards, CardPlay) { self.Call(v<"End">); }
// The played card has left the hand and stays the boss's; the rest go back to the hero.
ZVS_FUNCTION_OF(ZadedOdavidEvilCards, PreClear) { dark_boss::HandTo(Fight[v<"Hero">]); }

ZVS_CONSTRUCTOR(ZadedOdavid) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "Zevivu";
    self[v<"Draw">][v<"Sprite">] = 49;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, 150, 2, 7);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 2);
}
ZVS_METHOD(ZadedOdavid, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, dark_boss_cpp::kBossIcon,
                                     Call(script<"GetTextAbility">, "Noone") + Value(" ^-^")));
}
// The evil cards wait for the dialogue's script to set them going.
ZVS_METHOD(ZadedOdavid, FightStart) {
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::ZadedOdavidDarkSkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::ZadedOdavidDarkSkill::Die, skill.Object());
    self[v<"Skill">] = skill;
    const Value evil = kit::NewSkill(*this);
    evil[v<"Activate">] = Method(m::ZadedOdavidEvilCards::Activate, evil.Object());
    evil[v<"CardPlay">] = Method(m::ZadedOdavidEvilCards::CardPlay, evil.Object());
    evil[v<"PreClear">] = Method(m::ZadedOdavidEvilCards::PreClear, evil.Object());
    self[v<"SkillEvilCards">] = evil;
    skill.Call(v<"Init">, self);
    if (Call(fn<"instance_exists">, oDialogue).AsBool()) oDialogue[v<"Boss">] = self;
}

}  // namespace enemy
