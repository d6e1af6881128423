// StructDrawDamage: a number or short word that pops up over the fight, rises, shrinks and
// removes itself. The foreground object updates and draws it while it stands in its two lists.
#include "runner/script/game_api/game_api.h"

namespace fight_fx {

using namespace zvs;

namespace damage_number {
constexpr int32_t kForegroundObject = 7;
}  // namespace damage_number

// The foreground object and the fonts belong to other areas: read by name at run time, so that
// this area links (and passes the start-up name check) without them.
#define FOREGROUND_LIST(name) \
    Value(Call(fn<"variable_instance_get">, Value(damage_number::kForegroundObject)[v<"id">], name))

// StructDrawDamage(x, y, text, colour, outline colour): scattered by up to Range pixels (x's
// offset drawn first), then listed for drawing and updating.
ZVS_CONSTRUCTOR(StructDrawDamage) {
    self[v<"Scale">] = 2;
    self[v<"Range">] = 16;
    self[v<"X">] = Arg(0) + Call(fn<"irandom_range">, -Value(self[v<"Range">]), self[v<"Range">]);
    self[v<"Y">] = Arg(1) + Call(fn<"irandom_range">, -Value(self[v<"Range">]), self[v<"Range">]);
    self[v<"Text">] = Arg(2);
    self[v<"Color">] = Arg(3);
    self[v<"ColorOutline">] = Arg(4);
    self[v<"Font">] = Call(fn<"variable_global_get">, "FontDigital");
    self[v<"Alpha">] = 1;
    self[v<"Time">] = 0;
    BindMethods();
    FOREGROUND_LIST("ListDrawGui").Call(v<"Add">, Obj(self));
    FOREGROUND_LIST("ListUpdate").Call(v<"Add">, Obj(self));
}

// Update(): ages with game time; rises a fixed pixel per update (3 past the first second), shrinks
// after half a second, and leaves both lists once older than 3.
ZVS_METHOD(StructDrawDamage, Update) {
    self[v<"Time">] += Value(0.1) * Value(Global()[v<"TimeCoefficient">]);
    self[v<"Y">] -= 1;
    if (Value(self[v<"Time">]) > 0.5) self[v<"Scale">] = Call(fn<"max">, 0, Value(self[v<"Scale">]) - 0.1);
    if (Value(self[v<"Time">]) > 1) {
        self[v<"Scale">] = Call(fn<"max">, 0, Value(self[v<"Scale">]) + 0.03);
        self[v<"Y">] -= 2;
    }
    if (Value(self[v<"Time">]) > 3) {
        FOREGROUND_LIST("ListDrawGui").Call(v<"Remove">, Obj(self));
        FOREGROUND_LIST("ListUpdate").Call(v<"Remove">, Obj(self));
    }
}

#undef FOREGROUND_LIST

}  // namespace fight_fx
