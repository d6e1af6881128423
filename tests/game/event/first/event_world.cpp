#include "tests/game/event/first/event_world.h"

#include <cstdio>
#include <string>

#include "game/objects.h"

namespace event_world {

using namespace zvs;

namespace event_world_notes {
// Appends to a running global string, which must already hold text. Calls stay in the order they
// were made, each closed by a semicolon, so two draws read "SetEnemies(0);SetNeutral(0);".
void Note(const Value& what) {
    Obj global(GlobalStruct_Get());
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + what + Value(";");
}
}  // namespace event_world_notes
using event_world_notes::Note;

// The items the catalogues' entries make: each only what its base gives.
ZVS_CONSTRUCTOR(EventTestArtifact) { Inherit(script<"StructArtifact">); }
ZVS_CONSTRUCTOR(EventTestGear) { Inherit(script<"StructGear">); }

// The enemies the events put in: their name and parameter struct.
ZVS_CONSTRUCTOR(EventTestBigMonkey) {
    // Floor prints this name and reads the parameters back. The argument is stored unchecked,
    // which is why Floor tests for a struct before it reads hp, at_time and attack.
    self[v<"Name">] = "BigMonkey";
    self[v<"Params">] = Arg(0);
}
ZVS_CONSTRUCTOR(EventTestRat) {
    self[v<"Name">] = "Rat";
    self[v<"Params">] = Arg(0);
}
ZVS_CONSTRUCTOR(EventTestTrashSlime) {
    self[v<"Name">] = "TrashSlime";
    self[v<"Params">] = Arg(0);
}
ZVS_CONSTRUCTOR(EventTestTurtle1) {
    self[v<"Name">] = "Turtle1";
    self[v<"Params">] = Arg(0);
}
// Sets no Params field at all, so Floor prints the bare name "Drawn" and the level's own choice
// stands out from an enemy an event put in.
ZVS_CONSTRUCTOR(EventTestDrawn) { self[v<"Name">] = "Drawn"; }

// The level's own choices of a fight and of an event.
ZVS_FUNCTION_OF(EventTestLevel, SetEnemies) {
    Note(Value("SetEnemies(") + Value(Arg(0)).String() + Value(")"));
    // The result is a List and not an array, because Floor reads a record's enemies through
    // GetArray.
    const Value enemies = New(script<"List">);
    enemies.Call(v<"Add">, New(script<"EventTestDrawn">));
    return enemies;
}
ZVS_FUNCTION_OF(EventTestLevel, SetNeutral) {
    Note(Value("SetNeutral(") + Value(Arg(0)).String() + Value(")"));
    return Struct({{v<"Text">, "Drawn0"}});
}

// Both fields start as noone; SetUp puts the event table into the first and Layout the level into
// the second.
ZVS_EVENT(EventTestBuilder, Create, 0) {
    self[v<"EventFactory">] = noone;
    self[v<"Level">] = noone;
}
ZVS_FUNCTION_OF(EventTestNeutral, Activate) {
    Note(Value("show ") + Value(Arg(0)[v<"Text">]));
    // The page is kept as well as noted, so a test can go on from the very page that was shown.
    self[v<"Event">] = Arg(0);
}
ZVS_EVENT(EventTestNeutral, Create, 0) {
    self[v<"Event">] = noone;
    self[v<"Activate">] = Method(m::EventTestNeutral::Activate);
}
ZVS_FUNCTION_OF(EventTestGiver, AddGear) { Note("gear"); }
ZVS_EVENT(EventTestGiver, Create, 0) {
    self[v<"Cards">] = New(script<"List">);
    self[v<"AddGear">] = Method(m::EventTestGiver::AddGear);
}
ZVS_EVENT(EventTestChangeHero, Create, 0) { self[v<"PrevStructHero">] = noone; }
// Takes an array of texts and an array of portraits and joins them all with single spaces. Texts a
// and b with portrait p are noted as "dialogue a b p;", with nothing marking where the portraits
// begin.
ZVS_FUNCTION_OF(EventTestDialogue, ShowDialogue) {
    std::string said = "dialogue";
    for (Value line : Value(Arg(0)).Elements()) said += " " + std::string(line.String().Chars());
    for (Value portrait : Value(Arg(1)).Elements()) said += " " + std::string(portrait.String().Chars());
    Note(said.c_str());
}
ZVS_EVENT(EventTestDialogue, Create, 0) { self[v<"ShowDialogue">] = Method(m::EventTestDialogue::ShowDialogue); }

// The pool's draws by rarity, and the hand's loss of one copy.
ZVS_FUNCTION_OF(EventTestPool, Rare) { return self.Call(v<"GetCard">, self[v<"CardsRare">]); }
ZVS_FUNCTION_OF(EventTestPool, Mythical) { return self.Call(v<"GetCard">, self[v<"CardsMythical">]); }
ZVS_FUNCTION_OF(EventTestPool, Epic) { return self.Call(v<"GetCard">, self[v<"CardsEpic">]); }
ZVS_FUNCTION_OF(EventTestPool, Legendary) { return self.Call(v<"GetCard">, self[v<"CardsLegendary">]); }
// With Number at 2 a plain call leaves 1 and the card stays; at 1 it reaches 0 and the card goes.
// The hand is reached through oHand and not self, since SetUp binds this method to the pool.
ZVS_FUNCTION_OF(EventTestHand, RemoveCard) {
    const Value card = Arg(0);
    // An omitted second argument reads as undefined, so that is ruled out before it is taken as a
    // bool. Zeroing the count first makes the subtraction below give -1, which is why the removal
    // tests for zero or less.
    if (!Value(Arg(1)).IsUndefined() && Value(Arg(1)).AsBool()) card[v<"Number">] = 0;
    card[v<"Number">] -= 1;
    if (Value(card[v<"Number">]) <= Value(0)) Value(objects::oHand[v<"Cards">]).Call(v<"Remove">, card);
}

}  // namespace event_world

