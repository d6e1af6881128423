#include "runner/overlay/dialog_forms.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runner/graphics/device.h"
#include "runner/graphics/device_frame.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/input/input_state.h"
#include "runner/overlay/imgui/imgui_backends.h"
#include "runner/platform/timing.h"
#include "runner/window/dialogs.h"

DialogFormServices g_DialogFormServices;

namespace dialog_forms_cpp {

enum class FormKind { kInput, kLogin, kPath, kMessage, kQuestion, kError };
// kOk is also a question's Yes and kCancel its No; kCopy to kIgnore are the error form's buttons.
enum FormAnswer { kOpen = 0, kOk, kCancel, kCopy, kClear, kAbort, kIgnore };

struct Form {
    FormKind kind = FormKind::kInput;
    int32_t request = -1;  // the asynchronous request it answers; -1 for a modal form
    uint32_t serial = 0;   // new for every form, so ImGui keeps no state of an earlier one
    std::string caption, prompt;  // the prompt is a message's, a question's or an error's whole text
    bool mayIgnore = false;        // the error form offers Ignore
    // The height its text takes at least, and the one it took at its last frame: an error form
    // shown again after Copy or Clear stands as it stood, so that its shorter text leaves nothing
    // of the earlier form's picture around it and its buttons stay under the pointer.
    float minBodyHeight = 0, bodyHeight = 0;
    char text[kDialogTextMax + 1] = {};      // the answer, the path, the user name
    char password[kDialogTextMax + 1] = {};  // a login's password
    bool focused = false;
    // Characters typed before a field has the keyboard (its first frames): handed to ImGui once
    // one has, so that nothing typed at once is lost.
    std::vector<uint32_t> typed;
    bool fieldActive = false;
};

ImGuiContext* g_context = nullptr;
// The text height of the error form that was last answered with Copy or Clear (0: none): the
// form shown next for the same error keeps it.
float g_errorBodyHeight = 0;
std::unique_ptr<Form> g_async;
Form* g_modal = nullptr;
uint32_t g_serial = 0;
int64_t g_lastFrame = 0;
// The frame's input an asynchronous form took (the game's own is cleared).
InputFrameState g_takenInput{};

void Copy(char* to, const char* from) {
    std::strncpy(to, from ? from : "", kDialogTextMax);
    to[kDialogTextMax] = '\0';
}

void Wipe(void* bytes, size_t size) {
    volatile uint8_t* p = static_cast<volatile uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i) p[i] = 0;
}

// ImGui keeps its own copy of the field being edited, with its undo record: both go with the form.
void WipeEditState() {
    ImGuiContext& g = *GImGui;
    ImGuiInputTextState& s = g.InputTextState;
    if (s.TextW.Data) Wipe(s.TextW.Data, size_t(s.TextW.Capacity) * sizeof(ImWchar));
    if (s.TextA.Data) Wipe(s.TextA.Data, size_t(s.TextA.Capacity));
    if (s.InitialTextA.Data) Wipe(s.InitialTextA.Data, size_t(s.InitialTextA.Capacity));
    Wipe(&s.Stb, sizeof s.Stb);
    s.ClearFreeMemory();
    s.CurLenW = s.CurLenA = 0;
    ImGui::ClearActiveID();
}

void WipeForm(Form& f) {
    Wipe(f.text, sizeof f.text);
    Wipe(f.password, sizeof f.password);
    Wipe(f.typed.data(), f.typed.size() * sizeof(uint32_t));
    f.typed.clear();
}

// The forms' context shares the overlay's fonts, so one font texture serves both.
ImGuiContext* Context() {
    if (g_context) return g_context;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    g_context = ImGui::CreateContext(ImGuiRenderer_SharedFonts());
    ImGui::SetCurrentContext(g_context);
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.Colors[ImGuiCol_WindowBg].w = 1.0f;  // drawn again over itself in a modal's frames
    style.WindowRounding = 4.0f;
    ImGuiPlatform_Init();
    ImGuiRenderer_Init();
    ImGui::SetCurrentContext(previous);
    return g_context;
}

