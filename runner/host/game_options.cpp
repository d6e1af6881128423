#include "runner/host/game_options.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "runner/builtin/ini_file.h"
#include "runner/host/command_line.h"
#include "runner/host/startup.h"
#include "runner/datafile/data_file.h"
#include "runner/file/platform_paths.h"
#include "runner/platform/runner_options.h"
#include "runner/file/save_location.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/rvalue.h"
#include "runner/window/os_queries.h"

GameOptionsHooks g_GameOptionsHooks;

namespace {

GameOptionsSettings g_Settings;

// Option bits of the second layout.
constexpr int kBitFullscreen = 0;
constexpr int kBitInterpolate = 1;
constexpr int kBitShowCursor = 4;
constexpr int kBitAltEnter = 9;
constexpr int kBitFreeze = 15;
constexpr int kBitErrorsFatal = 21;
constexpr int kBitNewerOnly = 23;  // only present in format versions above 4
constexpr int kBitCollisionFarEdges = 27;
constexpr int kBitUnrestricted = 28;
constexpr int kBitCopyOnWrite = 29;
// The bits the chunk is read for: the ones acted on and the ones only kept.
constexpr uint64_t kReadBits = (1ull << 0) | (1ull << 1) | (1ull << 3) | (1ull << 4) | (1ull << 5) | (1ull << 6) |
                               (1ull << 8) | (1ull << 9) | (0x1Full << 10) | (1ull << 15) | (0x7ull << 16) |
                               (1ull << 20) | (1ull << 21) | (1ull << 22) | (1ull << 23) | (1ull << 24) |
                               (1ull << 25) | (1ull << 27) | (1ull << 28) | (1ull << 29);

constexpr uint32_t kLayout2ConstantsOffset = 64;
constexpr uint32_t kLayout1ConstantsOffset = 144;

int32_t ReadI32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
uint32_t ReadU32(const uint8_t* p) { return static_cast<uint32_t>(ReadI32(p)); }
uint64_t ReadU64(const uint8_t* p) { return uint64_t(ReadU32(p)) | uint64_t(ReadU32(p + 4)) << 32; }

bool Bit(uint64_t bits, int bit) { return (bits >> bit) & 1; }

bool Refuse(const char* what) {
    DebugConsole.Output("OPTN: %s\n", what);
    return false;
}

struct Constant {
    const char* name;
    const char* value;
};

// The constant list at `offset` (its count, then name and value references), checked whole
// before anything is applied.
bool ReadConstants(const uint8_t* body, uint32_t length, uint32_t offset, std::vector<Constant>* out) {
    if (length < offset + 4) return Refuse("the chunk ends before its constant count");
    const uint32_t count = ReadU32(body + offset);
    const uint32_t start = offset + 4;
    if (count > (length - start) / 8) return Refuse("the constant list runs past the end of the chunk");
    out->resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = body + start + 8 * i;
        (*out)[i].name = DataFile_String(ReadU32(entry));
        (*out)[i].value = DataFile_String(ReadU32(entry + 4));
        if (!(*out)[i].name || !(*out)[i].value) return Refuse("a constant's name or value is not a text in the file");
    }
    return true;
}

// Two passes: first the settings that are not kept as constants, then the versions and the
// constants kept.
void ApplyConstants(const std::vector<Constant>& constants) {
    auto is = [](const Constant& c, const char* name) { return std::strcmp(c.name, name) == 0; };
    size_t stored = constants.size();
    for (const Constant& c : constants) {
        if (is(c, "@@SleepMargin")) {
            // A negative margin has no meaning: it counts as none.
            const int32_t margin = Text_ReadDecimal(c.value);
            g_RunnerOptions.sleepMargin = margin < 0 ? 0 : margin;
            --stored;
        } else if (is(c, "@@DrawColour")) {
            g_Settings.drawColour = static_cast<uint32_t>(std::strtoul(c.value, nullptr, 0));
            --stored;
        }
    }
    g_Settings.constants.clear();
    g_Settings.constants.reserve(stored);
    for (const Constant& c : constants) {
        if (is(c, "@@SleepMargin") || is(c, "@@DrawColour")) continue;
        if (is(c, "@@VersionMajor")) {
            g_Settings.versionMajor = Text_ReadDecimal(c.value);
        } else if (is(c, "@@VersionMinor")) {
            g_Settings.versionMinor = Text_ReadDecimal(c.value);
        } else if (is(c, "@@VersionBuild")) {
            g_Settings.versionBuild = Text_ReadDecimal(c.value);
        } else if (is(c, "@@VersionRevision")) {
            g_Settings.versionRevision = Text_ReadDecimal(c.value);
        } else {
            g_Settings.constants.emplace_back(c.name, c.value);
        }
    }
}

