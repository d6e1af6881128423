/*
 * Reads the header chunk into a GameHeader, with the version byte deciding which fields exist and
 * where the room order starts. Both walks use ParseHeader: the pre-pass fills g_header directly,
 * while GEN8_Load parses into a copy and stores it only on success, then passes on the game speed.
 * Texts are looked up through DataFile_String, so the image must be set before either runs.
 */
#include "runner/datafile/data_file_header.h"

#include <cmath>
#include <cstring>

#include "runner/datafile/chunk_reading.h"
#include "runner/datafile/data_file.h"
#include "runner/datafile/data_file_services.h"
#include "runner/platform/runner_options.h"
#include "runner/script/error/console.h"

using namespace datafile;

namespace {

GameHeader g_header;

bool ParseHeader(uint32_t tag, const uint8_t* b, uint32_t length, GameHeader& h) {
    // Takes a 64-bit end, so that offsets computed from a room count cannot wrap and pass.
    auto need = [&](uint64_t end) {
        if (end <= length) return true;
        return Malformed(tag, "a header of version %u needs %llu bytes, the chunk has %u", b[1],
                         static_cast<unsigned long long>(end), length);
    };
    if (length < 2) return Malformed(tag, "the header of %u bytes has no version", length);
    const uint8_t v = b[1];
    if (!need(48)) return false;
    h.quiet = b[0] != 0;
    h.version = v;
    auto text = [&](uint32_t at, std::string& out, const char* none) {
        const uint32_t ref = Rd32(b + at);
        if (ref == 0) {
            out = none;
            return true;
        }
        const char* s = DataFile_String(ref);
        if (!s) return Malformed(tag, "the string reference at %u does not point to a text inside the file", at);
        out = s;
        return true;
    };
    if (!text(8, h.configName, "Default")) return false;
    h.lastInstanceId = int32_t(Rd32(b + 12));
    h.lastTileId = int32_t(Rd32(b + 16));
    h.gameId = int32_t(Rd32(b + 20));
    h.guid[0] = uint32_t(h.gameId);
    for (int i = 0; i < 4; ++i) h.guid[1 + i] = Rd32(b + 24 + 4 * i);
    if (!text(40, h.gameName, "")) return false;
    // Below version 8 the room order takes the place of the major version.
    h.majorVersion = v >= 8 ? int32_t(Rd32(b + 44)) : 1;
    h.version2 = h.majorVersion >= 2;
    h.newLayout = v >= 15;
    uint32_t roomAt = 44;
    if (v >= 8) {
        if (!need(100)) return false;
        h.windowWidth = int32_t(Rd32(b + 60));
        h.windowHeight = int32_t(Rd32(b + 64));
        // The window is made from these before any game code runs: a size no window can have
        // would only fail later, in a window that cannot show the error.
        auto side = [](int32_t pixels) { return pixels >= 1 && pixels <= kHeaderLargestWindowSide; };
        if (!side(h.windowWidth) || !side(h.windowHeight))
            return Malformed(tag, "a window of %d x %d pixels cannot be made (each side takes 1 to %d)", h.windowWidth,
                             h.windowHeight, kHeaderLargestWindowSide);
        h.displayFlags = Rd32(b + 68);
        if (g_RunnerOptions.inAWindow) h.displayFlags &= ~1u;
        h.extensionFlag = (h.displayFlags & 0x10000u) != 0;
        // Later versions put more fields before the room order, so its place moves: 112 in version
        // 11, 128 from 14 on.
        roomAt = v <= 9 ? 100 : v == 10 ? 104 : v == 11 ? 112 : v == 12 ? 120 : v == 13 ? 124 : 128;
    }
    if (v >= 10) {
        if (!need(104)) return false;
        // A zero reference leaves displayName as it was, which in the second walk is the
        // pre-pass's value.
        if (Rd32(b + 100) != 0 && !text(100, h.displayName, "")) return false;
    }
    h.optionFlags = 0;
    if (v >= 11) {
        if (!need(112)) return false;
        h.optionFlags = Rd64(b + 104);
    }
    // Below version 12 the header holds no mask, and all bits stay set.
    h.featureMask = ~0ull;
    if (v >= 12) {
        if (!need(120)) return false;
        h.featureMask = Rd64(b + 112);
    }
    if (!need(uint64_t(roomAt) + 4)) return false;
    const uint32_t rooms = Rd32(b + roomAt);
    // Compares against the space left instead of multiplying: at version 14 a chunk of 200 bytes
    // has room for (200 - 132) / 4 = 17 rooms.
    if (rooms > (length - roomAt - 4) / 4)
        return Malformed(tag, "a room order of %u rooms does not fit in a header of %u bytes", rooms, length);
    h.roomOrder.resize(rooms);
    for (uint32_t i = 0; i < rooms; ++i) h.roomOrder[i] = int32_t(Rd32(b + roomAt + 4 + 4 * i));
    h.gameSpeed = 0.0f;
    if (v >= 14) {
        // The speed lies 40 bytes after the room order: version 14 with 3 rooms puts it at 128 + 4
        // + 12 + 40 = 184.
        const uint64_t speedAt = uint64_t(roomAt) + 4 + 4ull * rooms + 40;
        if (!need(speedAt + 4)) return false;
        const uint32_t bits = Rd32(b + speedAt);
        std::memcpy(&h.gameSpeed, &bits, 4);
    }
    return true;
}

}  // namespace

const GameHeader& DataFile_Header() { return g_header; }

bool Header_PrePass(uint32_t tag, const uint8_t* body, uint32_t length) {
    return ParseHeader(tag, body, length, g_header);
}

bool GEN8_Load(const uint8_t* body, uint32_t length) {
    // Starting from the pre-pass's header keeps fields this version does not set, and a failed
    // parse leaves g_header untouched.
    GameHeader h = g_header;
    if (!ParseHeader(ChunkTag("GEN8"), body, length, h)) return false;
    h.loaded = true;
    g_header = h;
    if (h.version >= 14 && h.version2) {
        // The speed is raw bits from the file, so it may be NaN, infinite, zero or negative; none
        // of these reaches the service.
        if (std::isfinite(h.gameSpeed) && h.gameSpeed > 0.0f) {
            if (g_DataFileServices.setGameSpeed) g_DataFileServices.setGameSpeed(h.gameSpeed);
        } else {
            DebugConsole.Output("Data file header gives a game speed of %g; the default speed is kept\n",
                                double(h.gameSpeed));
        }
    }
    return true;
}

void Header_Forget() { g_header = GameHeader(); }
