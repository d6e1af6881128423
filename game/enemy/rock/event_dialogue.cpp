// The rock level's last boss: it turns the hero into a random enemy fighting for the player,
// once before the fight and then after every two strikes, each turn leaving it a little faster and
// harder-hitting. Over its head a text face follows the fight, and a caption tells its next move.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace event_dialogue_cpp {
constexpr int32_t kSprite = 969;
constexpr int32_t kSpriteHeight = 128;
constexpr int32_t kSound = 77;
constexpr int32_t kIcon = 12;
constexpr int32_t kAttackFrame = 1;
constexpr int32_t kMorphFrame = 14;
constexpr int32_t kFaceFont = 3;
constexpr int32_t kWhite = 16777215;
// Share of the screen's width at which the boss stands: on a screen 1920 wide, 0.75 gives an x of
// 1440.
constexpr double kLineUp = 0.75;
constexpr double kSpeedUp = 0.1;
constexpr int32_t kLasting = 9999;
constexpr int32_t kStrikesPerTurn = 2;
// A tenth of the 10000 hp the constructor gives. The test is strict, so at exactly 1000 the boss
// is not yet in a panic.
constexpr int32_t kPanicHp = 1000;
}  // namespace event_dialogue_cpp

// Two strikes, then a turn of the hero; after each turn the cycle starts again three seconds out.
ZVS_FUNCTION_OF(EventDialogueBox, Attack) {
    using namespace event_dialogue_cpp;
    const Value boss = self[v<"Fighter">];
    // Mod is the whole state of the cycle: any value but "Metamorphosis" means a strike.
    if (Value(self[v<"Mod">]) != Value("Metamorphosis")) {
        boss[v<"Spell">][v<"Attack">].Call(v<"Play">, boss[v<"Target">]);
        self[v<"Attacks">] += 1;
        // Waits of 3, 1 and 1 make a cycle of 5 seconds before any speed-up: strike, strike, turn.
        boss[v<"Stat">][v<"AttackTime">].Call(v<"Set">, 1);
        if (self[v<"Attacks">] >= kStrikesPerTurn) {
            self[v<"Mod">] = "Metamorphosis";
            // Cleared as the turn is armed, not when it happens, so the count already stands at 0
            // when strikes resume.
            self[v<"Attacks">] = 0;
        }
        return;
    }
    // In a New Game Plus run this call returns at once, but the rest of the branch still runs: the
    // boss goes back to strikes, faster and with 1 more attack, while the hero stays as it was.
    boss.Call(v<"Metamorphosis">);
    // A turn does not go through Spell.Attack, so Draw is told of the attack here.
    boss[v<"Draw">].Call(v<"Attacked">);
    self[v<"Mod">] = "Attack";
    boss[v<"Stat">][v<"AttackTime">].Call(v<"Set">, 3);
    boss[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, kSpeedUp, kLasting, false);
    // Adds up over the fight: from a base of 10, three turns bring the attack to 13.
    boss[v<"Stat">][v<"Attack">].Call(v<"Add">, 1);
}
// The attack while strikes are next; the turn's picture, no number, before a turn.
ZVS_FUNCTION_OF(EventDialogueBox, Update) {
    using namespace event_dialogue_cpp;
    // The same test as in Attack, so the box shows what the next Attack will do.
    if (Value(self[v<"Mod">]) != Value("Metamorphosis")) {
        self[v<"Index">] = kAttackFrame;
        self[v<"Number">] = Value(self[v<"Fighter">][v<"Stat">][v<"Attack">]).Call(v<"GetCalculated">, true);
    } else {
        self[v<"Index">] = kMorphFrame;
        self[v<"Number">] = 0;
    }
}

