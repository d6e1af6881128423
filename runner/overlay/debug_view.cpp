/*
 * Keeps the debug views that scripts build and draws them with ImGui. New controls go to the last
 * section of the last view, with a default view and section made when there is none. Controls hold
 * reference slots rather than values: a draw resolves the reference, shows what it finds and
 * writes back only when the widget reports an edit. A section's Copy and Paste buttons pass the
 * same references through JSON on the clipboard. Font requests wait in a queue of their own until
 * they are merged into ImGui's atlas.
 */
#include "runner/overlay/debug_view.h"

#include <imgui.h>
#include <json-c/json.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "runner/builtin/misc_builtins.h"
#include "runner/file/json_convert.h"
#include "runner/graphics/texture_builtins.h"
#include "runner/graphics/texture_page.h"
#include "runner/overlay/debug_overlay.h"
#include "runner/overlay/debug_ref.h"
#include "runner/overlay/debug_windows.h"
#include "runner/overlay/imgui/imgui_backends.h"
#include "runner/script/value/compare.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/script_ref.h"
#include "runner/sprite/pending_calls.h"
#include "runner/sprite/sprite.h"
#include "runner/window/window_geometry.h"

namespace debug_view_cpp {

// One counter serves controls, sections and views, so no two of them share an ImGui id.
int32_t g_NextControlId = 0;

struct FontRequest {
    std::vector<uint8_t> data;
    float pixelSize;
    int32_t range;
};

// Order matters in views: the last one receives new sections and controls.
struct Views {
    std::vector<std::unique_ptr<DBGView>> views;
    std::vector<FontRequest> fonts;
};

Views& ViewState() {
    // Never deleted, so no control's destructor, which may unlink collector roots, runs while the
    // program's statics are being torn down.
    static auto* state = new Views();
    return *state;
}

// A value owned for the length of a scope.
struct Held {
    RValue v;
    // Starts undefined because reading through a reference releases the old content first, and the
    // destructor frees whatever is there. Copying is barred since two holders would free one
    // value.
    Held() { v.InitUndefined(); }
    ~Held() { v.Free(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
};

// Reads through a reference. A script error while reading (a getter that raises) counts as not
// resolving: the overlay's frame must not be left halfway.
bool Resolve(int32_t ref, RValue* out) {
    try {
        return DebugRef_GetValue(ref, out);
    } catch (...) {
        // The read may have stopped halfway; undefined leaves the caller something it can free.
        out->SetUndefined();
        return false;
    }
}

// A setter that raises is swallowed for the same reason as in Resolve. The controls ignore the
// result: the next draw reads the reference again and shows what it really holds.
bool Write(int32_t ref, const RValue& value) {
    try {
        return DebugRef_SetValue(ref, value);
    } catch (...) {
        return false;
    }
}

// On any other kind *out is left untouched, and callers count on that by presetting their default.
// A bool keeps its value in the real field, so both share a case.
bool NumberOf(const RValue& v, double* out) {
    switch (v.Kind()) {
        case VALUE_REAL: case VALUE_BOOL: *out = v.real; return true;
        case VALUE_INT32: *out = v.i32; return true;
        case VALUE_INT64: *out = double(v.i64); return true;
        default: return false;
    }
}

std::string ValueText(const RValue& v) {
    TextBuffer text;
    std::string out;
    try {
        text.AppendValue(v);
        out = text.Text();
    } catch (...) {
        out = "Unable to evaluate";
    }
    // Outside the try, so the buffer is released whether or not the conversion raised.
    text.Free();
    return out;
}

// The pointer belongs to the reference's table entry, so callers copy or use it at once.
const char* RefName(int32_t ref) {
    const DebugRef* r = DebugRef_Get(ref);
    return r ? r->name.c_str() : "";
}

void OpenWindow() { g_DebugOverlay.openMask |= kOverlayShown | kOverlayViews; }

// The position -1, -1 leaves placing the default window to ImGui.
DBGView& LastView() {
    Views& s = ViewState();
    if (s.views.empty()) s.views.push_back(std::make_unique<DBGView>("Default", true, -1, -1, 500, 400));
    return *s.views.back();
}

// Goes through LastView, so a single control added to an empty state creates both the default view
// and the default section.
DBGSection& LastSection() {
    DBGView& view = LastView();
    if (view.sections.empty()) view.sections.push_back(std::make_unique<DBGSection>("Default"));
    return *view.sections.back();
}

// Checks only that the slot is in the table. A reference that no longer resolves still passes, and
// its control copes with that at draw time.
bool ValidRef(int32_t ref) { return ref >= 0 && ref < DebugRef_Count(); }

void Append(std::unique_ptr<DBGControl> control) {
    LastSection().controls.push_back(std::move(control));
    OpenWindow();
}

// The label column, then the widget's column; the widget is named by its address so that
// labels may repeat in a section.
struct TwoColumns {
    char id[32];
    TwoColumns(const std::string& label, const void* self) {
        ImGui::TextUnformatted(label.c_str());
        ImGui::NextColumn();
        // ImGui does not show what follows "##", so the id stays invisible. The address is stable
        // because the section holds its controls by pointer.
        std::snprintf(id, sizeof id, "##%p", self);
        ImGui::SetNextItemWidth(-1);
    }
    // Leaves the widget's column when the scope ends, so a control that returns early still
    // completes its row.
    ~TwoColumns() { ImGui::NextColumn(); }
};

// Remembers whether it began the disabled state, so that begin and end stay paired. Declared after
// TwoColumns in the controls, it ends before the column changes.
struct DisabledUnless {
    bool on;
    explicit DisabledUnless(bool enabled) : on(!enabled) {
        if (on) ImGui::BeginDisabled();
    }
    ~DisabledUnless() {
        if (on) ImGui::EndDisabled();
    }
};

class DBGButton final : public DBGControl {
public:
    DBGButton(const char* text, int32_t r, int32_t w, int32_t h) : DBGControl(text, r, true), width(w), height(h) {}
    void Draw() override {
        Held v;
        const bool callable = Resolve(ref, &v.v) && Method_IsCallableValue(v.v);
        DisabledUnless disabled(callable);
        // The method goes to the pending call queue instead of being called in the middle of
        // drawing.
        if (ImGui::Button(label.c_str(), ImVec2(float(width), float(height))) && callable)
            PendingCall_Queue(v.v, nullptr);
    }
    // A button's value is a method, so it takes no part in copy and paste.
    void SaveValue(json_object*) override {}
    void LoadValue(const char*, json_object*) override {}
    int32_t width, height;
};

class DBGCheckBox final : public DBGControl {
public:
    DBGCheckBox(const char* text, int32_t r) : DBGControl(text, r, false) {}
    void Draw() override {
        Held v;
        const bool resolved = Resolve(ref, &v.v);
        double number = 0;
        // Read afresh for each draw, so the reference and not this field decides. Anything above
        // 0.5 is checked; 0.5 itself and values that are not numbers are not.
        value = resolved && NumberOf(v.v, &number) && number > 0.5;
        TwoColumns columns(label, this);
        DisabledUnless disabled(resolved);
        if (ImGui::Checkbox(columns.id, &value)) {
            RValue b;
            b.InitBool(value);
            Write(ref, b);
        }
    }
    bool value = false;
};

class DBGColour final : public DBGControl {
public:
    DBGColour(const char* text, int32_t r) : DBGControl(text, r, false) {}
    void Draw() override {
        Held v;
        const bool resolved = Resolve(ref, &v.v);
        double number = 0;
        uint32_t colour = 0xffffffffu;
        // The low 32 bits are the colour, red lowest: 0xFF0000FF gives 1, 0, 0, 1. Going through
        // int64 first keeps negative numbers defined, so -1 becomes opaque white, which is also
        // what a value that is not a number shows.
        if (resolved && NumberOf(v.v, &number)) colour = uint32_t(int64_t(number));
        float c[4];
        for (int i = 0; i < 4; ++i) c[i] = float((colour >> (8 * i)) & 0xff) / 255.0f;
        TwoColumns columns(label, this);
        DisabledUnless disabled(resolved);
        if (ImGui::ColorEdit4(columns.id, c)) {
            uint32_t out = 0;
            // The clamp keeps a channel within its byte, so it cannot spill into the next one; 0.5
            // rounds from 127.5 to 128.
            for (int i = 0; i < 4; ++i) out |= uint32_t(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f)) << (8 * i);
            RValue w;
            // An int64, because an alpha of 128 or more takes the colour past the int32 range.
            w.InitInt64(int64_t(out));
            Write(ref, w);
        }
    }
};

// A list of names over one of two parallel lists: numbers when listForm is set, otherwise
// arbitrary script values. The name at an index always belongs to the entry at that index.
class DBGDropDown final : public DBGControl {
public:
    DBGDropDown(const char* text, int32_t r) : DBGControl(text, r, false) {}
    ~DBGDropDown() override {
        // The root cells point into values, so they leave the collector's list before the values
        // are freed.
        for (GCRootCell& root : roots) GC_UnlinkRootCell(&root);
        for (RValue& v : values) v.Free();
    }
    void Draw() override {
        Held v;
        const bool resolved = Resolve(ref, &v.v);
        const int count = int(names.size());
        // When nothing matches, the first name is shown but not written. With duplicate values the
        // first match wins.
        int current = 0;
        for (int i = 0; resolved && i < count; ++i)
            if (Matches(v.v, i)) {
                current = i;
                break;
            }
        TwoColumns columns(label, this);
        DisabledUnless disabled(resolved);
        if (ImGui::Combo(columns.id, &current, &DBGDropDown::Name, this, count, 4) && current >= 0 && current < count) {
            // Numbers are written as reals, script values as they were given.
            if (listForm) {
                RValue w;
                w.InitReal(double(numbers[size_t(current)]));
                Write(ref, w);
            } else {
                Write(ref, values[size_t(current)]);
            }
        }
    }
    bool Matches(const RValue& v, int i) const {
        if (listForm) {
            double number = 0;
            // An exact comparison, without the epsilon used for script values below.
            return NumberOf(v, &number) && number == double(numbers[size_t(i)]);
        }
        try {
            return RValue_Compare(v, values[size_t(i)], g_CompareEpsilon, false) == 0;
        } catch (...) {
            // A comparison that raises counts as no match, so drawing goes on with the next entry.
            return false;
        }
    }
    static bool Name(void* data, int i, const char** out) {
        auto* self = static_cast<DBGDropDown*>(data);
        *out = self->names[size_t(i)].c_str();
        return true;
    }
    bool listForm = true;
    std::string specification;
    std::vector<std::string> names;
    std::vector<int64_t> numbers;
    std::vector<RValue> values;
    // Each cell holds the address of an element of values; neither vector may be resized once the
    // cells are linked.
    std::vector<GCRootCell> roots;
};

// Has no reference and counts as full width. Between two buttons it therefore leaves the column
// layout alone, while after a two-column control it first ends the columns.
class DBGSameLine final : public DBGControl {
public:
    DBGSameLine() : DBGControl("", -1, true) {}
    void Draw() override { ImGui::SameLine(); }
    void SaveValue(json_object*) override {}
    void LoadValue(const char*, json_object*) override {}
};

// Draw does the reading and the layout; a derived slider replaces only DrawSlider. A value that is
// not a number shows as 0.
class DBGSlider : public DBGControl {
public:
    DBGSlider(const char* text, int32_t r, double lo, double hi) : DBGControl(text, r, false), minimum(lo), maximum(hi) {}
    void Draw() override {
        Held v;
        const bool resolved = Resolve(ref, &v.v);
        double number = 0;
        if (resolved) NumberOf(v.v, &number);
        TwoColumns columns(label, this);
        DisabledUnless disabled(resolved);
        DrawSlider(columns.id, number);
    }
    virtual void DrawSlider(const char* id, double number) {
        // ImGui's sliders take at most half the float range each way; the unbounded defaults
        // would stop it.
        const float lo = float(std::clamp(minimum, -double(FLT_MAX) / 2, double(FLT_MAX) / 2));
        const float hi = float(std::clamp(maximum, -double(FLT_MAX) / 2, double(FLT_MAX) / 2));
        float f = float(number);
        if (ImGui::SliderFloat(id, &f, lo, hi, "%.3f")) {
            // Written only on an edit, so a value that is merely shown does not lose precision to
            // the float.
            RValue w;
            w.InitReal(f);
            Write(ref, w);
        }
    }
    double minimum, maximum;
};

class DBGSliderInt final : public DBGSlider {
public:
    using DBGSlider::DBGSlider;
    void DrawSlider(const char* id, double number) override {
        // Truncated to int32 within ImGui's half range (a double past int32 has no int value).
        const auto truncate = [](double d) { return int(std::clamp(std::trunc(d), double(INT_MIN / 2), double(INT_MAX / 2))); };
        int i = truncate(number);
        if (ImGui::SliderInt(id, &i, truncate(minimum), truncate(maximum), "%d")) {
            RValue w;
            // Stored as a real, like the float slider's result, so the variable's kind does not
            // depend on the slider chosen.
            w.InitReal(i);
            Write(ref, w);
        }
    }
};

// Uses two references: the inherited ref gives the sprite and frameRef the frame. Both must
// resolve before anything beside the label is drawn.
class DBGSprite final : public DBGControl {
public:
    DBGSprite(const char* text, int32_t spriteRef, int32_t frame) : DBGControl(text, spriteRef, false), frameRef(frame) {}
    void Draw() override {
        Held s, f;
        const bool resolved = Resolve(ref, &s.v) && Resolve(frameRef, &f.v);
        TwoColumns columns(label, this);
        if (!resolved) return;
        double sprite = -1, frame = 0;
        // A script reference carries the sprite index in its low 32 bits; any other value must be
        // a plain number, or the index stays -1.
        if (s.v.Kind() == VALUE_REF) sprite = double(int32_t(s.v.bits & 0xffffffffu));
        else NumberOf(s.v, &sprite);
        NumberOf(f.v, &frame);
        const CSprite* data = Sprite_FromIndex(int32_t(sprite));
        if (!data || data->frameCount <= 0) return;
        // A negative frame keeps its sign through the modulo: it shows frame 0.
        int32_t shown = int32_t(frame) % data->frameCount;
        char line[256];
        std::snprintf(line, sizeof line, "%s - frame %d/%d", data->name ? data->name : "", shown, data->frameCount);
        ImGui::TextUnformatted(line);
        if (shown < 0) shown = 0;
        const SpriteFrameRef tpe = data->GetFrameTPE(shown);
        if (!tpe.entry) return;
        DeviceTexture* texture = Texture_GetDeviceTexture(tpe.entry->page);
        if (!texture) return;
        double uv[8];
        Texture_UVArray(tpe.entry, uv);
        const ImVec2 start = ImGui::GetCursorPos();
        // The page entry can be smaller than the sprite, so its offsets put the image where it
        // lies within the full sprite area.
        ImGui::SetCursorPos(ImVec2(start.x + tpe.entry->xOffset, start.y + tpe.entry->yOffset));
        ImGui::Image(static_cast<ImTextureID>(texture), ImVec2(tpe.entry->width, tpe.entry->height),
                     ImVec2(float(uv[0]), float(uv[1])), ImVec2(float(uv[2]), float(uv[3])));
        // Moves below the full sprite and reserves its full width, so the next row does not depend
        // on how much of the sprite this frame covers.
        ImGui::SetCursorPos(ImVec2(start.x, start.y + float(data->height)));
        ImGui::Dummy(ImVec2(float(data->width), 0));
    }
    void SaveValue(json_object* object) override {
        DBGControl::SaveValue(object);
        // The base method works on ref, so frameRef takes its place for a second call and both
        // values are saved under their own names. The sprite must be put back, since drawing reads
        // it from ref.
        const int32_t sprite = ref;
        ref = frameRef;
        DBGControl::SaveValue(object);
        ref = sprite;
    }
    void LoadValue(const char* name, json_object* value) override {
        // Both calls compare the key with a reference name, so a key for the frame does not touch
        // the sprite.
        DBGControl::LoadValue(name, value);
        const int32_t sprite = ref;
        ref = frameRef;
        DBGControl::LoadValue(name, value);
        ref = sprite;
    }
    int32_t frameRef;
};

class DBGText final : public DBGControl {
public:
    // A null text becomes empty here; otherwise the base constructor would put the reference's
    // name in its place.
    DBGText(const char* text, int32_t r) : DBGControl(text ? text : "", r, true) {}
    void Draw() override {
        // Without a reference the label is the text; with one, the label is not shown and the
        // value is.
        if (ref < 0) {
            ImGui::TextUnformatted(label.c_str());
            return;
        }
        Held v;
        const std::string text = Resolve(ref, &v.v) ? ValueText(v.v) : "Unable to evaluate";
        ImGui::TextUnformatted(text.c_str());
    }
    void SaveValue(json_object*) override {}
    void LoadValue(const char*, json_object*) override {}
};

class DBGTextInput final : public DBGControl {
public:
    DBGTextInput(const char* text, int32_t r) : DBGControl(text, r, false) { buffer[0] = 0; }
    void Draw() override {
        Held v;
        const bool resolved = Resolve(ref, &v.v);
        const std::string text = resolved ? ValueText(v.v) : "";
        // Refilled from the reference for each draw; text beyond 1023 bytes is cut.
        std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
        TwoColumns columns(label, this);
        DisabledUnless disabled(resolved);
        if (ImGui::InputText(columns.id, buffer, sizeof buffer)) {
            // An edit writes a string, whatever kind the variable held before. The string made
            // here is this method's own and is released after the write.
            RValue w;
            RValue_InitString(&w, buffer);
            Write(ref, w);
            w.Free();
        }
    }
    char buffer[1024];
};

// Read-only, so it is neither copied nor pasted; the label keeps its column, unlike in a text
// control.
class DBGWatch final : public DBGControl {
public:
    DBGWatch(const char* text, int32_t r) : DBGControl(text, r, false) {}
    void Draw() override {
        Held v;
        const std::string text = Resolve(ref, &v.v) ? ValueText(v.v) : "Unable to evaluate";
        TwoColumns columns(label, this);
        ImGui::TextUnformatted(text.c_str());
    }
    void SaveValue(json_object*) override {}
    void LoadValue(const char*, json_object*) override {}
};

// The overlay's window of views: each view is a window of its own.
class ZVDebugViewControl final : public ZVDebugWindowBase {
public:
    ZVDebugViewControl() : ZVDebugWindowBase("DebugView", kOverlayViews) {}
    void BeginWindow() override {}
    void EndWindow() override {}
    void DrawContents() override {
        for (const std::unique_ptr<DBGView>& view : ViewState().views) view->Draw();
    }
};

// ImGui keeps the returned pointer until the atlas is built, which works because its range tables
// are static. Any number outside 1 to 6 gives the default range.
const ImWchar* GlyphRanges(int32_t range) {
    ImFontAtlas* fonts = ImGui::GetIO().Fonts;
    switch (range) {
        case 1: return fonts->GetGlyphRangesCyrillic();
        case 2: return fonts->GetGlyphRangesJapanese();
        case 3: return fonts->GetGlyphRangesChineseSimplifiedCommon();
        case 4: return fonts->GetGlyphRangesKorean();
        case 5: return fonts->GetGlyphRangesThai();
        case 6: return fonts->GetGlyphRangesVietnamese();
        default: return fonts->GetGlyphRangesDefault();
    }
}

}  // namespace debug_view_cpp

using namespace debug_view_cpp;

// A null label falls back to the reference's name. The id is fixed for the control's life.
DBGControl::DBGControl(const char* text, int32_t r, bool full)
    : fullWidth(full ? 1 : 0), id(g_NextControlId++), label(text ? text : RefName(r)), ref(r) {}

void DBGControl::SaveValue(json_object* object) {
    Held v;
    // A value that does not resolve or cannot be converted is left out, and the section's other
    // controls are still saved.
    if (!Resolve(ref, &v.v)) return;
    json_object* value = nullptr;
    try {
        value = Json_ValueToObjectDs(v.v);
    } catch (...) {
        return;
    }
    // The key is the reference's name, not the label, so of two controls with one name the later
    // value stands. The object takes over value only when the add succeeds, which is why the
    // result is passed along with it.
    Json_Taken(json_object_object_add(object, RefName(ref), value), value);
}

// Called for every key in the pasted text; only an exact match with the reference's name writes.
void DBGControl::LoadValue(const char* name, json_object* value) {
    const DebugRef* r = DebugRef_Get(ref);
    if (!r || r->name != name) return;
    Held v;
    Json_ObjectToValue(&v.v, value);
    Write(ref, v.v);
}

DBGSection::DBGSection(const char* name) : label(name ? name : ""), id(g_NextControlId++) {}

std::string DBGSection::CopyText() {
    // The holder releases the object after the text has been made from it, also when something
    // raises on the way.
    const std::unique_ptr<json_object, void (*)(json_object*)> object(Json_Made(json_object_new_object()), Json_Put);
    for (const std::unique_ptr<DBGControl>& c : controls) c->SaveValue(object.get());
    return Json_Text(object.get(), JSON_C_TO_STRING_PRETTY);
}

bool DBGSection::PasteText(const std::string& text) {
    bool ok = false;
    json_object* tree = Json_Parse(text.data(), text.size(), &ok);
    // Anything but a JSON object is turned down before a single control has been changed.
    if (!ok || !tree || json_object_get_type(tree) != json_type_object) {
        Json_Put(tree);
        return false;
    }
    // A key no control knows is ignored, and controls that share a name all receive its value. The
    // values belong to the tree, so it is released only after the loop.
    json_object_object_foreach(tree, key, value) {
        for (const std::unique_ptr<DBGControl>& c : controls) c->LoadValue(key, value);
    }
    Json_Put(tree);
    return true;
}

void DBGSection::Draw() {
    const bool open = ImGui::CollapsingHeader(label.c_str(), ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_AllowItemOverlap);
    const float right = ImGui::GetWindowContentRegionMax().x;
    // 122 is two buttons of 60 and a gap of 2: with the right edge at 500, Copy spans 378 to 438
    // and Paste 440 to 500. Both lie over the header, which is why it allows overlap.
    ImGui::SameLine(right - 122);
    if (ImGui::Button("Copy##foo", ImVec2(60, 20))) Clipboard_SetText(CopyText().c_str());
    ImGui::SameLine(right - 60);
    if (ImGui::Button("Paste##foo", ImVec2(60, 20)) && Clipboard_HasText()) PasteText(Clipboard_GetText());
    // Comes after the buttons, so a collapsed section can still be copied and pasted.
    if (!open) return;
    // Matches the single column a section starts in. Columns change only where the width kind
    // changes, so a run of labelled controls shares one two-column layout.
    int32_t full = 1;
    for (const std::unique_ptr<DBGControl>& c : controls) {
        if (c->fullWidth != full) {
            full = c->fullWidth;
            ImGui::Columns(full ? 1 : 2, nullptr, true);
        }
        // Keeps buttons with the same label apart within a section.
        ImGui::PushID(c->id);
        c->Draw();
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        // The screen rectangle of the last item submitted, which for most labelled controls is the
        // widget itself.
        c->widgetRect[0] = min.x, c->widgetRect[1] = min.y, c->widgetRect[2] = max.x, c->widgetRect[3] = max.y;
        ImGui::PopID();
    }
    // Back to one column, or the next section's header would be drawn inside this layout.
    ImGui::Columns(1);
}

DBGView::DBGView(const char* name, bool shown, int32_t px, int32_t py, int32_t w, int32_t h)
    : label(name ? name : ""), id(g_NextControlId++), visible(shown), x(px), y(py), width(w), height(h) {}

void DBGView::Draw() {
    if (!visible) return;
    // Applied once, so the user can move and resize the window afterwards. Only -1 for both
    // coordinates leaves the place to ImGui; -1 and 50 is used as given.
    if (!(x == -1 && y == -1)) ImGui::SetNextWindowPos(ImVec2(float(x), float(y)), ImGuiCond_Once);
    ImGui::SetNextWindowSize(ImVec2(float(width), float(height)), ImGuiCond_Once);
    // Set before Begin and read back after it, so the field and the user's click on the title bar
    // stay in step.
    ImGui::SetNextWindowCollapsed(collapsed, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(DebugOverlay_Alpha());
    // Titled by the label; two views of one name stay two windows.
    const std::string title = label + "###DebugView" + std::to_string(id);
    bool open = true;
    // Begin returns false for a collapsed window, but End must be called either way.
    if (ImGui::Begin(title.c_str(), &open)) {
        ImGui::BeginChild("##Sections");
        for (const std::unique_ptr<DBGSection>& section : sections) {
            ImGui::PushID(section->id);
            section->Draw();
            ImGui::PopID();
        }
        ImGui::EndChild();
    }
    collapsed = ImGui::IsWindowCollapsed();
    ImGui::End();
    // Closing only hides the view; its sections and controls stay until it is deleted.
    if (!open) visible = false;
}

// The list owns the view. The returned pointer survives later additions and ends with a delete or
// a reset.
DBGView* DebugView_Create(const char* name, bool visible, int32_t x, int32_t y, int32_t width, int32_t height) {
    ViewState().views.push_back(std::make_unique<DBGView>(name, visible, x, y, width, height));
    OpenWindow();
    return ViewState().views.back().get();
}

DBGSection* DebugView_AddSection(const char* name) {
    DBGView& view = LastView();
    view.sections.push_back(std::make_unique<DBGSection>(name));
    OpenWindow();
    return view.sections.back().get();
}

// The pointer is only compared, not followed, so one that matches no view just returns false.
bool DebugView_Delete(const void* view) {
    std::vector<std::unique_ptr<DBGView>>& views = ViewState().views;
    for (auto it = views.begin(); it != views.end(); ++it)
        if (it->get() == view) {
            views.erase(it);
            return true;
        }
    return false;
}

bool DebugView_DeleteSection(const void* section) {
    for (const std::unique_ptr<DBGView>& view : ViewState().views)
        for (auto it = view->sections.begin(); it != view->sections.end(); ++it)
            if (it->get() == section) {
                // Erasing invalidates the iterator, so the search must end here. The section's
                // controls go with it.
                view->sections.erase(it);
                return true;
            }
    return false;
}

void DebugView_AddButton(const char* label, int32_t ref, int32_t width, int32_t height) {
    // A slot outside the table adds no control and does not open the window; the other adding
    // functions that take a reference do the same.
    if (ValidRef(ref)) Append(std::make_unique<DBGButton>(label, ref, width, height));
}

void DebugView_AddCheckBox(const char* label, int32_t ref) {
    if (ValidRef(ref)) Append(std::make_unique<DBGCheckBox>(label, ref));
}

void DebugView_AddColour(const char* label, int32_t ref) {
    if (ValidRef(ref)) Append(std::make_unique<DBGColour>(label, ref));
}

// An item without a number takes the previous value plus one, starting at 0: "Red:5,Green,Blue:1"
// gives Red 5, Green 6, Blue 1. A trailing comma adds a last item with an empty name.
std::vector<std::pair<std::string, int64_t>> DebugView_ParseDropDownList(const char* specification) {
    std::vector<std::pair<std::string, int64_t>> items;
    if (!specification) return items;
    int64_t next = 0;
    const char* p = specification;
    while (true) {
        const char* end = std::strchr(p, ',');
        std::string item = end ? std::string(p, size_t(end - p)) : std::string(p);
        // The last colon separates the number, so a name may contain colons: "A:B:3" is "A:B" with
        // 3. Text that is not a number after it reads as 0.
        const size_t colon = item.rfind(':');
        int64_t value = next;
        if (colon != std::string::npos) {
            value = std::strtoll(item.c_str() + colon + 1, nullptr, 10);
            item.resize(colon);
        }
        items.emplace_back(item, value);
        next = value + 1;
        if (!end) break;
        p = end + 1;
    }
    return items;
}

void DebugView_AddDropDownList(const char* label, int32_t ref, const char* specification) {
    if (!ValidRef(ref)) return;
    auto control = std::make_unique<DBGDropDown>(label, ref);
    control->specification = specification ? specification : "";
    for (auto& [name, value] : DebugView_ParseDropDownList(specification)) {
        control->names.push_back(name);
        control->numbers.push_back(value);
    }
    Append(std::move(control));
}

// Takes ownership of the values: they are freed here if the reference is invalid, otherwise by the
// control's destructor.
void DebugView_AddDropDown(const char* label, int32_t ref, std::vector<std::string> names, std::vector<RValue> values) {
    if (!ValidRef(ref)) {
        for (RValue& v : values) v.Free();
        return;
    }
    auto control = std::make_unique<DBGDropDown>(label, ref);
    control->listForm = false;
    // Names the script left out show the value's own text.
    for (size_t i = names.size(); i < values.size(); ++i) names.push_back(ValueText(values[i]));
    // Drops surplus names, so both lists end up equally long, as drawing and matching index them
    // together. With two names and three values, the third name has just been made from its value.
    names.resize(values.size());
    control->names = std::move(names);
    control->values = std::move(values);
    // The values stay reachable for the collector while the list shows them.
    control->roots.resize(control->values.size());
    // Linked only after the values have moved into the control and the cells have their final
    // size, because the collector holds addresses into both vectors.
    for (size_t i = 0; i < control->values.size(); ++i) {
        control->roots[i].value = &control->values[i];
        GC_LinkRootCell(&control->roots[i]);
    }
    Append(std::move(control));
}

void DebugView_AddSlider(const char* label, int32_t ref, double minimum, double maximum) {
    if (ValidRef(ref)) Append(std::make_unique<DBGSlider>(label, ref, minimum, maximum));
}

void DebugView_AddSliderInt(const char* label, int32_t ref, double minimum, double maximum) {
    if (ValidRef(ref)) Append(std::make_unique<DBGSliderInt>(label, ref, minimum, maximum));
}

void DebugView_AddSprite(const char* label, int32_t spriteRef, int32_t frameRef) {
    if (ValidRef(spriteRef) && ValidRef(frameRef)) Append(std::make_unique<DBGSprite>(label, spriteRef, frameRef));
}

void DebugView_AddText(const char* text, int32_t ref) {
    // Here -1 is allowed and means fixed text with no reference behind it.
    if (ref == -1 || ValidRef(ref)) Append(std::make_unique<DBGText>(text, ref));
}

void DebugView_AddTextInput(const char* label, int32_t ref) {
    if (ValidRef(ref)) Append(std::make_unique<DBGTextInput>(label, ref));
}

void DebugView_AddWatch(const char* label, int32_t ref) {
    if (ValidRef(ref)) Append(std::make_unique<DBGWatch>(label, ref));
}

void DebugView_AddSameLine() { Append(std::make_unique<DBGSameLine>()); }

// Only queued: ImGui's atlas must not change during a frame, so the merging waits for
// DebugView_ApplyFontRequests, which has to run outside one.
void DebugView_AddFontGlyphs(std::vector<uint8_t> data, float pixelSize, int32_t range) {
    ViewState().fonts.push_back({std::move(data), pixelSize, range});
}

int32_t DebugView_PendingFontCount() { return int32_t(ViewState().fonts.size()); }

void DebugView_ApplyFontRequests() {
    std::vector<FontRequest>& fonts = ViewState().fonts;
    if (fonts.empty()) return;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    bool added = false;
    for (FontRequest& request : fonts) {
        // An unusable request is logged and skipped, and the rest still go in.
        if (!ImGuiRenderer_LooksLikeFont(request.data.data(), request.data.size()) || request.pixelSize <= 0) {
            DebugLog_Append("dbg_add_font_glyphs: not a TrueType or OpenType font\n");
            continue;
        }
        // Merging needs a font already in the atlas to join.
        ImFontConfig config;
        config.MergeMode = true;  // the glyphs join the overlay's font
        // The atlas frees the copy it is given.
        void* copy = IM_ALLOC(request.data.size());
        // The request's own memory goes with the clear below, while the atlas needs the data for
        // longer.
        std::memcpy(copy, request.data.data(), request.data.size());
        atlas->AddFontFromMemoryTTF(copy, int(request.data.size()), request.pixelSize, &config, GlyphRanges(request.range));
        added = true;
    }
    fonts.clear();
    // The texture is dropped only if a font was added, as it was made without the new glyphs.
    if (added) ImGuiRenderer_ForgetFontTexture();
}

// The drop-down class is private to this code, so callers get its names through this function. For
// null or another kind of control it returns false and leaves *names alone.
bool DebugView_DropDownNames(const DBGControl* control, std::vector<std::string>* names) {
    const auto* dropDown = dynamic_cast<const DBGDropDown*>(control);
    if (!dropDown) return false;
    *names = dropDown->names;
    return true;
}

const std::vector<std::unique_ptr<DBGView>>& DebugView_Views() { return ViewState().views; }

ZVDebugWindowBase* DebugView_Window() {
    static auto* window = new ZVDebugViewControl();
    return window;
}

// Destroying the controls also unlinks their collector roots. Pointers to views and sections
// handed out earlier are no longer valid; the id counter runs on, so new views do not take over an
// old window's id.
void DebugView_Reset() {
    ViewState().views.clear();
    ViewState().fonts.clear();
}
