/*
 * Answers the two script built-ins that describe a tile set, both taking its index as the first
 * argument. The info built-in gathers the numbers into a new struct, adds the nested struct that
 * Frames builds, and only then clears the result and puts the struct in it.
 */
#include "runner/room/tileset_builtins.h"

#include <string>

#include "runner/graphics/texture_page.h"
#include "runner/room/background.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"

namespace tileset_builtins_cpp {

QZObjectBase* NewStruct() {
    RValue v;
    v.InitUndefined();
    Struct_New(&v);
    return v.obj;
}

// The animated tiles: a member per tile whose frame row, up to its first 0, shows more than itself.
QZObjectBase* Frames(const CBackground& set) {
    QZObjectBase* frames = NewStruct();
    const int32_t count = set.frameCount;
    for (int32_t tile = 0; tile < set.tileCount && count > 0; ++tile) {
        const size_t row = size_t(tile) * size_t(count);
        // The table holds count ids per tile, one row after another; a table that ends early ends
        // the list at the last whole row.
        if (row + size_t(count) > set.tileFrames.size()) break;
        const int32_t* ids = set.tileFrames.data() + row;
        int32_t length = 0;
        bool animated = false;
        while (length < count && ids[length] != 0) animated |= ids[length++] != tile;
        // With four frames, tile 5 with the row 5, 6, 7, 0 gives an array of three ids, while 5,
        // 5, 5, 5 never changes and gets no member.
        if (length == 0 || !animated) continue;
        RefArray* array = RefArray_NewSized(length);
        for (int32_t k = 0; k < length; ++k) array->elements[k].InitReal(double(ids[k]));
        RValue v;
        RValue_InitArray(&v, array);
        frames->AddNamedValue(std::to_string(tile).c_str(), v, 0);
        v.Free();
    }
    return frames;
}

}  // namespace tileset_builtins_cpp
using namespace tileset_builtins_cpp;

BUILTIN(F_TilesetGetName) {
    const char* name = Background_GetName(ArgView(argc, args).Int32(0));
    result.Free();
    RValue_InitString(&result, name);
}

BUILTIN(F_TilesetGetInfo) {
    const CBackground* set = Background_FromIndex(ArgView(argc, args).Int32(0));
    // An index without a tile set leaves the result as it came in.
    if (!set) return;
    QZObjectBase* info = NewStruct();
    int32_t texture = set->texture;
    // For an image inside a page entry, the number reported is that of the entry's page.
    if (const TexturePageEntry* entry = set->PageEntry()) texture = entry->page;
    // Every value is held as a double, so one loop can add them all; a frameLength of 50000 is
    // reported as 50 milliseconds.
    const std::pair<const char*, double> numbers[] = {
        {"width", set->width},
        {"height", set->height},
        {"texture", texture},
        {"tile_width", set->tileWidth},
        {"tile_height", set->tileHeight},
        {"tile_horizontal_separator", set->tileHSeparator},
        {"tile_vertical_separator", set->tileVSeparator},
        {"tile_columns", set->tileColumns},
        {"tile_count", set->tileCount},
        {"frame_count", set->frameCount},
        {"frame_length_ms", double(set->frameLength) / 1000.0},
    };
    for (const auto& [key, value] : numbers) info->AddNamedReal(key, value, 0);
    info->AddNamedObject("frames", Frames(*set), 0);
    result.Free();
    result.InitObject(info);
}
