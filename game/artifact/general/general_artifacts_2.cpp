// The general artifacts, second group: a card or next fight's armour for hits that get through,
// pets for the fights, a card pool of the rarest cards for a smaller pick, every card played
// twice at the price of a self-stun, splash, the hand's first card for free at each fight start,
// a random gift before each fight, fast attacks until first hurt, rerolls, a two-part attack set,
// a gun on a timer, and death to goblins. Each is a StructArtifact that replaces only what differs.
#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace general_artifacts_2_cpp {
// The gifts before a fight.
constexpr double kGiftArmor = 20;
constexpr double kGiftDodge = 4;
constexpr double kGiftHeal = 15;
constexpr double kGiftTargetHp = 10;
// The blaster's shot: the plain hit and the attack sound.
constexpr int32_t kShotSprite = 841;
constexpr int32_t kShotSound = 77;
constexpr double kPlayPop = 1.5;
}  // namespace general_artifacts_2_cpp

// --- ArtifactGetDamageDraw: a Chance to draw a card for every hit that costs health ---

ZVS_FUNCTION_OF(ArtifactGetDamageDrawBuff, Activate) { self.Call(v<"SubGetDamage">); }
ZVS_FUNCTION_OF(ArtifactGetDamageDrawBuff, GetDamage) {
    const Value owner = self[v<"Owner">];
    if (Value(owner[v<"getDamage">]) > 0 && Call(script<"check_chance">, self[v<"Creator">][v<"Chance">]).AsBool())
        owner[v<"Spell">][v<"Draw">].Call(v<"Play">);
}

ZVS_CONSTRUCTOR(ArtifactGetDamageDraw) {
    Inherit(script<"StructArtifact">);
    self[v<"Chance">] = 0.2;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactGetDamageDrawBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactGetDamageDrawBuff, GetDamage);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactGetDamageDraw, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }

// --- ArtifactPetArmor, ArtifactPetPlayCard, ArtifactPetPetlvlUp: a pet for the hero's fights ---

// One pet per artifact: a later equip (a change of hero) finds it made. No buff is started.
ZVS_FUNCTION_OF(ArtifactPet, Play) {
    if (self[v<"PetId">] != noone) return;
    self[v<"PetId">] = NewFrom(Value(self[v<"Pet">]));
    Call(script<"AddPet">, self[v<"PetId">]);
}

ZVS_CONSTRUCTOR(ArtifactPetArmor) {
    Inherit(script<"StructArtifact">);
    self[v<"Pet">] = Value(Global()[v<"PetArmor">]);
    self[v<"PetId">] = noone;
    self[v<"Play">] = Method(m::ArtifactPet::Play);
}
ZVS_CONSTRUCTOR(ArtifactPetPlayCard) {
    Inherit(script<"StructArtifact">);
    self[v<"Pet">] = Value(Global()[v<"PetPlayCard">]);
    self[v<"PetId">] = noone;
    self[v<"Play">] = Method(m::ArtifactPet::Play);
}
ZVS_CONSTRUCTOR(ArtifactPetPetlvlUp) {
    Inherit(script<"StructArtifact">);
    self[v<"Pet">] = Value(Global()[v<"PetPetLvlUp">]);
    self[v<"PetId">] = noone;
    self[v<"Play">] = Method(m::ArtifactPet::Play);
}

// --- ArtifactMythCardsDrawLess: no base, common or rare card left in the pool; Less fewer picked ---

ZVS_CONSTRUCTOR(ArtifactMythCardsDrawLess) {
    Inherit(script<"StructArtifact">);
    self[v<"Less">] = 1;
}
// Each loop is bounded by the list's length at its start: a card the pool keeps in a list of
// another rarity cannot hold it up.
ZVS_METHOD(ArtifactMythCardsDrawLess, Play) {
    self[v<"Hero">][v<"Stat">][v<"CardTake">].Call(v<"Reduce">, self[v<"Less">]);
    const Value pool = Global()[v<"StaffControl">];
    const Value exhaust = Fight[v<"Hero">][v<"Spell">][v<"Exhaust">];
    for (const Value& cards : {Value(pool[v<"CardsBase">]), Value(pool[v<"CardsCommon">]), Value(pool[v<"CardsRare">])}) {
        for (int64_t left = cards.Call(v<"Length">).AsInt64(); left > 0 && cards.Call(v<"Length">) > 0; --left)
            exhaust.Call(v<"Exhaust">, cards.Call(v<"Find">, 0), true);
    }
}
// The pick comes back; the cards do not, and the artifact stays listed.
ZVS_METHOD(ArtifactMythCardsDrawLess, TakeOff) { self[v<"Hero">][v<"Stat">][v<"CardTake">].Call(v<"Add">, self[v<"Less">]); }

