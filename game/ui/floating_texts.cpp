// oDrawText: the two queues of floating texts (text boxes, then stat texts above them), each
// trimmed to three a frame by dropping its oldest and then drawn oldest first. The texts append
// themselves; only this object takes them out, telling the owner so it makes a new one.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace ui {

using namespace zvs;
using namespace objects;

namespace floating_texts {
constexpr int32_t kKept = 3;
}  // namespace floating_texts

ZVS_EVENT(oDrawText, Create, 0) {
    self[v<"ArrayDrawGui">] = Call(fn<"array_create">, 0);
    self[v<"ArrayDrawStatsGui">] = Call(fn<"array_create">, 0);
}

ZVS_EVENT(oDrawText, Draw, 0) {
    Value boxes = self[v<"ArrayDrawGui">];
    if (boxes.Length() > floating_texts::kKept) {
        const Value oldest = Value(boxes[0]);
        Call(fn<"array_delete">, boxes, 0, 1);
        // An owner that has moved on to a newer box keeps it.
        const Value owner = oldest[v<"Owner">];
        if (owner[v<"TextDraw">] == oldest) owner[v<"TextDraw">] = noone;
    }
    for (int32_t i = 0; i < boxes.Length(); ++i) Value(boxes[i]).Call(v<"DrawGui">);

    // Stat texts go by owner: as many leave the front as the oldest one's owner has queued.
    Value stats = self[v<"ArrayDrawStatsGui">];
    if (stats.Length() > floating_texts::kKept) {
        const Value oldest = Value(stats[0]);
        const Value owner = oldest[v<"Owner">];
        int32_t n = 0;
        for (int32_t i = 0; i < stats.Length(); ++i)
            if (Value(stats[i])[v<"Owner">] == owner) ++n;
        Call(fn<"array_delete">, stats, 0, n);
        owner[v<"TextStatsDraw">] = Call(fn<"array_create">, 0);
    }
    for (int32_t i = 0; i < stats.Length(); ++i) Value(stats[i]).Call(v<"DrawGui">);
}

}  // namespace ui