ZVS_FUNCTION_OF(EventDialogueFace, Activate) {
    // The list gets the buff itself, so the Draw and Face bound to it work on the same
    // record_damage.
    oDrawForeground[v<"ListDrawGui">].Call(v<"Add">, Value(self));
    self[v<"record_damage">] = 0;
}
// The face for this frame: the first state that holds wins.
ZVS_FUNCTION_OF(EventDialogueFace, Face) {
    using namespace event_dialogue_cpp;
    const Value boss = self[v<"Creator">];
    // Tested first because the face goes on being drawn after death, when the states below could
    // still hold.
    if (Value(boss[v<"IsDead">]).AsBool()) return Value("(\u00d7__\u00d7)");
    const Value target = boss[v<"Target">];
    // Guards the reads of Stat below: the target may be something other than a struct.
    if (target.IsStruct()) {
        const Value hp = Value(target[v<"Stat">][v<"Hp">]).Call(v<"Get">);
        const Value attack = Value(boss[v<"Stat">][v<"Attack">]).Call(v<"Get">);
        // True when one strike's attack covers the target's hp: with attack 10, at 10 hp but not
        // at 11. The Compare is needed because an unordered pair also makes hp > attack false, and
        // the negation would then pass.
        if (Compare(hp, attack) != kIncomparable && !(hp > attack))
            return Value("( \u0361\u00b0 \u035c\u0296 \u0361\u00b0)");
    }
    if (Value(boss[v<"Stat">][v<"Hp">]).Call(v<"Get">) < kPanicHp) return Value("(\u00b0o\u00b0 )/");
    // Winces only at a hit that equals or beats the record. After a hit of 20, one of 15 is
    // ignored and one of 25 shows. Equality has to pass, or the face would vanish on the next
    // frame, once the record holds this very hit.
    if (boss[v<"Draw">][v<"subimg_damaged">] > 0 && !(self[v<"record_damage">] > boss[v<"sourceGetDamage">])) {
        self[v<"record_damage">] = boss[v<"sourceGetDamage">];
        return Value("(# > <)");
    }
    // An exact match: a reading of 2.9 falls through to the plain face.
    if (Value(boss[v<"Stat">][v<"AttackTime">]).Call(v<"Get">) == Value(3)) return Value("\u00af_(^_^)_/\u00af");
    return Value("(^-^)/");
}
ZVS_FUNCTION_OF(EventDialogueFace, Draw) {
    using namespace event_dialogue_cpp;
    const Value boss = self[v<"Creator">];
    // Drawing also places the boss: x is written again on each call, over whatever it held.
    boss[v<"x">] = Screen[v<"Width">] * kLineUp;
    const Value face = self.Call(v<"Face">);
    const Value draw = boss[v<"Draw">];
    // The draw font is global state, so the current one is kept and put back before the caption is
    // drawn.
    const Value font = Call(fn<"draw_get_font">);
    Call(fn<"draw_set_font">, kFaceFont);
    Call(script<"draw_text_bold_bottom">, draw[v<"FighterX">], draw[v<"Y">] - 80, face, 0.4, 0, kWhite, Meta[v<"Dark">], 1,
         Value(), Value());
    Call(fn<"draw_set_font">, font);
    // Tests for "Attack" where the box tests against "Metamorphosis"; the two agree only while Mod
    // holds no third value.
    const char* key = Value(boss[v<"AttackBox">][v<"Mod">]) == Value("Attack") ? "AttackHero" : "MorphHero";
    Call(script<"draw_text_bold_bottom">, draw[v<"FighterX">], draw[v<"Y">] - 40, Call(script<"GetText">, "Buffs", key), 0.25,
         0, kWhite, Meta[v<"Dark">], 1, Value(), Value());
}

