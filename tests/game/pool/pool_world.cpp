#include "tests/game/pool/pool_world.h"

namespace pool_world {

using namespace zvs;

// The items the entries make: a card and a gear piece that keep what the factories give them.
ZVS_CONSTRUCTOR(PoolDrawCard) { self[v<"Inits">] = 0; }
ZVS_METHOD(PoolDrawCard, Init) { self[v<"Inits">] += 1; }
ZVS_CONSTRUCTOR(PoolDrawGear) { self[v<"Inits">] = 0; }
ZVS_METHOD(PoolDrawGear, Init) { self[v<"Inits">] += 1; }

ZVS_EVENT(PoolMeta, Create, 0) {
    // The neutral attack sits beside the lists, not in All, so the catalogue lists start empty
    // while a draw that falls back to it still finds an entry.
    const Value neutral = Struct({{v<"Card">, Value(script<"PoolDrawCard">.Id())}, {v<"Name">, "NeutralAttack"}, {v<"Class">, noone},
                                  {v<"Rarity">, 0}, {v<"Type">, 2}, {v<"Sprite">, 1}, {v<"Index">, 0}, {v<"Id">, 0}});
    self[v<"Cards">] = Struct({{v<"All">, New(script<"List">)}, {v<"BarelyCards">, New(script<"List">)}, {v<"NeutralAttack">, neutral}});
    self[v<"Gears">] = Struct({{v<"All">, New(script<"List">)}, {v<"BarelyGear">, New(script<"List">)}});
    self[v<"Artifacts">] = Struct({{v<"All">, New(script<"List">)},
                                   {v<"BarelyArtifacts">, New(script<"List">)},
                                   {v<"CurseAll">, New(script<"List">)}});
    self[v<"HeroChosen">] = 7;
    self[v<"LevelStructChosen">] = Struct({{v<"Name">, "Swamp"}});
    self[v<"PlusMode">] = false;
    self[v<"PlusRunStarted">] = false;
}
ZVS_EVENT(PoolLevelControl, Create, 0) {
    // Six equal weights, one per rarity 0 to 5, in separate arrays for cards and gear, so changing
    // one table leaves the other alone.
    self[v<"Level">] = Struct({{v<"CardChances">, Call(fn<"array_create">, 6, 1)}, {v<"GearChances">, Call(fn<"array_create">, 6, 1)}});
}
// A worn piece is found by its slot's position in this list, so a test for slot 1 must first add a
// filler for slot 0.
ZVS_EVENT(PoolFight, Create, 0) { self[v<"Hero">] = Struct({{v<"ListGear">, New(script<"List">)}}); }

}  // namespace pool_world

namespace game_test {

using namespace zvs;

void PoolWorld::SetUp() {
    TestWorld::SetUp();
    Object(32, "Meta", {{EVENT_CREATE, 0, "zvs_Object_PoolMeta_Create_0"}});
    Object(33, "LevelControl", {{EVENT_CREATE, 0, "zvs_Object_PoolLevelControl_Create_0"}});
    Object(2, "Fight", {{EVENT_CREATE, 0, "zvs_Object_PoolFight_Create_0"}});
    Room(2, "rRun", {32, 33, 2});
    Start();
}

std::string PoolWorld::Names(const Value& list) {
    std::string names;
    const int32_t n = list.Call(v<"Length">).AsInt32();
    for (int32_t i = 0; i < n; ++i) {
        // The separator depends on the text so far, so an empty list gives "" and there is no
        // leading space.
        if (!names.empty()) names += " ";
        names += Text(list.Call(v<"Find">, i)[v<"Name">]);
    }
    return names;
}
std::string PoolWorld::Names(const VarName& list) { return Names(Value(Obj(GlobalStruct_Get())[v<"StaffControl">][list])); }

Value PoolWorld::Catalogue(const VarName& catalogue, const VarName& list) { return Value(Meta()[catalogue][list]); }

Value PoolWorld::Hero(int32_t index) { return top->Struct({{v<"Class">, index}}); }

Value PoolWorld::Codes(std::initializer_list<int32_t> codes) {
    Value out = top->Call(fn<"array_create">, 0);
    for (int32_t code : codes) out.Push(code);
    return out;
}

Value PoolWorld::Card(const char* name, const Value& heroClass, int32_t rarity, const Value& type) {
    return top->Struct({{v<"Card">, Value(script<"PoolDrawCard">.Id())},
                        {v<"Name">, name},
                        {v<"Class">, heroClass},
                        {v<"Rarity">, rarity},
                        {v<"Type">, type},
                        {v<"Sprite">, 1},
                        {v<"Index">, 0},
                        {v<"Id">, 0}});
}

// Rarities become an array even for a single one ({2} gives [2]), unlike a card's plain number.
Value PoolWorld::Gear(const char* name, const Value& heroClass, std::initializer_list<int32_t> rarities, int32_t slot,
                      int32_t available) {
    return top->Struct({{v<"Gear">, Value(script<"PoolDrawGear">.Id())},
                        {v<"Name">, name},
                        {v<"Class">, heroClass},
                        {v<"Rarity">, Codes(rarities)},
                        {v<"Type">, slot},
                        {v<"Available">, available},
                        {v<"TextType">, "Weapon"},
                        {v<"Sprite">, 1},
                        {v<"Id">, 0}});
}

// The entry names no item type, so it suits tests of which entries get listed, not ones that make
// the item.
Value PoolWorld::Artifact(const char* name, const Value& heroClass, const Value& level, int32_t available, bool canDrop) {
    return top->Struct({{v<"Name">, name},
                        {v<"Class">, heroClass},
                        {v<"Level">, level},
                        {v<"Available">, available},
                        {v<"CanDrop">, canDrop},
                        {v<"CurseEnemy">, false}});
}

Value PoolWorld::NewPool() {
    const Value pool = top->New(script<"StructStaffControl">);
    Obj{GlobalStruct_Get()}[v<"StaffControl">] = pool;
    return pool;
}

// The position in the table is the rarity: with {50, 30, 15, 5, 0, 0}, entries of rarity 0, 2 and
// 4 weigh 50 + 15 + 0 = 65. An existing pool follows the new table at its next draw.
void PoolWorld::CardChances(std::initializer_list<double> weights) {
    Value table = top->Call(fn<"array_create">, 0);
    for (double w : weights) table.Push(w);
    Value(33)[v<"Level">][v<"CardChances">] = table;
}
// A piece counts once per rarity it lists: {0, 10, 10, 10, 0, 0} gives one of rarities 1, 2 and 3
// a total of 30, with rolls 10 to 19 landing on rarity 2.
void PoolWorld::GearChances(std::initializer_list<double> weights) {
    Value table = top->Call(fn<"array_create">, 0);
    for (double w : weights) table.Push(w);
    Value(33)[v<"Level">][v<"GearChances">] = table;
}

}  // namespace game_test