bool LoadLayout2(const uint8_t* body, uint32_t length) {
    if (length < kLayout2ConstantsOffset) return Refuse("the chunk is shorter than its layout");
    // An unknown layout version is skipped quietly: the game keeps its default options.
    if (ReadI32(body + 4) != 2) return true;

    uint64_t bits = ReadU64(body + 8) & kReadBits;
    if (DataFile_Header().version <= 4) bits &= ~(1ull << kBitNewerOnly);
    if (g_RunnerOptions.inAWindow) bits &= ~(1ull << kBitFullscreen);
    std::vector<Constant> constants;
    if (!ReadConstants(body, length, kLayout2ConstantsOffset - 4, &constants)) return false;

    GameOptionsSettings& s = g_Settings;
    s.optionBits = bits;
    s.fullscreen = Bit(bits, kBitFullscreen);
    s.interpolate = Bit(bits, kBitInterpolate);
    s.showCursor = Bit(bits, kBitShowCursor);
    s.altEnterFullscreen = Bit(bits, kBitAltEnter);
    s.freezeOnLostFocus = Bit(bits, kBitFreeze);
    s.errorsFatal = Bit(bits, kBitErrorsFatal);
    g_ErrorSettings.abortOnAllErrors = s.errorsFatal;
    s.collisionFarEdges = Bit(bits, kBitCollisionFarEdges);
    // The header may already have lifted the restriction: the chunk only ever adds to it.
    if (Bit(bits, kBitUnrestricted) && !g_RunnerOptions.wallpaper) LoadSave_SetUnrestricted(true);
    g_CopyOnWriteEnabled = Bit(bits, kBitCopyOnWrite);
    s.windowColour = ReadU32(body + 20);
    ApplyConstants(constants);
    return true;
}

bool LoadLayout1(const uint8_t* body, uint32_t length) {
    if (length < kLayout1ConstantsOffset) return Refuse("the chunk is shorter than its layout");
    std::vector<Constant> constants;
    if (!ReadConstants(body, length, kLayout1ConstantsOffset - 4, &constants)) return false;

    GameOptionsSettings& s = g_Settings;
    auto on = [body](uint32_t offset) { return ReadI32(body + offset) != 0; };
    s.fullscreen = on(0) && !g_RunnerOptions.inAWindow;
    s.interpolate = on(4);
    s.showCursor = on(16);
    s.windowColour = ReadU32(body + 32);
    s.altEnterFullscreen = on(60);
    s.freezeOnLostFocus = on(88);
    s.errorsFatal = on(128);
    g_ErrorSettings.abortOnAllErrors = s.errorsFatal;
    ApplyConstants(constants);
    return true;
}

// "True" is 1, "False" 0, anything else a decimal number where not 0 means 1.
int32_t IniFlag(const IniSection* section, const char* key) {
    const IniKey* k = section ? section->FindKey(key) : nullptr;
    // An orientation the file does not mention stays allowed.
    if (!k) return 1;
    if (k->value == "True") return 1;
    if (k->value == "False") return 0;
    return Text_ReadDecimal(k->value.c_str()) != 0 ? 1 : 0;
}

void ReadPreGraphicsLibraries(const IniFile* file) {
    // Sections in file order: the record holds them newest first.
    std::vector<const IniSection*> sections;
    for (const IniSection* s = file->Sections(); s; s = s->next) sections.push_back(s);
    size_t named = 0;
    for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
        const IniKey* library = (*it)->FindKey("PreGraphicsInitFile");
        if (!library) continue;
        // A game names a few; each costs a library's load (or a refusal's line), so a file of
        // thousands of such sections would hold the start for seconds.
        if (++named > kMostPreGraphicsLibraries) continue;
        const IniKey* argument = (*it)->FindKey("PreGraphicsInitArg");
        std::string path = Options_BundleLibraryPath(library->value);
        if (path.empty()) continue;
        if (g_GameOptionsHooks.preGraphicsInit)
            g_GameOptionsHooks.preGraphicsInit(path.c_str(), argument ? argument->value.c_str() : "");
    }
    if (named > kMostPreGraphicsLibraries)
        DebugConsole.Output("options.ini: %zu more sections name a pre-graphics library: only the first %zu are taken\n",
                            named - kMostPreGraphicsLibraries, kMostPreGraphicsLibraries);
}

