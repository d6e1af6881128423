// CEvent (one object event or timeline moment and its code entry) and the names of events.
#include <cstdio>

#include "runner/datafile/data_file.h"
#include "runner/instance/event_names.h"
#include "runner/datafile/image_reader.h"
#include "runner/instance/object_type.h"
#include "runner/script/code/code.h"
#include "runner/script/value/rvalue.h"

// Execute clears this flag for the length of an event's code and puts the earlier value back
// afterwards, so a nested event can't leak its setting to the event that triggered it.
bool g_ArgumentRelative = false;

// --- CEvent ---

CEvent::CEvent(int32_t owner, int32_t index) : ownerIndex(owner), codeIndex(index) {
    // An index of -1 means the event has no code. The pointer then stays null, which Execute
    // treats as nothing to run.
    if (index != -1) code = new CCode(index, 0);
}

// The event owns its code entry; deleting a null pointer is harmless, so an event without code
// needs no test.
CEvent::~CEvent() { delete code; }

namespace {
// Bytes of an action record up to and including its code index.
constexpr uint32_t kActionSize = 36;
}  // namespace

// Replaces the event's code with the code named by the first record of an action list. The layout
// read here is a 32-bit count, then that many 32-bit offsets to records; just the first offset is
// followed. False means the data runs past the image, true with a null code means an empty event.
bool CEvent::LoadFromChunk(uint32_t actionListOffset) {
    // The old entry goes first and both fields are reset, so a failed or empty load leaves an
    // event without code and no dangling pointer.
    delete code;
    code = nullptr;
    codeIndex = -1;
    const ImageReader image(DataFile_Image(), DataFile_Size());
    uint32_t actions = 0;
    // The sums are done in 64 bits because the count comes from the data: 0x40000000 actions times
    // 4 would wrap to 0 in 32 bits and pass the bounds check.
    if (!image.U32(actionListOffset, &actions) || !image.Has(uint64_t(actionListOffset) + 4, uint64_t(actions) * 4))
        return false;
    if (actions == 0) return true;
    uint32_t actionAt = 0;
    // The result needs no test, since the check above covered the whole offset table and the count
    // is at least 1 here.
    image.U32(uint64_t(actionListOffset) + 4, &actionAt);
    // A zero offset stands for no record, which counts as a successful load of an empty event.
    if (actionAt == 0) return true;
    if (!image.Has(actionAt, kActionSize)) return false;
    // The index is the last four bytes of the 36 checked above: 32 + 4 = kActionSize. Reading a
    // field further on means raising that constant too.
    image.I32(uint64_t(actionAt) + 32, &codeIndex);
    const bool gameHasCode = g_CompiledCodePresent || g_DataFileCodeCount > 0;
    // codeIndex keeps the value read even when the game has no code at all; in that case no entry
    // is built and Execute does nothing.
    if (codeIndex != -1 && gameHasCode) code = new CCode(codeIndex, 0);
    return true;
}

void CEvent::Execute(QZObjectBase* self, QZObjectBase* other) {
    if (!code) return;
    // The caller's flag comes back also when a script exception leaves the code.
    struct RelativeScope {
        // The member initializer runs before the constructor body, so the caller's value is
        // captured before the flag is cleared.
        bool saved = g_ArgumentRelative;
        RelativeScope() { g_ArgumentRelative = false; }
        ~RelativeScope() { g_ArgumentRelative = saved; }
    } relative;
    // The value is put into a known state before the call so that Free is valid however the call
    // ends. Being declared later, it is freed before the flag is restored.
    struct Scratch {
        RValue value;
        Scratch() { value.InitUnset(); }
        ~Scratch() { value.Free(); }
    } result;
    Code_ExecuteOrReport(self, other, code, &result.value, 0);
}

// --- names ---

