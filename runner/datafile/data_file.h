// The game data file: a "FORM" container of tagged chunks, read whole and kept in memory while the
// game runs (readers keep pointers into the image). Two walks read it: the pre-pass before the
// window exists (header, strings, variables, extensions) and the second walk that hands every
// chunk to its reader. The file is outside input: every offset, count and length is checked
// against the image, and a malformed chunk stops the walk with a message naming it.
//
// The walks patch bytecode and texture-page entries in place: the image must be writable memory
// (the pointer is const only so that callers can pass what they read).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runner/datafile/data_file_image.h"

// A chunk reader of another subsystem: false on a malformed body (after saying what is wrong on
// DebugConsole).
using ChunkReader = bool (*)(const uint8_t* body, uint32_t length);
// Registers the reader of a tag of the dispatch table (null removes it). A known tag without a
// reader is skipped quietly; registering a tag outside the table makes it known.
void LoadGame_SetChunkReader(uint32_t tag, ChunkReader reader);

// The first walk: keeps the image, reads the header, the string table and the variable references
// and registers the built-in functions. False on a size mismatch or a malformed chunk.
bool LoadGame_PrePass(const uint8_t* image, uint32_t size);
// The second walk: every chunk to its reader, then the link tables of the compiled code. False when
// a chunk is unknown or malformed, or a name of the compiled code does not resolve.
bool LoadGame_ProcessChunks(const uint8_t* image, uint32_t size);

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

// The second reading of the header (the second walk's "GEN8" reader).
bool GEN8_Load(const uint8_t* body, uint32_t length);
// Function and variable references in bytecode: patch every occurrence chain in the image.
bool FUNC_Load(const uint8_t* body, uint32_t length, const uint8_t* image);
bool VARI_Load(const uint8_t* body, uint32_t length, const uint8_t* image);
// Texture pages: creates each page through the texture hook, then patches "TPAG".
bool TXTR_Load(const uint8_t* body, uint32_t length);

// The text at a string reference: null for 0, for anything not a NUL-terminated text inside the
// image, and inside the bytecode (which the walks patch, so no text may live there).
const char* DataFile_String(uint32_t offset);
bool DataFile_InImage(uint32_t offset, uint32_t length);
const uint8_t* DataFile_Image();
uint32_t DataFile_Size();
// Forgets the image and frees every table kept from it and the debug information (relaunch,
// tests). The image itself belongs to whoever read it.
void DataFile_Release();

// --- tables kept from the file ---
// "STRG": the string table (entry i is the text of the i-th entry, or null when malformed).
uint32_t DataFile_StringCount();
const char* DataFile_StringEntry(uint32_t index);
// "GLOB": the code indices of the global-initialisation code; "ZVEN": those of the game end.
const std::vector<int32_t>& DataFile_GlobalInitCodes();
const std::vector<int32_t>& DataFile_GameEndCodes();
// "FEAT": the feature names.
const std::vector<std::string>& DataFile_FeatureNames();
// "TPAG": the file offsets of the texture page entries (22 bytes each; the page index at 20).
const std::vector<uint32_t>& DataFile_PageEntries();
// "TXTR": file page index to texture page id.
const std::vector<int32_t>& DataFile_TexturePageMap();
// "FUNC" (version 15 and later): the locals of each code entry.
struct CodeLocals {
    std::string name;
    std::vector<std::string> locals;
};
const std::vector<CodeLocals>& DataFile_CodeLocals();
// "CODE": whether the file has one, and its entry count.
bool DataFile_HasCode();
uint32_t DataFile_CodeCount();

// --- seams to subsystems that are not here yet (null: nothing happens) ---
// Pre-pass "EXTN": the extension reader and the loading of every extension.
extern ChunkReader g_ExtensionChunkHook;
// Second walk, step one: empty the asset tables the readers fill and reset the game options
// (the script table is emptied here); version2 also resets the camera manager.
extern void (*g_LoadGameResetHook)(bool version2);
// After the chunks: the fallback texture and the font shaders.
extern void (*g_LoadGameAfterChunksHook)();
// An extension's start-up callback, given the global object.
extern void (*g_ExtensionStartupHook)(void* globalObject);
// The header's game speed (version 14 and later, second feature set), for the game clock.
extern void (*g_GameSpeedHook)(double framesPerSecond);
struct TextureEntry {
    uint32_t index;       // in the file
    uint32_t flags;       // bit 0 passed to the texture creation
    uint32_t levels;
    const uint8_t* data;  // PNG or QOI bytes, inside the image
    uint32_t dataLength;
    int16_t width, height;
    uint32_t groupIndex;
};
// Creates the texture page of an entry and returns its id (negative: none). Null: the id is the
// file index.
extern int32_t (*g_TextureCreateHook)(const TextureEntry& entry);
// After "TXTR": the texture groups remap and link their pages.
extern void (*g_TextureGroupsLinkHook)();
// Start the collector's thread once the global object exists (tests and tools turn it off).
extern bool g_LoadGameStartsCollector;

// --- the debug-information file (".qzdebug" beside the game file) ---
// Walks the file (kept: "DBGI", "SCPT", "INST"); false when it is malformed or its size does
// not match its FORM length (nothing is kept then).
bool DebugInfo_Load(std::vector<uint8_t> image);
void DebugInfo_Release();
// The debug record of a code index, or null (no file, index or debug index out of range, offset 0
// or a record outside the file).
const uint8_t* Code_GetCompiledEntry(int32_t codeIndex);
// The script-name and instance-name tables: counts and their 32-bit entries (as stored).
uint32_t DebugInfo_ScriptNameCount();
uint32_t DebugInfo_ScriptNameEntry(uint32_t index);
uint32_t DebugInfo_InstanceNameCount();
uint32_t DebugInfo_InstanceNameEntry(uint32_t index);
