// Making the item of a catalogue entry. An entry names its item's constructor, which another area
// writes; until that area is built into the program the entry keeps undefined there, stays listed,
// and asking for its item gives noone with a line on the runner's output instead of a script error.
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;

// function MetaNewItem(_constructor, _name): new _constructor(), or noone (and the line
// "<name>: its item is not built yet") when the constructor is missing.
ZVS_SCRIPT(MetaNewItem) {
    const Value constructor = Arg(0);
    if (!constructor.IsMethod()) {
        ShowDebugMessage(Arg(1).String() + Value(text<": its item is not built yet">));
        return Value(noone);
    }
    return NewFrom(constructor);
}

}  // namespace meta
