// The additions of quest_world.h to the spell world.
#include "tests/game/quest/quest_world.h"

namespace quest_world {

using namespace zvs;

// Completing a quest asks the meta object to save; this empty method answers, so the tests write
// nothing to disk.
ZVS_FUNCTION_OF(QuestWorldMeta, SaveData) {}
// Reads the field at each call, so Level() can rename the running level without replacing the
// struct that others hold.
ZVS_FUNCTION_OF(QuestWorldLevel, toString) { return Value(self[v<"Shown">]); }

// Object indexes. SetUp creates the level control, unlocks, card giver and hand; the meta object
// and the run control must already exist from the spell world. The header's MetaObject() and
// Hand() repeat 32 and 4 as literals, so a change here has to be made there too.
constexpr int32_t kMeta = 32, kLevelControl = 33, kUnlocks = 45, kRunControl = 6, kHand = 4, kCardGiver = 12;
// SetUp adds the entries in this order, which is therefore their order in the All list; the level
// names below work the same way.
const char* const kHeroes[] = {"KnightGuy",   "HungryGuy", "BowGuy",      "VidezariViv", "GunGuy",  "ExhaustGuy", "PetGuy",
                               "MageGuy",     "SummonerGuy", "EngineerGuy", "NegativeGuy", "BombGuy", "StanceGuy"};
// These names and the potions' become struct members only, without an All list, so their order has
// no effect.
const char* const kArtifacts[] = {"KnightSaveArmor",   "HealDealDamage",   "BowIncreaseDodge",
                                  "CardsUniversal",    "DynamiteForKill",  "UnexhaustGiveCardForSec",
                                  "PetguyPetEthereal", "TauntHero",        "IncreaseTargetCastPassiveAdd",
                                  "AttackDealPercentDamage"};
const char* const kLevels[] = {"Tutorial", "Jungle", "Graveyard", "Dungeon", "BigCages", "Town", "Church", "Nursery",
                               "Tower",    "MeatPit", "Sewers",   "Lab",     "Bridge", "Maintenance", "DarkTutorial"};
const char* const kPotions[] = {"CardPotion",   "RebornPotion", "DamagePotion", "EventPotion",     "EarnPotion",
                                "BulletTimePotion", "ChangeArtifactsPullPotion", "RerollPotion", "RoboPotion",
                                "SheepPotion",  "ZevivuPotion", "EquipPotion",  "PetPotion",       "TimeSpeedPotion",
                                "ChangeHeroPotion"};

}  // namespace quest_world

