// The demo's events as bytecode: each compiled event of demo_game.cpp written again in the
// bytecode assembler's text, so that a data file can carry them as code entries and the runner
// runs them through its interpreter instead of the compiled code. The two must behave alike:
// tests run both forms of each scene and compare what they print and draw.
#include "game/demo/demo_bytecode.h"

#include <string>
#include <vector>

#include "game/demo/demo_game.h"
#include "runner/script/game_api/data_file_codes.h"
#include "tools/datafile/bytecode_chunks.h"

namespace demo_bytecode_cpp {

// Snippets shared by the events. Labels carry a tag so that a snippet can appear twice in one
// entry.

// global.<name> = variable_global_exists("<name>") ? global.<name> + 1 : 1;
std::string CountUp(const std::string& name, const std::string& tag) {
    // An unset global is never read, because the read sits behind the exists test. Both branches
    // leave exactly one value for the pop at the store label. The first run stores 1 and the
    // second reads 1 and stores 2, so a caller can test for 1 to find the first run. Two uses in
    // one entry need different tags, or their labels would clash.
    return "    push.s \"" + name + "\"\n    conv.s.v\n    call.i $variable_global_exists 1\n    conv.v.b\n"
           "    bt " + tag + "_more\n    push.d 1\n    conv.d.v\n    b " + tag + "_store\n" +
           tag + "_more:\n    push.v global.$" + name + "\n    push.d 1\n    conv.d.v\n    add.v.v\n" +
           tag + "_store:\n    pop.v.v global.$" + name + "\n";
}

// Pushes variable_global_exists("<name>") ? global.<name> : 0 as a value.
std::string ValueOrZero(const std::string& name, const std::string& tag) {
    // Only reads: a global that is missing stays missing, so this suits events that may run before
    // the counting one. Either branch reaches the done label with one value on the stack, ready
    // for a compare or for kIntText.
    return "    push.s \"" + name + "\"\n    conv.s.v\n    call.i $variable_global_exists 1\n    conv.v.b\n"
           "    bt " + tag + "_set\n    push.d 0\n    conv.d.v\n    b " + tag + "_done\n" +
           tag + "_set:\n    push.v global.$" + name + "\n" + tag + "_done:\n";
}

// Pushes string(int(<the value on top>)): "%d" of a truncated number.
const char* kIntText = "    conv.v.i\n    conv.i.v\n    call.i $string 1\n";

// (An instance's id reads as a reference: each use converts it to its number first, as the
// compiled events do.)

// Pushes a text constant as a value.
std::string Text(const std::string& text) { return "    push.s \"" + text + "\"\n    conv.s.v\n"; }

// Pushes a number as a value.
std::string Number(const std::string& n) { return "    push.d " + n + "\n    conv.d.v\n"; }

// Skips to <label> unless global.<name> == value.
std::string UnlessEqual(const std::string& name, const std::string& value, const std::string& label) {
    // In the set instruction v=3 asks for equal, as v=1 asks for less and v=6 for greater. The
    // branch takes the result off, so the stack is level on both paths. The global is read without
    // an exists test, so it must have been set first, in most entries by a CountUp just before.
    return "    push.v global.$" + name + "\n" + Number(value) + "    set.v.v v=3\n    bf " + label + "\n";
}

// Calls a built-in and drops what it returns.
std::string Call(const std::string& name, int argc) {
    // Arguments are pushed last to first, so the first one is on top at the call: draw_text(x, y,
    // text) pushes the text, then y, then x. argc must equal the number pushed. The popz keeps the
    // unused result from staying on the stack; where a result is needed, the events write call.i
    // themselves.
    return "    call.i $" + name + " " + std::to_string(argc) + "\n    popz.v\n";
}

// Builds the list in memory and writes nothing. Labels such as done and next come back in many
// entries, so each text is a label space of its own. A change to a compiled event must be made
// here as well, down to the spaces in its messages, since the printed lines are compared.
std::vector<BytecodeSource> Sources() {
    std::vector<BytecodeSource> out;
    auto add = [&](const char* stored, std::string text, uint16_t arguments = 0) {
        // The stored name is the link to the compiled code: its index is looked up here, and a
        // negative one makes DemoBytecode_Write drop the entry. The argument count stays 0 for
        // events and is given only for a script that reads arguments.
        out.push_back({zvs::CodeIndexOf(stored), stored, std::move(text), arguments, 0, 0});
    };

    // oDemo
    add(demo::kDemoCreate,
        "    push.s \"frames\"\n    conv.s.v\n    call.i $variable_global_exists 1\n    conv.v.b\n    bt report\n" +
            Number("0") + "    pop.v.v global.$frames\n    call.i $get_timer 0\n    pop.v.v global.$startTime\n"
            "report:\n" + Text("demo object created at frame ") + "    push.v global.$frames\n" + kIntText +
            "    add.v.v\n" + Call("show_debug_message", 1));
    // The seconds come from string_format(value, 0, 1), pushed in reverse as 1, 0 and the value.
    // get_timer counts microseconds, so a difference of 2500000 divided by 1000000 prints as 2.5.
    // The room change and game end tests come after the change label, so they run on frames
    // without a report too. Create must have set both frames and startTime.
    add(demo::kDemoStep,
        "    push.v global.$frames\n" + Number("1") + "    add.v.v\n    pop.v.v global.$frames\n"
        "    push.v global.$frames\n" + Number(std::to_string(demo::kFramesPerReport)) + "    mod.v.v\n" + Number("0") +
            "    set.v.v v=3\n    bf change\n" + Text("frames ") + "    push.v global.$frames\n" + kIntText +
            "    add.v.v\n" + Text(", game time ") + "    add.v.v\n" + Number("1") + Number("0") +
            "    call.i $get_timer 0\n    push.v global.$startTime\n    sub.v.v\n" + Number("1000000") +
            "    div.v.v\n    call.i $string_format 3\n    add.v.v\n" + Text(" s") + "    add.v.v\n" +
            Call("show_debug_message", 1) + "change:\n" +
            UnlessEqual("frames", std::to_string(demo::kRoomChangeFrame), "end") + Call("room_goto_next", 0) +
            "end:\n" + UnlessEqual("frames", std::to_string(demo::kGameEndFrame), "done") + Call("game_end", 0) +
            "done:\n    exit.i\n");

    // oDemoRestart
    add(demo::kRestartCreate, CountUp("starts", "s") + Text("start ") + "    push.v global.$starts\n" + kIntText +
                                  "    add.v.v\n" + Call("show_debug_message", 1));
    // Relies on globals outliving game_restart. The first start counts 1, which is below 2, so the
    // game restarts; Create then counts 2 and this step ends the game. Without the exit the first
    // branch would run on into game_end.
    add(demo::kRestartStep, "    push.v global.$starts\n" + Number("2") +
                                "    set.v.v v=1\n    bf over\n" + Call("game_restart", 0) +
                                "    exit.i\nover:\n" + Call("game_end", 0));

    // oDemoFail: var nothing = undefined; nothing();
    add(demo::kFailStep, "    call.i $@@This@@ 0\n    push.v builtin.$undefined\n    call.v 0\n    popz.v\n");

    // oMover
    add(demo::kMoverCreate, Number("1") + "    push.v self.$id\n    conv.v.i\n    conv.i.v\n" + Number("3") + "    mod.v.v\n    add.v.v\n"
                            "    pop.v.v self.$hspeed\n    push.v self.$id\n    conv.v.i\n    conv.i.v\n" + Number("2") + "    mod.v.v\n" +
                            Number("1") + "    set.v.v v=3\n    bf down\n" + Number("1.5") + "    b store\ndown:\n" +
                            Number("-1.5") + "store:\n    pop.v.v self.$vspeed\n");
    // The largest x before a mover turns, one cell short of the room's width. It is worked out
    // here and put into the text as a plain number, so the bytecode follows the demo's constants.
    // A width of 320 and a cell of 16 would give 304.
    const std::string right = std::to_string(demo::kRoomWidth - demo::kCell);
    const std::string bottom = std::to_string(demo::kRoomHeight - demo::kCell);
    // The two-sided tests are short-circuit ors: x below 0 jumps straight to the flip, otherwise x
    // must be above the right limit, and standing exactly on a limit does not turn. Every mover
    // bounces, but those other than the first exit before the counter. With ten movers counting,
    // moverFrames would rise by 10 a frame and the reports and the room change would come too
    // early.
    add(demo::kMoverStep,
        // if (x < 0 || x > right) hspeed = -hspeed;
        "    push.v self.$x\n" + Number("0") + "    set.v.v v=1\n    bt flipx\n    push.v self.$x\n" + Number(right) +
        "    set.v.v v=6\n    bf checky\nflipx:\n    push.v self.$hspeed\n    neg.v\n    pop.v.v self.$hspeed\n"
        "checky:\n    push.v self.$y\n" + Number("0") + "    set.v.v v=1\n    bt flipy\n    push.v self.$y\n" +
        Number(bottom) + "    set.v.v v=6\n    bf first\nflipy:\n    push.v self.$vspeed\n    neg.v\n"
        "    pop.v.v self.$vspeed\n"
        // The first mover alone counts and reports.
        "first:\n    push.v self.$id\n    conv.v.i\n    conv.i.v\n" + Number(std::to_string(demo::kFirstMover)) +
        "    set.v.v v=3\n    bt count\n    exit.i\ncount:\n" + CountUp("moverFrames", "m") +
        "    push.v global.$moverFrames\n" + Number(std::to_string(demo::kMoverReportFrames)) + "    mod.v.v\n" +
        Number("0") + "    set.v.v v=3\n    bf next\n" + Text("mover at ") + "    push.v self.$x\n" + kIntText +
        "    add.v.v\n" + Text(",") + "    add.v.v\n    push.v self.$y\n" + kIntText + "    add.v.v\n" +
        Call("show_debug_message", 1) + "next:\n" +
        UnlessEqual("moverFrames", std::to_string(demo::kRoomSceneFrames), "done") + Call("room_goto_next", 0) +
        "done:\n    exit.i\n");
    // draw_self(); draw_text(x, y - 12, string(id mod 10));
    add(demo::kMoverDraw, Call("draw_self", 0) + "    push.v self.$id\n    conv.v.i\n    conv.i.v\n" + Number("10") + "    mod.v.v\n" + kIntText +
                              "    push.v self.$y\n" + Number("12") + "    sub.v.v\n    push.v self.$x\n" +
                              Call("draw_text", 3));

    // oCrate
    add(demo::kCrateStep,
        "    push.v self.$id\n    conv.v.i\n    conv.i.v\n" + Number(std::to_string(demo::kFirstCrate)) + "    set.v.v v=3\n    bt count\n"
        "    exit.i\ncount:\n" + CountUp("crateFrames", "c") + "    push.v global.$crateFrames\n" +
        Number(std::to_string(demo::kCrateReportFrames)) + "    mod.v.v\n" + Number("0") +
        "    set.v.v v=3\n    bf next\n" + Text("crate at ") + "    push.v self.$x\n" + kIntText + "    add.v.v\n" +
        Text(",") + "    add.v.v\n    push.v self.$y\n" + kIntText + "    add.v.v\n" + Text(" turned ") +
        "    add.v.v\n    push.v self.$phy_rotation\n" + kIntText + "    add.v.v\n" + Call("show_debug_message", 1) +
        "next:\n" + UnlessEqual("crateFrames", std::to_string(demo::kPhysicsRoomFrames), "done") +
        Call("game_end", 0) + "done:\n    exit.i\n");
    // The body does nothing, but the event still matters: GameMaker's physics lets two objects
    // collide only when a collision event exists between them.
    add(demo::kCrateCollision, "    exit.i\n");

    // oSeqWatch
    std::string watch = CountUp("frames", "f") + "    push.v global.$frames\n" + Number("1") + "    set.v.v v=3\n    bt report\n";
    // Adds one more equality test per frame number to the test for frame 1 before it, making a
    // chain of ors that all jump to the same report. Each test uses up what it pushed, so the
    // chain can grow without upsetting the stack.
    for (const char* frame : {"15", "30", "45"})
        watch += "    push.v global.$frames\n" + Number(frame) + "    set.v.v v=3\n    bt report\n";
    // The branch to end is what keeps the other frames from falling into the report. Position goes
    // through string alone and keeps its fraction, while the blend colour is cut to a whole
    // number. Alpha is string_format(alpha, 0, 3), so a half prints as 0.500. The closing frame
    // test sits after end and so runs on every step.
    watch += "    b end\nreport:\n" + Text("watch at frame ") + "    push.v global.$frames\n" + kIntText + "    add.v.v\n" +
             Text(": ") + "    add.v.v\n    push.v self.$x\n    call.i $string 1\n    add.v.v\n" + Text(",") +
             "    add.v.v\n    push.v self.$y\n    call.i $string 1\n    add.v.v\n" + Text(" blend ") +
             "    add.v.v\n    push.v self.$image_blend\n" + kIntText + "    add.v.v\n" + Text(" alpha ") +
             "    add.v.v\n" + Number("3") + Number("0") + "    push.v self.$image_alpha\n"
             "    call.i $string_format 3\n    add.v.v\n" + Call("show_debug_message", 1) + "end:\n" +
             UnlessEqual("frames", std::to_string(demo::kSequenceSceneFrames), "done") + Call("game_end", 0) +
             "done:\n    exit.i\n";
    add(demo::kSeqWatchStep, watch);
    // The first text is the start of the line and waits at the bottom of the stack; the second is
    // the key for ds_map_find_value(event_data, "message"), with the map pushed last as first
    // argument. The frame is read through ValueOrZero, so a message that comes before the first
    // counted step prints frame 0.
    add(demo::kSeqWatchMessage, Text("message ") + Text("message") + "    push.v self.$event_data\n"
                                "    call.i $ds_map_find_value 2\n    add.v.v\n" + Text(" at frame ") + "    add.v.v\n" +
                                ValueOrZero("frames", "f") + kIntText + "    add.v.v\n" + Call("show_debug_message", 1));
    // A script rather than an event, so it ends by returning undefined explicitly instead of with
    // an exit. It reads the frame count but must not raise it, or the watcher's frame tests would
    // be thrown off.
    add("zvs_Script_demo_seq_moment", Text("moment at frame ") + ValueOrZero("frames", "f") + kIntText + "    add.v.v\n" +
                                          Call("show_debug_message", 1) + "    push.v builtin.$undefined\n    ret.v\n");

    // The seam scenes (demo_seams.cpp).
    auto seam = [](const char* object, const char* event) { return std::string("zvs_Object_") + object + "_" + event + "_0"; };
    // Leaves text on the stack, not a number. Unlike kIntText it does not truncate, so a
    // fractional image_index shows as such.
    const auto real = [](const char* variable) { return "    push.v self.$" + std::string(variable) + "\n    call.i $string 1\n"; };
    // The horizontal scale of 2 shows up in the step's report, because sprite_width includes the
    // scale: a sprite 16 wide would report 32, while its height is unchanged.
    add(seam("oAnim", "Create").c_str(), Number("1") + "    pop.v.v self.$image_speed\n" + Number("2") +
                                             "    pop.v.v self.$image_xscale\n" + Text("caption ") +
                                             "    call.i $window_get_caption 0\n    add.v.v\n" + Call("show_debug_message", 1));
    // Reports on every step, the last one included, since the end test follows the message. The
    // line is joined from the left, starting with a text, so each add appends to a string rather
    // than summing numbers.
    add(seam("oAnim", "Step").c_str(),
        CountUp("sceneFrames", "n") + Text("anim ") + real("image_index") + "    add.v.v\n" + Text(" of ") + "    add.v.v\n" +
            real("image_number") + "    add.v.v\n" + Text(", ") + "    add.v.v\n" + real("sprite_width") + "    add.v.v\n" +
            Text("x") + "    add.v.v\n" + real("sprite_height") + "    add.v.v\n" + Call("show_debug_message", 1) +
            UnlessEqual("sceneFrames", std::to_string(demo::kSeamSceneFrames), "done") + Call("game_end", 0) +
            "done:\n    exit.i\n");
    // "%g" of place_free's answers: their numbers.
    const char* flagText = "    conv.v.d\n    conv.d.v\n    call.i $string 1\n";
    // Both place_free questions, first 48 pixels to the right and then on the spot, are asked
    // before the move, because move_contact_solid changes x. The detour through a double turns
    // each answer into 1 or 0 before it becomes text. The move is direction 0, at most 100 pixels.
    // The game ends in the same step, so the scene reports once.
    add(seam("oProbe", "Step").c_str(),
        Text("free ") + "    push.v self.$y\n    push.v self.$x\n" + Number("48") + "    add.v.v\n    call.i $place_free 2\n" +
            flagText + "    add.v.v\n" + Text(" ") + "    add.v.v\n    push.v self.$y\n    push.v self.$x\n"
            "    call.i $place_free 2\n" + flagText + "    add.v.v\n" + Call("show_debug_message", 1) + Number("100") +
            Number("0") + Call("move_contact_solid", 2) + Text("contact at ") + real("x") + "    add.v.v\n" + Text(",") +
            "    add.v.v\n" + real("y") + "    add.v.v\n" + Call("show_debug_message", 1) + Call("game_end", 0));
    // The layer scripts report on the scene's first frame.
    auto layerReport = [&](const char* what, bool withLayer) {
        // Layer scripts run on each drawn frame, so the test for 1 limits the report to one line.
        // ValueOrZero covers a call made before the first step has created the counter.
        std::string text = ValueOrZero("sceneFrames", "n") + Number("1") + "    set.v.v v=3\n    bf done\n" + Text(what) +
                           "    push.v builtin.$event_type\n" + kIntText + "    add.v.v\n" + Text("/") + "    add.v.v\n" +
                           "    push.v builtin.$event_number\n" + kIntText + "    add.v.v\n" + Text(" on ") + "    add.v.v\n" +
                           "    push.v builtin.$event_object\n" + kIntText + "    add.v.v\n";
        // Added before the message call so that it joins the same line. It reads the layer of
        // whatever self the script runs with: oLayered passes the end script as a plain index,
        // while the begin script is bound to the instance by method.
        if (withLayer) text += Text(", layer ") + "    add.v.v\n    push.v self.$layer\n" + kIntText + "    add.v.v\n";
        // A skipped report jumps to done with nothing left on the stack, so both paths push and
        // return the same undefined.
        return text + Call("show_debug_message", 1) + "done:\n    push.v builtin.$undefined\n    ret.v\n";
    };
    add("zvs_Script_DemoLayerBegin", layerReport("layer begin ", false));
    // oLayered's Create finds this script by its name as text and the begin script by a direct
    // reference, so a new name must be changed there too.
    add("zvs_Script_DemoLayerEnd", layerReport("layer end ", true));
    // layer_script_begin(layer_get_id("Middle"), method(self, DemoLayerBegin));
    // layer_script_end(layer_get_id("Middle"), real(asset_get_index("zvs_Script_DemoLayerEnd")));
    add(seam("oLayered", "Create").c_str(),
        "    pushref $zvs_Script_DemoLayerBegin\n    call.i $@@This@@ 0\n    call.i $method 2\n" + Text("Middle") +
            "    call.i $layer_get_id 1\n" + Call("layer_script_begin", 2) + Text("zvs_Script_DemoLayerEnd") +
            "    call.i $asset_get_index 1\n    conv.v.i\n    conv.i.v\n" + Text("Middle") + "    call.i $layer_get_id 1\n" +
            Call("layer_script_end", 2));
    // The first step leaves the counter at 1, which the draw event and both layer scripts wait
    // for. The second step makes it 2 and ends the game, after that frame has been drawn.
    add(seam("oLayered", "Step").c_str(), CountUp("sceneFrames", "n") + UnlessEqual("sceneFrames", "2", "done") +
                                              Call("game_end", 0) + "done:\n    exit.i\n");
    // Prints on the same frame as the two layer scripts, so the order of the lines shows where the
    // instance's own draw falls among them.
    add(seam("oLayered", "Draw").c_str(), ValueOrZero("sceneFrames", "n") + Number("1") + "    set.v.v v=3\n    bf done\n" +
                                              Text("layered draw") + Call("show_debug_message", 1) + "done:\n    exit.i\n");
    // global.glyphFont = font_add_sprite_ext(sGlyphs, "ABC", true, 1);
    add(seam("oGlyphs", "Create").c_str(), Number("1") + "    push.b true\n    conv.b.v\n" + Text("ABC") +
                                               Number(std::to_string(demo::kGlyphSprite)) +
                                               "    call.i $font_add_sprite_ext 4\n    pop.v.v global.$glyphFont\n");
    // Read backwards, the pushes give CAB at (2, 4), BA C at (2, 16) and a filled rectangle from
    // (0, 0) to (31, 1). The space in the second text is not among the font's characters A, B and
    // C, so the scene also covers a character without a glyph. Create must have made the font
    // first.
    add(seam("oGlyphs", "Draw").c_str(),
        Number(std::to_string(0xFFFFFF)) + Call("draw_set_colour", 1) + "    push.v global.$glyphFont\n" +
            Call("draw_set_font", 1) + Text("CAB") + Number("4") + Number("2") + Call("draw_text", 3) + Text("BA C") +
            Number("16") + Number("2") + Call("draw_text", 3) + "    push.b false\n    conv.b.v\n" + Number("1") +
            Number("31") + Number("0") + Number("0") + Call("draw_rectangle", 5));
    // Steps come before drawing, so at the third step the application surface holds what earlier
    // frames drew. The save has to stand before game_end, and its file name is pushed first
    // because it is the second argument.
    add(seam("oGlyphs", "Step").c_str(), CountUp("sceneFrames", "n") + UnlessEqual("sceneFrames", "3", "done") +
                                             Text("glyphs.png") + "    push.v builtin.$application_surface\n" +
                                             Call("surface_save", 2) + Call("game_end", 0) + "done:\n    exit.i\n");
    // function DemoUnhandled(_e) { show_debug_message("handled: " + _e.message); return 3; }
    add("zvs_Script_DemoUnhandled", Text("handled: ") + "    push.v arg.$argument0\n    push.v stack.$message\n    add.v.v\n" +
                                        Call("show_debug_message", 1) + Number("3") + "    ret.v\n", 1);
    // Binds the script to this instance and leaves the method on the stack as the one argument of
    // the handler call. This must happen in Create, before the step raises its error.
    add(seam("oHandled", "Create").c_str(), "    pushref $zvs_Script_DemoUnhandled\n    call.i $@@This@@ 0\n"
                                            "    call.i $method 2\n" + Call("exception_unhandled_handler", 1));
    // Calls undefined as a function, just as oDemoFail does, but here a handler is installed, so
    // the error reaches DemoUnhandled, which prints the message and returns 3.
    add(seam("oHandled", "Step").c_str(), "    call.i $@@This@@ 0\n    push.v builtin.$undefined\n    call.v 0\n    popz.v\n");
    return out;
}

}  // namespace demo_bytecode_cpp

// Returns false as soon as the chunks cannot be written, handing the caller's error pointer on to
// that call; the function entries are then left out.
bool DemoBytecode_Write(DataFileBuilder& builder, std::string* error) {
    std::vector<BytecodeSource> sources;
    // Entries without a compiled counterpart have a negative index and are passed over silently,
    // so a misspelt stored name shows up as a missing entry, not as an error. Moving the texts out
    // is fine because the list is a temporary that lives until the loop ends.
    for (BytecodeSource& s : demo_bytecode_cpp::Sources())
        if (s.codeIndex >= 0) sources.push_back(std::move(s));
    BytecodeChunks chunks;
    if (!chunks.Write(builder, sources, error)) return false;
    // Uses the same chunks object as the code just written, and runs only once that has succeeded.
    chunks.WriteFunctions(builder);
    return true;
}