namespace {

// Names that need formatting are returned as pointers into these buffers, so a caller must use or
// copy one before asking for the next. The key name has its own buffer because Event_GetName
// prints it into the other one, and snprintf must not read from its own destination.
char g_nameBuffer[512];
char g_keyBuffer[64];

const char* NamedKey(int32_t code) {
    switch (code) {
        case 0: return "<no key>";
        case 1: return "<any key>";
        case 8: return "<Backspace>";
        case 9: return "<Tab>";
        case 13: return "<Enter>";
        case 16: return "<Shift>";
        case 17: return "<Ctrl>";
        case 18: return "<Alt>";
        case 27: return "<Escape>";
        case 32: return "<Space>";
        case 33: return "<Page Up>";
        case 34: return "<Page Down>";
        case 35: return "<End>";
        case 36: return "<Home>";
        case 37: return "<Left>";
        case 38: return "<Up>";
        case 39: return "<Right>";
        case 40: return "<Down>";
        case 45: return "<Insert>";
        case 46: return "<Delete>";
        case 106: return "Keypad *";
        case 107: return "Keypad +";
        case 109: return "Keypad -";
        case 110: return "Keypad .";
        case 111: return "Keypad /";
        default: return nullptr;
    }
}

}  // namespace

const char* Event_GetKeyName(int32_t code) {
    // Fixed names come first; null means the code has none and falls through to the ranges below.
    if (const char* named = NamedKey(code)) return named;
    // Digits and capital letters have key codes equal to their ASCII values, so the code itself is
    // printed: 65 gives "A-key". The keypad and function keys subtract a base instead: 96 gives
    // "Keypad-0", 112 gives "F1" and 123 "F12".
    if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90))
        std::snprintf(g_keyBuffer, sizeof g_keyBuffer, "%c-key", char(code));
    else if (code >= 96 && code <= 105)
        std::snprintf(g_keyBuffer, sizeof g_keyBuffer, "Keypad-%d", code - 96);
    else if (code >= 112 && code <= 123)
        std::snprintf(g_keyBuffer, sizeof g_keyBuffer, "F%d", code - 111);
    else
        return "<unknown>";
    return g_keyBuffer;
}

const char* Event_GetMouseName(int32_t subtype) {
    static const char* const kButtons[] = {
        "Left Button",   "Right Button",   "Middle Button",   "No Button",   "Left Pressed", "Right Pressed",
        "Middle Pressed", "Left Released", "Right Released", "Middle Released", "Mouse Enter", "Mouse Leave"};
    static const char* const kJoystick1[] = {"Joystick 1 Left", "Joystick 1 Right", "Joystick 1 Up", "Joystick 1 Down"};
    static const char* const kJoystick2[] = {"Joystick 2 Left", "Joystick 2 Right", "Joystick 2 Up", "Joystick 2 Down"};
    static const char* const kJoystick1Buttons[] = {"Joystick 1 Button 1", "Joystick 1 Button 2", "Joystick 1 Button 3",
                                                    "Joystick 1 Button 4", "Joystick 1 Button 5", "Joystick 1 Button 6",
                                                    "Joystick 1 Button 7", "Joystick 1 Button 8"};
    static const char* const kJoystick2Buttons[] = {"Joystick 2 Button 1", "Joystick 2 Button 2", "Joystick 2 Button 3",
                                                    "Joystick 2 Button 4", "Joystick 2 Button 5", "Joystick 2 Button 6",
                                                    "Joystick 2 Button 7", "Joystick 2 Button 8"};
    static const char* const kGlobal[] = {"Glob Left Button",   "Glob Right Button",   "Glob Middle Button",
                                          "Glob Left Pressed",  "Glob Right Pressed",  "Glob Middle Pressed",
                                          "Glob Left Released", "Glob Right Released", "Glob Middle Released"};
    // Each range must match its table's length, as the subtype minus the range's start is the
    // index: 21 gives "Joystick 1 Button 1", 58 gives entry 8, the last global name. Subtypes in
    // the gaps, such as 20 or 35, end as "<unknown>".
    if (subtype >= 0 && subtype <= 11) return kButtons[subtype];
    if (subtype >= 16 && subtype <= 19) return kJoystick1[subtype - 16];
    if (subtype >= 21 && subtype <= 28) return kJoystick1Buttons[subtype - 21];
    if (subtype >= 31 && subtype <= 34) return kJoystick2[subtype - 31];
    if (subtype >= 36 && subtype <= 43) return kJoystick2Buttons[subtype - 36];
    if (subtype >= 50 && subtype <= 58) return kGlobal[subtype - 50];
    if (subtype == 60) return "Mouse Wheel Up";
    if (subtype == 61) return "Mouse Wheel Down";
    return "<unknown>";
}

