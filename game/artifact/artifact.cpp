// StructArtifact: an item a fighter (as a rule the hero) holds for the rest of the run. It acts
// through one buff, ArtifactBuff, whose handlers each artifact type replaces: Play starts it on the
// holder (Creator the artifact, Owner the holder), TakeOff ends it. Curses and potions are built
// on this type and keep all of it.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace artifact_cpp {
constexpr int32_t kWhite = 16777215;
// The outline of the icon's number: red 61, green 55, blue 70.
constexpr int32_t kNumberOutline = 4601661;
}  // namespace artifact_cpp

// function StructArtifact() : StructDraw() constructor: the icon, its place and the description
// text come from the drawable base.
ZVS_CONSTRUCTOR(StructArtifact) {
    Inherit(script<"StructDraw">);
    self[v<"MetaArtifact">] = noone;
    self[v<"TextFunc">] = Method(script<"GetTextArtifact">, Obj());
    self[v<"Id">] = 0;
    self[v<"ArtifactBuff">] = New(script<"Buff">);
    self[v<"Activated">] = false;
    self[v<"Lvl">] = 0;
}

// Made from its catalogue entry: an entry seen for the first time is marked and saved at once.
ZVS_METHOD(StructArtifact, Init) {
    const Value entry = self[v<"MetaArtifact">];
    if (entry[v<"Available">] == 2) {
        entry[v<"Available">] = 3;
        Meta.Call(v<"SaveData">);
    }
}

ZVS_METHOD(StructArtifact, Play) {
    if (!self[v<"Activated">].AsBool()) self[v<"ArtifactBuff">].Call(v<"Init">, self, self[v<"Hero">]);
}

// No check for an artifact already held: equipped twice, it is listed (and its buff started) twice.
ZVS_METHOD(StructArtifact, Equip) {
    self.Call(v<"Play">);
    self[v<"Hero">][v<"ListArtifacts">].Call(v<"Add">, self);
}

// The buff is only queued for the fight's clear; a mover clears the queue before equipping again.
ZVS_METHOD(StructArtifact, TakeOff) {
    self[v<"ArtifactBuff">].Call(v<"End">);
    self[v<"Hero">][v<"ListArtifacts">].Call(v<"Remove">, self);
}

// The icon, and its number unless Stat() gives noone.
ZVS_METHOD(StructArtifact, DrawGui) {
    const Value font = Global()[v<"FontDigital">];
    const Value x = self[v<"X">], y = self[v<"Y">], scale = self[v<"Scale">];
    Call(fn<"draw_sprite_ext">, self[v<"Sprite">], self[v<"Index">], x, y, scale, scale, self[v<"Direction">],
         artifact_cpp::kWhite, self[v<"Alpha">]);
    const Value stat = self.Call(v<"Stat">);
    if (stat == noone) return;
    const Value size = Call(fn<"max">, 0.5, scale) * 0.3;
    Call(fn<"draw_set_font">, font);
    Call(fn<"draw_set_valign">, 1);
    Call(fn<"draw_set_halign">, 1);
    Call(script<"draw_text_bold">, x + scale * 10, y + scale * 10, stat, size, 0, artifact_cpp::kWhite,
         artifact_cpp::kNumberOutline, size, 1, true);
}

ZVS_METHOD(StructArtifact, Stat) { return Value(noone); }

}  // namespace artifact
