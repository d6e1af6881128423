// The tower's other bosses: the stone golem, whose death doubles the attack of every fighter of
// its side and whose first two stages split in two; the magic book, which answers a hit it
// survives with illusions of itself and a shuffle of its side; the mega mirror, which takes the
// hand's last card ever faster and plays it as its own; and the frog, which does nothing.
#include "game/enemy/bigcages/cage_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace golems_book_mirror_cpp {
// Builds the stone golem's three stages, the magic book with its illusion, the mega mirror and the
// frog. Each constructor inherits EnemyTemplate and then fills in looks and stats. All but the
// frog create a skill when a fight begins, bind its handlers and call Init last, after which
// Activate subscribes to the events needed. New fighters enter through the owner's Summon spell
// and get their own skill from their own FightStart. The mirror goes one step further: its lasting
// skill starts a short-lived second skill for each card it takes from the hand.
constexpr int32_t kGolemRow = 2;
constexpr int32_t kUntilFightEnds = 9998;
constexpr int32_t kSplit = 2;
constexpr int32_t kBookRow = 2;
constexpr double kBookPause = 0.1;
constexpr int32_t kReady = -1;
constexpr int32_t kMirrorIcon = 4;
constexpr int32_t kFirstTheft = 60;
constexpr int32_t kFastestTheft = 10;
constexpr double kTheftSpeedUp = 0.9;
constexpr int32_t kLift = 64;
constexpr int32_t kShown = 1;
constexpr int32_t kNoneRow = 16;
constexpr int32_t kWinterFrog = 881;
constexpr int32_t kFrog = 519;
}  // namespace golems_book_mirror_cpp

namespace golems_book_mirror {
// Shared setup of the golems, the book, its illusion and the frog. It has to run after Inherit,
// because it writes into Draw.
template <class F>
void Frame(F& f, const char* name, int32_t sprite, int32_t sound, const Value& hp, const Value& atTime, const Value& attack) {
    f.self[v<"Type">] = "Boss";
    f.self[v<"Name">] = name;
    f.self[v<"Draw">][v<"Sprite">] = sprite;
    f.self[v<"SoundAttack">] = sound;
    kit::Stats(f.self, hp, atTime, attack);
}
// The interval is rolled for each golem, so the two halves of a split usually attack at different
// rhythms. All stages bear the same name and therefore share one ability text.
template <class F>
void Golem(F& f, int32_t sprite, int32_t hp) {
    Frame(f, "StoneGolem", sprite, 77, hp, f.Call(fn<"random_range">, 2, 3), 4);
    f.self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 2);
}
// Every fighter of the side, the dying golem included, gains its own attack until the fight
// ends; then the split, which this death's bonus does not reach.
template <class F>
void GolemDies(F& f, const char* next) {
    const Value owner = f.self[v<"Owner">];
    // The amount is read from each fighter at the moment of death: one with an attack of 4 gets 4
    // more, one with 10 gets 10 more.
    for (Value fighter : owner.Call(v<"GetBuddies">).Call(v<"GetArray">).Elements())
        fighter[v<"Spell">][v<"AttackAdd">].Call(v<"Play">, fighter[v<"Stat">][v<"Attack">].Call(v<"Get">), golems_book_mirror_cpp::kUntilFightEnds,
                                                  true);
    // The last stage passes no name and stops after the bonus.
    if (next == nullptr) return;
    // Each turn builds a separate golem of the next stage. One golem of the first stage brings two
    // of the second, and these bring four of the third, seven in all.
    for (int32_t i = 0; i < golems_book_mirror_cpp::kSplit; ++i)
        owner[v<"Spell">][v<"Summon">].Call(v<"Play">, f.NewFrom(ScriptByName(next)));
}
template <class F>
Value GolemRows(F& f) {
    return kit::Rows(f, cage::Ability(f, kit::kAbilityIcons, golems_book_mirror_cpp::kGolemRow, f.Call(script<"GetTextAbility">, f.self[v<"Name">])));
}
}  // namespace golems_book_mirror

// --- EnemyStoneGolem1(), EnemyStoneGolem2(), EnemyStoneGolem3() ---

