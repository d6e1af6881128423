// StructGear: a weapon, head gear or boots. It fills slot Type of its wearer's ListGear, takes its
// numbers from its rarity level, draws itself as an icon on a shirt chosen by rarity and slot,
// and acts in fights through GearBuff, a Buff whose handlers each item replaces. Taking an item
// off always leaves a StructGearTemplate, the empty slot's placeholder, in its slot.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;
using namespace objects;

namespace gear_cpp {
constexpr int32_t kWhite = 16777215;
// The outline of the badge's number: red 61, green 55, blue 70.
constexpr int32_t kBadgeOutline = 4601661;
constexpr int32_t kShaderWhite = 2;
// Frames of the shirt sprite: one block per rarity level.
constexpr int32_t kRarityBlocks = 6;
}  // namespace gear_cpp

// function StructGear() : StructDraw() constructor: place, picture, name, holder and the pop-up
// come from the drawable base.
ZVS_CONSTRUCTOR(StructGear) {
    Inherit(script<"StructDraw">);
    Value rarity;
    rarity.Raw().InitInt32(1);
    self[v<"Rarity">] = rarity;
    self[v<"SpriteShirt">] = Call(fn<"asset_get_index">, text<"sGearShirt">);
    self[v<"BackIndex">] = 0;
    self[v<"MetaGear">] = noone;
    self[v<"TextType">] = text<"">;
    self[v<"TextFunc">] = Method(script<"GetTextGear">, Obj());
    self[v<"GearBuff">] = New(script<"Buff">);
}

// The catalogue entry is met in a run (saved at once), then the item's numbers follow its level.
ZVS_METHOD(StructGear, Init) {
    const Value entry = self[v<"MetaGear">];
    if (entry[v<"Available">] == 2) {
        entry[v<"Available">] = 3;
        Meta.Call(v<"SaveData">);
    }
    self.Call(v<"InitRarity">, self[v<"Rarity">]);
}

ZVS_METHOD(StructGear, InitRarity) { self[v<"Rarity">] = Arg(0); }

// The shirt of the item's level and slot (the badge variant when it shows a number), the item's
// frame of its level above it, and the badge.
ZVS_METHOD(StructGear, DrawGui) {
    const Value frames = Call(fn<"sprite_get_number">, self[v<"SpriteShirt">]);
    const Value stat = self.Call(v<"Stat">);
    const bool badge = stat != noone;
    self[v<"BackIndex">] = self[v<"Rarity">] * (frames / gear_cpp::kRarityBlocks) + self[v<"Type">] * 2 + (badge ? 1 : 0);
    self[v<"Index">] = self[v<"Rarity">];
    const Value x = self[v<"X">], y = self[v<"Y">], scale = self[v<"Scale">];
    if (scale >= 1)
        Call(fn<"draw_sprite_ext">, self[v<"SpriteShirt">], self[v<"BackIndex">], x, y, scale, scale * 0.9,
             self[v<"Direction">], gear_cpp::kWhite, self[v<"Alpha">]);
    Call(fn<"draw_sprite_ext">, self[v<"Sprite">], self[v<"Index">], x, y - 4, scale, scale, self[v<"Direction">],
         gear_cpp::kWhite, self[v<"Alpha">]);
    if (!badge) return;
    const Value size = Call(fn<"max">, 0.5, scale) * 0.2;
    const bool small = scale < 1;
    const double dx = small ? 8 : 0, dy = small ? 8 : 18;
    Call(fn<"draw_set_font">, Global()[v<"FontDigital">]);
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_valign">, 1);
    Call(script<"draw_text_bold">, x + scale * dx, y + scale * dy, stat, size, 0, gear_cpp::kWhite,
         gear_cpp::kBadgeOutline, size, 1, true);
}

