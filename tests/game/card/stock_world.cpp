// The additions of stock_world.h to CardWorld.
#include "tests/game/card/stock_world.h"

#include <cstdio>
#include <initializer_list>

namespace game_test {

using namespace zvs;

namespace {
// The hero classes of the catalogue's blocks, each its position.
constexpr const char* kHeroes[] = {"KnightGuy",   "HungryGuy",   "BowGuy",     "VidezariViv", "GunGuy",
                                   "ExhaustGuy",  "MageGuy",     "SummonerGuy", "PetGuy",     "EngineerGuy",
                                   "NegativeGuy", "BombGuy",     "StanceGuy"};
// Six significant digits with no trailing zeros, so 40.0 prints as "40" and 66.66666 as "66.6667";
// the strings the tests compare with State() rely on this form.
std::string Num(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}
}  // namespace

void StockWorld::SetUp() {
    CardWorld::SetUp();
    // A fatal assertion returns only from the function it is in, so without this check the set-up
    // would carry on over a half-built world.
    if (HasFatalFailure()) return;
    Value heroes = top->Struct({});
    int32_t k = 0;
    // k follows the order of kHeroes, so "KnightGuy" gets Class 0 and "SummonerGuy" 7; moving a
    // name in the array renumbers the ones after it.
    for (const char* name : kHeroes) top->Call(fn<"variable_struct_set">, heroes, name, top->Struct({{v<"Class">, k++}}));
    Meta()[v<"Heroes">] = heroes;
    Meta()[v<"Artifacts">] = top->Struct({});
    cards = New(script<"MetaCardStock">);
    cards.Get().Call(v<"Update">);
    Meta()[v<"Cards">] = cards.Get();
    Value pool = Pool();
    const std::initializer_list<std::pair<const VarName*, const char*>> lists = {
        {&v<"CardsAttack">, "BaseAttack"}, {&v<"CardsArmor">, "BaseArmor"}, {&v<"CardsTriggerMark">, "AttackCheckMarkAttack"}};
    // Each list is replaced by a new one holding a single entry, so what a draw from it deals is
    // known beforehand. EntryOf reads cards, so the catalogue has to be in place by now.
    for (const auto& [list, member] : lists) {
        pool[*list] = New(script<"List">);
        Value(pool[*list]).Call(v<"Add">, EntryOf(member));
    }
    Obj global(GlobalStruct_Get());
    global[v<"ChangeVar">] = New(script<"ChangeManager">);
}

Value StockWorld::EntryOf(const char* member) { return top->Call(fn<"variable_struct_get">, cards.Get(), member); }

// Puts the fight back to its start so that one test can run many cases. The lists are emptied
// before Cast, since clearing them afterwards would take out the fighters it brings in.
void StockWorld::Fresh() {
    Value fight = Fight();
    for (const VarName* list : std::initializer_list<const VarName*>{
             &v<"Fighters">, &v<"Buddies">, &v<"Enemies">, &v<"BuddiesTaunt">, &v<"EnemiesTaunt">, &v<"ListBuffPrePreCardPlay">,
             &v<"ListBuffPreCardPlay">, &v<"ListBuffCardPlay">, &v<"ListBuffCardDiscard">, &v<"ListBuffFightEnd">})
        Value(fight[*list]).Call(v<"Clear">);
    // The fighters drawn: the last fight's would stay in the draw order, and with them everything
    // they made, fight after fight.
    fight[v<"draw_fighters">] = top->Call(fn<"array_create">, 0);
    for (const VarName* list : std::initializer_list<const VarName*>{&v<"Cards">, &v<"Discarded">, &v<"ListPrePlay">})
        Value(Hand()[*list]).Call(v<"Clear">);
    Hand()[v<"CanPlay">] = true;
    Cast();
    Log();
}

std::string StockWorld::BuffsOf(const Value& fighter) {
    std::string out = "[";
    const Value active = Value(Value(fighter[v<"Buffs">])[v<"ListActive">]).Call(v<"GetArray">);
    bool first = true;
    for (Value buff : active.Elements()) {
        const std::string name = Text(buff[v<"Name">]);
        // Skipped before the comma is decided, so a hidden buff at the front leaves first true and
        // no stray comma.
        if (name == "listener" || name == "ear") continue;
        out += (first ? "" : ",") + (name.empty() ? std::string("-") : name);
        first = false;
        // A mark shows its count even at 0, while another buff shows its stack only when that is a
        // number above 0: an unnamed buff with stack 2 gives "-2".
        if (name == "Mark") out += Text(buff[v<"Number">]);
        else if (Value(buff[v<"Stack">]).IsNumber() && Value(buff[v<"Stack">]).AsReal() > 0) out += Text(buff[v<"Stack">]);
    }
    return out + "]";
}

std::string StockWorld::State() {
    const Value hero = Fight()[v<"Hero">];
    std::string out = "hero " + Num(Hp(hero)) + " a" + Num(Stat(hero, v<"Armor">)) + " atk" + Num(Stat(hero, v<"Attack">)) + " t" +
                      Num(Stat(hero, v<"AttackTime">)) + " " + BuffsOf(hero);
    const Value fighters = Value(Fight()[v<"Fighters">]).Call(v<"GetArray">);
    for (Value fighter : fighters.Elements()) {
        // The hero already opens the line; the others keep the order of the Fighters list, so the
        // order of joining matters to an expected string.
        if (fighter == hero) continue;
        out += "; " + Text(fighter[v<"Name">]) + " " + Num(Hp(fighter)) + (Value(fighter[v<"IsDead">]).AsBool() ? " dead" : "") +
               (Text(fighter[v<"Side">]) == "Good" ? " ally " : " ") + BuffsOf(fighter);
    }
    return out + "; hand [" + Names(HandCards()) + "]";
}

}  // namespace game_test