ZVS_FUNCTION_OF(GolemSkill, Activate) { self.Call(v<"SubDie">); }
// The stage lies only in which of these functions the skill carries as Die; each names its
// successor.
ZVS_FUNCTION_OF(GolemSkill, Die1) { golems_book_mirror::GolemDies(*this, "EnemyStoneGolem2"); }
ZVS_FUNCTION_OF(GolemSkill, Die2) { golems_book_mirror::GolemDies(*this, "EnemyStoneGolem3"); }
ZVS_FUNCTION_OF(GolemSkill, Die3) { golems_book_mirror::GolemDies(*this, nullptr); }

namespace golems_book_mirror {
// The handlers are bound to the skill's object, so self inside them is the skill, and the golem is
// reached through its Owner.
template <class F>
void GolemSkill(F& f, const ScriptName& die) {
    const Value skill = kit::NewSkill(f, kit::kBenefit);
    skill[v<"Activate">] = f.Method(m::GolemSkill::Activate, skill.Object());
    skill[v<"Die">] = f.Method(die, skill.Object());
    f.self[v<"Skill">] = skill;
    skill.Call(v<"Init">, f.self);
}
}  // namespace golems_book_mirror

// Health halves from stage to stage, 100, 50 and 25, so the two golems of a split together start
// with the full health of the one that fell.
ZVS_CONSTRUCTOR(EnemyStoneGolem1) {
    Inherit(script<"EnemyTemplate">, Value());
    golems_book_mirror::Golem(*this, 891, 100);
}
ZVS_METHOD(EnemyStoneGolem1, GetDrawSpells) { return golems_book_mirror::GolemRows(*this); }
ZVS_METHOD(EnemyStoneGolem1, FightStart) { golems_book_mirror::GolemSkill(*this, m::GolemSkill::Die1); }

ZVS_CONSTRUCTOR(EnemyStoneGolem2) {
    Inherit(script<"EnemyTemplate">, Value());
    golems_book_mirror::Golem(*this, 1202, 50);
}
ZVS_METHOD(EnemyStoneGolem2, GetDrawSpells) { return golems_book_mirror::GolemRows(*this); }
ZVS_METHOD(EnemyStoneGolem2, FightStart) { golems_book_mirror::GolemSkill(*this, m::GolemSkill::Die2); }

ZVS_CONSTRUCTOR(EnemyStoneGolem3) {
    Inherit(script<"EnemyTemplate">, Value());
    golems_book_mirror::Golem(*this, 1083, 25);
}
ZVS_METHOD(EnemyStoneGolem3, GetDrawSpells) { return golems_book_mirror::GolemRows(*this); }
ZVS_METHOD(EnemyStoneGolem3, FightStart) { golems_book_mirror::GolemSkill(*this, m::GolemSkill::Die3); }

// --- EnemyMagicBook() and EnemyMagicBookIllusion({hp}) ---

ZVS_FUNCTION_OF(MagicBookSkill, Activate) {
    self.Call(v<"SubGetDamage">);
    // The book is not ready at once: the first pause has to run out, and TimeEnd has to mark it,
    // before a hit is answered.
    self.Call(v<"SubTime">, golems_book_mirror_cpp::kBookPause);
}
// Ready: a negative time is neither counted down nor ended again.
ZVS_FUNCTION_OF(MagicBookSkill, TimeEnd) { self[v<"Time">] = golems_book_mirror_cpp::kReady; }
// A hit it survives while ready: one to three illusions with what it will have left, then the
// whole side in a new order; the hit lands as it is.
ZVS_FUNCTION_OF(MagicBookSkill, GetDamage) {
    const Value owner = self[v<"Owner">];
    // Works out the health after the hit in advance: 2500 with a hit of 300 gives 2200, and each
    // illusion is built with that number.
    const Value left = owner[v<"Stat">][v<"Hp">].Call(v<"Get">) - owner[v<"getDamage">];
    // A hit that would leave 0 or less brings no illusions, and neither does one that falls within
    // the pause.
    if (!(left > 0 && self[v<"Time">] == golems_book_mirror_cpp::kReady)) return;
    // Rolled once before the loop, so the count stays fixed while the illusions are summoned; both
    // 1 and 3 are possible.
    const int32_t n = Call(fn<"irandom_range">, 1, 3).AsInt32();
    for (int32_t i = 0; i < n; ++i)
        owner[v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"EnemyMagicBookIllusion">, Struct({{v<"hp">, left}})));
    // Shuffled after the summons, so that the illusions are mixed in with the book, and before the
    // positions are updated, so that these follow the new order.
    owner.Call(v<"GetBuddies">).Call(v<"Shuffle">);
    Call(script<"UpdateFighterPosition">);
    // Starts the pause again; hits within the next tenth of a second bring no further illusions.
    self[v<"Time">] = self[v<"SetTime">];
}

