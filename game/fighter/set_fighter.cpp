// Hero creation: CreateHero makes the fighter of one of the fourteen hero classes (its stats,
// damage spread, attack sound, sprites, empty gear slots and starting artifact) and SetCurrentHero
// makes a fighter the fight's hero, at the hero's place. A hero differs from other fighters only
// by what is set here.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fighter {

using namespace zvs;
using namespace objects;

namespace set_fighter_cpp {

// A class's row: its numbers, its sprites and its starting artifact (an entry of Meta.Artifacts,
// null for none; BarelyArtifacts is the loadout's list, whose first entry is taken).
struct HeroClass {
    const char* name;
    double hp, attack, attackTime;
    int rangeArgs;  // 0: no SetRange; 1: SetRange(low); 2: SetRange(low, high)
    double rangeLow, rangeHigh;
    const VarName* artifact;
    int32_t soundAttack;
    int32_t sprite, spriteRun, spriteRunStart, spriteRunStop, spriteIdle, breakIn;
    // The drawing's changes: the lunge's direction and how much higher the status bar sits.
    int32_t attackDirection = 1, heightRaise = 0;
};

constexpr HeroClass kClasses[] = {
    {"KnightGuy", 50, 4, 1.5, 1, 1, 0, &v<"KnightHpRegen">, 28, 1060, 992, 494, 450, 31, 669},
    {"HungryGuy", 50, 3, 2, 1, 1, 0, &v<"AttackSpeedForHp">, 77, 1246, 314, 204, 74, 715, 532},
    {"BowGuy", 30, 3, 1, 1, 1, 0, &v<"BowDodgeByCard">, 28, 1159, 595, 956, 523, 296, 829, -1},
    {"VidezariViv", 40, 4, 1.5, 1, 1, 0, &v<"BlockByDifferentTypeCard">, 77, 506, 1208, 219, 791, 1244, 470, 1, 16},
    {"GunGuy", 40, 5, 1.6, 2, 1, 0, &v<"GunKillShotHealByDamage">, 156, 3, 1103, 64, 1209, 1086, 1036, -1},
    {"ExhaustGuy", 40, 5, 2, 1, 1, 0, &v<"ExhaustAttackByExhaust">, 77, 224, 438, 962, 289, 536, 242},
    {"PetGuy", 40, 5, 1.7, 1, 1, 0, &v<"PetguyPetSweety">, 28, 1024, 338, 411, 760, 112, 46},
    {"MageGuy", 35, 6, 2.5, 1, 2, 0, &v<"CastForCard">, 77, 1288, 1150, 499, 468, 675, 195},
    {"SummonerGuy", 25, 4, 1.7, 1, 1, 0, &v<"FightStartCompanion">, 77, 842, 1233, 140, 932, 1136, 318},
    {"EngineerGuy", 40, 4, 1.4, 1, 1, 0, &v<"Rally">, 77, 1090, 17, 616, 916, 787, 1169},
    {"NegativeGuy", 60, 5, 1.8, 1, 1, 0, &v<"BlockForDebuff">, 77, 106, 135, 1290, 574, 995, 1023},
    {"BombGuy", 30, 30, 10, 0, 0, 0, nullptr, 205, 311, 929, 1250, 889, 1081, 997},
    {"StanceGuy", 50, 4, 1.5, 1, 1, 0, &v<"Stances">, 28, 819, 111, 1232, 172, 886, 175},
    {"BarelyAliveGuy", 10, 4, 2, 1, 1, 0, &v<"BarelyArtifacts">, 28, 1295, 595, 956, 523, 296, 754},
};
constexpr int32_t kClassCount = int32_t(sizeof kClasses / sizeof kClasses[0]);
constexpr int32_t kVidezariViv = 3;
constexpr int32_t kGearSlots = 3;
// Where the hero stands, and how far right of it it is first drawn.
constexpr int32_t kHeroX = 152;
constexpr int32_t kHeroY = 168;
constexpr int32_t kGlideIn = 8;
constexpr int32_t kYSpread = 8;

// The row whose index the value equals (the runtime's comparison), or -1.
int32_t ClassOf(const Value& index) {
    for (int32_t k = 0; k < kClassCount; ++k)
        if (index == Value(k)) return k;
    return -1;
}

}  // namespace set_fighter_cpp