// Switches to the forms' context for a scope.
class InFormsContext {
public:
    InFormsContext() : previous_(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(Context()); }
    ~InFormsContext() { ImGui::SetCurrentContext(previous_); }

private:
    ImGuiContext* previous_;
};

// Larger windows get larger forms: whole steps of the overlay's font.
float Scale(int32_t height) { return std::clamp(std::floor(float(height) / 600.0f), 1.0f, 4.0f); }

bool BeginFrame(Form& f, const InputFrameState& input) {
    int32_t width = 0, height = 0;
    if (g_DialogFormServices.windowSize) g_DialogFormServices.windowSize(&width, &height);
    if (width <= 0 || height <= 0) return false;
    const int64_t now = Timing_Time();
    const int64_t delta = g_lastFrame > 0 && now > g_lastFrame ? now - g_lastFrame : 16667;
    g_lastFrame = now;
    const float scale = Scale(height);
    ImGuiPlatform_NewFrame(scale, width, height, delta, input);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplayFramebufferScale = ImVec2(scale, scale);
    if (f.fieldActive) {
        for (uint32_t c : f.typed) io.AddInputCharacter(c);
        Wipe(f.typed.data(), f.typed.size() * sizeof(uint32_t));
        f.typed.clear();
    }
    ImGuiRenderer_NewFrame();
    ImGui::NewFrame();
    return true;
}

bool KeyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

// A text field; true when Enter was pressed in it.
bool Field(const char* id, char* buffer, bool password, bool focus) {
    if (focus) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(-1.0f);
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll;
    if (password) flags |= ImGuiInputTextFlags_Password;
    return ImGui::InputText(id, buffer, kDialogTextMax + 1, flags);
}

bool IsBlank(unsigned int c) { return c == ' ' || c == '\t' || c == 0x3000; }

// The text as drawn within `width`: its lines joined by line ends. A line breaks at a blank only,
// so that a file name, or any word with a dot or a comma inside, stays whole on its line (ImGui's
// own wrap breaks after punctuation too, "save_data_release. / sav.bad"); the blanks at a break
// are dropped, a word wider than a whole line is cut where the line ends, and a line end in the
// text begins a new line.
std::string Wrapped(std::string_view text, float width) {
    const ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    auto wide = [&](const char* begin, const char* end) { return font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end).x; };
    auto next = [&](const char* at, const char* end) {
        unsigned int c = 0;
        return at + std::max(ImTextCharFromUtf8(&c, at, end), 1);
    };
    auto blankAt = [&](const char* at, const char* end) {
        unsigned int c = 0;
        ImTextCharFromUtf8(&c, at, end);
        return IsBlank(c);
    };
    std::string lines;
    const char* at = text.data();
    const char* const textEnd = at + text.size();
    while (true) {
        const char* paragraphEnd = std::find(at, textEnd, '\n');
        while (at < paragraphEnd) {
            // The line takes words while they fit; the first word of a line is taken whole when it
            // fits alone, else cut.
            const char* fits = nullptr;
            const char* word = at;
            while (word < paragraphEnd) {
                const char* wordEnd = word;
                while (wordEnd < paragraphEnd && !blankAt(wordEnd, paragraphEnd)) wordEnd = next(wordEnd, paragraphEnd);
                if (wide(at, wordEnd) > width) break;
                fits = wordEnd;
                word = wordEnd;
                while (word < paragraphEnd && blankAt(word, paragraphEnd)) word = next(word, paragraphEnd);
            }
            if (word >= paragraphEnd) fits = paragraphEnd;
            if (!fits) {
                fits = next(at, paragraphEnd);
                while (fits < paragraphEnd && wide(at, next(fits, paragraphEnd)) <= width) fits = next(fits, paragraphEnd);
            }
            lines.append(at, fits);
            at = fits;
            while (at < paragraphEnd && blankAt(at, paragraphEnd)) at = next(at, paragraphEnd);
            if (at < paragraphEnd) lines.push_back('\n');
        }
        if (paragraphEnd == textEnd) break;
        lines.push_back('\n');
        at = paragraphEnd + 1;
    }
    return lines;
}

