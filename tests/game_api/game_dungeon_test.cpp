// The sample game: a few scripts written over the game-code layer as the game's own code is, each
// with the script source it stands for. Names are written where they are used; the tests of
// game_api_test.cpp link it and play it.
#include "runner/script/error/error.h"
#include "tests/game_api/game_fixture.h"

namespace dungeon {

// global.level = 1;
ZVS_GLOBAL_SCRIPT(Dungeon) {
    Global()[v<"level">] = 1;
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
    if (StaticsNeedInit()) statics[v<"count">] = 0;
    statics[v<"count">] += 1;
    self[v<"name">] = Arg(0);
    self[v<"hp">] = Arg(1);
    self[v<"maxHp">] = Arg(1);
    self[v<"spawner">] = other;
}

// function(_damage) {
//     hp -= _damage;
//     if (hp <= 0) onDeath();
//     return hp;
// }
ZVS_METHOD(Creature, TakeHit) {
    self[v<"hp">] -= Arg(0);
    if (self[v<"hp">] <= 0) Invoke(self[v<"onDeath">]);
    return self[v<"hp">];
}
// function() { return name; }
ZVS_METHOD(Creature, Describe) { return self[v<"name">]; }

// function Goblin(_hp) : Creature("goblin", _hp) constructor {
//     loot = 3;
// }
ZVS_CONSTRUCTOR(Goblin) {
    Inherit(script<"Creature">, "goblin", Arg(0));
    self[v<"loot">] = 3;
}

// function Item(_name) constructor {
//     name = _name;
//     Equip = function(_creature) {};
// }
ZVS_CONSTRUCTOR(Item) { self[v<"name">] = Arg(0); }
ZVS_METHOD(Item, Equip) {}

// function ItemCursedRing() : Item("cursed ring") constructor {
//     Equip = function(_creature) {
//         _creature.TakeHit = method(_creature, function(_damage) {
//             hp -= _damage * 2;
//             return hp;
//         });
//     };
// }
ZVS_CONSTRUCTOR(ItemCursedRing) { Inherit(script<"Item">, "cursed ring"); }

ZVS_FUNCTION_OF(ItemCursedRing, TakeHit) {
    self[v<"hp">] -= Arg(0) * 2;
    return self[v<"hp">];
}
ZVS_METHOD(ItemCursedRing, Equip) {
    Value creature = Arg(0);
    creature[v<"TakeHit">] = Method(m::ItemCursedRing::TakeHit, creature.Object());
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
    for (Obj creature : With(Arg(0))) {
        creature[v<"hp">] = Call(fn<"min">, self[v<"hp">] + amount, self[v<"maxHp">]);
        self[v<"healer">] = other;
    }
    self[v<"visits">] += 1;
    return Arg(0)[v<"hp">];
}

// function Herald(_creature, _item) {
//     var banner = {};
//     banner.show = _creature.Describe;
//     banner.showItem = method(_item, Creature.Describe);
//     return banner.show() + " & " + banner.showItem();
// }
ZVS_SCRIPT(Herald) {
    Value banner = Call(fn<"@@NewObject@@">);
    banner[v<"Describe">] = Arg(0)[v<"Describe">];
    banner[v<"Equip">] = Method(script<"anon@Describe@Creature">, Arg(1).Object());
    return banner.Call(v<"Describe">) + " & " + banner.Call(v<"Equip">);
}

// function Fight(_creature, _rounds) {
//     repeat (_rounds) {
//         _creature.TakeHit(5);
//     }
//     return _creature.hp;
// }
ZVS_SCRIPT(Fight) {
    Value creature = Arg(0);
    for (int32_t round = 0, rounds = Arg(1).AsInt32(); round < rounds; ++round) {
        creature.Call(v<"TakeHit">, 5);
    }
    return creature[v<"hp">];
}

// function Quest() {
//     var goblin = new Goblin(10);
//     return Fight(goblin, 3);
// }
ZVS_SCRIPT(Quest) {
    Value goblin = New(script<"Goblin">, 10);
    return Call(script<"Fight">, goblin, 3);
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
    if (kind == 0) {
        Global()[v<"lastThrown">] = Struct({{v<"code">, 7}});
        Throw(Global()[v<"lastThrown">]);
    }
    if (kind == 1) Throw("plain");
    if (kind == 2) Throw(42);
    Value nothing;
    Invoke(nothing);
}

// function TryRisky(_kind) {
//     try { Risky(_kind); } catch (_e) { return _e; }
//     return "no throw";
// }
ZVS_SCRIPT(TryRisky) {
    try {
        Call(script<"Risky">, Arg(0));
    } catch (const Thrown& e) {
        Value caught(e);
        return caught;
    }
    return Value("no throw");
}

// oArena, Step event:
//     with (oGoblin) { hp -= 1; hitBy = other; order = other.visits; other.visits += 1; }
//     with (all) ticks += 1;
ZVS_EVENT(oArena, Step, 0) {
    for (Obj goblin : With(oGoblin)) {
        goblin[v<"hp">] -= 1;
        goblin[v<"hitBy">] = other;
        goblin[v<"order">] = other[v<"visits">];
        other[v<"visits">] += 1;
    }
    for (Obj any : With(TARGET_ALL)) any[v<"ticks">] += 1;
}

}  // namespace dungeon
