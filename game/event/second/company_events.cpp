// The events that bring company: GunGuy (a lasting gunman at the hero's side), GunGuyTeacher (a
// silver bullet), Sheeps (sheep at every fight's start, on both sides or on the hero's), SummonGoblin
// (a goblin card), FreePet (a pet artifact, or ten levels for the last pet), CatBite (a coin toss
// between a bite and a regeneration artifact, the cat as a pet, or a pet's levels for two cards)
// and the two guilds, GoblinGuild and ConeGuild (a fresh ally at each of the next five, three or
// one fights' start).
#include <string>

#include "game/event/second/second_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace company_events_cpp {
// Each event id below goes to SetId on page 0 of its event; the later pages of an event get no id
// here.
constexpr int32_t kGunGuyId = 26;
constexpr int32_t kGunGuyTeacherId = 30;
constexpr int32_t kSheepsId = 31;
constexpr int32_t kSummonGoblinId = 47;
constexpr int32_t kFreePetId = 50;
constexpr int32_t kCatBiteId = 51;
constexpr int32_t kGoblinGuildId = 58;
constexpr int32_t kConeGuildId = 59;
// Not an event id, though it stands among them: it is the argument CreateHero gets for the
// companion.
constexpr int32_t kGunGuyClass = 4;
// The guilds' icon: its sheet and frame; the number shown is the fights left.
constexpr int32_t kGuildIconSprite = 1093;
constexpr int32_t kGuildIconFrame = 2;

// Looks the summon spell up through the hero on every call instead of keeping it, so a buff that
// fires many fights later still uses the hero of that moment.
Value Summon() { return Value(kit::Hero()[v<"Spell">][v<"Summon">]); }
// Builds a new fighter on every call, so each summon has a sheep of its own and none is shared
// between the two sides.
Value Sheep(ScriptFrame& f) { return kit::Fighter(f, v<"EnemySheep">, f.Struct({{v<"hp">, 5}, {v<"at_time">, 2}, {v<"attack">, 1}})); }
}  // namespace company_events_cpp

// --- GunGuy, GunGuyTeacher ---

// Summoned for good: no summon buff ends it with the fight.
ZVS_FUNCTION_OF(EventStock, GunGuyCompanion) {
    const Value hero = kit::Hero();
    // The hero's side has to be written out because false sits in the argument after it; the
    // summons that need neither pass the fighter alone.
    company_events_cpp::Summon().Call(v<"Play">, Call(script<"CreateHero">, company_events_cpp::kGunGuyClass), hero[v<"Side">], false);
}
ZVS_FUNCTION_OF(EventStock, GunGuyBullet) { kit::GiveCard(*this, "NeutralSilverBullet"); }

ZVS_FUNCTION_OF(EventStock, BuildGunGuy) {
    const Value pages = kit::Pages(*this, "GunGuy", 2);
    Value(pages[0]).Call(v<"SetId">, company_events_cpp::kGunGuyId);
    // The answer only turns to page 1; the companion hangs on that page's outcome, not on the
    // answer.
    kit::Init(*this, pages[0], {kit::Answer(*this, "GunGuy0_A1", pages[1])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::GunGuyCompanion));
    self[v<"GunGuy">] = pages;
}
ZVS_FUNCTION_OF(EventStock, BuildGunGuyTeacher) {
    const Value pages = kit::Pages(*this, "GunGuyTeacher", 1);
    Value(pages[0]).Call(v<"SetId">, company_events_cpp::kGunGuyTeacherId);
    // With "End" there is no further page to carry an outcome, so the bullet is attached to the
    // answer itself.
    kit::Init(*this, pages[0], {kit::Answer(*this, "GunGuyTeacher0_A1", "End", Method(m::EventStock::GunGuyBullet))});
    self[v<"GunGuyTeacher">] = pages;
}

// --- Sheeps ---

ZVS_FUNCTION_OF(SheepsBuff, Activate) { self.Call(v<"SubFightStart">); }
// Three pairs, the hero's side first, then the side of the hero's target as the fight starts.
ZVS_FUNCTION_OF(SheepsBuff, FlockFightStart) {
    // Three passes of two summons give six sheep at each fight's start. The hero must have a
    // target by then, since its Side is read again in every pass.
    for (int32_t i = 0; i < 3; ++i) {
        company_events_cpp::Summon().Call(v<"Play">, company_events_cpp::Sheep(*this));
        company_events_cpp::Summon().Call(v<"Play">, company_events_cpp::Sheep(*this), Value(kit::Hero()[v<"Target">][v<"Side">]));
    }
}
ZVS_FUNCTION_OF(SheepsBuff, LoneFightStart) { company_events_cpp::Summon().Call(v<"Play">, company_events_cpp::Sheep(*this)); }

