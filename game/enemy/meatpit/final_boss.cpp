// The meat pit's final boss and its illusions. The boss runs a scripted fight: every 480 steps of
// fighting one of three events (curses dealt, decoys summoned around it, cards taken from the hand
// and played for it), and reactions that punish the player's habits (many cards played or drawn,
// stacked debuffs, the keyboard, bullet time, piled-up defences, many allies), each with its line.
// An illusion wears the boss's look and dies the moment the hero aims at it.
#include "game/enemy/meatpit/boss_frame.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace final_boss_cpp {
constexpr int32_t kAbilityIcon = 12;
constexpr int32_t kAttackSound = 28;
constexpr int32_t kEventSteps = 480;
constexpr int32_t kDebuffCooldown = 600;
constexpr int32_t kDebuffStackMax = 50;
constexpr int32_t kDefendCooldown = 1200;
constexpr double kArmorMax = 100000;
constexpr int32_t kDodgeMax = 100;
constexpr int32_t kBlockMax = 30;
constexpr int32_t kParryMax = 50;
constexpr int32_t kSummonCooldown = 1200;
constexpr int32_t kSummonMax = 20;
constexpr int32_t kCardMax = 10;
constexpr int32_t kHiddenSteps = 180;
constexpr int32_t kDrawCooldown = 300;
constexpr int32_t kDrawsTooMany = 3;
constexpr int32_t kBelowScreen = 100;
constexpr int32_t kShake = 10;
constexpr double kGlitch = 0.1;
constexpr int32_t kCurses = 6;
constexpr int32_t kThefts = 3;
constexpr int32_t kLiftStolen = 64;
constexpr int32_t kAnyKey = 1;
}  // namespace final_boss_cpp

namespace final_boss {
// One line (or a few) of the "Dialogue" sheet with their portrait frames.
template <class F>
void Say(F& f, std::initializer_list<const char*> keys, std::initializer_list<int32_t> frames) {
    boss_frame::Say(f, keys, frames);
}
template <class F>
void ResetEvent(F& f) {
    f.self[v<"timer_to_event">] = f.self[v<"timer_to_event_goal">];
}
}  // namespace final_boss

// --- the stolen card: lifted out of the hand, played for the boss a second later ---

