// The levels' scripted scenes, told through oDialogue like the lessons: the guide's boss fight in
// the dark tutorial ("Dark"), the shotgun duel of words in the dark town ("Shotgun"), the lag
// potion's joke ("LagPotion") and the swamp's boss gauntlet ("Swamp"). The room's start picks
// Dark and Swamp from the level (ChooseScript); the shotgun enemy and the lag potion switch theirs
// on by writing Type. Each scene steps with the lessons and hangs on the dialogue's bubble and end
// hooks (SceneAdvance, SceneEnd).
#include "game/objects.h"
#include "game/screen/dialogue_script.h"
#include "runner/script/game_api/game_api.h"

namespace game_screen {

using namespace zvs;
using namespace objects;

namespace level_scenes {
using namespace dialogue_script;
constexpr int32_t kBossEncounter = 2;
constexpr int32_t kLongTalkHero = 3;  // the one hero whose dark tutorial does not close the game
constexpr int32_t kBossApproachSprite = 1003;
constexpr int32_t kFloodCards = 30;

// The level control's current encounter is a boss fight.
bool BossEncounter() {
    const Value event = LevelControl[v<"CurrentEvent">];
    return event.IsStruct() && Value(event[v<"Type">]) == Value(kBossEncounter);
}
}  // namespace level_scenes

// --- "Dark": the guide's boss fight in the dark tutorial ---

ZVS_FUNCTION_OF(oDialogue, Dark) {
    using namespace level_scenes;
    switch (Value(self[v<"stage">]).AsInt32()) {
        case -1:
            if (Meta[v<"PlayDark">].AsBool()) {
                self[v<"stage">] += 1;
            } else if (RunIn(v<"Fighting">)) {
                // The enemies wait off the view to the right until the guide has spoken.
                for (Value enemy : Value(Fight[v<"Enemies">]).Call(v<"GetArray">).Elements())
                    enemy[v<"Draw">][v<"XOffset">] = Screen[v<"XRight">];
                if (Waited(*this, 200)) {
                    Say(*this, {"DarkZevivu1", "DarkZevivu2", "DarkZevivu3", "DarkZevivu4", "DarkZevivu5"}, {0, 2, 3, 3, 3});
                    Meta[v<"PlayDark">] = true;
                }
            }
            break;
        case 0:
            if (BossEncounter() && RunIn(v<"Fighting">) && Value(oHand[v<"Selector">][v<"Selected">]) != noone)
                Say(*this, {"DarkZevivu6", "DarkZevivu7", "DarkZevivu8"}, {1, 1, 1});
            break;
        case 1:
            if (BossEncounter() && RunIn(v<"Fighting">) && self[v<"Boss">] != noone && Waited(*this, 120)) {
                const Value boss = self[v<"Boss">];
                Value(boss[v<"SkillEvilCards">]).Call(v<"Init">, boss);
                Say(*this, {"DarkZevivu9"}, {1});
            }
            break;
        case 2:
            if (BossEncounter() && RunIn(v<"Fighting">) && Waited(*this, 200))
                Say(*this, {"DarkZevivu10", "DarkZevivu11"}, {1, 1});
            break;
        default:
            break;
    }
}

// --- "Shotgun": the hero and the shotgun enemy, each bubble over its speaker ---

ZVS_FUNCTION_OF(oDialogue, Shotgun) {
    using namespace level_scenes;
    if (!FightIn(v<"Fighting">) || self[v<"stage">] != -1) return;
    Say(*this,
        {"GunGuy1", "GunGuy2", "ShotGunGuy1", "ShotGunGuy2", "GunGuy3", "ShotGunGuy3", "ShotGunGuy4", "GunGuy4", "ShotGunGuy5",
         "ShotGunGuy6", "GunGuy5", "GunGuy6", "GunGuy7", "GunGuy8", "ShotGunGuy7", "ShotGunGuy8", "ShotGunGuy9", "GunGuy9"},
        {6, 6, 7, 7, 6, 7, 7, 6, 7, 7, 6, 6, 6, 6, 7, 7, 7, 6});
}

// --- "LagPotion": a short talk, then the game "breaks" (SceneEnd) ---

ZVS_FUNCTION_OF(oDialogue, LagPotion) {
    using namespace level_scenes;
    if (FightIn(v<"Fighting">) && self[v<"stage">] == -1)
        Say(*this, {"ZevivuLagPotion1", "ZevivuLagPotion2", "ZevivuLagPotion3", "ZevivuLagPotion4"}, {1, 0, 1, 1});
}

// --- "Swamp": the introduction on the hero's flight in, then four talks before the last boss ---

ZVS_FUNCTION_OF(oDialogue, Swamp) {
    using namespace level_scenes;
    if (self[v<"stage">] == -1) {
        if (!Meta[v<"PlayedSwamp">].AsBool()) {
            const Value start = Fight[v<"draw_start">];
            if (start.IsStruct() && Value(start[v<"flying">]).AsBool()) {
                Say(*this, {"ZevivuSwampStart1", "ZevivuSwampStart2", "ZevivuSwampStart3"}, {0, 0, 0});
                Meta[v<"PlayedSwamp">] = true;
            }
        } else {
            self[v<"stage">] += 1;
        }
    }
    if (RunIn(v<"Banner">) && BossEncounter() && Value(oBanner[v<"stage">]) == Value(text<"ending">) &&
        LevelControl.Call(v<"CheckEndFloor">).AsBool()) {
        bool said = true;
        if (self[v<"stage">] == 0) Say(*this, {"ZevivuBossOne1", "ZevivuBossOne2", "ZevivuBossOne3"}, {3, 3, 1});
        else if (self[v<"stage">] == 2) Say(*this, {"ZevivuBossTwo1", "ZevivuBossTwo2"}, {0, 1});
        else if (self[v<"stage">] == 4) Say(*this, {"ZevivuBossThree1", "ZevivuBossThree2"}, {3, 3});
        else if (self[v<"stage">] == 6) Say(*this, {"ZevivuBossFour1", "ZevivuBossFour2", "ZevivuBossFour3"}, {2, 3, 1});
        else said = false;
        if (said) {
            const Value level = Global()[v<"ThisLevel">];
            const Value tracks = Value(level[v<"Music">])[Value(level[v<"Floor">]).AsInt32() + 2];
            Call(fn<"audio_stop_sound">, tracks[1]);
        }
    }
    const Value stage = self[v<"stage">];
    if (RunIn(v<"Fighting">) && (stage == 1 || stage == 3 || stage == 5)) self[v<"stage">] += 1;
}

// LevelScene(): the scene of Type, if it is one of the levels' (the Step calls it beside the lessons).
ZVS_FUNCTION_OF(oDialogue, LevelScene) {
    const Value type = self[v<"Type">];
    if (type == text<"Dark">) Call(m::oDialogue::Dark);
    else if (type == text<"Shotgun">) Call(m::oDialogue::Shotgun);
    else if (type == text<"LagPotion">) Call(m::oDialogue::LagPotion);
    else if (type == text<"Swamp">) Call(m::oDialogue::Swamp);
}

// SceneAdvance(): a bubble has just opened (text_number is the new one). The guide takes the card
// the player picked, then floods the hand with cards that hurt their holder.
ZVS_FUNCTION_OF(oDialogue, SceneAdvance) {
    using namespace level_scenes;
    if (self[v<"Type">] != text<"Dark"> || self[v<"text_number">] != 1) return;
    if (self[v<"stage">] == 1) {
        const Value selector = oHand[v<"Selector">];
        selector.Call(v<"DeleteFromHand">, selector[v<"Selected">]);
    } else if (self[v<"stage">] == 3) {
        for (int32_t i = 0; i < kFloodCards; ++i)
            Value(oHand[v<"Cards">]).Call(v<"Add">, Call(script<"CreateCard">, Meta[v<"Cards">][v<"HitSelf">]));
    }
}

namespace level_scenes {
// The swamp's fight of the gauntlet after its talk number stage (1, 3 or 5).
Value GauntletFight(ScriptFrame& f, int32_t stage) {
    Value enemies = f.Call(fn<"array_create">, 0);
    if (stage == 1) {
        for (int32_t i = 0; i < 5; ++i)
            enemies.Push(i == 2 ? f.New(script<"EnemyHangedTree">, 10000) : f.New(script<"EnemyHangedBag">, 400));
    } else if (stage == 3) {
        for (int32_t i = 0; i < 2; ++i)
            enemies.Push(f.New(script<"EnemyParryMaster">, f.Struct({{v<"hp">, 400}, {v<"at_time">, f.Call(fn<"random_range">, 3, 5)}})));
        enemies.Push(f.New(script<"EnemyBag">, 10000));
    } else {
        enemies.Push(f.New(script<"EnemyInvulnerable">));
        for (int32_t i = 0; i < 4; ++i) enemies.Push(f.New(script<"EnemyInvulnerableTotem">));
    }
    return enemies;
}
}  // namespace level_scenes

// SceneEnd(): a dialogue has ended, before the speaker places are cleared. It completes the dark
// tutorial (closing the game for all heroes but one), inserts the swamp gauntlet's next boss
// fight, or, after the lag potion's talk, stops the game with an error on purpose.
ZVS_FUNCTION_OF(oDialogue, SceneEnd) {
    using namespace level_scenes;
    const Value type = self[v<"Type">];
    const Value stage = self[v<"stage">];
    if (type == text<"Dark"> && stage == 4) {
        oControl.Call(v<"CompleteLevel">);
        if (Value(Meta[v<"HeroChosen">]) != Value(kLongTalkHero)) Call(fn<"game_end">);
    }
    if (type == text<"Swamp"> && (stage == 1 || stage == 3 || stage == 5)) {
        const Value level = Global()[v<"ThisLevel">];
        const Value floor = level[v<"Floor">];
        Call(fn<"array_insert">, Value(level[v<"StageTypes">])[floor.AsInt32()], level[v<"Stage">], Call(fn<"int64">, kBossEncounter));
        Value ev = Struct({});
        ev[v<"Enemies">] = New(script<"List">);
        Value(ev[v<"Enemies">]).Call(v<"AddArray">, GauntletFight(*this, stage.AsInt32()));
        ev[v<"Type">] = Call(fn<"int64">, kBossEncounter);
        Value(level[v<"Events">]).Call(v<"Insert">, level[v<"Stage">], ev);
        level[v<"Stage">] -= 1;
        LevelControl.Call(v<"NextStage">);
        oBanner[v<"stage">] = text<"start">;
        oBanner[v<"spr_boss_approach">] = kBossApproachSprite;
    }
    if (type == text<"LagPotion">) Call(fn<"show_error">, "Boooom!", true);
}

}  // namespace game_screen