ZVS_CONSTRUCTOR(EnemyMagicBook) {
    Inherit(script<"EnemyTemplate">, Value());
    golems_book_mirror::Frame(*this, "MagicBook", 374, 77, 2500, 2.5, 20);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 5);
}
ZVS_METHOD(EnemyMagicBook, GetDrawSpells) {
    using golems_book_mirror_cpp::kBookRow;
    const Value name = self[v<"Name">];
    // The second row explains the illusion: its text is found under the book's name with the
    // suffix added, MagicBookIllusion.
    return kit::Rows(*this, cage::Ability(*this, kit::kAbilityIcons, kBookRow, Call(script<"GetTextAbility">, name)),
                     cage::Ability(*this, kit::kAbilityIcons, kBookRow, Call(script<"GetTextAbility">, name + Value("Illusion"))));
}
ZVS_METHOD(EnemyMagicBook, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::MagicBookSkill::Activate, skill.Object());
    skill[v<"TimeEnd">] = Method(m::MagicBookSkill::TimeEnd, skill.Object());
    skill[v<"GetDamage">] = Method(m::MagicBookSkill::GetDamage, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

ZVS_FUNCTION_OF(MagicBookIllusionSkill, Activate) { self.Call(v<"SubUpdate">); }
// Seen through the moment the hero aims at it.
ZVS_FUNCTION_OF(MagicBookIllusionSkill, Update) {
    const Value owner = self[v<"Owner">];
    // Ends the illusion through Died directly, whatever health it has left.
    if (Value(Fight[v<"Hero">][v<"Target">]) == owner) owner.Call(v<"Died">);
}

ZVS_CONSTRUCTOR(EnemyMagicBookIllusion) {
    Inherit(script<"EnemyTemplate">, Value());
    // Name, sprite, sound and interval repeat the book's, so a change to the book's looks has to
    // be made here too or the illusion gives itself away. The health comes from the book, the
    // attack is 25 against its 20.
    golems_book_mirror::Frame(*this, "MagicBook", 374, 77, Arg(0)[v<"hp">], 2.5, 25);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 5);
}
ZVS_METHOD(EnemyMagicBookIllusion, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kDebuff);
    skill[v<"Activate">] = Method(m::MagicBookIllusionSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::MagicBookIllusionSkill::Update, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyMegaMirror() ---

// The hand's last card (one of a stack), lifted above its place for a second, then played
// through the mirror as its hero: only the card's own hooks, never back to the hand.
ZVS_FUNCTION_OF(MirrorCard, Activate) {
    // Set first, so that the other handlers can tell whether a card was taken.
    self[v<"Card">] = noone;
    const Value cards = oHand[v<"Cards">];
    if (cards.Call(v<"Length">) > 0) {
        const Value card = cards.Call(v<"Last">);
        self[v<"Card">] = card;
        oHand.Call(v<"RemoveCard">, card);
        // From here the card's hero is the mirror, which Init received as this skill's owner.
        card[v<"Hero">] = self[v<"Owner">];
        self[v<"card_x">] = card[v<"X">];
        // The vertical coordinate grows downwards, so subtracting lifts the card: 500 becomes 436.
        self[v<"card_y">] = card[v<"Y">] - golems_book_mirror_cpp::kLift;
    }
    // Without a card nothing is subscribed or drawn, so the timer that plays the card is not
    // started.
    if (Value(self[v<"Card">]) == Value(noone)) return;
    self.Call(v<"SubTime">, golems_book_mirror_cpp::kShown);
    self.Call(v<"SubUpdate">);
    // Entered in the foreground's list by hand, so PreClear has to take it out again.
    oDrawForeground[v<"ListDrawGui">].Call(v<"Add">, self);
}
ZVS_FUNCTION_OF(MirrorCard, Update) {
    const Value card = self[v<"Card">];
    // The stored place is passed in at every update, which holds the card there until it is
    // played.
    if (card != noone) card.Call(v<"Update">, self[v<"card_x">], self[v<"card_y">], 0, 1);
}
ZVS_FUNCTION_OF(MirrorCard, Draw) {
    const Value card = self[v<"Card">];
    if (card != noone) card.Call(v<"DrawGui">);
}
ZVS_FUNCTION_OF(MirrorCard, TimeEnd) {
    const Value card = self[v<"Card">];
    card.Call(v<"PrePlay">);
    card.Call(v<"Play">);
    // Ends the skill only after the card has been played.
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(MirrorCard, PreClear) { oDrawForeground[v<"ListDrawGui">].Call(v<"Remove">, self); }

ZVS_FUNCTION_OF(MegaMirrorSkill, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubDie">);
    self[v<"Time">] = 0;
    self[v<"TimeGoal">] = golems_book_mirror_cpp::kFirstTheft;
}
// The pace quickens at every period, cards or no cards, down to 10 updates.
ZVS_FUNCTION_OF(MegaMirrorSkill, Update) {
    using namespace golems_book_mirror_cpp;
    if (Value(self[v<"Time">]) >= Value(self[v<"TimeGoal">])) {
        self[v<"Time">] = 0;
        // The goal shrinks by a tenth, rounded, and stops at 10: 60, 54, 49, 44, 40 and so on. The
        // new goal already applies to the period that starts now.
        self[v<"TimeGoal">] = Call(fn<"max">, kFastestTheft, Call(fn<"round">, self[v<"TimeGoal">] * kTheftSpeedUp));
        if (Value(oHand[v<"Cards">]).Call(v<"Length">) >= 1) {
            // A new skill for each card, so a card still on show is not disturbed when the next
            // one is taken.
            const Value theft = kit::NewSkill(*this);
            theft[v<"Activate">] = Method(m::MirrorCard::Activate, theft.Object());
            theft[v<"Update">] = Method(m::MirrorCard::Update, theft.Object());
            theft[v<"Draw">] = Method(m::MirrorCard::Draw, theft.Object());
            theft[v<"TimeEnd">] = Method(m::MirrorCard::TimeEnd, theft.Object());
            theft[v<"PreClear">] = Method(m::MirrorCard::PreClear, theft.Object());
            // The mirror itself is passed, not this skill, so that the theft's owner is a fighter
            // that can serve as the card's hero.
            theft.Call(v<"Init">, self[v<"Owner">]);
        }
    }
    // Counted after the check: at a coefficient of 1 the first period ends on the 61st update, and
    // the next one 54 updates later.
    self[v<"Time">] += Global()[v<"TimeCoefficient">];
}
ZVS_FUNCTION_OF(MegaMirrorSkill, GetDrawVar) { return cage::Icon(*this, kit::kAbilityIcons, golems_book_mirror_cpp::kMirrorIcon); }

ZVS_CONSTRUCTOR(EnemyMegaMirror) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "MegaMirror";
    self[v<"Draw">][v<"Sprite">] = 148;
    self[v<"SoundAttack">] = 28;
    self[v<"SoundGetDamage">] = 96;
    kit::Stats(self, 5000, 3, 15);
}
ZVS_METHOD(EnemyMegaMirror, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kAbilityIcons, golems_book_mirror_cpp::kMirrorIcon, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyMegaMirror, PreFightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::MegaMirrorSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::MegaMirrorSkill::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::MegaMirrorSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyFrog() ---

ZVS_CONSTRUCTOR(EnemyFrog) {
    Inherit(script<"EnemyTemplate">, Value());
    using namespace golems_book_mirror_cpp;
    Value winter = Call(fn<"array_create">, 0);
    for (int32_t month : {1, 2, 12}) winter.Push(month);
    // The same two sprites and the same winter months as the goblin's hex, so a hexed fighter
    // looks like this frog; change both together.
    const int32_t sprite = Call(script<"check_val">, winter, Value(g<"current_month">)).AsBool() ? kWinterFrog : kFrog;
    golems_book_mirror::Frame(*this, "Frog", sprite, 77, 1, 1, 1);
}
ZVS_METHOD(EnemyFrog, GetDrawSpells) {
    // Asks for the text under the fixed key No and not under the frog's name.
    return kit::Rows(*this, cage::Ability(*this, kit::kBuffIcons, golems_book_mirror_cpp::kNoneRow, Call(script<"GetTextAbility">, "No")));
}

}  // namespace enemy
