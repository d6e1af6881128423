// Outlined text: shifted copies in the outline colour, then the text on top. The shifts follow
// the screen's axes whatever the angle; the functions set no draw state.
#include "runner/script/game_api/game_api.h"

namespace game_text {

using namespace zvs;

// One copy: draw_text_transformed_color with one colour at the four corners.
#define OUTLINED_COPY(x, y, shown, scale, angle, colour, alpha)                                                   \
    Call(fn<"draw_text_transformed_color">, x, y, shown, scale, scale, angle, colour, colour, colour, colour, \
         alpha)

// draw_text_bold(x, y, text, scale, angle, colour, outline colour, offset, alpha = 1,
// diagonals = false): four copies at the offset left, right, below and above, the four diagonal
// ones on request, then the text.
ZVS_SCRIPT(draw_text_bold) {
    const Value x = Arg(0), y = Arg(1), shown = Arg(2), scale = Arg(3), angle = Arg(4);
    const Value colour = Arg(5), outline = Arg(6), o = Arg(7);
    const Value alpha = Arg(8).IsUndefined() ? Value(1) : Arg(8);
    const bool diagonals = !Arg(9).IsUndefined() && Arg(9).AsBool();
    OUTLINED_COPY(x - o, y, shown, scale, angle, outline, alpha);
    OUTLINED_COPY(x + o, y, shown, scale, angle, outline, alpha);
    OUTLINED_COPY(x, y + o, shown, scale, angle, outline, alpha);
    OUTLINED_COPY(x, y - o, shown, scale, angle, outline, alpha);
    if (diagonals) {
        OUTLINED_COPY(x - o, y - o, shown, scale, angle, outline, alpha);
        OUTLINED_COPY(x + o, y + o, shown, scale, angle, outline, alpha);
        OUTLINED_COPY(x - o, y + o, shown, scale, angle, outline, alpha);
        OUTLINED_COPY(x + o, y - o, shown, scale, angle, outline, alpha);
    }
    OUTLINED_COPY(x, y, shown, scale, angle, colour, alpha);
}

// draw_text_bold_top(...): a copy twice the offset above, then the outline with its diagonals
// whatever the caller asked.
ZVS_SCRIPT(draw_text_bold_top) {
    const Value alpha = Arg(8).IsUndefined() ? Value(1) : Arg(8);
    OUTLINED_COPY(Arg(0), Arg(1) - Arg(7) * 2, Arg(2), Arg(3), Arg(4), Arg(6), alpha);
    Call(script<"draw_text_bold">, Arg(0), Arg(1), Arg(2), Arg(3), Arg(4), Arg(5), Arg(6), Arg(7), alpha, true);
}

// draw_text_bold_bottom(...): a copy twice the offset below, then the outline as the caller asked.
ZVS_SCRIPT(draw_text_bold_bottom) {
    const Value alpha = Arg(8).IsUndefined() ? Value(1) : Arg(8);
    const bool diagonals = !Arg(9).IsUndefined() && Arg(9).AsBool();
    OUTLINED_COPY(Arg(0), Arg(1) + Arg(7) * 2, Arg(2), Arg(3), Arg(4), Arg(6), alpha);
    Call(script<"draw_text_bold">, Arg(0), Arg(1), Arg(2), Arg(3), Arg(4), Arg(5), Arg(6), Arg(7), alpha, diagonals);
}

// draw_text_bold_bold(x, y, text, scale, unused, colour, inner colour, outer colour, width): a
// thick two-colour outline of fixed pixel shifts (not scaled), each pass wrapped to the width by
// draw_text_transex. The outer ring reaches 3 pixels to the sides and up, none down.
ZVS_SCRIPT(draw_text_bold_bold) {
    struct Shift {
        int32_t dx, dy, colourArg;
    };
    static constexpr Shift kShifts[] = {
            {-3, 0, 7}, {3, 0, 7},  {0, -3, 7}, {-2, -2, 7}, {2, -2, 7},                                   // outer
            {-2, 0, 6}, {2, 0, 6},  {0, -2, 6}, {0, 1, 6},   {-1, -1, 6}, {1, -1, 6}, {1, 1, 6}, {-1, 1, 6},  // inner
            {0, 0, 5},                                                                                     // text
    };
    for (const Shift& s : kShifts)
        Call(script<"draw_text_transex">, Arg(0) + s.dx, Arg(1) + s.dy, Arg(2), -1, Arg(8), Arg(3), 0, Arg(s.colourArg));
}

#undef OUTLINED_COPY

}  // namespace game_text