ZVS_FUNCTION_OF(ZevivuStolenCard, Activate) {
    self[v<"Card">] = noone;
    const Value cards = oHand[v<"Cards">];
    if (cards.Call(v<"Length">) > 0) {
        self[v<"Card">] = cards.Call(v<"FindRandom">);
        const Value card = self[v<"Card">];
        oHand.Call(v<"RemoveCard">, card);
        card[v<"Hero">] = self[v<"Owner">];
        self[v<"card_x">] = card[v<"X">];
        self[v<"card_y">] = card[v<"Y">] - final_boss_cpp::kLiftStolen;
    }
    if (self[v<"Card">] == noone) return;
    self.Call(v<"SubTime">, 1);
    self.Call(v<"SubUpdate">);
    oDrawForeground[v<"ListDrawGui">].Call(v<"Add">, Value(self));
}
ZVS_FUNCTION_OF(ZevivuStolenCard, Update) {
    if (self[v<"Card">] != noone) Value(self[v<"Card">]).Call(v<"Update">, self[v<"card_x">], self[v<"card_y">], 0, 1);
}
ZVS_FUNCTION_OF(ZevivuStolenCard, Draw) {
    if (self[v<"Card">] != noone) Value(self[v<"Card">]).Call(v<"DrawGui">);
}
// The card's own steps only: no card event hears it, nothing exhausts it or gives it back.
ZVS_FUNCTION_OF(ZevivuStolenCard, TimeEnd) {
    const Value card = self[v<"Card">];
    card.Call(v<"PrePlay">);
    card.Call(v<"Play">);
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(ZevivuStolenCard, PreClear) { oDrawForeground[v<"ListDrawGui">].Call(v<"Remove">, Value(self)); }

// --- the boss's skill ---

ZVS_FUNCTION_OF(ZadedOdavidScriptSkill, Activate) {
    using namespace final_boss_cpp;
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubPrePreCardPlay">);
    self.Call(v<"SubDrawCard">, Fight[v<"Hero">]);
    self.Call(v<"SubPostAttack">);
    self[v<"timer_to_event_goal">] = kEventSteps;
    self[v<"timer_to_event">] = self[v<"timer_to_event_goal">];
    self[v<"time_debuff_stack">] = 0;
    self[v<"debuff_stack_max">] = kDebuffStackMax;
    self[v<"time_defend">] = 0;
    self[v<"armor_max">] = kArmorMax;
    self[v<"dodge_max">] = kDodgeMax;
    self[v<"block_max">] = kBlockMax;
    self[v<"parry_max">] = kParryMax;
    self[v<"time_summon">] = 0;
    self[v<"summon_max">] = kSummonMax;
    self[v<"card_count">] = 0;
    self[v<"card_max">] = kCardMax;
    self[v<"hidden_duration">] = 0;
    self[v<"card_hidden">] = false;
    self[v<"slow_dialogue">] = false;
    self[v<"draw_card_time">] = 0;
    self[v<"draw_card_num">] = 0;
    oDialogue[v<"Type">] = "FinalBoss";
}
ZVS_FUNCTION_OF(ZadedOdavidScriptSkill, PostAttack) {
    Screen.Call(v<"ScreenShake">, final_boss_cpp::kShake);
    oLightSystem.Call(v<"SetGlitch">, final_boss_cpp::kGlitch);
}
// Many recent plays: the hand is hidden for a while (the count itself stays).
ZVS_FUNCTION_OF(ZadedOdavidScriptSkill, PrePreCardPlay) {
    if (self[v<"card_count">] > self[v<"card_max">]) {
        self[v<"card_hidden">] = true;
        self[v<"hidden_duration">] = final_boss_cpp::kHiddenSteps;
        final_boss::ResetEvent(*this);
        final_boss::Say(*this, {"ZevivuFinalBoss_Card"}, {1});
        return;
    }
    self[v<"card_count">] += 1;
}
// The third card drawn that is no curse: half the hand, cut down, is thrown away.
ZVS_FUNCTION_OF(ZadedOdavidScriptSkill, DrawCard) {
    using namespace final_boss_cpp;
    const Value card = Arg(0);
    if (self[v<"draw_card_time">] != 0 || Value(card[v<"Curse">]).AsBool()) return;
    self[v<"draw_card_num">] += 1;
    if (self[v<"draw_card_num">] < kDrawsTooMany) return;
    final_boss::Say(*this, {"ZevivuFinalBoss_TooManyCards"}, {1});
    const Value cards = oHand.Call(v<"GetCards">);
    const int32_t n = Call(fn<"floor">, cards.Call(v<"Length">) / 2).AsInt32();
    for (int32_t i = 0; i < n; ++i) cards.Call(v<"FindRandom">).Call(v<"Discard">);
    self[v<"draw_card_time">] = kDrawCooldown;
    self[v<"draw_card_num">] = 0;
    final_boss::ResetEvent(*this);
}

// The reactions in their order, the event when its time has come, then the countdowns.
ZVS_FUNCTION_OF(ZadedOdavidScriptSkill, Update) {
    using namespace final_boss_cpp;
    const Value c = Global()[v<"TimeCoefficient">];
    const Value boss = self[v<"Owner">];
    const Value hero = Fight[v<"Hero">];
    // Stacked debuffs: the first at the limit is cut to one stack.
    for (Value buff : Value(boss[v<"Buffs">][v<"ListActive">]).Call(v<"GetArray">).Elements()) {
        if (buff[v<"Type">] != kit::kDebuff || !(buff[v<"Stack">] >= self[v<"debuff_stack_max">]) ||
            self[v<"time_debuff_stack">] != 0)
            continue;
        self[v<"time_debuff_stack">] = kDebuffCooldown;
        final_boss::ResetEvent(*this);
        buff[v<"Stack">] = 1;
        final_boss::Say(*this, {"ZevivuFinalBoss_Debuff"}, {1});
    }
    // The number keys: off for good at the first key let go.
    const Value selector = oHand[v<"Selector">];
    if (Value(selector[v<"key_board">]).AsBool() && Call(fn<"keyboard_check_released">, kAnyKey).AsBool()) {
        selector[v<"key_board">] = false;
        final_boss::Say(*this, {"ZevivuFinalBoss_Keyboard"}, {1});
        final_boss::ResetEvent(*this);
    }
    // Bullet time: always switched off, spoken of once.
    if (Value(oTime[v<"Slowdown">]).AsBool()) {
        oTime[v<"Slowdown">] = false;
        if (!Value(self[v<"slow_dialogue">]).AsBool()) {
            self[v<"slow_dialogue">] = true;
            final_boss::ResetEvent(*this);
            final_boss::Say(*this, {"ZevivuFinalBoss_BulletTime"}, {1});
        }
    }
    if (Value(self[v<"card_hidden">]).AsBool()) {
        const Value below = Screen[v<"YBottom">] + kBelowScreen;
        for (Value card : oHand.Call(v<"GetCards">).Call(v<"GetArray">).Elements()) card[v<"Y">] = below;
    }
    if (self[v<"hidden_duration">] == 0) self[v<"card_hidden">] = false;
    // Piled-up defences, all four looked at in one step; one line for them all.
    if (self[v<"time_defend">] == 0) {
        const Value dodge = hero[v<"Buffs">].Call(v<"FindByName">, "Dodge");
        const Value parry = hero[v<"Buffs">].Call(v<"FindByName">, "Parry");
        const Value stat = hero[v<"Stat">];
        if (stat[v<"Armor">].Call(v<"Get">) > self[v<"armor_max">]) {
            self[v<"time_defend">] = kDefendCooldown;
            stat[v<"Armor">].Call(v<"Set">, 0);
        }
        if (dodge != noone && dodge[v<"Time">] > self[v<"dodge_max">]) {
            self[v<"time_defend">] = kDefendCooldown;
            dodge.Call(v<"End">);
        }
        if (stat[v<"Block">].Call(v<"Get">) > self[v<"block_max">]) {
            self[v<"time_defend">] = kDefendCooldown;
            stat[v<"Block">].Call(v<"Set">, 0);
        }
        if (parry != noone && parry[v<"Stack">] > self[v<"parry_max">]) {
            self[v<"time_defend">] = kDefendCooldown;
            parry.Call(v<"End">);
        }
        if (self[v<"time_defend">] == kDefendCooldown) {
            final_boss::ResetEvent(*this);
            final_boss::Say(*this, {"ZevivuFinalBoss_Defend1", "ZevivuFinalBoss_Defend2"}, {0, 1});
        }
    }
    // Too many allies: all but the hero die.
    if (self[v<"time_summon">] == 0 && Fight[v<"Buddies">].Call(v<"Length">) > self[v<"summon_max">]) {
        for (Value buddy : Fight[v<"Buddies">].Call(v<"GetArray">).Elements())
            if (buddy != hero) buddy.Call(v<"Died">);
        self[v<"time_summon">] = kSummonCooldown;
        final_boss::ResetEvent(*this);
        final_boss::Say(*this, {"ZevivuFinalBoss_Summon"}, {1});
    }
    if (self[v<"timer_to_event">] == 0) self.Call(v<"ProcEvent">);
    for (const char* name : {"time_debuff_stack", "time_defend", "time_summon", "hidden_duration"})
        Call(fn<"variable_struct_set">, Value(self), name, Call(fn<"max">, 0, Call(fn<"variable_struct_get">, Value(self), name) - c));
    self[v<"card_count">] = Call(fn<"max">, 0, self[v<"card_count">] - c / 60);
    if (Value(Fight[v<"State">][v<"Current">]) == Value(Fight[v<"State">][v<"Fighting">]))
        self[v<"timer_to_event">] = Call(fn<"max">, 0, self[v<"timer_to_event">] - c);
}

// One of the three events, drawn evenly; the event timer starts again whichever it is.
ZVS_FUNCTION_OF(ZadedOdavidScriptSkill, ProcEvent) {
    using namespace final_boss_cpp;
    const Value boss = self[v<"Owner">];
    const int32_t e = Call(fn<"irandom">, 2).AsInt32();
    if (e == 0) {
        for (int32_t i = 0; i < kCurses; ++i) Fight[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"PlayCurse">);
        final_boss::Say(*this, {"ZevivuFinalBoss_Adds_Curse"}, {1});
    } else if (e == 1) {
        // The decoys, then the real one shuffled in among them.
        const Value hp = boss[v<"Stat">][v<"Hp">].Call(v<"Get">);
        const int32_t n = Call(fn<"irandom_range">, 3, 10).AsInt32();
        for (int32_t i = 0; i < n; ++i)
            boss[v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"ZadedOdavidIllusion">, Struct({{v<"hp">, hp}})));
        boss.Call(v<"GetBuddies">).Call(v<"Shuffle">);
        Call(script<"UpdateFighterPosition">);
        Call(script<"ChangeTargets">, boss);
        final_boss::Say(*this, {"ZevivuFinalBoss_Summons1", "ZevivuFinalBoss_Summons2"}, {1, 0});
    } else {
        for (int32_t i = 0; i < kThefts; ++i) {
            if (oHand[v<"Cards">].Call(v<"Length">) == 0) continue;
            const Value stolen = New(script<"Buff">);
            stolen[v<"Activate">] = Method(m::ZevivuStolenCard::Activate, stolen.Object());
            stolen[v<"Update">] = Method(m::ZevivuStolenCard::Update, stolen.Object());
            stolen[v<"Draw">] = Method(m::ZevivuStolenCard::Draw, stolen.Object());
            stolen[v<"TimeEnd">] = Method(m::ZevivuStolenCard::TimeEnd, stolen.Object());
            stolen[v<"PreClear">] = Method(m::ZevivuStolenCard::PreClear, stolen.Object());
            stolen.Call(v<"Init">, boss);
        }
        final_boss::Say(*this, {"ZevivuFinalBoss_PlaysRandomCards"}, {1});
    }
    final_boss::ResetEvent(*this);
}