ZVS_CONSTRUCTOR(EnemyEventDialogue) {
    using namespace event_dialogue_cpp;
    // Has to come first: the lines below write into Draw, Stat and AttackBox, which nothing here
    // creates.
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "EventDialogue";
    self[v<"Draw">][v<"Sprite">] = kSprite;
    self[v<"Draw">][v<"SpriteHeight">] = kSpriteHeight;
    self[v<"SoundAttack">] = kSound;
    kit::Stats(self, 10000, 3, 10);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 3);
    const Value box = self[v<"AttackBox">];
    box[v<"Mod">] = "Attack";
    box[v<"Attacks">] = 0;
    // Bound to the box, so self in these functions is the box, and the boss is reached through its
    // Fighter.
    box[v<"Attack">] = Method(m::EventDialogueBox::Attack, box.Object());
    box[v<"Update">] = Method(m::EventDialogueBox::Update, box.Object());
}
// The same in every language.
ZVS_METHOD(EnemyEventDialogue, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, event_dialogue_cpp::kIcon, Value("^-^")));
}
// The face never ends: it stays on the foreground's list after the boss dies.
ZVS_METHOD(EnemyEventDialogue, PreFightStart) {
    // Called directly rather than through the box, so this opening turn brings no speed-up and no
    // extra attack.
    self.Call(v<"Metamorphosis">);
    const Value face = New(script<"Buff">);
    face[v<"Activate">] = Method(m::EventDialogueFace::Activate, face.Object());
    face[v<"Face">] = Method(m::EventDialogueFace::Face, face.Object());
    face[v<"Draw">] = Method(m::EventDialogueFace::Draw, face.Object());
    self[v<"Skill">] = face;
    face.Call(v<"Init">, self);
}

