// Debug views: windows that scripts build at run time (the dbg_ built-ins), made of collapsible
// sections of controls bound to debug references, so a control reads and writes game state live.
// Every view belongs to the overlay's "DebugView" window (mask bit 0x100); adding anything opens
// the overlay with it. A section copies its controls' values to the clipboard as JSON and pastes
// them back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/script/value/rvalue.h"

struct json_object;
class ZVDebugWindowBase;

class DBGControl {
public:
    DBGControl(const char* text, int32_t ref, bool full);
    virtual ~DBGControl() = default;
    virtual void Draw() = 0;
    // The referenced value under the reference's name, when it resolves.
    virtual void SaveValue(json_object* object);
    // Writes value back when name is the reference's name.
    virtual void LoadValue(const char* name, json_object* value);

    int32_t fullWidth;
    int32_t id;  // from a counter of every control made
    int32_t columns = 1;
    std::string label;
    int32_t ref;  // -1: none
    // Where the widget was in the last frame drawn (overlay pixels: left, top, right, bottom).
    float widgetRect[4] = {0, 0, 0, 0};
};

class DBGSection {
public:
    explicit DBGSection(const char* name);
    void Draw();
    // The section's values as pretty-printed JSON (what Copy puts on the clipboard).
    std::string CopyText();
    // Writes the values of a JSON object's keys through the controls whose reference has that
    // name; false (nothing written) when the text is not a JSON object.
    bool PasteText(const std::string& text);

    std::string label;
    int32_t id;
    std::vector<std::unique_ptr<DBGControl>> controls;
};

class DBGView {
public:
    DBGView(const char* name, bool shown, int32_t px, int32_t py, int32_t w, int32_t h);
    void Draw();

    std::string label;
    int32_t id;
    bool visible;
    bool collapsed = false;
    int32_t x, y, width, height;
    std::vector<std::unique_ptr<DBGSection>> sections;
};

// --- building (the dbg_ built-ins' side); a reference slot outside the table adds nothing ---
DBGView* DebugView_Create(const char* name, bool visible, int32_t x, int32_t y, int32_t width, int32_t height);
// A section of the last view ("Default" made first when there is none).
DBGSection* DebugView_AddSection(const char* name);
// Each looks the item up among the views (a pointer that names none is left alone) and reports
// whether it found and destroyed it.
bool DebugView_Delete(const void* view);
bool DebugView_DeleteSection(const void* section);
// Controls go to the last section of the last view. A null label takes the reference's name.
void DebugView_AddButton(const char* label, int32_t ref, int32_t width, int32_t height);
void DebugView_AddCheckBox(const char* label, int32_t ref);
void DebugView_AddColour(const char* label, int32_t ref);
// Items "name" or "name:value" separated by commas; an item without a value takes the previous
// value + 1, from 0.
void DebugView_AddDropDownList(const char* label, int32_t ref, const char* specification);
void DebugView_AddDropDown(const char* label, int32_t ref, std::vector<std::string> names, std::vector<RValue> values);
void DebugView_AddSlider(const char* label, int32_t ref, double minimum, double maximum);
void DebugView_AddSliderInt(const char* label, int32_t ref, double minimum, double maximum);
void DebugView_AddSprite(const char* label, int32_t spriteRef, int32_t frameRef);
// ref -1: the text itself as a line; otherwise the referenced value's text.
void DebugView_AddText(const char* text, int32_t ref);
void DebugView_AddTextInput(const char* label, int32_t ref);
void DebugView_AddWatch(const char* label, int32_t ref);
void DebugView_AddSameLine();
// Queues a font's glyphs for the overlay's font, merged into it at the next overlay frame.
// range: -1 or 0 the default (Latin), 1 Cyrillic, 2 Japanese, 3 Chinese (simplified common),
// 4 Korean, 5 Thai, 6 Vietnamese.
void DebugView_AddFontGlyphs(std::vector<uint8_t> data, float pixelSize, int32_t range);

// The names a drop-down control shows; false for any other control.
bool DebugView_DropDownNames(const DBGControl* control, std::vector<std::string>* names);
// The drop-down list form's items as (name, value).
std::vector<std::pair<std::string, int64_t>> DebugView_ParseDropDownList(const char* specification);

const std::vector<std::unique_ptr<DBGView>>& DebugView_Views();
int32_t DebugView_PendingFontCount();
// At the overlay's frame begin, before ImGui's frame: merges the queued fonts into the atlas.
void DebugView_ApplyFontRequests();
// The overlay's window holding the views.
ZVDebugWindowBase* DebugView_Window();
// Destroys every view and queued font (a relaunch of the game, tests).
void DebugView_Reset();
