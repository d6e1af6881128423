// The sample game: a few scripts written over the game-code layer as the game's own code is, each
// with the script source it stands for. Its names are declared in game_fixture.h; the tests of
// game_api_test.cpp link it and play it.
#include "runner/script/error/error.h"
#include "tests/game_api/game_fixture.h"

namespace dungeon {

ZVS_VAR(hp);
ZVS_VAR(maxHp);
ZVS_VAR(name);
ZVS_VAR(count);
ZVS_VAR(loot);
ZVS_VAR(spawner);
ZVS_VAR(healer);
ZVS_VAR(TakeHit);
ZVS_VAR(Describe);
ZVS_VAR(Equip);
ZVS_VAR(onDeath);
ZVS_VAR(code);
ZVS_VAR(level);
ZVS_VAR(lastThrown);
ZVS_VAR(order);
ZVS_VAR(visits);
ZVS_VAR(ticks);
ZVS_VAR(hitBy);
ZVS_VAR(message);
ZVS_VAR(script);
ZVS_VAR(line);
ZVS_VAR(stacktrace);

ZVS_FUNCTION(min);
ZVS_FUNCTION_NAMED(NewObject, "@@NewObject@@");
// script_execute(Heal, ...) names a script by its stored name.
ZVS_FUNCTION_NAMED(HealByName, "zvs_Script_Heal");

// global.level = 1;
ZVS_GLOBAL_SCRIPT(Dungeon) {
    Line(1);
    Global()[v::level] = 1;
}

// function Creature(_name, _hp) constructor {
//     static count = 0;
//     count += 1;
//     name = _name;
//     hp = _hp;
//     maxHp = _hp;
//     spawner = other;
//     TakeHit = function(_damage) { ... };
//     Describe = function() { return name; };
// }
ZVS_CONSTRUCTOR(Creature) {
    Line(2);
    if (StaticsNeedInit()) statics[v::count] = 0;
    Line(3);
    statics[v::count] += 1;
    Line(4);
    self[v::name] = Arg(0);
    self[v::hp] = Arg(1);
    self[v::maxHp] = Arg(1);
    Line(7);
    self[v::spawner] = other;
    Line(8);
    self[v::TakeHit] = Method(m::Creature::TakeHit);
    self[v::Describe] = Method(m::Creature::Describe);
}

// function(_damage) {
//     hp -= _damage;
//     if (hp <= 0) onDeath();
//     return hp;
// }
ZVS_METHOD(Creature, TakeHit) {
    Line(1);
    self[v::hp] -= Arg(0);
    Line(2);
    if (self[v::hp] <= 0) {
        Line(3);
        Invoke(self[v::onDeath]);
    }
    Line(4);
    return Return(self[v::hp]);
}

// function() { return name; }
ZVS_METHOD(Creature, Describe) {
    Line(1);
    return Return(self[v::name]);
}

// function Goblin(_hp) : Creature("goblin", _hp) constructor {
//     loot = 3;
// }
ZVS_CONSTRUCTOR(Goblin) {
    Line(1);
    Inherit(s::Creature, "goblin", Arg(0));
    Line(2);
    self[v::loot] = 3;
}

// function Item(_name) constructor {
//     name = _name;
//     Equip = function(_creature) {};
// }
ZVS_METHOD(Item, Equip) {}

ZVS_CONSTRUCTOR(Item) {
    Line(2);
    self[v::name] = Arg(0);
    Line(3);
    self[v::Equip] = Method(m::Item::Equip);
}

// function ItemCursedRing() : Item("cursed ring") constructor {
//     Equip = function(_creature) {
//         _creature.TakeHit = method(_creature, function(_damage) {
//             hp -= _damage * 2;
//             return hp;
//         });
//     };
// }
ZVS_METHOD(ItemCursedRing, TakeHit) {
    Line(4);
    self[v::hp] -= Arg(0) * 2;
    Line(5);
    return Return(self[v::hp]);
}

ZVS_METHOD(ItemCursedRing, Equip) {
    Line(3);
    Value creature = Arg(0);
    creature[v::TakeHit] = Method(m::ItemCursedRing::TakeHit, creature.Object());
}

ZVS_CONSTRUCTOR(ItemCursedRing) {
    Line(1);
    Inherit(s::Item, "cursed ring");
    Line(2);
    self[v::Equip] = Method(m::ItemCursedRing::Equip);
}

// function Heal(_creature, _amount) {
//     with (_creature) {
//         hp = min(hp + _amount, maxHp);
//         healer = other;
//     }
//     visits += 1;
//     return _creature.hp;
// }
ZVS_SCRIPT(Heal) {
    Value amount = Arg(1);
    Line(2);
    for (Obj creature : With(Arg(0))) {
        Line(3);
        creature[v::hp] = Call(f::min, self[v::hp] + amount, self[v::maxHp]);
        Line(4);
        self[v::healer] = other;
    }
    Line(6);
    self[v::visits] += 1;
    Line(7);
    return Return(Arg(0)[v::hp]);
}

// function Herald(_creature, _item) {
//     var banner = {};
//     banner.show = _creature.Describe;
//     banner.showItem = method(_item, Creature.Describe);
//     return banner.show() + " & " + banner.showItem();
// }
ZVS_SCRIPT(Herald) {
    Line(2);
    Value banner = Call(f::NewObject);
    Line(3);
    banner[v::Describe] = Arg(0)[v::Describe];
    Line(4);
    banner[v::Equip] = Method(m::Creature::Describe, Arg(1).Object());
    Line(5);
    return Return(banner.Call(v::Describe) + " & " + banner.Call(v::Equip));
}

// function Fight(_creature, _rounds) {
//     repeat (_rounds) {
//         _creature.TakeHit(5);
//     }
//     return _creature.hp;
// }
ZVS_SCRIPT(Fight) {
    Value creature = Arg(0);
    Line(1);
    for (int32_t round = 0, rounds = Arg(1).AsInt32(); round < rounds; ++round) {
        Line(2);
        creature.Call(v::TakeHit, 5);
    }
    Line(4);
    return Return(creature[v::hp]);
}

// function Quest() {
//     var goblin = new Goblin(10);
//     return Fight(goblin, 3);
// }
ZVS_SCRIPT(Quest) {
    Line(1);
    Value goblin = New(s::Goblin, 10);
    Line(2);
    return Return(Call(s::Fight, goblin, 3));
}

// function Risky(_kind) {
//     if (_kind == 0) { global.lastThrown = { code: 7 }; throw global.lastThrown; }
//     if (_kind == 1) throw "plain";
//     if (_kind == 2) throw 42;
//     var nothing = undefined;
//     nothing();
// }
ZVS_SCRIPT(Risky) {
    Value kind = Arg(0);
    Line(1);
    if (kind == 0) {
        Global()[v::lastThrown] = Call(f::NewObject, "code", 7);
        Throw(Global()[v::lastThrown]);
    }
    Line(2);
    if (kind == 1) Throw("plain");
    Line(3);
    if (kind == 2) Throw(42);
    Line(4);
    Value nothing;
    Line(5);
    Invoke(nothing);
}

// function TryRisky(_kind) {
//     try { Risky(_kind); } catch (_e) { return _e; }
//     return "no throw";
// }
ZVS_SCRIPT(TryRisky) {
    Line(1);
    try {
        Call(s::Risky, Arg(0));
    } catch (const Thrown& e) {
        Value caught(e);
        return Return(caught);
    }
    Line(2);
    return Return("no throw");
}

// oArena, Step event:
//     with (oGoblin) { hp -= 1; hitBy = other; order = other.visits; other.visits += 1; }
//     with (all) ticks += 1;
ZVS_EVENT(oArena, Step, 0) {
    Line(1);
    for (Obj goblin : With(oGoblin)) {
        Line(2);
        goblin[v::hp] -= 1;
        goblin[v::hitBy] = other;
        goblin[v::order] = other[v::visits];
        other[v::visits] += 1;
    }
    Line(3);
    for (Obj any : With(TARGET_ALL)) any[v::ticks] += 1;
}

}  // namespace dungeon
