// The demo's data file, written with the data-file builder. The code indices it writes are the
// rows of this program's compiled-code registry, so the program that calls it must link the same
// game code as the runner that reads the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class DemoScene {
    Demo,     // the demo object in both rooms: reports, changes room, ends the game
    Restart,  // an object that restarts the game once and then ends it
    Fail,     // an object whose step raises a script error nobody catches
    Room,     // a drawn room: a sky background, a tilemap and bouncing instances
    // The seam scenes, one connection each (demo_seam_data.cpp):
    Animation,     // an animated instance reports its frame, frame count and sprite size
    Collision,     // a probe asks for free places and moves to contact with a solid wall
    LayerScripts,  // a layer's begin and end scripts bracket its instance's draw
    SpriteFont,    // text drawn with a sprite font, saved as "glyphs.png" in the save area
    Handled,       // an uncaught error goes to the script's handler, which ends with exit code 3
    Sequence, // a sequence on a layer moving and colouring an instance, with messages and a moment
    // A sequence of every kind of track on an asset layer (demo_sequence_stage_data.cpp): a
    // sprite, an instance, a sound, particles, a nested sequence, messages and a moment.
    SequenceStage,
};

struct DemoDataSettings {
    DemoScene scene = DemoScene::Demo;
    float gameSpeed = 30.0f;
    std::string gameName = "qazo_demo";
    // The events as bytecode entries (demo_bytecode.cpp) instead of the compiled code.
    bool bytecode = false;
};

// Adds the bytecode entries when the settings ask for them (before the builder builds); false
// when they cannot be assembled.
class DataFileBuilder;
bool DemoData_AddBytecode(DataFileBuilder& builder, const DemoDataSettings& settings);

// The seam scenes' files (DemoData_Build calls it for them).
std::vector<uint8_t> DemoData_BuildSeamScene(const DemoDataSettings& settings);

std::vector<uint8_t> DemoData_BuildSequenceStage(const DemoDataSettings& settings);

// The whole file; empty when a compiled event the scene needs is missing from the registry.
std::vector<uint8_t> DemoData_Build(const DemoDataSettings& settings);
