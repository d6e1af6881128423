// oLeaderboard: the hub's panel of the best New Game Plus runs on the store platform's board
// "NGP". Its instance asks for the top hundred once; the meta object fills its rows from the
// answer, and every drawn frame lists whatever rows it holds, the local player's marked.
#include "game/hub/hub_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace hub {

using namespace zvs;
using namespace objects;

namespace leaderboard {
constexpr double kLineScale = 0.25;
}  // namespace leaderboard

// SetSection(): the download, whose answer the meta object takes by this request's id.
ZVS_FUNCTION_OF(oLeaderboard, SetSection) { Meta[v<"score_get">] = Call(fn<"steam_download_scores">, "NGP", 1, 100); }

ZVS_EVENT(oLeaderboard, Create, 0) {
    Call(script<"panel_screen_create">);
    self[v<"SetSection">] = Method(m::oLeaderboard::SetSection);
    Call(script<"panel_screen_back_button">);
    self.Call(v<"SetSection">);
}

ZVS_EVENT(oLeaderboard, Step, 0) { Call(script<"panel_screen_step">, kLeaderboardPanel); }

ZVS_EVENT(oLeaderboard, Draw, 0) {
    using namespace leaderboard;
    if (!Call(script<"panel_screen_shown">, kLeaderboardPanel).AsBool()) return;
    Call(script<"panel_screen_draw_frame">);
    Call(fn<"draw_text_transformed">, Call(fn<"mean">, self[v<"BoxLeft">], self[v<"BoxRight">]),
         Call(fn<"mean">, self[v<"PanelTop">], self[v<"PanelBottom">]), Call(script<"GetTextGame">, "Ledearboard"), self[v<"titleScale">],
         self[v<"titleScale">], 0);
    Value y = Call(script<"panel_screen_draw_list">);
    const Value centre = Screen[v<"CenterX">];
    for (int32_t i = 0; i < Value(Meta[v<"steam_rank">]).Length(); ++i) {
        const Value row = Call(script<"leaderboard_row">, i);
        const int64_t seconds = Value(row[v<"Seconds">]).AsInt64();
        const Value minutes = seconds / 60, rest = seconds % 60;
        const Value name = row[v<"Name">];
        const Value line = Value(row[v<"Win">]).AsBool()
                                   ? Call(fn<"string">, "{0}. {1} {2} Completed {3}:{4}", row[v<"Rank">], name, row[v<"Hero">], minutes, rest)
                                   : Call(fn<"string">, "{0}. {1} {2} {3}^{4} {5}:{6}", row[v<"Rank">], name, row[v<"Hero">], row[v<"Level">],
                                          Value(row[v<"Floor">]) + Value(1), minutes, rest);
        const Value w = Call(script<"string_width_sext">, line, kLineScale), h = Call(script<"string_height_sext">, line, kLineScale);
        if (Value(Meta[v<"playerName">]) == name)
            Call(fn<"draw_rectangle_color">, centre - w / Value(2), y - h / Value(2), centre + w / Value(2), y + h / Value(2), Meta[v<"Yellow">],
                 Meta[v<"Yellow">], Meta[v<"Yellow">], Meta[v<"Yellow">], false);
        Call(script<"draw_text_bold_bottom">, centre, y, line, kLineScale, 0, kWhite, Meta[v<"Dark">], 1);
        y += self[v<"mediumMargin">];
    }
    Call(script<"panel_screen_draw_end">, y);
}

}  // namespace hub