bool IsText(FormKind kind) { return kind == FormKind::kMessage || kind == FormKind::kQuestion || kind == FormKind::kError; }

// A message's, a question's or an error's text, wrapped to the form's width. A text too tall for
// the window scrolls in a region of its own, so that the buttons under it stay in sight.
float Body(const std::string& text, float least) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const std::string lines = Wrapped(text, ImGui::GetContentRegionAvail().x);
    const float tall = ImGui::CalcTextSize(lines.c_str(), lines.c_str() + lines.size()).y;
    // The window's own title bar, paddings and the row of buttons under the text.
    const float around = ImGui::GetFrameHeight() + style.WindowPadding.y * 2.0f + style.ItemSpacing.y * 3.0f +
                         ImGui::GetFrameHeightWithSpacing();
    const float room = std::max(ImGui::GetIO().DisplaySize.y - 16.0f - around, ImGui::GetTextLineHeight());
    const bool scrolls = tall > room;
    if (scrolls) {
        // Within the region's own width, its scroll bar aside.
        ImGui::BeginChild("##body", ImVec2(0.0f, room), false);
        const std::string within = Wrapped(text, ImGui::GetContentRegionAvail().x);
        ImGui::TextUnformatted(within.c_str(), within.c_str() + within.size());
        ImGui::EndChild();
    } else {
        ImGui::TextUnformatted(lines.c_str(), lines.c_str() + lines.size());
    }
    const float taken = scrolls ? room : tall;
    // The filler is an item of its own, with the spacing after it.
    if (taken + style.ItemSpacing.y < least) ImGui::Dummy(ImVec2(0.0f, least - taken - style.ItemSpacing.y));
    return std::max(taken, least);
}

bool Button(const char* label) { return ImGui::Button(label, ImVec2(80.0f, 0.0f)); }

// The buttons under a text and the keys that press them; kOpen while none is pressed.
FormAnswer TextButtons(const Form& f) {
    const bool enter = KeyPressed(ImGuiKey_Enter);
    const bool escape = KeyPressed(ImGuiKey_Escape);
    FormAnswer answer = kOpen;
    auto button = [&](const char* label, FormAnswer pressed, bool first) {
        if (!first) ImGui::SameLine();
        if (Button(label)) answer = pressed;
    };
    switch (f.kind) {
    case FormKind::kMessage:
        button("OK", kOk, true);
        if (enter || escape) answer = kOk;
        break;
    case FormKind::kQuestion:
        button("Yes", kOk, true);
        button("No", kCancel, false);
        if (enter) answer = kOk;
        if (escape) answer = kCancel;
        break;
    default:
        button("Copy", kCopy, true);
        button("Clear", kClear, false);
        button("Abort", kAbort, false);
        if (f.mayIgnore) button("Ignore", kIgnore, false);
        if (enter) answer = kAbort;
        break;
    }
    return answer;
}

// The fields of an input, login or path form and their OK and Cancel.
FormAnswer Fields(Form& f) {
    const bool focus = !f.focused;
    f.focused = true;
    if (!f.prompt.empty()) {
        const std::string lines = Wrapped(f.prompt, ImGui::GetContentRegionAvail().x);
        ImGui::TextUnformatted(lines.c_str(), lines.c_str() + lines.size());
    }
    bool entered = false;
    if (f.kind == FormKind::kLogin) {
        ImGui::TextUnformatted("Username");
        entered = Field("##user", f.text, false, focus);
        f.fieldActive = ImGui::IsItemActive();
        ImGui::TextUnformatted("Password");
        entered = Field("##password", f.password, true, false) || entered;
        f.fieldActive = f.fieldActive || ImGui::IsItemActive();
    } else {
        entered = Field("##text", f.text, false, focus);
        f.fieldActive = ImGui::IsItemActive();
    }
    ImGui::Spacing();
    FormAnswer answer = kOpen;
    if (Button("OK") || entered) answer = kOk;
    ImGui::SameLine();
    if (Button("Cancel") || KeyPressed(ImGuiKey_Escape)) answer = kCancel;
    return answer;
}