// --- ArtifactGetDamageArmorMextFight: a fight's lost health as armour at the next fight's start ---

ZVS_FUNCTION_OF(ArtifactGetDamageArmorMextFightBuff, Activate) {
    self[v<"ArmorUp">] = 0;
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubPreFightStart">);
}
ZVS_FUNCTION_OF(ArtifactGetDamageArmorMextFightBuff, GetDamage) { self[v<"ArmorUp">] += self[v<"Owner">][v<"getDamage">]; }
ZVS_FUNCTION_OF(ArtifactGetDamageArmorMextFightBuff, PreFightStart) {
    self[v<"Owner">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"ArmorUp">]);
    self[v<"ArmorUp">] = 0;
}

ZVS_CONSTRUCTOR(ArtifactGetDamageArmorMextFight) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactGetDamageArmorMextFightBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactGetDamageArmorMextFightBuff, GetDamage);
    ARTIFACT_HANDLER(buff, ArtifactGetDamageArmorMextFightBuff, PreFightStart);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactDoublePlayCardStunSelf: every card acts ExtraPlay times; every NumberGoal-th stuns ---

ZVS_FUNCTION_OF(ArtifactDoublePlayCardStunSelfBuff, Activate) {
    self[v<"Num">] = 0;
    self.Call(v<"SubCardPlay">);
}
// The extra plays are the card's own steps only, outside the play pipeline: no list hears them.
ZVS_FUNCTION_OF(ArtifactDoublePlayCardStunSelfBuff, CardPlay) {
    const Value item = self[v<"Creator">];
    const Value card = Arg(0);
    const int64_t extra = Value(item[v<"ExtraPlay">]).AsInt64() - 1;
    for (int64_t i = 0; i < extra; ++i) {
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
    }
    self[v<"Num">] += 1;
    if (Value(self[v<"Num">]) >= Value(item[v<"NumberGoal">])) {
        const Value owner = self[v<"Owner">];
        owner[v<"Spell">][v<"Bash">].Call(v<"Play">, owner, item[v<"Stun">]);
        self[v<"Num">] = 0;
    }
}

ZVS_CONSTRUCTOR(ArtifactDoublePlayCardStunSelf) {
    Inherit(script<"StructArtifact">);
    self[v<"ExtraPlay">] = 2;
    self[v<"Stun">] = 3;
    self[v<"NumberGoal">] = 3;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactDoublePlayCardStunSelfBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactDoublePlayCardStunSelfBuff, CardPlay);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactDoublePlayCardStunSelf, GetNum) {
    return kit::Numbers(Call(fn<"array_create">, 0), {self[v<"NumberGoal">], self[v<"Stun">]});
}

// --- ArtifactAttacksSplash: every attack also hits the rest of the other side ---

ZVS_FUNCTION_OF(ArtifactAttacksSplashBuff, Activate) { self.Call(v<"SubPostAttack">); }
// The one spared is the owner's current target, each other one takes the hit through its own
// damage road.
ZVS_FUNCTION_OF(ArtifactAttacksSplashBuff, PostAttack) {
    const Value owner = self[v<"Owner">];
    const Value others = owner.Call(v<"GetEnemies">).Call(v<"GetArray">);
    for (Value fighter : others.Elements())
        if (fighter != Value(owner[v<"Target">])) fighter.Call(v<"GetDamage">, owner[v<"damageDeal">], owner);
}

ZVS_CONSTRUCTOR(ArtifactAttacksSplash) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactAttacksSplashBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttacksSplashBuff, PostAttack);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactPlayLeftCard: the hand's first card acts once for free at each fight start ---

