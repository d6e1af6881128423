// oBackArt: the illustration behind the main menu, five layers drawn back to front. The four
// front layers sway sideways, each at its own amplitude and period, and slide in once from the
// sides when the intro first gives way. Shown on the intro and the main menu, hidden on the hub,
// the map and a retry; every other screen keeps it as it was.
#include <cmath>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

using namespace zvs;
using namespace objects;

namespace back_art {
// A swaying layer: its sprite, its sway's speed and amplitude, the side its sway point moves to
// (-1: ArtX - D), its resting offset from that point, its y (from ArtY, or from 0) and the side
// it slides in from (-1 from the left).
struct Layer {
    const char* sprite;
    double speed, amplitude;
    int32_t swaySide;
    double dx;
    bool fromArtY;
    double y;
    int32_t slideSide;
};
constexpr Layer kLayers[] = {
    {"sBackArt2", 0.01, 8, -1, 0, true, 0, -1},
    {"sBackArt3", 0.01, 12, -1, 64, true, -48, -1},
    {"sBackArt4", 0.01, 24, 1, 0, true, -64, -1},
    {"sBackArt5", 0.002, 48, 1, -96, false, 0, 1},
};
}  // namespace back_art

ZVS_EVENT(oBackArt, Create, 0) {
    self[v<"Show">] = true;
    self[v<"ArtX">] = 0;
    self[v<"ArtY">] = 0;
    self[v<"time">] = 0;
    self[v<"intro_x_offset">] = 500;
}

ZVS_EVENT(oBackArt, Draw, 0) {
    using namespace back_art;
    const int64_t state = Value(Global()[v<"MenuState">]).AsInt64();
    if (state == 0 || state == 1) self[v<"Show">] = true;
    if (state == 4 || state == 5 || state == 7) self[v<"Show">] = false;
    if (state != 0) self[v<"intro_x_offset">] = Call(script<"approach_smooth">, self[v<"intro_x_offset">], 0, 10);
    if (!self[v<"Show">].AsBool()) return;
    self[v<"time">] += 1;
    const double time = self[v<"time">].AsReal();
    const Value artX = self[v<"ArtX">];
    const Value offset = self[v<"intro_x_offset">];
    Call(fn<"draw_sprite">, Call(fn<"asset_get_index">, "sBackArt1"), 0, artX, 0);
    for (const Layer& layer : kLayers) {
        const double d = std::sin(time * M_PI * layer.speed / 10) * layer.amplitude;
        const Value swayX = artX + Value(layer.swaySide * d);
        const Value y = layer.fromArtY ? self[v<"ArtY">] + Value(layer.y) : Value(layer.y);
        Call(fn<"draw_sprite">, Call(fn<"asset_get_index">, layer.sprite), 0,
             swayX + Value(layer.dx) + offset * Value(layer.slideSide), y);
    }
}

}  // namespace menu