// The hero becomes one of nineteen enemies, all made before one is chosen, at the same share of
// its own hp; artifacts, gear and the hand's cards pass to it. Nothing else of the old hero
// moves. Never in a New Game Plus run.
ZVS_METHOD(EnemyEventDialogue, Metamorphosis) {
    if (Value(Meta[v<"PlusMode">]).AsBool()) return;
    const Value old = Fight[v<"Hero">];
    // Read before any artifact or gear comes off, so their removal cannot shift the share.
    const Value share = Value(old[v<"Stat">][v<"Hp">]).Call(v<"Get">) / Value(old[v<"Stat">][v<"MaxHp">]).Call(v<"Get">);
    const Value global = Global();
    auto make = [&](const VarName& name, const Value& params) { return NewFrom(Value(global[name]), params); };
    const Value p1 = Struct({{v<"hp">, 60}, {v<"at_time">, 2}, {v<"attack">, 3}, {v<"time_bash">, 1}});
    const Value p2 = Struct({{v<"hp">, 50}, {v<"at_time">, 1}, {v<"poison">, 2}});
    const Value p3 = Struct({{v<"hp">, 40}, {v<"at_time">, 3}, {v<"attack">, 5}, {v<"attack_up">, 5}});
    const Value p4 = Struct({{v<"hp">, 30}, {v<"at_time">, 2.5}, {v<"attack">, 4}, {v<"hp_reborn">, 5}});
    const Value p5 = Struct({{v<"hp">, 60}, {v<"at_time">, 2}, {v<"attack">, 4}, {v<"ef_power">, 1}});
    const Value p6 = Struct({{v<"hp">, 60}, {v<"at_time">, 3}, {v<"attack">, 3}});
    const Value p7 = Struct({{v<"hp">, 50}, {v<"at_time">, 3}, {v<"attack">, 4}});
    const Value p8 = Struct({{v<"hp">, 150}, {v<"attack">, 9}});
    const Value p9 = Struct({{v<"hp">, 100}, {v<"at_time">, 2}, {v<"attack">, 6}});
    const Value p10 = Struct({{v<"hp">, 100}, {v<"at_time">, 4}, {v<"num">, 4},
                              {v<"skeleton">, Struct({{v<"hp">, 10}, {v<"at_time">, 2}, {v<"attack">, 3}})}});
    const Value p11 = Struct({{v<"hp">, 60}, {v<"at_time">, 3}, {v<"attack">, 2}});
    const Value p12 = Struct({{v<"hp">, 25}, {v<"at_time">, 2}, {v<"attack">, 3}});
    // Drawn on every turn, whichever candidate wins.
    const Value p13 = Struct({{v<"hp">, 50}, {v<"at_time">, Call(fn<"random_range">, 2.5, 3.5)}, {v<"attack">, 3}});
    const Value p14 = Struct({{v<"hp">, 50}, {v<"at_time">, 2.5}, {v<"attack">, 4}, {v<"lvl">, 1}});
    const Value p15 = Struct({{v<"hp">, 70}, {v<"at_time">, 4}, {v<"attack">, 3}, {v<"spd_coef">, 2}});
    const Value p16 = Struct({{v<"hp">, 80}, {v<"at_time">, 2}, {v<"attack">, 4}});
    // A braced list is evaluated left to right, so the enemies are made in this order; as function
    // arguments their order would be unspecified. The last three take no parameters.
    const Value candidates[] = {
        make(v<"EnemyConeGansta">, p1),      make(v<"EnemyToxic">, p2),          make(v<"EnemyFlower">, p3),
        make(v<"EnemyTripleZombie">, p4),    make(v<"EnemyPlagueDoctor">, p5),   make(v<"EnemyBulldog">, p6),
        make(v<"EnemyPrisonGuard">, p7),     make(v<"EnemyDumped">, p8),         make(v<"EnemyWitch">, p9),
        make(v<"EnemyNecromancer">, p10),    make(v<"EnemyMaintenanceGuy">, p11), make(v<"EnemyArmedShotgun">, p12),
        make(v<"EnemyKotleta">, p13),        make(v<"EnemyTentacleThing1">, p14), make(v<"EnemyTentacleThing2">, p15),
        make(v<"EnemyTentacleThing3">, p16), NewFrom(Value(global[v<"EnemyWallOfGuns">])),
        NewFrom(Value(global[v<"EnemyDeadWolf">])), NewFrom(Value(global[v<"EnemyMegaPope">])),
    };
    // Equal odds of 1 in 19. The entries are passed one by one, so an enemy added to the array
    // must be added here too or it can never be chosen.
    const Value hero = Call(fn<"choose">, candidates[0], candidates[1], candidates[2], candidates[3], candidates[4], candidates[5],
                            candidates[6], candidates[7], candidates[8], candidates[9], candidates[10], candidates[11],
                            candidates[12], candidates[13], candidates[14], candidates[15], candidates[16], candidates[17],
                            candidates[18]);
    // Set before AddFighter, so the new hero joins already marked as the player's.
    hero[v<"Side">] = "Good";
    hero[v<"Spd">] = old[v<"Spd">];
    Call(script<"RemoveFighter">, old);
    Call(script<"RemoveFighterDraw">, old);
    Call(script<"SetCurrentHero">, hero);
    Call(script<"AddFighter">, hero);
    // Runs last of these calls, when the replacement is already in the fight. The old hero's lists
    // are still read below.
    Call(script<"ChangeTargets">, old);
    const Value artifacts = old[v<"ListArtifacts">];
    // Nothing in the body removes the entry directly: the loop ends only because the artifact's
    // own calls shorten the old list. Taking index 0 each time suits a shrinking list, where a
    // rising index would skip entries.
    while (artifacts.Call(v<"Length">) > 0) {
        const Value artifact = artifacts.Call(v<"Find">, 0);
        artifact.Call(v<"TakeOff">);
        Fight.Call(v<"ClearBuff">);
        // Changed between the two calls, so TakeOff still acts on the old hero and Equip on the
        // new one.
        artifact[v<"Hero">] = hero;
        artifact.Call(v<"Equip">);
    }
    const Value gear = old[v<"ListGear">];
    // Walked by a rising index, unlike the artifacts, so it relies on the list keeping its length
    // while items come off.
    for (int32_t i = 0; i < gear.Call(v<"Length">).AsInt32(); ++i) {
        const Value item = gear.Call(v<"Find">, i);
        // A slot nothing ever filled (an enemy's) has nothing to pass on.
        if (item == noone) continue;
        item.Call(v<"TakeOff">);
        Fight.Call(v<"ClearBuff">);
        item[v<"Hero">] = hero;
        item.Call(v<"Equip">);
    }
    const Value cards = oHand[v<"Cards">];
    // Cards are only pointed at the new hero, with no taking off or equipping; the loop covers the
    // hand alone.
    for (int32_t i = 0; i < cards.Call(v<"Length">).AsInt32(); ++i) cards.Call(v<"Find">, i)[v<"Hero">] = hero;
    const Value hp = hero[v<"Stat">][v<"Hp">];
    // Done after the equipping, so whatever that did to the new hero's hp is scaled too. An old
    // hero at 30 of 60 gives 0.5, and a new one with 100 starts at 50.
    hp.Call(v<"Set">, hp.Call(v<"Get">) * share);
}

}  // namespace enemy
