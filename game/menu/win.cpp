// oWin: what the run room shows when a level is won. The run's level-won state makes it on the
// "UI" layer just before it completes the level, so the screen starts from the ticket count and
// the shown gold of before and counts both up: the view darkens, a KO animation plays under
// "Victory", the gold rises with a pulsing icon while a new ticket flies into its counter, the
// quest panel shows what progressed, and a Next button leads back to the map (or the hub after
// the tutorial). After the final level it only fades to black and opens the ending room.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

using namespace zvs;
using namespace objects;

namespace win {
// kMenuRoom and kEndingRoom are room numbers for room_goto, while kHub and kMap are values of
// MenuState, which picks the screen inside the menu room.
constexpr int32_t kRunning = 0;
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kEndingRoom = 3;
constexpr int32_t kHub = 4;
constexpr int32_t kMap = 5;
constexpr int32_t kButtonSound = 148;
constexpr int32_t kBlack = 0;
constexpr int32_t kWhite = 16777215;
}  // namespace win

// The Next button's callback. room_goto takes effect only after the running event has ended, so
// the MenuState set after it is in place when the menu room starts. LevelChosen 0 gives 4,
// LevelChosen 3 gives 5.
ZVS_FUNCTION_OF(oWin, Next) {
    Call(fn<"room_goto">, win::kMenuRoom);
    // The tutorial (level 0) leads to the hub, every other level to the map.
    Global()[v<"MenuState">] = Call(fn<"int64">, Meta[v<"LevelChosen">] != 0 ? win::kMap : win::kHub);
    oSound.Call(v<"Play">, win::kButtonSound);
}

ZVS_EVENT(oWin, Create, 0) {
    // 0 darkens, 1 plays the KO, 2 raises the gold, 3 waits for the quest panel, 4 offers the
    // button, and -1 is the final level's fade. Step makes each change but the one from 3 to 4,
    // which the quest control makes by adding one when its review closes.
    self[v<"State">] = 0;
    self[v<"littleMargin">] = 4;
    self[v<"smallMargin">] = self[v<"littleMargin">] * 2;
    self[v<"smallMediumMargin">] = self[v<"littleMargin">] * 3;
    self[v<"mediumMargin">] = self[v<"littleMargin">] * 4;
    self[v<"mediumBigMargin">] = self[v<"littleMargin">] * 6;
    self[v<"bigMargin">] = self[v<"littleMargin">] * 8;
    self[v<"dark_alpha">] = 0;
    self[v<"ko_sprite">] = Call(fn<"asset_get_index">, "sWinKO");
    self[v<"ko_index">] = 0;
    // Frames count from 0, so a sprite of 12 frames ends on index 11.
    self[v<"ko_index_goal">] = Call(fn<"sprite_get_number">, self[v<"ko_sprite">]) - Value(1);
    self[v<"time">] = 0;
    self[v<"gold_scale">] = 1;
    self[v<"gold_scale_min">] = Value(self[v<"gold_scale">]);
    self[v<"gold_scale_max">] = self[v<"gold_scale">] * 1.2;
    self[v<"gold_text_scale">] = 0.5;
    self[v<"gold_spr">] = Call(fn<"asset_get_index">, "sWinGold");
    self[v<"gold_spr_width">] = Call(fn<"sprite_get_width">, self[v<"gold_spr">]);
    self[v<"gold_spr_height">] = Call(fn<"sprite_get_height">, self[v<"gold_spr">]);
    self[v<"btn_next">] = New(script<"StructButton">, "Next", 0.5, Method(m::oWin::Next));
    // Half a view below the bottom edge: the button starts out of sight and state 4 slides it up.
    Value(self[v<"btn_next">]).Call(v<"SetPose">, Screen[v<"Width">] * 0.5, Screen[v<"Height">] * 1.5);
    self[v<"spr_ticket">] = Call(fn<"asset_get_index">, "sWinTicket");
    self[v<"spr_ticket_width">] = Call(fn<"sprite_get_width">, self[v<"spr_ticket">]);
    self[v<"spr_ticket_height">] = Call(fn<"sprite_get_height">, self[v<"spr_ticket">]);
    // The count from before the level is completed. Draw takes Tickets being higher than this as
    // the sign that a new ticket has to fly in, so this must be read before Tickets is raised.
    self[v<"visualTicket">] = Value(Meta[v<"Tickets">]);
    self[v<"ticket_text_scale">] = 0.5;
    self[v<"add_ticket_x">] = 0;
    self[v<"add_ticket_y">] = Screen[v<"Height">];
    // State -1 fails the tests of all the other states here and in Draw, so the final level shows
    // nothing but the darkening rectangle.
    if (Meta[v<"LevelStructChosen">] == Meta[v<"Levels">][v<"MeatPit">]) {
        self[v<"State">] = -1;
        oControl.Call(v<"EndPlusRun">);
    }
}

