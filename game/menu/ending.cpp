// oEnd: the closing sequence, played in the ending room after the final level. The normal ending:
// an opening picture fades in from black with the ending music, three animated pictures of the
// chosen hero follow with short pauses between them, then the credits roll up over an animated
// backdrop (a click skips them). The true ending (New Game Plus): shorter timings, four pictures,
// then the "NGP" leaderboard around the player until a click; making it unlocks "TRUE_END" and
// asks for the rows. Both end on the main menu. The Draw event runs the whole sequence.
#include "game/menu/credits_table.h"
#include "game/menu/menu_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

using namespace zvs;
using namespace objects;

namespace ending {
// Room and menu numbers used once the sequence ends: the phase "end" goes to room 1 and sets
// MenuState to 1.
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kMainMenu = 1;
constexpr int32_t kBlack = 0;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kHeroRows = 15;
constexpr int32_t kHeroesWithPictures = 13;  // rows 13 and 14 repeat row 0
// Pictures looked up per hero. The normal ending shows 0, 1 and 2, the true ending 0, 3 and 4, so
// both endings open on the same one.
constexpr int32_t kPictures = 5;
}  // namespace ending

// Create settles everything that differs between the two endings (pictures and timings), so Draw
// can run one set of phases for both. The normal values are written first and the PlusMode block
// at the end overwrites them, so it has to stay last.
ZVS_EVENT(oEnd, Create, 0) {
    using namespace ending;
    self[v<"state">] = "dark";
    Value heroes;
    for (int32_t h = 0; h < kHeroRows; ++h) {
        Value row;
        // Row 14, picture 3 therefore resolves to "sEndingHero0_3", while row 4 keeps its own
        // "sEndingHero4_3".
        const int32_t own = h < kHeroesWithPictures ? h : 0;
        for (int32_t k = 0; k < kPictures; ++k) row[k] = Call(fn<"asset_get_index">, Format("sEndingHero%d_%d", own, k));
        heroes[h] = row;
    }
    self[v<"heroes">] = heroes;
    // HeroChosen is used directly as a row number, so it has to lie between 0 and 14; a new hero
    // needs a row here first.
    const Value chosen = Value(heroes[Meta[v<"HeroChosen">].AsInt32()]);
    Value sprites;
    sprites[0] = chosen[0];
    sprites[1] = chosen[1];
    sprites[2] = chosen[2];
    self[v<"sprites">] = sprites;
    self[v<"num">] = 0;
    // The animation position inside the current picture. It grows by fractions and is shared with
    // the credits backdrop, so it goes back to 0 after each picture.
    self[v<"index">] = 0;
    self[v<"time">] = 0;
    self[v<"dark_alpha">] = 1;
    Value roles, names;
    int32_t i = 0;
    for (const credits::Role& role : credits::kRoles) {
        roles[i] = role.key;
        Value roleNames = Call(fn<"array_create">, 0);
        // A role has six name slots; those the table leaves unfilled have a null name and are
        // skipped.
        for (const credits::Credit& credit : role.names)
            if (credit.name) roleNames.Push(credit.name);
        names[i++] = roleNames;
    }
    self[v<"roles">] = roles;
    self[v<"names">] = names;
    self[v<"title_y">] = 16;
    self[v<"small_margin">] = 8;
    self[v<"medium_margin">] = 16;
    self[v<"big_margin">] = 32;
    self[v<"text_scale">] = 0.25;
    self[v<"role_scale">] = 0.3;
    // The roll starts a tenth of a screen below the bottom edge, so nothing of it shows at first.
    self[v<"y_credits">] = Screen[v<"Height">] * 1.1;
    self[v<"music">] = false;
    // These four are counted in Draw events, not seconds: 200 for the fade, 104 more holding the
    // opening picture, 206 for each hero picture and 100 for each pause.
    self[v<"pause_time">] = 200;
    self[v<"pre_start_time">] = 104;
    self[v<"cutsene_time">] = 206;
    self[v<"dark_screen">] = 100;
    if (Meta[v<"PlusMode">].AsBool()) {
        Value plus;
        plus[0] = chosen[0];
        plus[1] = chosen[3];
        plus[2] = chosen[4];
        plus[3] = Call(fn<"asset_get_index">, "sEndingTrueLast");
        self[v<"sprites">] = plus;
        self[v<"pause_time">] = 34;
        self[v<"pre_start_time">] = 0;
        self[v<"cutsene_time">] = 120;
        self[v<"dark_screen">] = 34;
        if (!Call(fn<"steam_get_achievement">, "TRUE_END").AsBool()) Call(fn<"steam_set_achievement">, "TRUE_END");
        // The range is relative to the player's own rank, from five places above to six below, so
        // at most twelve rows. The call only starts the request and returns its id; the rows come
        // later.
        Meta[v<"score_get">] = Call(fn<"steam_download_scores_around_user">, "NGP", -5, 6);
    }
}