ZVS_FUNCTION_OF(ArtifactPlayLeftCardBuff, Activate) { self.Call(v<"SubFightStart">); }
// The card stays in the hand; the pop eases back with the card's drawing.
ZVS_FUNCTION_OF(ArtifactPlayLeftCardBuff, FightStart) {
    const Value cards = oHand[v<"Cards">];
    if (cards.Call(v<"Length">) <= 0) return;
    Value card = cards.Call(v<"Find">, 0);
    card.Call(v<"PrePlay">);
    card.Call(v<"Play">);
    card[v<"Scale">] *= general_artifacts_2_cpp::kPlayPop;
}

ZVS_CONSTRUCTOR(ArtifactPlayLeftCard) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactPlayLeftCardBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactPlayLeftCardBuff, FightStart);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactFightStartDefendBuff: armour, dodge, a heal, a target dummy, or nothing ---

ZVS_FUNCTION_OF(ArtifactFightStartDefendBuffBuff, Activate) { self.Call(v<"SubPreFightStart">); }
// Five outcomes: one pre-fight in five brings nothing.
ZVS_FUNCTION_OF(ArtifactFightStartDefendBuffBuff, PreFightStart) {
    namespace k = general_artifacts_2_cpp;
    const Value spells = self[v<"Owner">][v<"Spell">];
    switch (Call(fn<"irandom">, 4).AsInt64()) {
        case 0: spells[v<"ArmorUp">].Call(v<"Play">, k::kGiftArmor); break;
        case 1: spells[v<"Dodge">].Call(v<"Play">, k::kGiftDodge); break;
        case 2: spells[v<"Heal">].Call(v<"Play">, k::kGiftHeal); break;
        case 3: spells[v<"Summon">].Call(v<"Play">, NewFrom(Value(Global()[v<"MobTarget">]), k::kGiftTargetHp)); break;
        default: break;
    }
}

ZVS_CONSTRUCTOR(ArtifactFightStartDefendBuff) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactFightStartDefendBuffBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactFightStartDefendBuffBuff, PreFightStart);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactAttackSpeedUntilGetDamage: attack time divided by 1 + SpdUp until first hurt ---

ZVS_FUNCTION_OF(ArtifactAttackSpeedUntilGetDamageBuff, Activate) {
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubGetDamage">);
    self[v<"Hurt">] = false;
}
ZVS_FUNCTION_OF(ArtifactAttackSpeedUntilGetDamageBuff, GetDamage) {
    if (Value(self[v<"Owner">][v<"getDamage">]) > 0) self[v<"Hurt">] = true;
}
ZVS_FUNCTION_OF(ArtifactAttackSpeedUntilGetDamageBuff, Update) {
    if (!self[v<"Hurt">].AsBool()) self[v<"Owner">][v<"Stat">][v<"AttackTime">][v<"PercentDown">] += self[v<"Creator">][v<"SpdUp">];
}
// Not ended by the fight's end: fast again from the next fight's start.
ZVS_FUNCTION_OF(ArtifactAttackSpeedUntilGetDamageBuff, FightEnd) { self[v<"Hurt">] = false; }

ZVS_CONSTRUCTOR(ArtifactAttackSpeedUntilGetDamage) {
    Inherit(script<"StructArtifact">);
    self[v<"SpdUp">] = 2;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactAttackSpeedUntilGetDamageBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttackSpeedUntilGetDamageBuff, GetDamage);
    ARTIFACT_HANDLER(buff, ArtifactAttackSpeedUntilGetDamageBuff, Update);
    ARTIFACT_HANDLER(buff, ArtifactAttackSpeedUntilGetDamageBuff, FightEnd);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactAttackSpeedUntilGetDamage, GetNum) { return Call(script<"get_percent">, self[v<"SpdUp">]); }

// --- ArtifactReroll: Reroll more rerolls of every card reward while held ---

ZVS_FUNCTION_OF(ArtifactRerollBuff, Activate) {
    self[v<"Owner">][v<"Stat">][v<"CardReroll">].Call(v<"Add">, self[v<"Creator">][v<"Reroll">]);
}
ZVS_FUNCTION_OF(ArtifactRerollBuff, PreClear) {
    self[v<"Owner">][v<"Stat">][v<"CardReroll">].Call(v<"Reduce">, self[v<"Creator">][v<"Reroll">]);
}