ZVS_EVENT(oWin, Step, 0) {
    using namespace win;
    // While GameState is anything else, as in the pause menu, the timers and fades stand still.
    if (Global()[v<"GameState">] != kRunning) return;
    // Each state tests State afresh: a state entered by one block plays the next in this step.
    if (self[v<"State">] == 0) {
        // About 15 steps from 0 to 0.75. The test below is for equality, so it needs approach to
        // end exactly on its goal.
        self[v<"dark_alpha">] = Call(script<"approach">, self[v<"dark_alpha">], 0.05, 0.75);
        if (self[v<"dark_alpha">] == 0.75) {
            self[v<"State">] = 1;
            oSound.Call(v<"Play">, Call(fn<"asset_get_index">, "snd_win_ko"));
        }
    }
    if (self[v<"State">] == 1) {
        // The sprite's speed in frames a second, shared over 60 steps: a speed of 30 moves the
        // index by 0.5 a step.
        self[v<"ko_index">] = Call(script<"approach">, self[v<"ko_index">],
                                   Call(fn<"sprite_get_speed">, self[v<"ko_sprite">]) / Value(60), self[v<"ko_index_goal">]);
        if (self[v<"ko_index">] == self[v<"ko_index_goal">]) self[v<"State">] = 2;
    }
    const Value gold = Global()[v<"Gold">];
    if (self[v<"State">] == 2) {
        self[v<"time">] += 1;
        // The gold and its icon hold still for the first 15 steps of this state.
        if (self[v<"time">] > 15) {
            // Rounding up keeps the count whole and turns a rise of less than one into a full
            // coin, so it does not stall just under the goal.
            oControl[v<"VisualGold">] = Call(fn<"ceil">, Call(script<"approach_smooth">, oControl[v<"VisualGold">], gold, 60));
            // A tenth of the range, 0.02 for scales 1 to 1.2: the icon jumps to 1.2, shrinks back
            // in about ten steps and jumps again.
            const Value pulse = (self[v<"gold_scale_max">] - self[v<"gold_scale_min">]) / Value(10);
            self[v<"gold_scale">] = Call(script<"approach">, self[v<"gold_scale">], pulse, self[v<"gold_scale_min">]);
            if (self[v<"gold_scale">] == self[v<"gold_scale_min">]) self[v<"gold_scale">] = Value(self[v<"gold_scale_max">]);
        }
        // With 100 gold to reach, 90 is enough to go on. If the shown gold is already that close,
        // the state ends on its first step; the time limit ends it in any case at step 101.
        if (oControl[v<"VisualGold">] >= gold * 0.9 || self[v<"time">] > 100) {
            // State must be 3 before Activate is called. A review that closes within the call adds
            // one and gives 4; setting 3 afterwards would undo that and the button would not come.
            self[v<"State">] = 3;
            oQuestControl.Call(v<"Activate">);
        }
    }
    if (self[v<"State">] == 3)
        oControl[v<"VisualGold">] = Call(fn<"ceil">, Call(script<"approach_smooth">, oControl[v<"VisualGold">], gold, 60));
    if (self[v<"State">] == 4) {
        const Value next = self[v<"btn_next">];
        next.Call(v<"Update">);
        next.Call(v<"UpdateClickGamepad">);
        next.Call(v<"SetX">, Screen[v<"CenterX">]);
        // A tenth of the remaining way each step, so the button slows as it arrives. In a view 360
        // high it starts at 540, aims for 270 and first moves to 513.
        next.Call(v<"SetY">, next[v<"Y">] + (Screen[v<"Height">] * 0.75 - next[v<"Y">]) / Value(10));
    }
    if (self[v<"State">] == -1) {
        // About 100 steps. The view is fully black from 1 on, so the second half holds the black
        // before the room changes.
        self[v<"dark_alpha">] = Call(script<"approach">, self[v<"dark_alpha">], 0.02, 2);
        if (self[v<"dark_alpha">] == 2) Call(fn<"room_goto">, kEndingRoom);
    }
}