ZVS_EVENT(oEnd, Draw, 0) {
    using namespace ending;
    const Value W = Screen[v<"Width">];
    const Value H = Screen[v<"Height">];
    const bool plus = Meta[v<"PlusMode">].AsBool();
    const auto stretched = [&](const Value& sprite, const Value& frame) {
        Call(fn<"draw_sprite_stretched">, sprite, frame, 0, 0, W, H);
    };
    // Each phase tests the state afresh: a phase entered by one block plays the next this frame.
    if (self[v<"state">] == text<"dark">) {
        self[v<"time">] += 1;
        stretched(Call(fn<"asset_get_index">, "sEndingOpening"), 0);
        // The veil loses 1/pause_time per draw: 1/200 = 0.005 in the normal ending, so it is gone
        // just as the music is due.
        self[v<"dark_alpha">] = Call(script<"approach">, self[v<"dark_alpha">], Value(1) / self[v<"pause_time">], 0);
        Call(fn<"draw_set_alpha">, self[v<"dark_alpha">]);
        Call(fn<"draw_set_colour">, kBlack);
        Call(fn<"draw_rectangle">, Screen[v<"X">], Screen[v<"Y">], Screen[v<"XRight">], Screen[v<"YBottom">], false);
        // Alpha and colour are global draw state and outlast this event, so they are put back
        // before anything else is drawn.
        Call(fn<"draw_set_alpha">, 1);
        Call(fn<"draw_set_colour">, kWhite);
        // The flag keeps the looping track from being started again on each of the 104 draws that
        // follow. In the true ending the hold is 0, so music and first picture start on the same
        // draw, the 34th.
        if (!self[v<"music">].AsBool() && self[v<"time">] >= self[v<"pause_time">]) {
            Call(fn<"audio_play_sound">, Call(fn<"asset_get_index">, plus ? "mus_true_ending" : "mus_ending"), 1, true);
            Call(fn<"audio_play_sound">, Call(fn<"asset_get_index">, plus ? "snd_true_ending_sting" : "snd_ending_sting"), 1, false);
            self[v<"music">] = true;
        }
        if (self[v<"time">] >= self[v<"pause_time">] + self[v<"pre_start_time">]) {
            self[v<"state">] = "draw";
            self[v<"time">] = 0;
        }
    }
    if (self[v<"state">] == text<"draw">) {
        self[v<"time">] += 1;
        // The block below leaves this phase before num reaches the number of sprites, so the
        // lookup stays in range. A change to either picture list needs the matching limits changed
        // there.
        const Value picture = At(self[v<"sprites">], self[v<"num">].AsInt32());
        const Value frames = Call(fn<"sprite_get_number">, picture);
        // The position is advanced after drawing, and the clamp holds the last frame. With 10
        // frames over 206 draws the last position is 205 * 10 / 206, about 9.95, drawn as 9.
        stretched(picture, Call(fn<"min">, self[v<"index">], frames - Value(1)));
        // Dividing by the duration makes a picture play through exactly once, however many frames
        // it has.
        self[v<"index">] += frames / self[v<"cutsene_time">];
        if (self[v<"time">] >= self[v<"cutsene_time">]) {
            self[v<"time">] = 0;
            self[v<"index">] = 0;
            self[v<"num">] += 1;
            if (!plus) {
                // "pause" is set first and replaced when num reaches 3, so pauses fall only
                // between pictures, not before the credits.
                self[v<"state">] = "pause";
                if (self[v<"num">] >= 3) self[v<"state">] = "outro";
            } else {
                // The true ending's fourth picture follows its third without a pause.
                if (self[v<"num">] < 3) self[v<"state">] = "pause";
                if (self[v<"num">] >= 4) self[v<"state">] = "leaderbord";
            }
        }
    }
    // This block stands below "draw", so a pause covers the picture on the very draw that ended
    // it, whereas the picture after a pause starts on the next draw.
    if (self[v<"state">] == text<"pause">) {
        self[v<"time">] += 1;
        stretched(Call(fn<"asset_get_index">, "sEndingPause"), 0);
        if (self[v<"time">] >= self[v<"dark_screen">]) {
            self[v<"state">] = "draw";
            self[v<"time">] = 0;
        }
    }
    if (self[v<"state">] == text<"outro">) {
        const Value backdrop = Call(fn<"asset_get_index">, "sEndingCredits");
        stretched(backdrop, self[v<"index">]);
        // Turns the sprite's frames per second into frames per draw, at 60 draws a second. There
        // is no clamp here, since the runner wraps the frame number and the backdrop loops.
        self[v<"index">] += Call(fn<"sprite_get_speed">, backdrop) / Value(60);
        if (Global()[v<"MsClick">].Call(v<"ReleasedCross">).AsBool()) self[v<"state">] = "end";
        Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
        Call(fn<"draw_set_halign">, 1);
        Call(fn<"draw_set_valign">, 1);
        // Every line is placed from this running y, so moving y_credits alone scrolls the whole
        // list.
        Value lineY = self[v<"y_credits">] + self[v<"title_y">];
        const Value left = W * 0.2;
        const Value cx = Screen[v<"CenterX">];
        const Value mh = Call(fn<"string_height">, "M");
        const Value medium = self[v<"medium_margin">];
        const Value big = self[v<"big_margin">];
        Call(fn<"draw_text_transformed">, cx, lineY, Call(script<"GetTextGame">, "Credits"), 0.35, 0.35, 0);
        Call(fn<"draw_set_halign">, 0);
        // The title is centred on its y, so only half its scaled height is added before the
        // margin.
        lineY += mh * 0.35 * 0.5 + medium;
        const Value roles = self[v<"roles">];
        const Value names = self[v<"names">];
        for (int32_t i = 0; i < roles.Length(); ++i) {
            Call(fn<"draw_set_halign">, 1);
            Call(script<"draw_text_bold_bottom">, cx, lineY + medium, Call(script<"GetTextGame">, roles[i]), self[v<"role_scale">], 0,
                 Meta[v<"Red">], Meta[v<"Dark">], 0.75, 1);
            lineY += big;
            const Value roleNames = names[i];
            for (int32_t j = 0; j < roleNames.Length(); ++j) {
                Call(fn<"draw_set_halign">, 0);
                Call(script<"draw_text_bold_bottom">, left + big, lineY + medium, roleNames[j], self[v<"text_scale">], 0, kWhite,
                     Meta[v<"Dark">], 1);
                lineY += big;
            }
        }
        // The end is fixed, not measured from the rows. The 8 headings and 16 names take 24 steps
        // of 32, or 768; a longer table has to stay within three screen heights to scroll out
        // fully.
        const Value endY = H * -3;
        self[v<"y_credits">] = Call(script<"approach">, self[v<"y_credits">], 0.2, endY);
        // The equality test relies on approach stopping exactly on endY.
        if (self[v<"y_credits">] == endY) self[v<"state">] = "end";
    }
    // Placed after "outro", so a click there ends the sequence on the same draw; a click on the
    // leaderboard, which is handled below, takes effect on the next one.
    if (self[v<"state">] == text<"end">) {
        Call(fn<"room_goto">, kMenuRoom);
        Global()[v<"MenuState">] = Call(fn<"int64">, kMainMenu);
        // The track loops and would play on in the menu. Both are stopped without asking which
        // ending ran, as stopping a sound that is not playing does nothing.
        Call(fn<"audio_stop_sound">, Call(fn<"asset_get_index">, "mus_ending"));
        Call(fn<"audio_stop_sound">, Call(fn<"asset_get_index">, "mus_true_ending"));
        Call(fn<"instance_destroy">);
        // Destroying the instance does not stop the running event, so it is left here.
        return;
    }
    if (self[v<"state">] == text<"leaderbord">) {
        const Value last = Call(fn<"asset_get_index">, "sEndingTrueLast");
        // Holds the frame on which the fourth picture ended, so the rows appear over a still
        // image.
        stretched(last, Call(fn<"sprite_get_number">, last) - Value(1));
        if (Global()[v<"MsClick">].Call(v<"ReleasedCross">).AsBool()) self[v<"state">] = "end";
        Value rowY = 32;
        const Value rowScale = 0.25;
        const Value cx = Screen[v<"CenterX">];
        // The length is read again on each draw, so rows that arrive after this phase has begun
        // still show up.
        for (int32_t i = 0; i < Value(Meta[v<"steam_rank">]).Length(); ++i) {
            const Value entry = Call(script<"leaderboard_row">, i);
            const Value seconds = entry[v<"Seconds">];
            // 754 seconds give 12 minutes and a rest of 34, shown as 12:34.
            const Value minutes = Call(fn<"floor">, seconds / Value(60));
            const Value rest = seconds % Value(60);
            const Value name = entry[v<"Name">], hero = entry[v<"Hero">];
            Value row = Call(fn<"string">, "{0}. {1} {2} {3}^{4} {5}:{6}", entry[v<"Rank">], name, hero, entry[v<"Level">],
                             Value(entry[v<"Floor">]) + Value(1), minutes, rest);
            const Value w = Call(script<"string_width_sext">, row, rowScale, Value());
            const Value h = Call(script<"string_height_sext">, row, rowScale, Value());
            if (Value(entry[v<"Win">]).AsBool())
                row = Call(fn<"string">, "{0}. {1} {2} Completed {3}:{4}", entry[v<"Rank">], name, hero, minutes, rest);
            if (Meta[v<"playerName">] == name) {
                const Value yellow = Meta[v<"Yellow">];
                // Drawn before the text, so that the player's row reads on top of the yellow bar.
                Call(fn<"draw_rectangle_color">, cx - w / Value(2), rowY, cx + w / Value(2), rowY + h, yellow, yellow, yellow, yellow, false);
            }
            Call(script<"draw_text_bold_bottom">, cx, rowY, row, rowScale, 0, kWhite, Meta[v<"Dark">], 1);
            rowY += Value(16);
        }
    }
}

}  // namespace menu