namespace game_test {

using namespace zvs;

namespace event_world_cpp {
constexpr int32_t kBuilder = 33;
constexpr int32_t kNeutral = 35;
constexpr int32_t kGiver = 12;
constexpr int32_t kChangeHero = 16;
constexpr int32_t kDialogue = 37;

// The %g format drops trailing zeros, so 30.0 prints as "30" and 2.5 as "2.5", which keeps Floor's
// text short.
std::string Figure(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}
// Gives the object index as a value; reading or writing a field through it reaches the live
// builder instance, so the instance must exist first.
zvs::Value Builder() { return zvs::Value(kBuilder); }
}  // namespace event_world_cpp

using namespace event_world_cpp;

void EventWorld::SetUp() {
    StockWorld::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the setup would carry on with a half-built world.
    if (HasFatalFailure()) return;
    Object(kBuilder, "LevelControl", {{EVENT_CREATE, 0, "zvs_Object_EventTestBuilder_Create_0"}});
    Object(kNeutral, "oNeutral", {{EVENT_CREATE, 0, "zvs_Object_EventTestNeutral_Create_0"}});
    Object(kGiver, "oCardGiver", {{EVENT_CREATE, 0, "zvs_Object_EventTestGiver_Create_0"}});
    Object(kChangeHero, "oChangeHero", {{EVENT_CREATE, 0, "zvs_Object_EventTestChangeHero_Create_0"}});
    Object(kDialogue, "oDialogue", {{EVENT_CREATE, 0, "zvs_Object_EventTestDialogue_Create_0"}});
    ASSERT_TRUE(Object_Link());
    Object_BuildEventLists();
    for (int32_t object : {kBuilder, kNeutral, kGiver, kChangeHero, kDialogue}) top->Call(fn<"instance_create_depth">, 0, 0, 0, object);
    Obj global(GlobalStruct_Get());
    global[v<"EnemyBigMonkey">] = top->Method(script<"EventTestBigMonkey">, Obj());
    global[v<"EnemyRat">] = top->Method(script<"EventTestRat">, Obj());
    global[v<"EnemyTrashSlime">] = top->Method(script<"EventTestTrashSlime">, Obj());
    global[v<"EnemyTurtle1">] = top->Method(script<"EventTestTurtle1">, Obj());

    // The pool.
    Value pool = Pool();
    const Value all = New(script<"List">);
    all.Call(v<"Add">, Entry(script<"CardTestTwin">, "Plain", 1, 2));
    // Each entry is named after its own number, so a hand of "Tag6,Tag6,Tag6" tells directly which
    // tag a draw asked for.
    for (int32_t tag : {5, 6, 8, 10, 11, 13, 15, 17, 20, 21, 23})
        all.Call(v<"Add">, Entry(script<"CardTestTwin">, ("Tag" + std::to_string(tag)).c_str(), 1, tag));
    pool[v<"Cards">] = all;
    // Pairs the address of each field name with a card name, so one loop can make nine separate
    // lists of one entry each.
    const std::initializer_list<std::pair<const VarName*, const char*>> lists = {
        {&v<"CardsArmor">, "Armor"},   {&v<"CardsDodge">, "Dodge"}, {&v<"CardsAttack">, "Attack"},       {&v<"CardsBase">, "Base"},
        {&v<"CardsDefend">, "Defend"}, {&v<"CardsRare">, "Rare"},   {&v<"CardsMythical">, "Mythical"}, {&v<"CardsEpic">, "Epic"},
        {&v<"CardsLegendary">, "Legendary"}};
    for (const auto& [list, name] : lists) {
        pool[*list] = New(script<"List">);
        Value(pool[*list]).Call(v<"Add">, Entry(script<"CardTestTwin">, name));
    }
    pool[v<"GetRareCard">] = top->Method(event_world::m::EventTestPool::Rare, pool.Object());
    pool[v<"GetMythicalCard">] = top->Method(event_world::m::EventTestPool::Mythical, pool.Object());
    pool[v<"GetEpicCard">] = top->Method(event_world::m::EventTestPool::Epic, pool.Object());
    pool[v<"GetLegendaryCard">] = top->Method(event_world::m::EventTestPool::Legendary, pool.Object());
    Hand()[v<"RemoveCard">] = top->Method(event_world::m::EventTestHand::RemoveCard, pool.Object());

    // The catalogues' entries the events name.
    Value artifacts = top->Struct({});
    int32_t id = 0;
    // The running id numbers the artifacts 0 to 3 in the order of this list, so inserting a name
    // in the middle shifts those after it.
    for (const char* name : {"EventChanceToBlockDamage", "FirstPartAttackUp", "EventDeleteEvents", "EventRadiationProtection"})
        top->Call(fn<"variable_struct_set">, artifacts, name,
                  top->Struct({{v<"Artifact">, top->Method(script<"EventTestArtifact">, Obj())}, {v<"Name">, name}, {v<"Sprite">, 0},
                               {v<"Index">, 0}, {v<"Id">, id++}, {v<"Curse">, false}, {v<"Available">, 3}}));
    Meta()[v<"Artifacts">] = artifacts;
    Value rarities = top->Call(fn<"array_create">, 0);
    rarities.Push(3);
    const Value showel = top->Struct({{v<"Gear">, top->Method(script<"EventTestGear">, Obj())}, {v<"Name">, "WeaponShowel"},
                                      {v<"Rarity">, rarities}, {v<"Type">, 0}, {v<"TextType">, ""}, {v<"Sprite">, 0}, {v<"Id">, 0},
                                      {v<"Available">, 3}});
    // This entry has no Gear constructor and Available at 0, so it can be looked up by name but
    // not turned into an item.
    const Value turtle = top->Struct({{v<"Name">, "WeaponNinjaTurtle"}, {v<"Available">, 0}});
    Meta()[v<"Gears">] = top->Struct({{v<"WeaponShowel">, showel}, {v<"WeaponNinjaTurtle">, turtle}});
    Fresh();

    table = New(script<"EventStock">);
    // The builder gets the same table that Page reads from, so events that go through EventFactory
    // and tests that go through Page meet the same pages.
    Builder()[v<"EventFactory">] = table.Get();
    Layout({1, 0, 2}, 0);
    ClearCalls();
    Log();
}

void EventWorld::Fresh() {
    // The call names the base class because a plain Fresh() here would call itself. The hero is
    // read afterwards, so the placeholders go to the hero of the new fight.
    StockWorld::Fresh();
    const Value hero = Fight()[v<"Hero">];
    for (int32_t slot = 0; slot < 3; ++slot) {
        const Value empty = New(script<"StructGearTemplate">, slot);
        // Equip takes no arguments, so the slot number and the hero have to be on the placeholder
        // before it is called.
        empty[v<"Hero">] = hero;
        empty.Call(v<"Equip">);
    }
    ClearPass();
}

std::string EventWorld::HeroBuffs() {
    const Value hero = Fight()[v<"Hero">];
    std::string out = "[";
    for (Value buff : Value(Value(Value(hero[v<"Buffs">])[v<"ListActive">]).Call(v<"GetArray">)).Elements()) {
        const Value creator = buff[v<"Creator">];
        // Buffs made by gear or artifacts are skipped by the kind of their creator, and the two
        // names below by name whoever made them; what remains is what events and spells put on the
        // hero.
        if (creator.IsInstanceof(script<"StructGear">) || creator.IsInstanceof(script<"StructArtifact">)) continue;
        const std::string name = Text(buff[v<"Name">]);
        if (name == "listener" || name == "ear") continue;
        // The text starts with the opening bracket, so a comma is due once it is longer than one
        // character. A buff without a name shows as "-", and a stack is added only when it is a
        // number above zero, as in "Radiation5".
        out += (out.size() > 1 ? "," : "") + (name.empty() ? std::string("-") : name);
        const Value stack = buff[v<"Stack">];
        if (stack.IsNumber() && stack.AsReal() > 0) out += Text(stack);
    }
    return out + "]";
}

Value EventWorld::Page(const char* event, int32_t i) {
    return Value(Value(top->Call(fn<"variable_struct_get">, table.Get(), event))[i]);
}

// Entering the target is part of following, so a caller must not call Enter on the page returned
// or its start function runs twice.
Value EventWorld::Follow(const Value& page, int32_t i) {
    const Value answer = Value(page[v<"Answers">])[i];
    // The click function runs before Goto is read, so any change it makes to the destination
    // counts. Its own result is dropped.
    if (top->Call(fn<"variable_struct_exists">, answer, "ClickFunc").AsBool()) answer.Call(v<"ClickFunc">);
    const Value go = answer[v<"Goto">];
    if (go.IsString() && std::string(go.Chars()) == "End") return Value("End");
    // Only the word Function asks the answer for its target; a page struct or another word, such
    // as Stay Here, passes through unchanged.
    const Value target = go.IsString() && std::string(go.Chars()) == "Function" ? answer.Call(v<"GotoFunc">) : go;
    // A noone from GotoFunc means there is no page to go to, and is reported with the same word as
    // a plain End.
    if (target.IsNumber() && target == Value(noone)) return Value("End");
    if (target.IsStruct()) target.Call(v<"StartFunc">);
    return target;
}

namespace event_world_cpp {
std::string KeyOf(const Value& destination) {
    return destination.IsStruct() ? std::string(Value(destination[v<"Text">]).Chars()) : std::string(destination.Chars());
}
}  // namespace event_world_cpp

std::string EventWorld::Take(const Value& page, int32_t i) { return KeyOf(Follow(page, i)); }

// Enters the first page itself and leaves the later ones to Follow. For Puddle with answers 1, 1,
// 0 the links lead through Puddle2 and Puddle4, giving "Puddle2 > Puddle4 > End"; the first page
// is not in the path.
std::string EventWorld::Walk(const char* event, std::initializer_list<int32_t> answers) {
    Value page = Page(event, 0);
    Enter(page);
    std::string path;
    for (int32_t i : answers) {
        const Value next = Follow(page, i);
        path += (path.empty() ? "" : " > ") + KeyOf(next);
        // A word leaves the current page in place, so the next answer is taken from the same page,
        // as after Stay Here. End does not stop the loop either, so the list of answers should
        // finish with it.
        if (next.IsStruct()) page = next;
    }
    return path;
}

std::string EventWorld::Offered(const Value& page) {
    std::string out;
    for (Value answer : Value(page[v<"Answers">]).Elements()) {
        // An answer without an availability function is offered. The function is called only once
        // it is known to exist, and called anew each time, so the result follows the hero's
        // present state.
        if (top->Call(fn<"variable_struct_exists">, answer, "AvailableFunc").AsBool() && !answer.Call(v<"AvailableFunc">).AsBool()) continue;
        out += (out.empty() ? "" : ",") + Text(answer[v<"Text">]);
    }
    return out;
}

// Grows the row of types and the list of records in step, which is the agreement Floor checks.
// Types 1, 0, 2 read back as "1:Old0 0:Old1 2:Old2" until an event changes a stage.
void EventWorld::Layout(std::initializer_list<int32_t> types, int32_t stage) {
    Value row = top->Call(fn<"array_create">, 0);
    const Value records = New(script<"List">);
    int32_t i = 0;
    for (int32_t type : types) {
        row.Push(type);
        records.Call(v<"Add">, top->Struct({{v<"Type">, type}, {v<"Label">, ("Old" + std::to_string(i++)).c_str()}}));
    }
    Value layout = top->Call(fn<"array_create">, 0);
    layout.Push(row);
    const Value level = top->Struct({{v<"StageTypes">, layout}, {v<"Floor">, 0}, {v<"Stage">, stage}, {v<"Events">, records}});
    // The two choices are bound after the struct is made because they need the level itself as
    // self.
    level[v<"SetEnemies">] = top->Method(event_world::m::EventTestLevel::SetEnemies, level.Object());
    level[v<"SetNeutral">] = top->Method(event_world::m::EventTestLevel::SetNeutral, level.Object());
    // Builder and global share one struct, so a change an event makes through either is what Floor
    // reads.
    Builder()[v<"Level">] = level;
    Obj global(GlobalStruct_Get());
    global[v<"ThisLevel">] = level;
}

std::string EventWorld::Floor() {
    const Value level = Builder()[v<"Level">];
    const Value row = Value(level[v<"StageTypes">])[0];
    const Value records = level[v<"Events">];
    // Lengths are compared before the loop so that no index runs past the shorter side; an event
    // that changes the row but not the records is caught here or by the type check below.
    if (records.Call(v<"Length">).AsInt32() != row.Length()) return "row and records differ";
    std::string out;
    for (int32_t i = 0; i < row.Length(); ++i) {
        const Value record = records.Call(v<"Find">, i);
        if (!(Value(record[v<"Type">]) == Value(row[i]))) return "row and records differ";
        std::string what;
        // A neutral page wins over enemies if a record holds both, and the label serves only when
        // it holds neither. Several enemies are written with nothing between them, as in
        // "Rat(30,4,2)Drawn".
        if (top->Call(fn<"variable_struct_exists">, record, "Neutral").AsBool()) {
            what = Text(Value(record[v<"Neutral">])[v<"Text">]);
        } else if (top->Call(fn<"variable_struct_exists">, record, "Enemies").AsBool()) {
            for (Value enemy : Value(Value(record[v<"Enemies">]).Call(v<"GetArray">)).Elements()) {
                what += Text(enemy[v<"Name">]);
                if (!top->Call(fn<"variable_struct_exists">, enemy, "Params").AsBool()) continue;
                const Value params = enemy[v<"Params">];
                if (params.IsStruct())
                    what += "(" + Figure(Value(params[v<"hp">]).AsReal()) + "," + Figure(Value(params[v<"at_time">]).AsReal()) + "," +
                            Figure(Value(params[v<"attack">]).AsReal()) + ")";
            }
        } else {
            what = Text(record[v<"Label">]);
        }
        out += (out.empty() ? "" : " ") + Text(row[i]) + ":" + what;
    }
    return out;
}

double EventWorld::Radiation() {
    const Value buff = BuffNamed(Fight()[v<"Hero">], "Radiation");
    // The -1 keeps a missing buff apart from one whose stack has come down to 0.
    return buff == Value(noone) ? -1 : Value(buff[v<"Stack">]).AsReal();
}

Value EventWorld::HandCard(const char* name, int32_t rarity) {
    const Value card = Card(Entry(script<"CardTestTwin">, name, rarity));
    // One copy means that a single RemoveCard takes the card out of the hand. The card is returned
    // so a test can raise Number or check it later.
    card[v<"Number">] = 1;
    HandCards().Call(v<"Add">, card);
    return card;
}

}  // namespace game_test