ZVS_EVENT(oWin, Draw, 0) {
    using namespace win;
    Call(fn<"draw_set_alpha">, self[v<"dark_alpha">]);
    Call(fn<"draw_set_colour">, kBlack);
    Call(fn<"draw_rectangle">, Screen[v<"X">], Screen[v<"Y">], Screen[v<"XRight">], Screen[v<"YBottom">], false);
    // Alpha and colour stay set for whatever is drawn next, so both are put back after the
    // rectangle.
    Call(fn<"draw_set_alpha">, 1);
    Call(fn<"draw_set_colour">, kWhite);
    const Value state = self[v<"State">];
    if (state >= 1) {
        Call(fn<"draw_sprite">, self[v<"ko_sprite">], self[v<"ko_index">], Screen[v<"CenterX">], Screen[v<"Height">] * 0.3);
        // The title joins in after frame 6 of the KO. The state test keeps it on screen even if
        // the sprite's last index is 6 or less.
        if (self[v<"ko_index">] > 6 || state >= 2) {
            Call(fn<"draw_set_halign">, 1);
            Call(fn<"draw_set_valign">, 1);
            Call(script<"draw_text_bold_bottom">, Screen[v<"CenterX">], Screen[v<"Height">] * 0.3, Call(script<"GetTextGame">, "Victory"),
                 0.9, 0, Meta[v<"Yellow">], Meta[v<"Dark">], 1);
        }
    }
    if (state >= 2) {
        const Value little = self[v<"littleMargin">];
        const Value small = self[v<"smallMargin">];
        const Value goldScale = self[v<"gold_scale">];
        const Value goldTextScale = self[v<"gold_text_scale">];
        const Value goldValue = Call(fn<"round">, oControl[v<"VisualGold">]);
        const Value goldTextWidth = Call(script<"string_width_sext">, goldValue, goldTextScale * goldScale, Value());
        const Value goldSprWidth = self[v<"gold_spr_width">];
        // The row is laid out from the right edge. With a width of 640, a 20 wide icon and a 30
        // wide text at scale 1, goldWidth is 54, the icon's centre 588 and the text's centre 617,
        // which ends the text at 632, 8 from the edge.
        const Value goldWidth = goldSprWidth * goldScale + little + goldTextWidth;
        const Value goldX = Screen[v<"Width">] - small - goldWidth + goldSprWidth / Value(2);
        const Value goldTextX = goldX + goldSprWidth / Value(2) + little + goldTextWidth / Value(2);
        const Value goldY = Screen[v<"Y">] + small + self[v<"gold_spr_height">] / Value(2);
        const Value visualTicket = self[v<"visualTicket">];
        const Value ticketTextScale = self[v<"ticket_text_scale">];
        const Value ticketTextWidth = Call(script<"string_width_sext">, visualTicket, ticketTextScale, Value());
        const Value ticketSprWidth = self[v<"spr_ticket_width">];
        const Value ticketWidth = ticketSprWidth + little + ticketTextWidth;
        // The ticket is placed by its left edge, the gold icon by its centre. As goldWidth grows
        // with the pulse, the tickets shift along with it.
        const Value ticketX = goldX - goldSprWidth / Value(2) - small - ticketWidth;
        const Value ticketTextX = ticketX + ticketSprWidth + little + ticketTextWidth / Value(2);
        const Value ticketY = goldY - self[v<"spr_ticket_height">] / Value(2);
        Call(fn<"draw_set_halign">, 1);
        Call(fn<"draw_set_valign">, 1);
        // Only the drawing is skipped: the gold's space stays reserved and the tickets keep their
        // place.
        if (!Meta[v<"Communism">].AsBool()) {
            Call(fn<"draw_sprite_ext">, self[v<"gold_spr">], 0, goldX, goldY, goldScale, goldScale, 0, kWhite, 1);
            Call(fn<"draw_text_transformed">, goldTextX, goldY, goldValue, goldTextScale * goldScale, goldTextScale * goldScale, 0);
        }
        const Value hero = Meta[v<"HeroChosen">];
        Call(fn<"draw_sprite_ext">, self[v<"spr_ticket">], hero, ticketX, ticketY, 1, 1, 0, kWhite, 1);
        Call(fn<"draw_text_transformed">, ticketTextX, goldY, visualTicket, ticketTextScale, ticketTextScale, 0);
        if (visualTicket < Meta[v<"Tickets">]) {
            Call(fn<"draw_sprite_ext">, self[v<"spr_ticket">], hero, self[v<"add_ticket_x">], self[v<"add_ticket_y">], 1, 1, 0, kWhite, 1);
            // The flight advances once per Draw, outside Step's GameState test. It moves right and
            // up, so x is rounded up and y down, each in its direction of travel.
            self[v<"add_ticket_x">] = Call(fn<"ceil">, Call(script<"approach_smooth">, self[v<"add_ticket_x">], ticketX, 10));
            self[v<"add_ticket_y">] = Call(fn<"floor">, Call(script<"approach_smooth">, self[v<"add_ticket_y">], ticketY, 10));
            // Arrival is judged by height alone. The counter then takes the full Tickets value,
            // which also ends the flight.
            if (self[v<"add_ticket_y">] == ticketY) self[v<"visualTicket">] = Value(Meta[v<"Tickets">]);
        }
    }
    if (state >= 4) Value(self[v<"btn_next">]).Call(v<"Draw">);
}

}  // namespace menu