// CreateHero(class): the fighter of a class, not yet in any fight list nor placed; an index
// without a row gives a plain fighter with its empty gear slots.
ZVS_SCRIPT(CreateHero) {
    using namespace set_fighter_cpp;
    const Value hero = New(script<"StructFighter">);
    for (int32_t slot = 0; slot < kGearSlots; ++slot) {
        const Value placeholder = New(script<"StructGearTemplate">, slot);
        placeholder[v<"Hero">] = hero;
        placeholder.Call(v<"Equip">);
    }
    hero.Call(v<"SetY">, kHeroY + Call(fn<"irandom_range">, -kYSpread, kYSpread));
    const int32_t k = ClassOf(Arg(0));
    if (k < 0) return hero;
    const HeroClass& row = kClasses[k];
    const Value draw = hero[v<"Draw">];
    // Sprite assets, as the drawing tests its run animations (is_handle): a bare index would have
    // the hero hop on his standing frame instead of running.
    draw[v<"Sprite">] = SpriteAsset(row.sprite);
    draw[v<"SpriteRun">] = SpriteAsset(row.spriteRun);
    draw[v<"SpriteRunStart">] = SpriteAsset(row.spriteRunStart);
    draw[v<"SpriteRunStop">] = SpriteAsset(row.spriteRunStop);
    draw[v<"SpriteIdle">] = SpriteAsset(row.spriteIdle);
    if (row.attackDirection != 1) draw[v<"AttackDirection">] = row.attackDirection;
    if (row.heightRaise != 0) draw[v<"SpriteHeight">] += row.heightRaise;
    hero[v<"Name">] = row.name;
    hero[v<"SoundAttack">] = row.soundAttack;
    const Value stat = hero[v<"Stat">];
    stat[v<"Hp">].Call(v<"Init">, row.hp);
    stat[v<"Attack">].Call(v<"Set">, row.attack);
    stat[v<"AttackTime">].Call(v<"Set">, row.attackTime);
    if (row.rangeArgs == 1) stat[v<"Attack">].Call(v<"SetRange">, row.rangeLow);
    if (row.rangeArgs == 2) stat[v<"Attack">].Call(v<"SetRange">, row.rangeLow, row.rangeHigh);
    if (row.artifact) {
        const Value artifacts = Meta[v<"Artifacts">];
        Value entry = artifacts[*row.artifact];
        if (row.artifact == &v<"BarelyArtifacts">) entry = entry.Call(v<"Find">, 0);
        // An empty loadout leaves the barely alive hero without a starting artifact.
        if (!entry.IsUndefined()) {
            const Value artifact = Call(script<"CreateArtifact">, entry);
            artifact[v<"Hero">] = hero;
            artifact.Call(v<"Equip">);
        }
    }
    if (k == kVidezariViv) {
        // The card-type tracking buff, its handlers those of game/buff/different_type_card.cpp.
        const Value tracking = New(script<"Buff">);
        tracking[v<"Name">] = text<"DifferentTypeCard">;
        const Obj bound = tracking.Object();
        tracking[v<"Activate">] = Method(script<"anon@Activate@DifferentTypeCard">, bound);
        tracking[v<"CardPlay">] = Method(script<"anon@CardPlay@DifferentTypeCard">, bound);
        tracking[v<"Proc">] = Method(script<"anon@Proc@DifferentTypeCard">, bound);
        tracking[v<"FightEnd">] = Method(script<"anon@FightEnd@DifferentTypeCard">, bound);
        tracking[v<"CountType">] = Method(script<"anon@CountType@DifferentTypeCard">, bound);
        tracking.Call(v<"Init">, hero);
    }
    return hero;
}

// SetCurrentHero(hero): the fight's hero, placed, first drawn a little right of its place; the
// break-in sprite follows the class chosen for the run, not the fighter given.
ZVS_SCRIPT(SetCurrentHero) {
    using namespace set_fighter_cpp;
    const Value hero = Arg(0);
    Fight[v<"Hero">] = hero;
    hero.Call(v<"SetX">, kHeroX);
    hero.Call(v<"SetY">, kHeroY);
    hero[v<"Draw">][v<"XDraw">] = kHeroX + kGlideIn;
    const int32_t k = ClassOf(Value(Meta[v<"HeroChosen">]));
    if (k >= 0) Fight[v<"SpriteHeroBreakIn">] = kClasses[k].breakIn;
}

}  // namespace fighter