namespace company_events_cpp {
// Both sheep buffs differ only in the handler passed as fightStart. Activate subscribes the buff
// to fight starts, and without that the handler would not be called. No count of fights is kept
// and no fight end handled here, unlike the guild allies further down, so nothing in these
// handlers ends the buff.
void GiveSheep(ScriptFrame& f, const ScriptName& fightStart) {
    const Value buff = kit::NewBuff(f, 1);
    kit::Handle(f, buff, v<"Activate">, m::SheepsBuff::Activate);
    kit::Handle(f, buff, v<"FightStart">, fightStart);
    kit::Given(buff);
}
}  // namespace company_events_cpp

ZVS_FUNCTION_OF(EventStock, SheepsFlock) { company_events_cpp::GiveSheep(*this, m::SheepsBuff::FlockFightStart); }
ZVS_FUNCTION_OF(EventStock, SheepsLone) { company_events_cpp::GiveSheep(*this, m::SheepsBuff::LoneFightStart); }

ZVS_FUNCTION_OF(EventStock, BuildSheeps) {
    const Value pages = kit::Pages(*this, "Sheeps", 4);
    Value(pages[0]).Call(v<"SetId">, company_events_cpp::kSheepsId);
    // The first two answers turn to pages whose outcomes hand out the buff, while the third closes
    // the event at once and carries its draw itself.
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "Sheeps0_A1", pages[1]), kit::Answer(*this, "Sheeps0_A2", pages[2]),
               kit::Answer(*this, "Sheeps0_A3", "End", Method(m::EventStock::OneDraw))});
    kit::Outcome(*this, pages[1], Method(m::EventStock::SheepsFlock));
    kit::Outcome(*this, pages[2], Method(m::EventStock::SheepsLone));
    self[v<"Sheeps">] = pages;
}

// --- SummonGoblin ---

ZVS_FUNCTION_OF(EventStock, SummonGoblinCard) { kit::GiveCard(*this, "NeutralSummonGoblin"); }

ZVS_FUNCTION_OF(EventStock, BuildSummonGoblin) {
    const Value pages = kit::Pages(*this, "SummonGoblin", 2);
    Value(pages[0]).Call(v<"SetId">, company_events_cpp::kSummonGoblinId);
    // Both answers lead to the same page, so the choice changes the text picked but not the
    // reward: either way one goblin card.
    kit::Init(*this, pages[0], {kit::Answer(*this, "SummonGoblin0_A1", pages[1]), kit::Answer(*this, "SummonGoblin0_A2", pages[1])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::SummonGoblinCard));
    self[v<"SummonGoblin">] = pages;
}

// --- FreePet ---

ZVS_FUNCTION_OF(EventStock, HasPet) { return Value(Value(Fight[v<"Pets">]).Call(v<"Length">) > 0); }
ZVS_FUNCTION_OF(EventStock, InPlusMode) { return Value(Meta[v<"PlusMode">]); }
ZVS_FUNCTION_OF(EventStock, FreePetMark) { kit::EquipArtifact(*this, "EventPetMark"); }
ZVS_FUNCTION_OF(EventStock, FreePetArmor) { kit::EquipArtifact(*this, "EventPetArmor"); }
ZVS_FUNCTION_OF(EventStock, FreePetDamageUp) { kit::EquipArtifact(*this, "EventPetDamageUp"); }
ZVS_FUNCTION_OF(EventStock, FreePetLevels) {
    const Value pets = Fight[v<"Pets">];
    // The length is tested again here although the answer already depends on HasPet, so Last is
    // not asked of an empty list and the method does nothing without a pet.
    if (pets.Call(v<"Length">) > 0) Value(pets.Call(v<"Last">)[v<"Spell">][v<"LvlUp">]).Call(v<"Play">, 10);
}