namespace game_test {

using namespace zvs;

// Runs in layers: the spell world, the extra objects and their instances, the meta object's
// entries, the quest catalogue, then the run's globals and the hero. Instances are addressed by
// object index, so each must be created before a field is written through its index.
void QuestWorld::SetUp() {
    SpellWorld::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so the failure has to be
    // checked here before building on a half-made world.
    if (HasFatalFailure()) return;
    using namespace quest_world;
    Object(kLevelControl, "LevelControl", {});
    Object(kUnlocks, "oUnlocks", {});
    Object(kHand, "oHand", {{EVENT_CREATE, 0, "zvs_Object_oHand_Create_0"}});
    Object(kCardGiver, "oCardGiver", {});
    // The objects above were added after the base world was set up, so parents and event lists are
    // worked out again before any of them is instantiated.
    ASSERT_TRUE(Object_Link());
    Object_BuildEventLists();
    top->Call(fn<"instance_create_depth">, 0, 0, 0, kLevelControl);
    top->Call(fn<"instance_create_depth">, 0, 0, 0, kUnlocks);
    top->Call(fn<"instance_create_depth">, 0, 0, 0, kCardGiver);
    Value{kCardGiver}[v<"Cards">] = New(script<"List">);
    // The hand places its cards on the screen's measures.
    Value screen = Value{26};
    screen[v<"CenterX">] = 227;
    screen[v<"Height">] = 256;
    // The hand is the one object added here with a Create event, and it runs inside this call; the
    // screen's measures are written first for that reason.
    top->Call(fn<"instance_create_depth">, 0, 0, 0, kHand);
    Value{kUnlocks}[v<"Unlocks">] = New(script<"List">);
    Value{kLevelControl}[v<"CurrentEvent">] = top->Struct({{v<"Type">, 0}});
    Value meta = Value{kMeta};
    // The method is bound to the calling struct, and since its body is empty the binding does not
    // matter.
    meta[v<"SaveData">] = top->Method(m::QuestWorldMeta::SaveData, Obj(caller));
    Value heroes = top->Struct({{v<"All">, New(script<"List">)}}), levels = top->Struct({{v<"All">, New(script<"List">)}});
    for (const char* name : kHeroes) {
        Value entry = top->Struct({});
        entry[v<"Available">] = top->Call(fn<"int64">, 0);
        top->Call(fn<"variable_struct_set">, heroes, name, entry);
        // The list and the named member hold the same struct, so what Open() changes by name is
        // also seen by code that walks All.
        Value(heroes[v<"All">]).Call(v<"Add">, entry);
    }
    for (const char* name : kLevels) {
        Value entry = top->Struct({{v<"Completed">, false}});
        entry[v<"Available">] = top->Call(fn<"int64">, 0);
        // Made inside the loop so that each level has its own array; one shared array would mark a
        // win on all levels at once. Valid hero indexes are 0 to 13.
        entry[v<"CompletedByHero">] = top->Call(fn<"array_create">, 14, false);
        top->Call(fn<"variable_struct_set">, levels, name, entry);
        Value(levels[v<"All">]).Call(v<"Add">, entry);
    }
    Value artifacts = top->Struct({});
    for (const char* name : kArtifacts) {
        Value entry = top->Struct({});
        entry[v<"Available">] = top->Call(fn<"int64">, 2);
        top->Call(fn<"variable_struct_set">, artifacts, name, entry);
    }
    meta[v<"Artifacts">] = artifacts;
    Value potions = top->Struct({});
    for (const char* name : kPotions) {
        Value entry = top->Struct({{v<"Lvl">, 1}, {v<"SelectedLvl">, 1}});
        entry[v<"Available">] = top->Call(fn<"int64">, 0);
        top->Call(fn<"variable_struct_set">, potions, name, entry);
    }
    meta[v<"Potions">] = potions;
    meta[v<"Potion">] = false;
    meta[v<"BulletTime">] = false;
    meta[v<"LevelChosen">] = 0;
    // The key the cage quest offers (a plain card: the key's own start needs the run).
    meta[v<"Cards">] = top->Struct({{v<"NeutralKey">, top->Struct({{v<"Card">, top->Method(script<"StructCard">, Obj())}, {v<"Name">, "Key"}, {v<"Rarity">, 1}, {v<"Sprite">, 40}, {v<"Index">, 0}, {v<"Type">, 0}, {v<"Id">, 1}})}});
    meta[v<"PetCards">] = top->Struct({{v<"Attack">, 0}, {v<"LvlUp">, 0}, {v<"LvlDown">, 0}, {v<"Bite">, 0}});
    meta[v<"Heroes">] = heroes;
    meta[v<"Levels">] = levels;
    meta[v<"Tickets">] = 0;
    meta[v<"HeroChosen">] = 0;
    meta[v<"LevelStructChosen">] = noone;
    meta[v<"PlusOpen">] = false;
    // Built once the hero, level, artifact and potion entries stand on the meta object, then
    // stored there too, so the game's code and the tests' helpers work on the same records.
    quests = New(script<"MetaQuestsStock">);
    meta[v<"Quests">] = quests.Get();
    Obj global(GlobalStruct_Get());
    global[v<"Gold">] = 100;
    global[v<"StaffControl">] = top->Struct({{v<"Cards">, New(script<"List">)}, {v<"Exhausted">, New(script<"List">)}});
    Value level = top->Struct({{v<"Shown">, "Jungle"}});
    // Bound to the level itself, so self in toString is the struct whose Shown field Level()
    // writes. The global and the level control share this one struct.
    level[v<"toString">] = top->Method(m::QuestWorldLevel::toString, level.Object());
    global[v<"ThisLevel">] = level;
    Value{kLevelControl}[v<"Level">] = level;
    Value state = Value{kRunControl}[v<"State">];
    // The state that Draw(true) makes current; the fighting state it switches back to is already
    // in the run control.
    state[v<"Neutral">] = top->Struct({{v<"Name">, "Neutral"}});
    hero = Hero(400, 5, 999);
}

// Looks up by the catalogue's member name, which can differ from the quest's Name field.
Value QuestWorld::Quest(const char* member) { return top->Call(fn<"variable_struct_get">, quests.Get(), member); }
// Returns the quest so that a test can arm it and inspect it in one line.
Value QuestWorld::Arm(const char* member) {
    const Value quest = Quest(member);
    quest.Call(v<"CompleteFunc">);
    return quest;
}
double QuestWorld::Progress(const char* member) { return Value(Quest(member)[v<"NumCurrent">]).AsReal(); }
bool QuestWorld::Completed(const char* member) { return Value(Quest(member)[v<"Completed">]).AsBool(); }
// A quest that does not show is skipped whole, so its progress stays as it was. HubFunc comes
// before CheckAward so that progress it writes is judged in the same pass.
void QuestWorld::Hub(const char* member) {
    const Value quest = Quest(member);
    if (!quest.Call(v<"ShowFunc">).AsBool()) return;
    quest.Call(v<"HubFunc">);
    quest.Call(v<"CheckAward">);
}

// Any catalogue name other than "Heroes" is looked up among the levels. The name is made a
// std::string because comparing two char pointers would compare addresses.
void QuestWorld::Open(const char* catalogue, const char* entry, int64_t available) {
    const Value meta = MetaObject();
    const Value found = top->Call(fn<"variable_struct_get">,
                                  std::string(catalogue) == "Heroes" ? Value(meta[v<"Heroes">]) : Value(meta[v<"Levels">]), entry);
    found[v<"Available">] = top->Call(fn<"int64">, available);
}
// Sets just the level's own flag; CompletedByHero stays false for each hero.
void QuestWorld::Complete(const char* level) {
    top->Call(fn<"variable_struct_get">, Value(quest_world::kMeta)[v<"Levels">], level)[v<"Completed">] = true;
}
// Stores the level's entry itself, so a later Open() or Complete() on that level shows in the
// chosen one. The numeric LevelChosen stays 0.
void QuestWorld::Choose(const char* level) {
    Value(quest_world::kMeta)[v<"LevelStructChosen">] = top->Call(fn<"variable_struct_get">, Value(quest_world::kMeta)[v<"Levels">], level);
}

namespace {
// The array is fetched once, before the first handler runs, and each buff is called in list order.
// With no argument given, the handler still receives one empty value.
void WalkList(const Value& list, const VarName& handler, const Value& argument = Value()) {
    for (Value buff : Value(list.Call(v<"GetArray">)).Elements()) buff.Call(handler, argument);
}
}  // namespace
// The clear pass follows the whole walk, never between two handlers. FightStart, EventChoice and
// StateEnd make no such pass.
void QuestWorld::LevelWin() {
    WalkList(Fight()[v<"ListBuffLevelWin">], v<"LevelWin">);
    ClearPass();
}
void QuestWorld::FightStart() { WalkList(Fight()[v<"ListBuffFightStart">], v<"EventFightStart">); }
// The handler receives a struct and reads the page's name from its Text field, not a bare string.
void QuestWorld::EventChoice(const char* page) { WalkList(Fight()[v<"ListBuffEventChoice">], v<"EventChoice">, top->Struct({{v<"Text">, page}})); }
void QuestWorld::StateEnd(const Value& state) { WalkList(Fight()[v<"ListBuffStateEnd">], v<"StateEnd">, state); }
// The clear pass comes once, after the last round: Updates(3) calls EventUpdate three times on the
// listed buffs and then clears once.
void QuestWorld::Updates(int32_t n) {
    for (int32_t i = 0; i < n; ++i) WalkList(Fight()[v<"ListBuffUpdate">], v<"EventUpdate">);
    ClearPass();
}
// Type and Archetype are written before Died, so whatever reacts to the death sees them; the frame
// at the end lets the fight deal with it.
void QuestWorld::Dies(const char* name, const char* type, const char* archetype) {
    const Value fighter = Join(name, 10, 1, 999, "Evil");
    fighter[v<"Type">] = type;
    fighter[v<"Archetype">] = archetype;
    fighter.Call(v<"Died">);
    Frames(1);
}
void QuestWorld::Level(const char* name) { Value(Obj(GlobalStruct_Get())[v<"ThisLevel">])[v<"Shown">] = name; }
void QuestWorld::Stage(int32_t type) { Value(quest_world::kLevelControl)[v<"CurrentEvent">][v<"Type">] = type; }
// The list's name arrives at run time, so it is looked up on the fight by string, where the other
// walkers name a fixed field. No clear pass follows.
void QuestWorld::Walk(const char* list, const VarName& handler, const Value& argument) {
    const Value found = top->Call(fn<"variable_instance_get">, Fight(), list);
    for (Value buff : Value(found.Call(v<"GetArray">)).Elements()) buff.Call(handler, argument);
}
// Replaces what the hero held instead of adding to it. The entries are plain numbers, Artifacts(3)
// giving 0, 1 and 2, so they serve for their count and have no artifact fields to read.
void QuestWorld::Artifacts(int32_t n) {
    Value held = New(script<"List">);
    for (int32_t i = 0; i < n; ++i) held.Call(v<"Add">, i);
    hero.Get()[v<"ListArtifacts">] = held;
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerUpdate">);
}
// The state is switched before the draw is announced, since a handler may ask which one is
// current. It stays switched afterwards.
void QuestWorld::Draw(bool inEvent) {
    Value state = Value{quest_world::kRunControl}[v<"State">];
    state[v<"Current">] = inEvent ? Value(state[v<"Neutral">]) : Value(state[v<"Fighting">]);
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerDrawCard">, top->Struct({}));
}
// The stack is set, not added: Radiate(3) and then Radiate(5) leaves one buff at 5. FindByName
// answers noone when there is none, and the new buff gets its name before Init and its stack
// after.
void QuestWorld::Radiate(int32_t stacks) {
    Value radiation = Value(hero.Get()[v<"Buffs">]).Call(v<"FindByName">, "Radiation");
    if (radiation == Value(noone)) {
        radiation = New(script<"Buff">);
        radiation[v<"Name">] = "Radiation";
        radiation.Call(v<"Init">, hero.Get(), hero.Get());
    }
    radiation[v<"Stack">] = stacks;
}
// Adds to what the pool already holds, so repeated calls build up, and a class given twice makes
// two entries. The class number sits two levels deep, as Class.Class on the entry.
void QuestWorld::Pool(std::initializer_list<int> classes) {
    const Value cards = Obj(GlobalStruct_Get())[v<"StaffControl">][v<"Cards">];
    for (int heroClass : classes) cards.Call(v<"Add">, top->Struct({{v<"Class">, top->Struct({{v<"Class">, heroClass}})}}));
}
// Gives a state by name from the run control, in the form StateEnd() passes on to its handlers.
Value QuestWorld::RunState(const char* state) {
    return top->Call(fn<"variable_struct_get">, Value{quest_world::kRunControl}[v<"State">], state);
}
double QuestWorld::Gold() { return Value(Obj(GlobalStruct_Get())[v<"Gold">]).AsReal(); }

}  // namespace game_test