// The glow: shirt and item drawn white one pixel off in the four directions, with the frames of
// the last DrawGui.
ZVS_METHOD(StructGear, DrawBloom) {
    Call(fn<"shader_set">, gear_cpp::kShaderWhite);
    const Value x = self[v<"X">], y = self[v<"Y">], scale = self[v<"Scale">];
    const double offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    if (scale >= 1)
        for (const auto& o : offsets)
            Call(fn<"draw_sprite_ext">, self[v<"SpriteShirt">], self[v<"BackIndex">], x + o[0], y + o[1], scale,
                 scale * 0.9, self[v<"Direction">], gear_cpp::kWhite, self[v<"Alpha">]);
    for (const auto& o : offsets)
        Call(fn<"draw_sprite_ext">, self[v<"Sprite">], self[v<"Index">], x + o[0], y - 4 + o[1], scale, scale,
             self[v<"Direction">], gear_cpp::kWhite, self[v<"Alpha">]);
    Call(fn<"shader_reset">);
}

// Into the wearer's slot: whatever held it (a placeholder, or this very item) is taken off first.
ZVS_METHOD(StructGear, Equip) {
    const Value slots = self[v<"Hero">][v<"ListGear">];
    const Value old = slots.Call(v<"Find">, self[v<"Type">]);
    if (old != noone) old.Call(v<"TakeOff">);
    self.Call(v<"Play">);
    slots.Call(v<"Write">, self[v<"Type">], self);
}

ZVS_METHOD(StructGear, Play) { self[v<"GearBuff">].Call(v<"Init">, self, self[v<"Hero">]); }

// The buff leaves its lists at the fight's next clear; the slot gets a fresh placeholder.
ZVS_METHOD(StructGear, TakeOff) {
    self[v<"GearBuff">].Call(v<"End">);
    const Value hero = self[v<"Hero">];
    hero[v<"ListGear">].Call(v<"Write">, self[v<"Type">], noone);
    const Value placeholder = New(script<"StructGearTemplate">, self[v<"Type">]);
    placeholder[v<"Hero">] = hero;
    placeholder.Call(v<"Equip">);
}

ZVS_METHOD(StructGear, Stat) { return Value(noone); }

// The description from the gear sheet with up to three numbers; more give no text.
ZVS_METHOD(StructGear, Text) {
    Value n = self.Call(v<"GetNum">);
    if (n.Kind() != VALUE_ARRAY) {
        Value one = Call(fn<"array_create">, 0);
        one.Push(n);
        n = one;
    }
    const Value& nums = n;
    const Value f = self[v<"TextFunc">];
    const Value type = self[v<"TextType">], name = self[v<"Name">];
    switch (nums.Length()) {
    case 0: return Invoke(f, type, name);
    case 1: return Invoke(f, type, name, nums[0]);
    case 2: return Invoke(f, type, name, nums[0], nums[1]);
    case 3: return Invoke(f, type, name, nums[0], nums[1], nums[2]);
    default: return Value(text<"">);
    }
}

ZVS_METHOD(StructGear, toString) { return Value(text<"StructGear">); }

// function StructGearTemplate(type) : StructGear() constructor: an empty slot of its type, with a
// buff that does nothing and no pop-up.
ZVS_CONSTRUCTOR(StructGearTemplate) {
    Inherit(script<"StructGear">);
    Value rarity;
    rarity.Raw().InitInt32(0);
    self[v<"Rarity">] = rarity;
    self[v<"Name">] = text<"Template">;
    self[v<"Type">] = Arg(0);
    const Value type = Arg(0);
    if (type == 0) self[v<"Sprite">] = Call(fn<"asset_get_index">, text<"sGearSlotWeapon">);
    else if (type == 1) self[v<"Sprite">] = Call(fn<"asset_get_index">, text<"sGearSlotHead">);
    else if (type == 2) self[v<"Sprite">] = Call(fn<"asset_get_index">, text<"sGearSlotBoots">);
}

ZVS_METHOD(StructGearTemplate, DrawGuiPointed) {}
ZVS_METHOD(StructGearTemplate, toString) { return Value(text<"StructGearTemplate">); }

// The asset's top-level code, run once at start-up: both constructors reachable by name (hero
// creation and the item moves make placeholders through the global struct).
ZVS_GLOBAL_SCRIPT(StructGear) {
    Obj global = Global();
    global[v<"StructGear">] = Method(script<"StructGear">, Obj());
    global[v<"StructGearTemplate">] = Method(script<"StructGearTemplate">, Obj());
}

}  // namespace gear