// One frame of the form; its answer once the player has given one. The form stands in the middle
// of the window and never wider than it.
FormAnswer Draw(Form& f) {
    const ImGuiIO& io = ImGui::GetIO();
    const float widest = f.kind == FormKind::kError ? 600.0f : 460.0f;
    const float width = std::max(std::min(io.DisplaySize.x - 16.0f, widest), 1.0f);
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(width, 0.0f), ImGuiCond_Always);
    ImGui::SetNextWindowFocus();
    const std::string title = (f.caption.empty() ? std::string(" ") : f.caption) + "###form" + std::to_string(f.serial);
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings;
    FormAnswer answer = kOpen;
    if (ImGui::Begin(title.c_str(), nullptr, kFlags)) {
        if (IsText(f.kind)) {
            f.bodyHeight = Body(f.prompt, f.minBodyHeight);
            ImGui::Spacing();
            answer = TextButtons(f);
        } else {
            answer = Fields(f);
        }
    }
    ImGui::End();
    return answer;
}

// The form's frame drawn into the game's frame and shown, the game's render targets kept.
void PresentModalFrame() {
    ImGui::Render();
    GraphicsDevice* device = Graphics_Device();
    if (!device) return;
    VertexBuilder_Flush();
    const bool pushed = GR_PushRenderTargetSet();
    if (pushed)
        for (int32_t slot = 0; slot < 4; ++slot) GR_SetRenderTarget(slot, nullptr);
    ImGuiRenderer_Draw(ImGui::GetDrawData());
    GR_D3D_CompositeFrame();
    device->Present();
    if (pushed) GR_PopRenderTargetSet();
}

bool CanRun() { return Graphics_Device() && g_DialogFormServices.pump; }

// The form's own frames until it is answered. A closed window or a quit request answers as the
// player who leaves would: Cancel (No), or Abort for the error form, so that the game ends.
FormAnswer RunModal(Form& f) {
    if (!CanRun()) return kCancel;
    InFormsContext scope;
    f.serial = ++g_serial;
    g_modal = &f;
    g_lastFrame = 0;
    const FormAnswer leaving = f.kind == FormKind::kError ? kAbort : kCancel;
    FormAnswer answer = kOpen;
    while (answer == kOpen) {
        g_DialogFormServices.pump();
        if (g_DialogFormServices.quitting && g_DialogFormServices.quitting()) {
            answer = leaving;
            break;
        }
        if (!BeginFrame(f, g_IOState)) {
            answer = leaving;
            break;
        }
        answer = Draw(f);
        PresentModalFrame();
        if (answer == kOpen && g_DialogFormServices.wait) g_DialogFormServices.wait();
    }
    WipeEditState();
    g_modal = nullptr;
    return answer;
}

void Answer(Form& f, FormAnswer answer) {
    if (f.kind == FormKind::kLogin) {
        if (answer == kOk) {
            const size_t user = std::strlen(f.text);
            std::string joined = std::string(f.text) + "#" + f.password;
            InputQuery_CompleteLogin(f.request, int32_t(user), joined.c_str());
            Wipe(joined.data(), joined.size());
        } else {
            InputQuery_CompleteLogin(f.request, 0, "#");
        }
    } else if (f.kind == FormKind::kMessage) {
        InputQuery_Complete(f.request, 1, "OK");
    } else if (f.kind == FormKind::kQuestion) {
        InputQuery_Complete(f.request, answer == kOk ? 1 : 0, answer == kOk ? "1" : "");
    } else {
        InputQuery_Complete(f.request, answer == kOk ? 1 : 0, answer == kOk ? f.text : "");
    }
}

}  // namespace dialog_forms_cpp

using namespace dialog_forms_cpp;

bool DialogForm_Input(const char* caption, const char* prompt, const char* defaultText, std::string* answer) {
    Form f;
    f.kind = FormKind::kInput;
    f.caption = caption ? caption : "";
    f.prompt = prompt ? prompt : "";
    Copy(f.text, defaultText);
    const bool ok = RunModal(f) == kOk;
    if (ok) *answer = f.text;
    WipeForm(f);
    return ok;
}