const char* Event_GetOtherName(int32_t subtype) {
    static const char* const kFirst[] = {"Outside Room", "Intersect Boundary", "Game Start",  "Game End",
                                         "Room Start",   "Room End",           "No More Lives", "Animation End",
                                         "End Of Path",  "No More Health"};
    static const char* const kUser[] = {"User Defined 0",  "User Defined 1",  "User Defined 2",  "User Defined 3",
                                        "User Defined 4",  "User Defined 5",  "User Defined 6",  "User Defined 7",
                                        "User Defined 8",  "User Defined 9",  "User Defined 10", "User Defined 11",
                                        "User Defined 12", "User Defined 13", "User Defined 14", "User Defined 15"};
    static const char* const kOutside[] = {"Outside View 0", "Outside View 1", "Outside View 2", "Outside View 3",
                                           "Outside View 4", "Outside View 5", "Outside View 6", "Outside View 7"};
    static const char* const kBoundary[] = {"Boundary View 0", "Boundary View 1", "Boundary View 2", "Boundary View 3",
                                            "Boundary View 4", "Boundary View 5", "Boundary View 6", "Boundary View 7"};
    if (subtype >= 0 && subtype <= 9) return kFirst[subtype];
    // User events start at subtype 10, so 13 reads "User Defined 3" and 25 is the last, "User
    // Defined 15".
    if (subtype >= 10 && subtype <= 25) return kUser[subtype - 10];
    if (subtype == 30) return "Close Button";
    if (subtype >= 40 && subtype <= 47) return kOutside[subtype - 40];
    if (subtype >= 50 && subtype <= 57) return kBoundary[subtype - 50];
    if (subtype == 58) return "Animation Update";
    return "<unknown>";
}

const char* Event_GetAsyncName(int32_t subtype) {
    switch (subtype) {
        case 60: return "Image Loaded";
        case 61: return "Sound Loaded";
        case 62: return "HTTP";
        case 63: return "Dialog";
        case 66: return "IAP";
        case 67: return "Cloud";
        case 68: return "Networking";
        case 69: return "Steam";
        case 70: return "Social";
        case 71: return "Push";
        case 72: return "Save-Load";
        case 73: return "Audio Recording";
        case 74: return "Audio Playback";
        case 75: return "System Event";
        case 80: return "Audio Playback Ended";
        default: return "<unknown>";
    }
}

// Fixed texts return at once as literals; the formatted cases break out to the shared buffer at
// the end, which the next formatted name overwrites.
const char* Event_GetName(int32_t type, int32_t subtype) {
    const size_t size = sizeof g_nameBuffer;
    switch (type) {
        case 0: return "Create Event";
        case 1: return "Destroy Event";
        case 2: std::snprintf(g_nameBuffer, size, "Alarm Event for alarm %d", subtype); break;
        case 3: std::snprintf(g_nameBuffer, size, " Step Event%d", subtype); break;
        // The subtype of this type is an object index, so the text shows that object's name
        // instead of a number.
        case 4: {
            // A record without a name has no text to print.
            const char* other = Object_GetName(subtype);
            std::snprintf(g_nameBuffer, size, " Step Event%s", other ? other : "<undefined>");
            break;
        }
        case 5: std::snprintf(g_nameBuffer, size, "Keyboard Event for %s Key", Event_GetKeyName(subtype)); break;
        case 6: std::snprintf(g_nameBuffer, size, "Mouse Event for %s", Event_GetMouseName(subtype)); break;
        case 7:
            // Type 7 covers two name tables, split at 60: subtype 62 gives "Async Event: HTTP",
            // while 58 gives "Other Event: Animation Update".
            if (subtype > 59)
                std::snprintf(g_nameBuffer, size, "Async Event: %s", Event_GetAsyncName(subtype));
            else
                std::snprintf(g_nameBuffer, size, "Other Event: %s", Event_GetOtherName(subtype));
            break;
        case 8: return "Draw Event";
        case 9: std::snprintf(g_nameBuffer, size, "Key Press Event for %s Key", Event_GetKeyName(subtype)); break;
        case 10: std::snprintf(g_nameBuffer, size, "Key Release Event for %s Key", Event_GetKeyName(subtype)); break;
        case 14: return "PreCreate Event";
        default: return "<Unknown Event>";
    }
    return g_nameBuffer;
}