// --- ZadedOdavidScript() ---

ZVS_CONSTRUCTOR(ZadedOdavidScript) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "ZevivuScript";
    self[v<"Draw">][v<"Sprite">] = Call(fn<"asset_get_index">, "sZadedOdavidScript");
    self[v<"SoundAttack">] = final_boss_cpp::kAttackSound;
    kit::Stats(self, 100000, 5, 1000);
}
ZVS_METHOD(ZadedOdavidScript, GetDrawSpells) {
    using namespace final_boss_cpp;
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, kAbilityIcon, Call(script<"GetTextAbility">, "ZevivuScript_One")),
                     kit::Row(*this, kit::kAbilityIcons, kAbilityIcon, Call(script<"GetTextAbility">, "ZevivuScript_Two")));
}
// The intro only until the meat pit is completed; the skill every fight.
ZVS_METHOD(ZadedOdavidScript, PreFightStart) {
    boss_frame::SayUntilCompleted(*this, {"Zevivu_MP_Boss6_1", "Zevivu_MP_Boss6_2", "Zevivu_MP_Boss6_3"});
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::ZadedOdavidScriptSkill::Activate, skill.Object());
    skill[v<"PrePreCardPlay">] = Method(m::ZadedOdavidScriptSkill::PrePreCardPlay, skill.Object());
    skill[v<"PostAttack">] = Method(m::ZadedOdavidScriptSkill::PostAttack, skill.Object());
    skill[v<"DrawCard">] = Method(m::ZadedOdavidScriptSkill::DrawCard, skill.Object());
    skill[v<"ProcEvent">] = Method(m::ZadedOdavidScriptSkill::ProcEvent, skill.Object());
    skill[v<"Update">] = Method(m::ZadedOdavidScriptSkill::Update, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- ZadedOdavidIllusion({hp}) ---

ZVS_FUNCTION_OF(ZadedOdavidIllusionSkill, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(ZadedOdavidIllusionSkill, Update) {
    const Value illusion = self[v<"Owner">];
    if (Value(Fight[v<"Hero">][v<"Target">]) == illusion) illusion.Call(v<"Died">);
}

ZVS_CONSTRUCTOR(ZadedOdavidIllusion) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "ZevivuScript";
    self[v<"Draw">][v<"Sprite">] = Call(fn<"asset_get_index">, "sZadedOdavidScript");
    self[v<"SoundAttack">] = final_boss_cpp::kAttackSound;
    kit::Stats(self, params[v<"hp">], 5, 1000);
}
ZVS_METHOD(ZadedOdavidIllusion, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kDebuff);
    skill[v<"Activate">] = Method(m::ZadedOdavidIllusionSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::ZadedOdavidIllusionSkill::Update, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
