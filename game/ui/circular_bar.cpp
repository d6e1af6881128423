// The circular progress bar: a pie that starts at twelve o'clock and grows clockwise with a
// value, cut to the shape of a sprite frame. Drawn through two surfaces of the caller's own
// (mask: opaque black with a hole of the sprite's shape; piesurface: the pie, then cut by the
// mask), which the draw makes again whenever one is lost and free_circular_bar gives back.
#include <algorithm>
#include <cmath>

#include "runner/script/game_api/game_api.h"

namespace ui {

using namespace zvs;

namespace circular_bar_cpp {
constexpr int32_t kSections = 60;
constexpr double kSectionDegrees = 360.0 / kSections;
constexpr double kFirstDegrees = 90;
constexpr int32_t kBlack = 0;
constexpr int32_t kBlendNormal = 0;
constexpr int32_t kBlendSubtract = 3;
constexpr int32_t kTriangleFan = 6;
}  // namespace circular_bar_cpp

// init_circular_bar(radius): the caller's two surfaces, mask first.
ZVS_SCRIPT(init_circular_bar) {
    const Value side = Arg(0) * 2;
    self[v<"mask">] = Call(fn<"surface_create">, side, side);
    self[v<"piesurface">] = Call(fn<"surface_create">, side, side);
}

// free_circular_bar(): the caller's two surfaces freed, for an owner that goes. The handles are
// forgotten: called again, it frees nothing.
ZVS_SCRIPT(free_circular_bar) {
    static const VarName* const kSurfaces[] = {&v<"mask">, &v<"piesurface">};
    for (const VarName* surface : kSurfaces) {
        Call(fn<"surface_free">, self[*surface]);
        self[*surface] = noone;
    }
}

// draw_circular_bar(x, y, value, max, colour, radius, alpha, unused, sprite, frame): the bar
// centred on (x, y). Whole sections only: a bar of one section or less draws nothing.
ZVS_SCRIPT(draw_circular_bar) {
    using namespace circular_bar_cpp;
    const Value value = Arg(2);
    if (!(value > 0)) return;
    const double filled = value.AsReal() / Value(Arg(3)).AsReal() * kSections;
    const Value colour = Call(fn<"draw_get_colour">);
    // A max of 0 makes the fill infinite (or not a number): nothing to draw then, rather than a
    // fan without end.
    if (filled > 1 && std::isfinite(filled)) {
        const Value radius = Arg(5);
        const Value side = radius * 2;
        if (!Call(fn<"surface_exists">, self[v<"mask">]).AsBool()) self[v<"mask">] = Call(fn<"surface_create">, side, side);
        Call(fn<"draw_set_colour">, kBlack);
        Call(fn<"surface_set_target">, self[v<"mask">]);
        Call(fn<"draw_clear_alpha">, kBlack, 0);
        Call(fn<"draw_rectangle">, 0, 0, side, side, false);
        Call(fn<"gpu_set_blendmode">, kBlendSubtract);
        Call(fn<"draw_sprite">, Arg(8), Arg(9), radius, radius);
        Call(fn<"gpu_set_blendmode">, kBlendNormal);
        Call(fn<"surface_reset_target">);
        if (!Call(fn<"surface_exists">, self[v<"piesurface">]).AsBool())
            self[v<"piesurface">] = Call(fn<"surface_create">, side, side);
        Call(fn<"draw_set_colour">, Arg(4));
        Call(fn<"draw_set_alpha">, Arg(6));
        Call(fn<"surface_set_target">, self[v<"piesurface">]);
        Call(fn<"draw_clear_alpha">, kBlack, 0);
        Call(fn<"draw_primitive_begin">, kTriangleFan);
        Call(fn<"draw_vertex">, radius, radius);
        // A fill past a full turn only overlaps itself.
        const int32_t last = int32_t(std::min(filled, double(kSections) * 2));
        for (int32_t i = 0; i <= last; ++i) {
            const double angle = i * kSectionDegrees + kFirstDegrees;
            Call(fn<"draw_vertex">, radius - Call(fn<"lengthdir_x">, radius, angle),
                 radius + Call(fn<"lengthdir_y">, radius, angle));
        }
        Call(fn<"draw_primitive_end">);
        Call(fn<"draw_set_alpha">, 1);
        Call(fn<"gpu_set_blendmode">, kBlendSubtract);
        Call(fn<"draw_set_colour">, kBlack);
        Call(fn<"draw_surface">, self[v<"mask">], 0, 0);
        Call(fn<"gpu_set_blendmode">, kBlendNormal);
        Call(fn<"surface_reset_target">);
        Call(fn<"draw_surface">, self[v<"piesurface">], Arg(0) - radius, Arg(1) - radius);
    }
    Call(fn<"draw_set_colour">, colour);
}

}  // namespace ui