ZVS_FUNCTION_OF(EventStock, BuildFreePet) {
    const Value pages = kit::Pages(*this, "FreePet", 5);
    Value(pages[0]).Call(v<"SetId">, company_events_cpp::kFreePetId);
    // An answer takes its effect before its condition. The empty Value() fills the effect's place
    // so that HasPet and InPlusMode land as conditions; dropping it would turn the test into the
    // effect. The fourth answer's levels come from page 4's outcome, and the fifth ends the event
    // with no effect attached.
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "FreePet0_A1", pages[1]), kit::Answer(*this, "FreePet0_A2", pages[2]),
               kit::Answer(*this, "FreePet0_A3", pages[3]), kit::Answer(*this, "FreePet0_A4", pages[4], Value(), Method(m::EventStock::HasPet)),
               kit::Answer(*this, "FreePet0_A5", "End", Value(), Method(m::EventStock::InPlusMode))});
    kit::Outcome(*this, pages[1], Method(m::EventStock::FreePetMark));
    kit::Outcome(*this, pages[2], Method(m::EventStock::FreePetArmor));
    kit::Outcome(*this, pages[3], Method(m::EventStock::FreePetDamageUp));
    kit::Outcome(*this, pages[4], Method(m::EventStock::FreePetLevels));
    self[v<"FreePet">] = pages;
}

// --- CatBite ---

ZVS_FUNCTION_OF(EventStock, CatToss) {
    // The pages are read back from the field that BuildCatBite fills, so the event must have been
    // built before an answer can toss.
    const Value pages = self[v<"CatBite">];
    // Returns the page to turn to and applies nothing itself: the bite or the artifact comes from
    // the outcome of page 4 or page 5.
    return Call(script<"check_chance">, 0.5).AsBool() ? Value(pages[4]) : Value(pages[5]);
}
ZVS_FUNCTION_OF(EventStock, CatAsPet) { kit::EquipArtifact(*this, "EventPetCat"); }
ZVS_FUNCTION_OF(EventStock, CatPetLevels) {
    const Value pets = Fight[v<"Pets">];
    // The pet is picked at random, not the last one as in FreePetLevels. Only the loss of levels
    // depends on having a pet; the two cards below are drawn either way.
    if (pets.Call(v<"Length">) > 0) Value(pets.Call(v<"FindRandom">)[v<"Spell">][v<"LvlDown">]).Call(v<"Play">, 2);
    kit::Draw(2);
}
// irandom_range includes both ends, so the bite deals a whole number from 5 to 10.
ZVS_FUNCTION_OF(EventStock, CatBites) { kit::Hero().Call(v<"GetDamage">, Call(fn<"irandom_range">, 5, 10)); }
ZVS_FUNCTION_OF(EventStock, CatRegeneration) { kit::EquipArtifact(*this, "NeutralHpRegenMore"); }

ZVS_FUNCTION_OF(EventStock, BuildCatBite) {
    // Page 0 asks, page 1 leads to the toss, 2 and 3 are the outcomes of the other two answers,
    // and 4 and 5 are reached only through CatToss. Renumbering the last two means changing the
    // indices there as well.
    const Value pages = kit::Pages(*this, "CatBite", 6);
    Value(pages[0]).Call(v<"SetId">, company_events_cpp::kCatBiteId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "CatBite0_A1", pages[1]), kit::Answer(*this, "CatBite0_A2", pages[2]),
               kit::Answer(*this, "CatBite0_A3", pages[3])});
    // "Function" stands where a page would: the destination is not fixed here but comes from the
    // answer's GotoFunc, set just below.
    kit::Init(*this, pages[1],
              {kit::Answer(*this, "CatBite1_A1", "Function"), kit::Answer(*this, "CatBite1_A2", "Function"),
               kit::Answer(*this, "CatBite1_A3", "Function")});
    // Must follow the Init of page 1, which supplies the answers looped over. All three get the
    // same toss, so the answer picked does not change the odds.
    for (Value answer : Value(Value(pages[1])[v<"Answers">]).Elements()) answer[v<"GotoFunc">] = Method(m::EventStock::CatToss);
    kit::Outcome(*this, pages[2], Method(m::EventStock::CatAsPet));
    kit::Outcome(*this, pages[3], Method(m::EventStock::CatPetLevels));
    kit::Outcome(*this, pages[4], Method(m::EventStock::CatBites));
    kit::Outcome(*this, pages[5], Method(m::EventStock::CatRegeneration));
    self[v<"CatBite">] = pages;
}

// --- GoblinGuild, ConeGuild ---