void ReadWindowsSection(const IniFile* file) {
    RunnerOptions& o = g_RunnerOptions;
    if (!o.vertexBufferMethodFromCommandLine) {
        if (const IniKey* k = file->GetKey("Windows", "VertexBufferMethod")) {
            int32_t method = Text_ReadDecimal(k->value.c_str());
            if (method >= 0 && method <= 2) o.vertexBufferMethod = method;
        }
    }
    if (!o.alternateSyncFromCommandLine) {
        if (const IniKey* k = file->GetKey("Windows", "AlternateSyncMethod"))
            o.alternateSyncMethod = Text_ReadDecimal(k->value.c_str()) != 0;
    }
    if (!o.sleepMarginFromCommandLine) {
        if (const IniKey* k = file->GetKey("Windows", "SleepMargin")) {
            int32_t margin = Text_ReadDecimal(k->value.c_str());
            o.sleepMargin = margin < 0 ? 0 : margin;
        }
    }
}

void ReadDefaultSection(const IniFile* file) {
    RunnerOptions& o = g_RunnerOptions;
    const IniSection* section = file->FindSection("DEFAULT");
    Platform_SetAllowedOrientations(IniFlag(section, "OrientLandscape") != 0, IniFlag(section, "OrientLandscapeFlipped") != 0,
                                    IniFlag(section, "OrientPortrait") != 0, IniFlag(section, "OrientPortraitFlipped") != 0);
    if (const IniKey* k = file->GetKey("DEFAULT", "Debug")) {
        if (Text_ReadDecimal(k->value.c_str()) != 0) {
            o.debugMode = true;
            o.overlayOpenMask = kDebugOverlayMask;
            o.physicsAssertHandler = true;
        } else {
            o.debugMode = false;
        }
    }
    if (const IniKey* k = file->GetKey("DEFAULT", "Trace")) o.trace = Text_ReadDecimal(k->value.c_str()) != 0;
}

}  // namespace

const GameOptionsSettings& GameOptions_Settings() { return g_Settings; }
GameOptionsSettings& GameOptions_EditSettings() { return g_Settings; }

void GameOptions_SetDefaults() {
    g_Settings = GameOptionsSettings{};
    g_ErrorSettings.abortOnAllErrors = false;
    g_ErrorSettings.noErrorDialogs = false;
    LoadSave_SetUnrestricted(false);
}

bool GameOptions_Load(const uint8_t* body, uint32_t length) {
    if (!body || length < 4) return Refuse("the chunk is too short");
    return ReadI32(body) < 0 ? LoadLayout2(body, length) : LoadLayout1(body, length);
}

std::string Options_BundleLibraryPath(const std::string& name) {
    std::string relative = name;
    for (char& c : relative)
        if (c == '\\') c = '/';
    bool refused = relative.empty() || relative.front() == '/' || relative.back() == '/';
    for (size_t start = 0; !refused && start <= relative.size();) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        if (relative.compare(start, end - start, "..") == 0) refused = true;
        start = end + 1;
    }
    const std::string& folder = Runner_GetGameDirectory();
    if (refused || folder.empty()) {
        DebugConsole.Output("options.ini: not loading library '%s': it must be a file inside the game's folder\n",
                            name.c_str());
        return {};
    }
    return folder + relative;
}

void Options_ReadWindowsIni(const IniFile* file) {
    if (!file) return;
    ReadPreGraphicsLibraries(file);
    ReadWindowsSection(file);
    ReadDefaultSection(file);
}

void Options_ReadIniFile(const std::string& path, const std::atomic<bool>* stop) {
    std::vector<uint8_t> text;
    std::string why;
    switch (Runner_ReadSideFile(path, kOptionsIniMaxBytes, &text, &why, stop)) {
        case SideFileRead::kRead: {
            VerboseLog->Output("INIFile %s Exists, loading....\n", path.c_str());
            // Parsed from the bytes read here: the INI file class may look in the save area first.
            IniFile ini;
            try {
                ini.OpenFromText(reinterpret_cast<const char*>(text.data()), text.size());
            } catch (const std::bad_alloc&) {
                DebugConsole.Output("Ignoring %s: it is %zu bytes, more than the memory can take now\n", path.c_str(), text.size());
                return;
            }
            text = {};
            Options_ReadWindowsIni(&ini);
            break;
        }
        case SideFileRead::kRefused:
        case SideFileRead::kTooLarge:
            if (!(stop && *stop)) DebugConsole.Output("Ignoring %s: it %s\n", path.c_str(), why.c_str());
            break;
        case SideFileRead::kMissing: break;
    }
}
