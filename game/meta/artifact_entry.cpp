// An artifact or curse as the game knows it outside a run: the item constructor that makes it,
// its text key and description numbers, the hero class or levels whose runs offer it, its icon
// (the catalogue's current sheet and frame), its number in the catalogue and its unlock state
// (0 locked, 2 not found yet, 3 found). A curse is the same entry at level 1.
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;

// function StructMetaArtifact(_artifact, _name, _text_number, _class, _level = -4) constructor:
// made by the artifact catalogue, whose counters it takes and whose lists it joins.
ZVS_CONSTRUCTOR(StructMetaArtifact) {
    const Obj factory = other;
    Value level = Arg(4);
    if (level.IsUndefined()) level = noone;
    self[v<"Factory">] = Value(factory);
    self[v<"Artifact">] = Arg(0);
    self[v<"Name">] = Arg(1);
    self[v<"Description">] = Value(text<"Description">) + Arg(1);
    self[v<"TextNumber">] = Arg(2);
    self[v<"Class">] = Arg(3);
    self[v<"Level">] = level;
    self[v<"CanDrop">] = true;
    self[v<"Sprite">] = Value(factory[v<"ArtifactSprite">]);
    self[v<"Index">] = Value(factory[v<"ArtifactIndex">]);
    self[v<"Curse">] = false;
    self[v<"CurseEnemy">] = false;
    self[v<"Lvl">] = 0;
    self[v<"Id">] = Value(factory[v<"Id">]);
    factory[v<"Id">] += 1;
    self[v<"Available">] = Call(fn<"int64">, 2);
    BindMethods();
    // The catalogue's flag, not the entry's kind, chooses the list.
    if (Value(factory[v<"Cursed">]).AsBool()) factory[v<"CurseAll">].Call(v<"Add">, Value(self));
    else factory[v<"All">].Call(v<"Add">, Value(self));
    factory[v<"Save">].Call(v<"Add">, Value(self));
    factory[v<"ArtifactIndex">] += 1;
}

// Text(): the description with its numbers; undefined for more than two numbers.
ZVS_METHOD(StructMetaArtifact, Text) {
    const Value numbers = self[v<"TextNumber">];
    const Value name = self[v<"Name">];
    if (numbers.Kind() != VALUE_ARRAY || numbers.Length() == 0) return Call(script<"GetTextArtifact">, name);
    if (numbers.Length() == 1) return Call(script<"GetTextArtifact">, name, numbers[0]);
    if (numbers.Length() == 2) return Call(script<"GetTextArtifact">, name, numbers[0], numbers[1]);
    return Value();
}

// function StructMetaCurse(_artifact, _name) : StructMetaArtifact(_artifact, _name, [], -4, -4)
// constructor
ZVS_CONSTRUCTOR(StructMetaCurse) {
    Inherit(script<"StructMetaArtifact">, Arg(0), Arg(1), Call(fn<"array_create">, 0), noone, noone);
    self[v<"Curse">] = true;
    self[v<"Lvl">] = 1;
}

}  // namespace meta
