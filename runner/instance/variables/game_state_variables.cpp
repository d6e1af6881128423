// Runner-wide game state (score, lives, health with their display switches and captions, the
// cursor sprite), the input state, the event that runs, the last script error and the maps that
// async, broadcast and purchase events hand to scripts. All ignore self.
#include <cstring>
#include <string>

#include "runner/ds/ds_core.h"
#include "runner/graphics/view_table.h"
#include "runner/input/input_state.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/instance/variables/variable_values.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/text_parse.h"

// Three layers meet here. The input_state functions are a thin front over the input layer: they
// read g_IOState and write mostly through its IO_ functions. Above them, getters and setters
// convert between script values and g_GameVariables, input_state or the current event, some
// written out and the repetitive ones generated by macros. kGameStateRows binds those pairs to
// script names. A write usually just stores, but lives and health can also run instance events
// before the assignment returns.
VariableServices g_VariableServices;

// --- the input state ---

// The variables read and write the input layer's frame state.
namespace input_state {

int32_t MouseButton() { return g_IOState.currentButton[0]; }
void SetMouseButton(int32_t button) { IO_SetMouseButton(button); }
int32_t MouseLastButton() { return g_IOState.lastButton[0]; }
void SetMouseLastButton(int32_t button) { IO_SetMouseLastButton(button); }
int32_t CurrentKey() { return g_IOState.currentKey; }
void SetCurrentKey(int32_t key) { IO_SetCurrentKey(key); }
int32_t LastKey() { return g_IOState.lastKey; }
void SetLastKey(int32_t key) { IO_SetLastKey(key); }
int32_t LastChar() { return g_IOState.lastChar; }
// The int8_t step keeps the sign: byte 0xE9 is passed on as -23, not 233. GetLastChar undoes this,
// so the two must change together.
void SetLastChar(uint8_t byte) { IO_SetLastChar(int32_t(int8_t(byte))); }
// Null is given length 0 here because strlen must not be called on a null pointer.
void SetKeyboardString(const char* text) { IO_SetKeyboardString(text, text ? std::strlen(text) : 0); }
const char* KeyboardString() {
    // Valid until the next read.
    static std::string text;
    // The static string owns the characters after the function returns; a local one would leave
    // the caller with a dangling pointer. A later call overwrites the text, so two results cannot
    // be held at once.
    text = IO_KeyboardString();
    return text.c_str();
}
void Reset() {
    IO_Clear();
    // Zeroed after the clear, so both buttons read 0 whatever IO_Clear does with them.
    g_IOState.currentButton[0] = g_IOState.lastButton[0] = 0;
}

}  // namespace input_state

