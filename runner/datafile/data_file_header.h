// The game's header ("GEN8"): read by both walks, the pre-pass first (its window size, flags and
// name are needed before the window exists), then again by the second walk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The largest side of the window a header may ask for: no desktop gives a larger one.
constexpr int32_t kHeaderLargestWindowSide = 16384;

struct GameHeader {
    bool quiet = false;  // debugger disabled
    uint8_t version = 0;
    std::string configName = "Default";
    std::string gameName;
    int32_t gameId = 0;
    uint32_t guid[5] = {0, 0, 0, 0, 0};  // the game id, then the 16 bytes of the GUID
    std::string displayName;
    int32_t majorVersion = 0;
    bool version2 = false;  // major version 2 or more: the second feature set
    uint64_t optionFlags = 0;    // game option bits (bit 57: build the collision-pair set)
    uint64_t featureMask = ~0ull;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    uint32_t displayFlags = 0;  // bit 0 cleared under "-inawindow"
    bool extensionFlag = false;  // display flag 0x10000, handed to extensions
    bool newLayout = false;      // version 15 or more: the newer "CODE", "FUNC" and "VARI"
    std::vector<int32_t> roomOrder;
    float gameSpeed = 0.0f;  // frames per second; 0 when the header has none
    int32_t lastInstanceId = 0;
    int32_t lastTileId = 0;
    bool loaded = false;  // the second walk read the header
};
const GameHeader& DataFile_Header();

// The pre-pass's reading of the header under any of its tags ("GEN7", "GEN8", "GENL").
bool Header_PrePass(uint32_t tag, const uint8_t* body, uint32_t length);
// The second reading of the header (the second walk's "GEN8" reader).
bool GEN8_Load(const uint8_t* body, uint32_t length);
// Back to an empty header (a new pre-pass, the release).
void Header_Forget();
