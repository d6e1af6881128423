// A fight for the gear stocks' tests (the card tests' fight, with its hand, pool and card entries):
// a hero of the fight wearing its three placeholders, items made from their catalogue entries at
// a level (or, for an item without an entry, as a caller makes it, in the slot its name gives),
// and an enemy to aim at.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/game/card/card_world.h"

namespace game_test {

class GearWorld : public CardWorld {
protected:
    static constexpr double kIdle = 100;

    void SetUp() override {
        CardWorld::SetUp();
        if (HasFatalFailure()) return;
        gears = New(zvs::script<"MetaGearStock">);
        Fresh();
    }
    // A new hero, dressed, alone in the fight (no attacks of its own in a few seconds).
    void Fresh(double attack = 5, double hp = 1000) {
        using namespace zvs;
        const Value fighters = Value(Fight()[v<"Fighters">]).Call(v<"GetArray">);
        for (int32_t i = 0; i < fighters.Length(); ++i) Call(script<"RemoveFighter">, fighters[i]);
        hero = Hero(hp, attack, kIdle);
        for (int32_t slot = 0; slot < 3; ++slot) {
            Value placeholder = New(script<"StructGearTemplate">, slot);
            placeholder[v<"Hero">] = hero.Get();
            placeholder.Call(v<"Equip">);
        }
        ClearPass();
    }
    zvs::Value Make(const char* item, int32_t rarity) {
        using namespace zvs;
        const std::string member = std::string(item).substr(4);
        const Value entry = top->Call(fn<"variable_struct_get">, gears.Get(), member.c_str());
        if (entry.IsStruct()) return Call(script<"CreateGear">, entry, rarity);
        const char* words[] = {"Weapon", "Head", "Boots"};
        Value made = top->NewFrom(ScriptByName(item));
        for (int32_t slot = 0; slot < 3; ++slot)
            if (member.rfind(words[slot], 0) == 0) {
                made[v<"Type">] = slot;
                made[v<"TextType">] = words[slot];
                made[v<"Name">] = member.substr(std::string(words[slot]).size()).c_str();
            }
        made[v<"Rarity">] = rarity;
        made[v<"MetaGear">] = top->Struct({{v<"Available">, 3}});
        made[v<"Hero">] = hero.Get();
        made.Call(v<"Init">);
        return made;
    }
    zvs::Value Wear(const char* item, int32_t rarity) {
        const zvs::Value made = Make(item, rarity);
        made.Call(zvs::v<"Equip">);
        return made;
    }
    // Off, and its buff off its lists.
    void Off(const zvs::Value& item) {
        item.Call(zvs::v<"TakeOff">);
        ClearPass();
    }
    static std::string Badge(const zvs::Value& item) { return Text(item.Call(zvs::v<"Stat">)); }
    static std::string Said(const zvs::Value& item) { return Text(item.Call(zvs::v<"Text">)); }

    // A stock's table rows: a number of an item at each level 0 to 5, and what an item says and
    // its badge shows at one level.
    struct ByLevel {
        const char* item;
        const char* field;
        std::vector<double> byLevel;
    };
    struct ShownRow {
        const char* item;
        int32_t rarity;
        const char* text;
        const char* badge;
    };
    template <size_t N>
    void ExpectByLevel(const ByLevel (&rows)[N]) {
        using namespace zvs;
        for (const ByLevel& c : rows) {
            SCOPED_TRACE(std::string(c.item) + "." + c.field);
            for (int32_t level = 0; level <= 5; ++level) {
                const Value item = Make(c.item, level);
                EXPECT_EQ(Text(item.Call(v<"toString">)), "StructGear");
                EXPECT_NEAR(Value(top->Call(fn<"variable_struct_get">, item, c.field)).AsReal(), c.byLevel[size_t(level)], 1e-12)
                    << "level " << level;
            }
        }
    }
    template <size_t N>
    void ExpectShown(const ShownRow (&rows)[N]) {
        for (const ShownRow& s : rows) {
            SCOPED_TRACE(s.item);
            const zvs::Value item = Make(s.item, s.rarity);
            EXPECT_EQ(Said(item), s.text);
            EXPECT_EQ(Badge(item), s.badge);
        }
    }
    // A new enemy, the hero's target.
    zvs::Value Foe(double hp = 1000, double attack = 1, const char* name = "rat") {
        const zvs::Value enemy = Join(name, hp, attack, kIdle, "Evil");
        hero.Get().Call(zvs::v<"ChooseTarget">, enemy);
        return enemy;
    }
    // The stack count of a fighter's status of that name (0 when it has none).
    static double Stacks(const zvs::Value& fighter, const char* name) {
        const zvs::Value buff = BuffNamed(fighter, name);
        return buff == zvs::Value(zvs::noone) ? 0 : Number(buff[zvs::v<"Stack">]);
    }
    // Runs the stocks' top-level code and checks each constructor is then found by its name.
    void ExpectNamed(std::initializer_list<const char*> items) {
        using namespace zvs;
        Obj global(GlobalStruct_Get());
        for (const char* item : items) {
            const Value named = top->Call(fn<"variable_struct_get">, Value(global), item);
            ASSERT_TRUE(named.IsMethod()) << item;
            EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named), ScriptByName(item)).AsBool()) << item;
        }
    }
    template <class Script>
    void RunTopLevel(Script script) {
        zvs::Obj global(GlobalStruct_Get());
        RValue result;
        result.InitUndefined();
        script(global.ptr, global.ptr, result, 0, nullptr);
    }

    Rooted gears;
};

}  // namespace game_test