// The guild's ally: the fights it lasts, subscriptions, a count down at each fight's end.
namespace company_events_cpp {
// Run as the buff's activation. Turn is set before the subscriptions so that the count is already
// there when a fight end or a draw asks for it. The three subscriptions match the FightStart,
// FightEnd and GetDrawVar handlers that GiveAlly attaches.
void Hire(Obj self, int32_t fights) {
    Value buff(self);
    buff[v<"Turn">] = fights;
    buff.Call(v<"SubFightStart">);
    buff.Call(v<"SubFightEnd">);
    buff.Call(v<"SubDraw">);
}
// Goes through the buff's own owner, where the sheep and the gunman go through the current hero.
void Summoned(const Value& buff, const Value& ally) { Value(buff[v<"Owner">][v<"Spell">][v<"Summon">]).Call(v<"Play">, ally); }
}  // namespace company_events_cpp

// The three lengths serve both guilds, each paired in GiveAlly with the fighter that comes for
// that many fights.
ZVS_FUNCTION_OF(GuildAlly, ForFive) { company_events_cpp::Hire(self, 5); }
ZVS_FUNCTION_OF(GuildAlly, ForThree) { company_events_cpp::Hire(self, 3); }
ZVS_FUNCTION_OF(GuildAlly, ForOne) { company_events_cpp::Hire(self, 1); }
ZVS_FUNCTION_OF(GuildAlly, FightEnd) {
    // Counted at the fight's end, so the last fight still gets its ally. With ForThree, Turn goes
    // 3, 2, 1 through the fights and reaches 0 as the third one ends, which ends the buff.
    self[v<"Turn">] -= 1;
    if (Value(self[v<"Turn">]) <= 0) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(GuildAlly, GetDrawVar) {
    // Turn is read afresh on each call, so the number on the icon falls with the countdown.
    return spell::kit::Icon(Call(fn<"array_create">, 0), company_events_cpp::kGuildIconFrame, self[v<"Turn">],
                            company_events_cpp::kGuildIconSprite);
}
// Only the tough goblin taunts.
ZVS_FUNCTION_OF(GuildAlly, ToughGoblin) {
    // The fighter is kept in a variable because two calls need the same one: it is summoned first
    // and then given its taunt. The other allies are passed straight on.
    const Value goblin = kit::Fighter(*this, v<"EnemyGobbo2">, Struct({{v<"hp">, 15}, {v<"attack">, 4}, {v<"armor_up">, 5}}));
    company_events_cpp::Summoned(self, goblin);
    Call(script<"AddTaunt">, goblin);
}
ZVS_FUNCTION_OF(GuildAlly, HealerGoblin) {
    // This ally's struct sets heal and no attack, unlike the other five.
    company_events_cpp::Summoned(self, kit::Fighter(*this, v<"EnemyGobboHealer">, Struct({{v<"hp">, 15}, {v<"at_time">, 2}, {v<"heal">, 5}})));
}
ZVS_FUNCTION_OF(GuildAlly, StrongGoblin) {
    company_events_cpp::Summoned(self, kit::Fighter(*this, v<"EnemyGobbo">, Struct({{v<"hp">, 20}, {v<"at_time">, 0.5}, {v<"attack">, 10}, {v<"attack_max_range">, 20}})));
}
ZVS_FUNCTION_OF(GuildAlly, PlainCone) {
    company_events_cpp::Summoned(self, kit::Fighter(*this, v<"EnemyCone">, Struct({{v<"hp">, 15}, {v<"at_time">, 1}, {v<"attack">, 2}})));
}
ZVS_FUNCTION_OF(GuildAlly, SlowingCone) {
    // Beyond the plain cone's values it has 10 more hp and an attack_slow.
    company_events_cpp::Summoned(self, kit::Fighter(*this, v<"EnemyConeBuff">, Struct({{v<"hp">, 25}, {v<"at_time">, 1}, {v<"attack">, 2}, {v<"attack_slow">, 2}})));
}
ZVS_FUNCTION_OF(GuildAlly, GangstaCone) {
    company_events_cpp::Summoned(self, kit::Fighter(*this, v<"EnemyConeGansta">, Struct({{v<"hp">, 30}, {v<"at_time">, 0.5}, {v<"attack">, 2}, {v<"time_bash">, 1}})));
}

namespace company_events_cpp {
// Shared by all six guild answers: activate fixes how many fights the ally comes for, fightStart
// which fighter comes, and name goes to the new buff. The countdown and the icon are the same for
// all.
void GiveAlly(ScriptFrame& f, const char* name, const ScriptName& activate, const ScriptName& fightStart) {
    const Value buff = kit::NewBuff(f, 1, name);
    kit::Handle(f, buff, v<"Activate">, activate);
    kit::Handle(f, buff, v<"FightStart">, fightStart);
    kit::Handle(f, buff, v<"FightEnd">, m::GuildAlly::FightEnd);
    kit::Handle(f, buff, v<"GetDrawVar">, m::GuildAlly::GetDrawVar);
    // Comes last, once every handler is attached, because the activation among them sets the Turn
    // that FightEnd and GetDrawVar rely on.
    kit::Given(buff);
}
}  // namespace company_events_cpp

// Within each guild a stronger fighter comes for fewer fights: here 15 hp for five fights, while
// the strong goblin has 20 hp and attack 10 for a single one.
ZVS_FUNCTION_OF(EventStock, GoblinGuildTough) { company_events_cpp::GiveAlly(*this, "SummonGoblin", m::GuildAlly::ForFive, m::GuildAlly::ToughGoblin); }
ZVS_FUNCTION_OF(EventStock, GoblinGuildHealer) { company_events_cpp::GiveAlly(*this, "SummonGoblin", m::GuildAlly::ForThree, m::GuildAlly::HealerGoblin); }
ZVS_FUNCTION_OF(EventStock, GoblinGuildStrong) { company_events_cpp::GiveAlly(*this, "SummonGoblin", m::GuildAlly::ForOne, m::GuildAlly::StrongGoblin); }
ZVS_FUNCTION_OF(EventStock, ConeGuildPlain) { company_events_cpp::GiveAlly(*this, "SummonCone", m::GuildAlly::ForFive, m::GuildAlly::PlainCone); }
ZVS_FUNCTION_OF(EventStock, ConeGuildSlowing) { company_events_cpp::GiveAlly(*this, "SummonCone", m::GuildAlly::ForThree, m::GuildAlly::SlowingCone); }
ZVS_FUNCTION_OF(EventStock, ConeGuildGangsta) { company_events_cpp::GiveAlly(*this, "SummonCone", m::GuildAlly::ForOne, m::GuildAlly::GangstaCone); }

namespace company_events_cpp {
// Builds the four pages both guilds share and returns them; the caller must store them under its
// own field. The order of first, second and third is the order of the answers.
Value Guild(ScriptFrame& f, const char* key, int32_t id, const ScriptName& first, const ScriptName& second, const ScriptName& third) {
    const Value pages = kit::Pages(f, key, 4);
    Value(pages[0]).Call(v<"SetId">, id);
    // For key "GoblinGuild" the answers become GoblinGuild0_A1 to GoblinGuild0_A3. The temporary
    // strings made from it last until the whole Init statement ends, so their c_str pointers stay
    // valid during those calls.
    const std::string answer = std::string(key) + "0_A";
    kit::Init(f, pages[0],
              {kit::Answer(f, (answer + "1").c_str(), pages[1]), kit::Answer(f, (answer + "2").c_str(), pages[2]),
               kit::Answer(f, (answer + "3").c_str(), pages[3])});
    // The handlers arrive as plain names and are bound through f, since this free function has no
    // script frame of its own.
    kit::Outcome(f, pages[1], f.Method(first));
    kit::Outcome(f, pages[2], f.Method(second));
    kit::Outcome(f, pages[3], f.Method(third));
    return pages;
}
}  // namespace company_events_cpp

ZVS_FUNCTION_OF(EventStock, BuildGoblinGuild) {
    self[v<"GoblinGuild">] = company_events_cpp::Guild(*this, "GoblinGuild", company_events_cpp::kGoblinGuildId, m::EventStock::GoblinGuildTough,
                                                       m::EventStock::GoblinGuildHealer, m::EventStock::GoblinGuildStrong);
}
ZVS_FUNCTION_OF(EventStock, BuildConeGuild) {
    self[v<"ConeGuild">] = company_events_cpp::Guild(*this, "ConeGuild", company_events_cpp::kConeGuildId, m::EventStock::ConeGuildPlain,
                                                     m::EventStock::ConeGuildSlowing, m::EventStock::ConeGuildGangsta);
}

}  // namespace event
