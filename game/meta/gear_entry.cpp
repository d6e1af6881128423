// A gear design as the game knows it outside a run: the item constructor that makes it, its slot,
// the hero classes whose runs offer it, its rarities, the numbers its description shows, its
// price and its availability (0 locked, 1 for sale, 2 owned not yet found, 3 found).
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;

namespace gear_entry_cpp {
// The description without numbers.
constexpr int32_t kNoValues = -4;
}  // namespace gear_entry_cpp

// function StructMetaGear(_gear, _name, _sprite, _class, _type, _rarity, _values, _price) constructor:
// made by the gear catalogue, whose Id counter it takes and whose All it joins.
ZVS_CONSTRUCTOR(StructMetaGear) {
    const Obj factory = other;
    Value values = Arg(6);
    if (values.IsUndefined()) values = Call(fn<"array_create">, 0);
    Value price = Arg(7);
    if (price.IsUndefined()) price = 0;
    self[v<"Factory">] = Value(factory);
    self[v<"Gear">] = Arg(0);
    self[v<"Name">] = Arg(1);
    self[v<"Sprite">] = Arg(2);
    self[v<"Class">] = Arg(3);
    self[v<"Type">] = Arg(4);
    Value slots = Call(fn<"array_create">, 0);
    slots.Push(text<"Weapon">);
    slots.Push(text<"Head">);
    slots.Push(text<"Boots">);
    self[v<"type_array">] = slots;
    self[v<"TextType">] = slots[Arg(4).AsInt32()];
    self[v<"Rarity">] = Arg(5);
    self[v<"Values">] = values;
    self[v<"Price">] = price;
    self[v<"Id">] = Value(factory[v<"Id">]);
    factory[v<"Id">] += 1;
    const Value classes = Arg(3);
    self[v<"MainClass">] = classes.Kind() == VALUE_ARRAY ? classes[0] : classes;
    self[v<"Available">] = Call(fn<"int64">, price == 0 ? 2 : 1);
    factory[v<"All">].Call(v<"Add">, Value(self));
}

// numbers_to_text(list): the numbers, each coloured by the rarity it belongs to, joined by "/".
ZVS_METHOD(StructMetaGear, numbers_to_text) {
    const Value list = Arg(0);
    const Value rarity = self[v<"Rarity">];
    Value out = text<"">;
    for (int32_t k = 0; k < list.Length(); ++k) {
        if (k > 0) out = out + Value(text<"/">);
        out = out + Value(text<"#r">) + rarity[k].String() + Value(text<"#">) + list[k].String() + Value(text<"#0#">);
    }
    return out;
}

// Text(): the description with the numbers of every rarity; undefined for a nested Values of
// another length than 2 or 3, and for an empty Values.
ZVS_METHOD(StructMetaGear, Text) {
    const Value values = self[v<"Values">];
    const Value type = self[v<"TextType">];
    const Value name = self[v<"Name">];
    if (values.Kind() != VALUE_ARRAY) {
        if (values == gear_entry_cpp::kNoValues) return Call(script<"GetTextGear">, type, name);
        return Value();
    }
    if (values.Length() == 0) return Value();
    if (values[0].Kind() != VALUE_ARRAY)
        return Call(script<"GetTextGear">, type, name, self.Call(v<"numbers_to_text">, values));
    if (values.Length() == 2)
        return Call(script<"GetTextGear">, type, name, self.Call(v<"numbers_to_text">, values[0]),
                    self.Call(v<"numbers_to_text">, values[1]));
    if (values.Length() == 3)
        return Call(script<"GetTextGear">, type, name, self.Call(v<"numbers_to_text">, values[0]),
                    self.Call(v<"numbers_to_text">, values[1]), self.Call(v<"numbers_to_text">, values[2]));
    return Value();
}

// TextAlternative(): one whole line per alternative, its key the name followed by the suffix.
ZVS_METHOD(StructMetaGear, TextAlternative) {
    const Value values = self[v<"Values">];
    const Value type = self[v<"TextType">];
    const Value name = self[v<"Name">];
    Value out = text<"">;
    for (int32_t k = 0; k < values.Length(); ++k) {
        if (k > 0) out = out + Value(text<"\n">);
        out = out + Call(script<"GetTextGear">, type, name + values[k].String());
    }
    return out;
}

}  // namespace meta