namespace variables {
namespace {

// A code point as UTF-8.
std::string Utf8Of(uint32_t c) {
    // Code point 233 (0xE9) takes the two-byte branch: 0xC0 | 3 gives 0xC3, then 0x80 | 0x29 gives
    // 0xA9. Code point 0 gives a string of one zero byte, which reads as empty once passed on
    // through c_str().
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | ((c >> 18) & 0x07));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

// Null text becomes an empty string value, so callers need not test for it.
bool StringResult(RValue* result, const char* text) {
    result->Free();
    RValue_InitString(result, text ? text : "");
    return true;
}

// A kept text read as a string value of that very record; none reads as the empty string.
bool GetKeptText(RValue* result, RefString* text) {
    if (!text) return StringResult(result, "");
    result->Free();
    // The result becomes a second owner of the record beside the g_GameVariables field, so it
    // needs its own reference; without it, releasing the result would take away the field's.
    text->AddRef();
    result->str = text;
    result->flags = 0;
    result->kind = VALUE_STRING;
    return true;
}
// A string value's record is kept by reference; any other value is kept as its text.
void SetKeptText(RefString*& text, const RValue* value) {
    // The new record is secured before the old one is released. On caption_score = caption_score
    // both are the same record, and releasing first could destroy it before the reference is
    // taken. A string value with a null record takes the other path and is rendered as text.
    RefString* next = nullptr;
    if (value->Kind() == VALUE_STRING && value->str) {
        next = value->str;
        next->AddRef();
    } else {
        char* rendered = RValue_ToNewString(*value);
        next = RefString::New(rendered);
        Mem_Free(rendered);
    }
    if (text) RefString::Release(text);
    text = next;
}

// Expands to two lambdas, the getter and the setter of a row, separated by a comma. The field is
// passed by reference to SetKeptText, which replaces the pointer itself.
#define KEPT_TEXT(field)                                                                 \
    [](QZObjectBase*, int32_t, RValue* result) { return GetKeptText(result, g_GameVariables.field); }, \
    [](QZObjectBase*, int32_t, const RValue* value) {                                    \
        SetKeptText(g_GameVariables.field, value);                                       \
        return true;                                                                     \
    }

// The extra statement runs after the flag is stored. Only show_score uses it, to record in
// showScoreSet that a script has written the switch, even if it wrote the same value; the other
// rows pass (void)0 as a no-op.
#define SHOW_FLAG(field, extra)                                                          \
    [](QZObjectBase*, int32_t, RValue* result) { return Flag(result, g_GameVariables.field); }, \
    [](QZObjectBase*, int32_t, const RValue* value) {                                    \
        g_GameVariables.field = FlagAtLeastOne(value);                                   \
        extra;                                                                           \
        return true;                                                                     \
    }

bool SetLives(QZObjectBase*, int32_t, const RValue* value) {
    const int32_t old = g_GameVariables.lives;
    g_GameVariables.lives = NearestOf(value);
    // Only the crossing from above zero fires the event: 3 to 0 does, 0 to -1 does not. The new
    // value is stored first, so handlers see it, and a handler that sets lives back to 3 starts
    // from 0 and does not fire the event again.
    if (old > 0 && g_GameVariables.lives <= 0) PerformEventAll(EVENT_OTHER, 6);
    return true;
}
bool SetHealth(QZObjectBase*, int32_t, const RValue* value) {
    const double old = g_GameVariables.health;
    g_GameVariables.health = ToReal(value);
    // The same crossing rule as for lives, but on an unrounded real: health falling from 1 to 0.4
    // fires nothing, whereas lives written as 0.4 is stored as 0 and does. A NaN compares false
    // and fires nothing either.
    if (old > 0 && g_GameVariables.health <= 0) PerformEventAll(EVENT_OTHER, 9);
    return true;
}

bool GetLastChar(QZObjectBase*, int32_t, RValue* result) {
    // Bytes 128 to 255 are kept sign-extended: read them back as the byte's code point.
    const int32_t c = input_state::LastChar();
    // A stored -23 masks to 233 and comes out as the two bytes 0xC3 0xA9; without the mask it
    // would convert to a huge unsigned number and take the four-byte branch.
    return StringResult(result, Utf8Of(c < 0 ? uint32_t(c) & 0xFF : uint32_t(c)).c_str());
}
bool SetLastChar(QZObjectBase*, int32_t, const RValue* value) {
    const char* text = RValue_StringText(*value);
    // Only the first byte of the string is kept, and an empty string stores 0. A value that is not
    // a string leaves the last character as it was, yet the write still succeeds.
    if (value->Kind() == VALUE_STRING) input_state::SetLastChar(text ? uint8_t(text[0]) : 0);
    return true;
}
bool SetKeyboardString(QZObjectBase*, int32_t, const RValue* value) {
    // Assigning anything but a string passes null on, which empties the buffer rather than
    // converting the value to text.
    input_state::SetKeyboardString(value->Kind() == VALUE_STRING ? RValue_StringText(*value) : nullptr);
    return true;
}

#define INPUT_INT(get, set)                                                              \
    [](QZObjectBase*, int32_t, RValue* result) { return Real(result, input_state::get()); }, \
    [](QZObjectBase*, int32_t, const RValue* value) {                                    \
        input_state::set(NearestOf(value));                                              \
        return true;                                                                     \
    }

// The expression sits inside the lambda, so it is evaluated at every read and not once when the
// table is built. The trailing nullptr fills the setter's place and makes the row read-only.
#define READ_REAL(expression) [](QZObjectBase*, int32_t, RValue* result) { return Real(result, (expression)); }, nullptr
#define READ_MAP(field) \
    [](QZObjectBase*, int32_t, RValue* result) { return Ref(result, REFTYPE_DS_MAP, g_GameVariables.field); }, nullptr

// Row order matters, since a variable's id follows from its row: inserting or moving a row shifts
// the ids of those after it.
const VariableRow kGameStateRows[] = {
    {"score", [](QZObjectBase*, int32_t, RValue* r) { return Real(r, g_GameVariables.score); },
     [](QZObjectBase*, int32_t, const RValue* v) {
         g_GameVariables.score = NearestOf(v);
         return true;
     }},
    {"lives", [](QZObjectBase*, int32_t, RValue* r) { return Real(r, g_GameVariables.lives); }, SetLives},
    {"health", [](QZObjectBase*, int32_t, RValue* r) { return Real(r, g_GameVariables.health); }, SetHealth},
    {"show_score", SHOW_FLAG(showScore, g_GameVariables.showScoreSet = true)},
    {"show_lives", SHOW_FLAG(showLives, (void)0)},
    {"show_health", SHOW_FLAG(showHealth, (void)0)},
    {"caption_score", KEPT_TEXT(captionScore)},
    {"caption_lives", KEPT_TEXT(captionLives)},
    {"caption_health", KEPT_TEXT(captionHealth)},
    {"cursor_sprite", [](QZObjectBase*, int32_t, RValue* r) { return Real(r, g_GameVariables.cursorSprite); },
     [](QZObjectBase*, int32_t, const RValue* v) {
         g_GameVariables.cursorSprite = NearestOf(v);
         return true;
     }},
    {"mouse_x", READ_REAL(Graphics_DeviceMouseX(0))},
    {"mouse_y", READ_REAL(Graphics_DeviceMouseY(0))},
    {"mouse_button", INPUT_INT(MouseButton, SetMouseButton)},
    {"mouse_lastbutton", INPUT_INT(MouseLastButton, SetMouseLastButton)},
    {"keyboard_key", INPUT_INT(CurrentKey, SetCurrentKey)},
    {"keyboard_lastkey", INPUT_INT(LastKey, SetLastKey)},
    {"keyboard_lastchar", GetLastChar, SetLastChar},
    {"keyboard_string",
     [](QZObjectBase*, int32_t, RValue* r) { return StringResult(r, input_state::KeyboardString()); },
     SetKeyboardString},
    {"event_type", READ_REAL(g_CurrentEvent.type)},
    {"event_number", READ_REAL(g_CurrentEvent.subtype)},
    {"event_object", READ_REAL(g_CurrentEvent.object)},
    {"event_action", READ_REAL(0)},
    {"error_occurred", [](QZObjectBase*, int32_t, RValue* r) { return Flag(r, g_GameVariables.errorOccurred); },
     [](QZObjectBase*, int32_t, const RValue* v) {
         // The threshold is one half here but one for the show_ switches, so 0.7 turns this flag
         // on and leaves those off.
         g_GameVariables.errorOccurred = FlagAtLeastHalf(v);
         return true;
     }},
    {"error_last", KEPT_TEXT(errorLast)},
    // The map of the async event being delivered (the asynchronous pass sets it around each).
    {"async_load", [](QZObjectBase*, int32_t, RValue* result) { return Ref(result, REFTYPE_DS_MAP, g_DsAsyncEventMap); }, nullptr},
    {"event_data", READ_MAP(eventDataMap)},
    {"iap_data", READ_MAP(iapDataMap)},
};

}  // namespace

VariableFamily GameStateFamily() { return FamilyOf(kGameStateRows); }

}  // namespace variables