ZVS_CONSTRUCTOR(ArtifactReroll) {
    Inherit(script<"StructArtifact">);
    self[v<"Reroll">] = 3;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactRerollBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactRerollBuff, PreClear);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactReroll, GetNum) { return self[v<"Reroll">]; }

// --- ArtifactFirstPartAttackUp, ArtifactSecondPartAttackUp: the attack set ---

ZVS_FUNCTION_OF(ArtifactPartAttackUpBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"Creator">][v<"AttackUp">];
}
// Every activation adds the second part to the pool, held there already or not.
ZVS_FUNCTION_OF(ArtifactFirstPartAttackUpBuff, Activate) {
    self.Call(v<"SubUpdate">);
    Global()[v<"StaffControl">][v<"Artifacts">].Call(v<"Add">, Meta[v<"Artifacts">][v<"SecondPartAttackUp">]);
}
ZVS_FUNCTION_OF(ArtifactSecondPartAttackUpBuff, Activate) {
    self.Call(v<"SubUpdate">);
    if (!Call(fn<"steam_get_achievement">, "SWORD_ARTIFACT").AsBool()) Call(fn<"steam_set_achievement">, "SWORD_ARTIFACT");
}

ZVS_CONSTRUCTOR(ArtifactFirstPartAttackUp) {
    Inherit(script<"StructArtifact">);
    self[v<"AttackUp">] = 1;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactFirstPartAttackUpBuff, Activate);
    buff[v<"Update">] = Method(m::ArtifactPartAttackUpBuff::Update, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactFirstPartAttackUp, GetNum) { return self[v<"AttackUp">]; }

ZVS_CONSTRUCTOR(ArtifactSecondPartAttackUp) {
    Inherit(script<"StructArtifact">);
    self[v<"AttackUp">] = 12;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactSecondPartAttackUpBuff, Activate);
    buff[v<"Update">] = Method(m::ArtifactPartAttackUpBuff::Update, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactSecondPartAttackUp, GetNum) { return self[v<"AttackUp">]; }

// --- ArtifactBlaster: every Time seconds of fight a random bullet and a shot at a random enemy ---

ZVS_FUNCTION_OF(ArtifactBlasterBuff, Activate) { self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]); }
// With nobody on the other side the bullet is still loaded; the shot waits for the next period.
ZVS_FUNCTION_OF(ArtifactBlasterBuff, TimeEnd) {
    const Value owner = self[v<"Owner">];
    const Value spells = owner[v<"Spell">];
    spells[v<"Bullet">].Call(v<"Play">, Call(fn<"choose">, 0, 0, 0, 1, 1, 2, 2, 3));
    const Value target = owner.Call(v<"GetEnemies">).Call(v<"FindRandom">);
    if (target != noone) {
        spells[v<"Attack">].Call(v<"Play">, target);
        New(script<"StructEffect">, target, general_artifacts_2_cpp::kShotSprite, general_artifacts_2_cpp::kShotSound);
    }
    self[v<"Time">] = Value(self[v<"SetTime">]);
}
// Not ended by the fight's end: the time left carries into the next fight.
ZVS_FUNCTION_OF(ArtifactBlasterBuff, FightEnd) {}

ZVS_CONSTRUCTOR(ArtifactBlaster) {
    Inherit(script<"StructArtifact">);
    self[v<"Time">] = 3;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactBlasterBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactBlasterBuff, TimeEnd);
    ARTIFACT_HANDLER(buff, ArtifactBlasterBuff, FightEnd);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactBlaster, GetNum) { return self[v<"Time">]; }

// --- ArtifactOneshotGobbo: a goblin the owner attacks dies before the blow lands ---

ZVS_FUNCTION_OF(ArtifactOneshotGobboBuff, Activate) { self.Call(v<"SubPreAttack">); }
ZVS_FUNCTION_OF(ArtifactOneshotGobboBuff, PreAttack) {
    Value target = Arg(0);
    if (Value(target[v<"Archetype">]) == Value("Gobbo")) target.Call(v<"Died">);
}

ZVS_CONSTRUCTOR(ArtifactOneshotGobbo) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactOneshotGobboBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactOneshotGobboBuff, PreAttack);
    self[v<"ArtifactBuff">] = buff;
}

}  // namespace artifact