bool DialogForm_Path(const char* title, const char* directory, const char* defaultName, std::string* path) {
    Form f;
    f.kind = FormKind::kPath;
    f.caption = title && *title ? title : "File";
    f.prompt = "File name";
    std::string start = directory && *directory ? std::string(directory) : std::string();
    if (!start.empty() && start.back() != '/') start += '/';
    if (defaultName && defaultName[0] == '/') start.clear();
    Copy(f.text, (start + (defaultName ? defaultName : "")).c_str());
    const bool ok = RunModal(f) == kOk && f.text[0] != '\0';
    if (ok) *path = f.text;
    return ok;
}

int32_t DialogForm_Question(const char* caption, const char* prompt) {
    if (!CanRun()) return -1;
    Form f;
    f.kind = FormKind::kQuestion;
    f.caption = caption ? caption : "";
    f.prompt = prompt ? prompt : "";
    return RunModal(f) == kOk ? 1 : 0;
}

int32_t DialogForm_Error(const char* text, bool mayIgnore) {
    if (!CanRun()) return -1;
    Form f;
    f.kind = FormKind::kError;
    f.caption = "Code Error";
    f.prompt = text ? text : "";
    f.mayIgnore = mayIgnore;
    f.minBodyHeight = g_errorBodyHeight;
    const FormAnswer answer = RunModal(f);
    g_errorBodyHeight = answer == kCopy || answer == kClear ? f.bodyHeight : 0;
    switch (answer) {
    case kCopy:
        return ERROR_DIALOG_COPY;
    case kClear:
        return ERROR_DIALOG_CLEAR;
    case kIgnore:
        return ERROR_DIALOG_IGNORE;
    default:
        return ERROR_DIALOG_ABORT;
    }
}

bool DialogForm_CanShow() { return Graphics_Device() != nullptr; }

void DialogForm_ShowAsync(int32_t id, int32_t kind, const char* text1, const char* text2, const char* text3) {
    auto f = std::make_unique<Form>();
    f->request = id;
    f->serial = ++g_serial;
    if (kind == DIALOG_LOGIN) {
        f->kind = FormKind::kLogin;
        f->caption = "Login";
        Copy(f->text, text1);
        Copy(f->password, text2);
    } else if (kind == DIALOG_MESSAGE || kind == DIALOG_QUESTION) {
        f->kind = kind == DIALOG_MESSAGE ? FormKind::kMessage : FormKind::kQuestion;
        f->caption = text1 ? text1 : "";
        f->prompt = text2 ? text2 : "";
    } else {
        f->kind = FormKind::kInput;
        f->caption = text1 ? text1 : "";
        f->prompt = text2 ? text2 : "";
        Copy(f->text, text3);
    }
    if (g_async) WipeForm(*g_async);
    g_async = std::move(f);
}

void DialogForm_DrawAsync() {
    if (!g_async || g_modal || !Graphics_Device()) return;
    InFormsContext scope;
    if (!BeginFrame(*g_async, g_takenInput)) return;
    const FormAnswer answer = Draw(*g_async);
    ImGui::Render();
    ImGuiRenderer_Draw(ImGui::GetDrawData());
    if (answer == kOpen) return;
    WipeEditState();
    // The form goes before its answer: answering may open the next request's form.
    std::unique_ptr<Form> done = std::move(g_async);
    Answer(*done, answer);
    WipeForm(*done);
}

void DialogForm_TakeInput() {
    if (!g_async || g_modal) return;
    g_takenInput = g_IOState;
    IO_ClearKeyboard();
    IO_ClearDevice(0);
}

int32_t DialogForm_AsyncRequest() { return g_async ? g_async->request : -1; }

bool DialogForm_AddCharacter(uint32_t character) {
    Form* f = g_modal ? g_modal : g_async.get();
    if (!f) return false;
    f->typed.push_back(character);
    return true;
}

void DialogForm_Reset() {
    if (g_async) WipeForm(*g_async);
    g_async.reset();
    g_modal = nullptr;
    g_errorBodyHeight = 0;
    if (g_context) {
        InFormsContext scope;
        WipeEditState();
    }
}
