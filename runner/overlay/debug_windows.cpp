/*
 * Draws the overlay's FPS, log and audio windows with ImGui and keeps their open and collapsed
 * state in the overlay's two masks. BeginWindow has to run before DrawContents, because it sets up
 * the next ImGui::Begin, which DrawContents calls itself. Each path that reaches Begin leaves
 * through EndWindow and then ImGui::End, also when Begin returns false. SyncOpenState afterwards
 * stores a click on the close button. The windows are made once by DebugWindows_Create and kept
 * for the life of the program.
 */
#include "runner/overlay/debug_windows.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "runner/overlay/debug_overlay.h"
#include "runner/overlay/debug_view.h"
#include "runner/audio/audio_interface.h"
#include "runner/audio/core/audio_core.h"
#include "runner/builtin/misc_builtins.h"

namespace debug_windows_cpp {

constexpr float kBarFullScale = 66666.664f;  // µs across the FPS bar: four 16.7 ms steps


// A ring of the last points of one series.
struct History {
    // Until 2000 points are held the vectors grow and offset stays 0. From then on offset is the
    // oldest point, the next to be overwritten: point 2001 goes to slot 0 and offset becomes 1. At
    // 60 frames a second this holds about 33 seconds, more than the 30 that the History slider
    // allows.
    static constexpr int kCapacity = 2000;
    std::vector<float> x, y;
    int offset = 0;
    void Add(float px, float py) {
        if (int(x.size()) < kCapacity) {
            x.push_back(px);
            y.push_back(py);
        } else {
            x[size_t(offset)] = px;
            y[size_t(offset)] = py;
            offset = (offset + 1) % kCapacity;
        }
    }
};

// One series of a scrolling plot: its points, its legend name and its colour (0xAABBGGRR).
struct PlotSeries {
    // Borrowed, not owned: the history must stay where it is until the plot has been drawn.
    const History* points;
    const char* name;
    uint32_t colour;
};

// A plot of shaded areas over fixed x and y ranges (the 1.86 widgets plot one unshaded line each):
// the frame and plot backgrounds (0.2, 0.2, 0.2) at the overlay's alpha, each series filled from
// zero to its points at half alpha with its line on top, drawn in order, and the legend across
// the top-right corner.
void ScrollingPlot(const char* id, const std::vector<PlotSeries>& series, float xMin, float xMax, float yMax,
                   float height) {
    ImGui::PushID(id);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size(ImGui::GetContentRegionAvail().x, height);
    // Draw list calls don't move ImGui's cursor, so Dummy reserves the plot's area; without it the
    // next widget would be laid over the plot.
    ImGui::Dummy(size);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + size.x, at.y + size.y);
    draw->AddRectFilled(at, end, ImGui::GetColorU32(ImVec4(0.2f, 0.2f, 0.2f, DebugOverlay_Alpha())));
    draw->PushClipRect(at, end, true);
    // An empty or reversed range becomes 1, which keeps the divisions below from dividing by zero.
    // The FPS window passes a yMax of 0 until its first limit is set.
    const float xRange = xMax > xMin ? xMax - xMin : 1.0f;
    const float yRange = yMax > 0 ? yMax : 1.0f;
    const auto px = [&](float x) { return at.x + size.x * (x - xMin) / xRange; };
    // Screen y grows downwards, so values are measured up from the bottom edge. With a range of
    // 0.1 and a height of 200, 0.025 lies 50 pixels up; anything above the range stays on the top
    // edge.
    const auto py = [&](float y) { return end.y - size.y * std::clamp(y, 0.0f, yRange) / yRange; };
    for (const PlotSeries& s : series) {
        const History& h = *s.points;
        const int n = int(h.x.size());
        const ImU32 line = s.colour | 0xFF000000u;
        // Halves only the alpha byte and keeps the colour: 0xFF becomes 0x7F. The line above it is
        // forced opaque instead.
        const ImU32 fill = (s.colour & 0x00FFFFFFu) | (((s.colour >> 24) / 2) << 24);
        for (int k = 1; k < n; ++k) {
            // k counts from the oldest point and offset turns it into a slot. With a full ring and
            // offset 1, the first segment joins slots 1 and 2 and the last joins slots 1999 and 0,
            // so the newest point is never joined to the oldest.
            const size_t i0 = size_t((h.offset + k - 1) % n), i1 = size_t((h.offset + k) % n);
            // Only segments wholly outside the range are dropped; one that crosses an edge is
            // drawn and cut by the clip rectangle.
            if (h.x[i1] < xMin || h.x[i0] > xMax) continue;
            const ImVec2 a(px(h.x[i0]), py(h.y[i0])), b(px(h.x[i1]), py(h.y[i1]));
            draw->AddQuadFilled(ImVec2(a.x, end.y), a, b, ImVec2(b.x, end.y), fill);
            draw->AddLine(a, b, line);
        }
    }
    draw->PopClipRect();
    // The legend, north-east, laid out across: a colour square and the name of each series.
    const float box = ImGui::GetTextLineHeight() * 0.6f;
    // The legend is placed from the right edge leftwards, so the series are walked from last to
    // first and read in their own order from left to right.
    float x = end.x - 6;
    for (size_t k = series.size(); k-- > 0;) {
        const float width = ImGui::CalcTextSize(series[k].name).x;
        x -= width;
        draw->AddText(ImVec2(x, at.y + 4), 0xFFFFFFFFu, series[k].name);
        x -= box + 4;
        const float y = at.y + 4 + (ImGui::GetTextLineHeight() - box) / 2;
        draw->AddRectFilled(ImVec2(x, y), ImVec2(x + box, y + box), series[k].colour | 0xFF000000u);
        x -= 10;
    }
    ImGui::PopID();
}

// Plots how long the parts of each frame took. Marker 0 spans the whole frame and the others are
// its parts; their times go into one history per marker, which the plot reads back over the chosen
// number of seconds.
class ZVFPSWindow final : public ZVDebugWindowBase {
public:
    ZVFPSWindow() : ZVDebugWindowBase("FPS", kOverlayFps) {}

    void DrawContents() override {
        // The first five calls only count down, so the frames at start-up neither enter the
        // history nor set the scale.
        if (settle_ > 0) {
            --settle_;
            return;
        }
        const std::vector<TimingMarker>& markers = DebugOverlay_Markers();
        if (markers.empty()) return;
        // A changed number of markers restarts every history, because the points are matched to
        // markers by position alone.
        if (series_.size() != markers.size()) series_.assign(markers.size(), History{});
        elapsed_ += ImGui::GetIO().DeltaTime;
        // Marker times are in microseconds and the plot is in seconds: 8000 becomes 0.008. Points
        // are added before Begin, so the history goes on while the window is collapsed.
        series_[0].Add(elapsed_, float(double(markers[0].end - markers[0].start) / 1e6));
        double sum = 0;
        for (size_t i = 1; i < markers.size(); ++i) {
            // Each history holds a running sum: parts of 4 ms and 6 ms are stored as 0.004 and
            // 0.010.
            sum += double(markers[i].end - markers[i].start) / 1e6;
            series_[i].Add(elapsed_, float(sum));
        }
        // The limit is the power of ten at or above the sum and never goes down: 0.004 gives 0.01,
        // 0.012 gives 0.1. Frames of 1/30 s and longer are left out, so one stall does not flatten
        // the plot for good, and zero is left out because it has no logarithm.
        if (sum < 1.0 / 30.0 && sum > 0) yLimit_ = std::max(yLimit_, std::pow(10.0, std::ceil(std::log10(sum))));

        int32_t width = 0, height = 0;
        if (g_OverlayServices.windowSize) g_OverlayServices.windowSize(&width, &height);
        // First use: under the menu bar, 80% of the window wide.
        ImGui::SetNextWindowPos(ImVec2(10, 30), ImGuiCond_FirstUseEver);
        // The window's size is in pixels and ImGui's coordinates are scaled, hence the division. A
        // height of 0 lets ImGui fit the window to its contents.
        ImGui::SetNextWindowSize(ImVec2(float(width) * 0.8f / DebugOverlay_Scale(), 0), ImGuiCond_FirstUseEver);
        // The counts in the title change from frame to frame. ImGui takes the window's identity
        // from the part starting at ###, so position and size survive; without it each new title
        // would open a new window.
        char title[160];
        // The batcher counts its draws but not its texture changes: tswaps stays 0.
        std::snprintf(title, sizeof title, "FPS - tswaps=%d, vbatches=%d, %dfps###%s", 0, DebugOverlay_FrameBatches(),
                      int32_t(DebugOverlay_FpsReal()), name);
        if (!ImGui::Begin(title, &open)) {
            EndWindow();
            ImGui::End();
            return;
        }
        TitleBar(title, markers);
        ImGui::Checkbox("Stacked", &stacked_);
        ImGui::SameLine();
        ImGui::TextUnformatted("       ");
        ImGui::SameLine();
        ImGui::SliderFloat("History", &historySeconds_, 1, 30, "%.1f s");
        // Seconds over the history; each marker's series holds the sum of the markers up to it, so
        // their shaded areas stack. The frame time comes last.
        std::vector<PlotSeries> plotted;
        // The last marker has the largest sum and is drawn first, so the smaller areas lie over it
        // and each part shows as its own band. Marker 0 is left out here, as it is the whole
        // frame.
        if (stacked_)
            for (size_t m = markers.size(); m-- > 1;) plotted.push_back({&series_[m], markers[m].name, markers[m].colour});
        plotted.push_back({&series_[0], "FrameTime", markers[0].colour});
        ScrollingPlot("##Scrolling", plotted, elapsed_ - historySeconds_, elapsed_, float(yLimit_), 200);
        EndWindow();
        ImGui::End();
    }

private:
    // The frame's markers as coloured spans on a bar in the title bar, 16.7 ms to a step.
    void TitleBar(const char* title, const std::vector<TimingMarker>& markers) {
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const ImVec2 pos = ImGui::GetWindowPos();
        const float right = pos.x + ImGui::GetWindowWidth() - 50.0f;
        // Only the text before ### is shown, so only that is measured.
        const char* shown = std::strstr(title, "###");
        const float textWidth = ImGui::CalcTextSize(title, shown).x;
        // The bar starts at the next multiple of 50 past the text: a width of 120 gives 150, and
        // 100 also gives 150. A digit more or less in the title therefore seldom moves it.
        const float x0 = pos.x + float((int(textWidth) + 50) / 50 * 50);
        const float barWidth = right - x0;
        if (barWidth <= 0) return;
        const float top = pos.y + ImGui::GetStyle().FramePadding.y;
        const float bottom = top + ImGui::GetTextLineHeight();
        draw->PushClipRect(pos, ImVec2(pos.x + ImGui::GetWindowWidth(), pos.y + ImGui::GetFrameHeight()), true);
        const int64_t start = DebugOverlay_FrameStart();
        for (size_t i = 1; i < markers.size(); ++i) {
            // Times are taken from the start of the frame. On a bar 400 pixels wide, a marker
            // starting 16667 µs in begins about 100 pixels from the left; its right edge is kept
            // at least one pixel further, so very short markers still show.
            const float a = x0 + float(markers[i].start - start) / kBarFullScale * barWidth;
            const float b = x0 + float(markers[i].end - start) / kBarFullScale * barWidth;
            draw->AddRectFilled(ImVec2(a, top), ImVec2(std::max(b, a + 1), bottom), markers[i].colour);
        }
        const int step = int(barWidth) / 4;
        for (int k = 0; k <= 4; ++k)
            draw->AddLine(ImVec2(x0 + float(k * step), top), ImVec2(x0 + float(k * step), bottom), 0xffffffffu);
        draw->PopClipRect();
    }

    std::vector<History> series_;
    double yLimit_ = 0;
    float elapsed_ = 0;
    float historySeconds_ = 10;
    bool stacked_ = false;
    int settle_ = 5;
};

// Shows the debug log above a command line with history and word completion. Tab opens a list of
// candidates, the arrow keys move highlighted_, and Enter or a click sets chosen_. The text being
// edited belongs to ImGui while the line is active, so the choice waits there until the input
// callback of a later frame puts it into the text.
class ZVLogWindow final : public ZVDebugWindowBase {
public:
    ZVLogWindow() : ZVDebugWindowBase("Log", kOverlayLog) { input_[0] = 0; }

    void DrawContents() override {
        // First use: below the FPS window, at most as high as the rest of the display, so that the
        // command line at its foot stands inside it (400 high, its line lay below the bottom edge
        // of a display 720 high).
        const float displayHeight = ImGui::GetIO().DisplaySize.y;
        ImGui::SetNextWindowPos(ImVec2(10, displayHeight * 0.6f), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(500, std::min(400.0f, displayHeight * 0.4f)), ImGuiCond_FirstUseEver);
        if (!ImGui::Begin("console###Log", &open)) {
            EndWindow();
            ImGui::End();
            return;
        }
        // Height kept free for the separator and the command line; a negative child height means
        // all the space that is left except this much.
        const float footer = ImGui::GetStyle().ItemSpacing.y + ImGui::GetFrameHeightWithSpacing();
        ImGui::BeginChild("ScrollingRegion", ImVec2(0, -footer), false, ImGuiWindowFlags_HorizontalScrollbar);
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 1));
        const std::string& log = DebugLog_Text();
        // Passed as a range of plain text, so a percent sign in the log is not read as a format.
        ImGui::TextUnformatted(log.data(), log.data() + log.size());
        ImGui::PopStyleVar();
        if (scrollToEnd_) ImGui::SetScrollHereY(1.0f);
        ImGui::EndChild();
        ImGui::Separator();
        if (ImGui::IsWindowAppearing() || focus_) {
            ImGui::SetKeyboardFocusHere();
            focus_ = false;
        }
        ImGui::PushItemWidth(-130);
        ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackCompletion |
                                    ImGuiInputTextFlags_CallbackHistory | ImGuiInputTextFlags_CallbackAlways;
        if (popupOpen_) flags |= ImGuiInputTextFlags_AlwaysOverwrite;
        if (ImGui::InputText("##Console", input_, sizeof input_, flags, &ZVLogWindow::Callback, this)) Enter();
        // These calls describe the last item drawn, so the command line's rectangle has to be
        // taken before any other widget follows. Popup places its list by it.
        const ImVec2 lineMin = ImGui::GetItemRectMin(), lineMax = ImGui::GetItemRectMax();
        ImGui::PopItemWidth();
        // A pending choice needs the command line active, since only its callback can apply it.
        // The -1 means the item before this point, which is the command line.
        if (chosen_ >= 0) ImGui::SetKeyboardFocusHere(-1);
        // With the mouse over the window and no item active, the keyboard goes back to the command
        // line, except in the frame of a left click. Escape then also closes the list and empties
        // the line.
        if (ImGui::IsWindowHovered() && !ImGui::IsAnyItemActive() && !ImGui::IsMouseClicked(0)) {
            if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
                ClosePopup();
                input_[0] = 0;
            }
            ImGui::SetKeyboardFocusHere(-1);
        }
        // Asked before End, while the console is still the current window; the child windows are
        // included so that the log region counts as part of it.
        const bool consoleHovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
        ImGui::SameLine();
        if (ImGui::Button("Clear")) DebugLog_Clear();
        ImGui::SameLine();
        if (ImGui::Button("Copy")) ImGui::LogToClipboard();
        EndWindow();
        ImGui::End();
        // The list is a window of its own, so it is begun only after the console has ended.
        if (popupOpen_) Popup(lineMin, lineMax, consoleHovered);
    }

    // A command line as Enter runs it (also the tests' way in).
    void Run(const std::string& line) {
        // A line without words is neither stored nor echoed nor run, but the line still gets the
        // focus back and the list still closes. Resetting historyCursor_ makes the next arrow key
        // start from the newest line.
        scrollToEnd_ = true;
        const std::vector<std::string> args = DebugConsole_SplitArgs(line);
        if (!args.empty()) {
            history_.push_back(line);
            DebugLog_Append((">" + line + "\n").c_str());
            DebugConsole_RunCommand(args, false);
        }
        focus_ = true;
        historyCursor_ = -1;
        ClosePopup();
    }

private:
    void Enter() {
        // With the list open, Enter takes the highlighted candidate and leaves the command unrun;
        // a second Enter runs it.
        if (popupOpen_) {
            // Taken by the next frame's callback.
            chosen_ = highlighted_;
            focus_ = true;
            return;
        }
        Run(input_);
        input_[0] = 0;
    }

    // Also forgets a choice not yet applied. The candidates themselves stay until the next
    // completion replaces them.
    void ClosePopup() {
        popupOpen_ = false;
        chosen_ = highlighted_ = -1;
        // A new word of any length completes again.
        lastCompleted_ = -1;
    }

    // The candidates below the command line, the highlighted one framed in red; a click chooses one.
    // Hovering neither the console nor the list closes it.
    void Popup(const ImVec2& lineMin, const ImVec2& lineMax, bool consoleHovered) {
        ImGui::SetNextWindowPos(ImVec2(lineMin.x, lineMax.y));
        ImGui::SetNextWindowSize(ImVec2(std::max(lineMax.x - lineMin.x - 60, 60.0f), ImGui::GetTextLineHeightWithSpacing() * 4));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
        constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                            ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                            ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoNav |
                                            ImGuiWindowFlags_NoFocusOnAppearing;
        bool popupHovered = false;
        if (ImGui::Begin("input_popup", nullptr, kFlags)) {
            ImGui::PushAllowKeyboardFocus(false);
            for (size_t i = 0; i < candidates_.size(); ++i) {
                const bool highlighted = int(i) == highlighted_;
                // A click only records the choice; the text changes when the callback next runs.
                if (ImGui::Selectable(candidates_[i].c_str(), highlighted)) chosen_ = int(i);
                if (highlighted) {
                    ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                                        ImGui::GetColorU32(ImVec4(1, 0, 0, 1)));
                    // Scrolls once after the highlight has moved. Doing it in each frame would
                    // undo the user's own scrolling of the list.
                    if (scrollToHighlight_) {
                        ImGui::SetScrollHereY(0.5f);
                        scrollToHighlight_ = false;
                    }
                }
            }
            ImGui::PopAllowKeyboardFocus();
            popupHovered = ImGui::IsWindowHovered();
        }
        ImGui::End();
        ImGui::PopStyleVar();
        // A pending choice keeps the list open even when the mouse is elsewhere, because the
        // callback applies a choice only while popupOpen_ is set.
        if (!consoleHovered && !popupHovered && chosen_ < 0) ClosePopup();
    }

    // Tab: the word before the cursor (after the last white space; two characters at least at the
    // start of the line) gets its candidates, unless it has the length it had last time.
    void Complete(ImGuiInputTextCallbackData* data) {
        // With "room_goto ro" and the cursor at 12, start becomes 10 and length 2, so the
        // candidates are looked up for "ro".
        int start = data->CursorPos;
        while (start > 0 && data->Buf[start - 1] != ' ' && data->Buf[start - 1] != '\t') --start;
        const int length = data->CursorPos - start;
        // While the list is open this runs in every frame, so the length test is what keeps the
        // highlight from jumping back to the first candidate each time.
        if (length < (start == 0 ? 2 : 1) || length == lastCompleted_) return;
        lastCompleted_ = length;
        candidates_ = DebugConsole_Candidates(std::string(data->Buf + start, size_t(length)));
        if (candidates_.empty()) {
            ClosePopup();
            // ClosePopup has just cleared the length. Setting it again stops a word without
            // candidates from being looked up anew until its length changes.
            lastCompleted_ = length;
            return;
        }
        popupOpen_ = true;
        highlighted_ = 0;
        scrollToHighlight_ = true;
        focus_ = true;
    }

    // The chosen candidate takes the place of the word before the cursor.
    void Apply(ImGuiInputTextCallbackData* data) {
        // The start of the word is found again from the current text, as the cursor may have moved
        // since the list was filled.
        int start = data->CursorPos;
        while (start > 0 && data->Buf[start - 1] != ' ' && data->Buf[start - 1] != '\t') --start;
        if (chosen_ < int(candidates_.size())) {
            data->DeleteChars(start, data->CursorPos - start);
            data->InsertChars(start, candidates_[size_t(chosen_)].c_str());
        }
        ClosePopup();
    }

    // ImGui takes a plain function pointer, so this is static and gets its window back from the
    // user data given to InputText.
    static int Callback(ImGuiInputTextCallbackData* data) {
        auto* self = static_cast<ZVLogWindow*>(data->UserData);
        switch (data->EventFlag) {
            case ImGuiInputTextFlags_CallbackCompletion: self->Complete(data); break;
            case ImGuiInputTextFlags_CallbackAlways:
                // Runs each frame while the line is active. An open list either has its choice
                // applied or is refreshed to follow the typing.
                if (!self->popupOpen_) break;
                if (self->chosen_ >= 0) self->Apply(data);
                else self->Complete(data);
                break;
            case ImGuiInputTextFlags_CallbackHistory: {
                const bool up = data->EventKey == ImGuiKey_UpArrow;
                if (self->popupOpen_) {
                    const int n = int(self->candidates_.size());
                    // Going up adds n - 1 so that the remainder never sees a negative number: with
                    // three candidates, up from 0 gives 2, and down from 2 gives 0.
                    if (n > 0) self->highlighted_ = (self->highlighted_ + (up ? n - 1 : 1)) % n;
                    self->scrollToHighlight_ = true;
                    break;
                }
                const int n = int(self->history_.size());
                if (n == 0) break;
                int& cursor = self->historyCursor_;
                // The first arrow key, up or down, shows the newest line. With three lines stored,
                // Up then goes 2, 1, 0 and round to 2 again.
                if (cursor < 0) cursor = n - 1;
                else if (up) cursor = cursor == 0 ? n - 1 : cursor - 1;
                else cursor = cursor == n - 1 ? 0 : cursor + 1;
                // The whole text is replaced through the callback's own functions, which keep
                // ImGui's length and cursor in step with the buffer.
                data->DeleteChars(0, data->BufTextLen);
                data->InsertChars(0, self->history_[size_t(cursor)].c_str());
                break;
            }
            default: break;
        }
        return 0;
    }

    // Holds the closing zero too, so a command line can have at most 1023 bytes.
    char input_[1024];
    bool scrollToEnd_ = true;
    // Asks for the keyboard in the next frame drawn and is cleared once used.
    bool focus_ = true;
    bool scrollToHighlight_ = false;
    bool popupOpen_ = false;
    // Index of the candidate waiting to be applied, -1 for none.
    int chosen_ = -1;
    int highlighted_ = -1;
    // Length of the word last looked up; -1 matches no word, so the next one is looked up whatever
    // its length.
    int lastCompleted_ = -1;
    std::vector<std::string> candidates_;
    std::vector<std::string> history_;
    // Place in history_, where -1 means that no line has been recalled since the last command ran.
    int historyCursor_ = -1;
};

// A plot of several series over one x range, drawn with ImGui's draw list (the 1.86 plot widgets
// take one series each): fixed y limits, a legend in the top-right corner laid out across.
void PlotSeries(const char* id, const std::vector<std::vector<float>>& series, float yMin, float yMax, float height) {
    // From here on the bare name PlotSeries means this function and hides the struct of the same
    // name; later code that needs the struct must write struct PlotSeries.
    static const ImU32 kColours[] = {IM_COL32(80, 160, 255, 255), IM_COL32(255, 160, 60, 255),
                                     IM_COL32(90, 220, 110, 255), IM_COL32(230, 80, 80, 255)};
    ImGui::PushID(id);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size(ImGui::GetContentRegionAvail().x, height);
    ImGui::Dummy(size);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + size.x, at.y + size.y);
    draw->AddRectFilled(at, end, ImGui::GetColorU32(ImGuiCol_FrameBg));
    const float range = yMax > yMin ? yMax - yMin : 1.0f;
    float legend = end.x - 4;
    // Walked from last to first: the names are placed from the right edge, so ch0 ends up
    // leftmost, and its line is drawn last, on top of the others.
    for (size_t c = series.size(); c-- > 0;) {
        const std::vector<float>& points = series[c];
        // The colours repeat after four, so channel 4 looks like channel 0.
        const ImU32 colour = kColours[c % std::size(kColours)];
        // Starting at 1 means that fewer than two points draw nothing, and the division by size -
        // 1 below never meets zero.
        for (size_t i = 1; i < points.size(); ++i) {
            const auto x = [&](size_t k) { return at.x + size.x * float(k) / float(points.size() - 1); };
            const auto y = [&](float v) { return end.y - size.y * (std::clamp(v, yMin, yMax) - yMin) / range; };
            draw->AddLine(ImVec2(x(i - 1), y(points[i - 1])), ImVec2(x(i), y(points[i])), colour);
        }
        char name[16];
        std::snprintf(name, sizeof name, "ch%d", int(c));
        legend -= ImGui::CalcTextSize(name).x + 6;
        draw->AddText(ImVec2(legend, at.y + 2), colour, name);
    }
    ImGui::PopID();
}

// The mixer's output as one plot a mix, then the playing voices, one row each, coloured by state.
// The runner mixes for one device, so there is one mix: the last block mixed, which the mixer
// copies aside while this window is open.
class ZVAudioWindow final : public ZVDebugWindowBase {
public:
    ZVAudioWindow() : ZVDebugWindowBase("Audio", kOverlayAudio) {}
    bool IsOpen() override {
        // The base call refreshes open from the mask, and the result is passed on to the mixer.
        // Asking whether the window is open therefore also starts or stops the copying of the mix.
        ZVDebugWindowBase::IsOpen();
        Keep(open);
        return open;
    }
    // The overlay is hidden: nothing reads the mix.
    static void Hidden() { Keep(false); }

    void DrawContents() override {
        ImGui::SetNextWindowSize(ImVec2(500, 400), ImGuiCond_Once);
        if (!ImGui::Begin("Audio", &open)) {
            EndWindow();
            ImGui::End();
            return;
        }
        ImGui::BeginChild("##Audio", ImVec2(500, 400));
        MixPlots();
        Audio_GetDebugInfo(&records_);
        constexpr ImGuiTableFlags kFlags = ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit;
        // EndTable may follow only when BeginTable returned true, unlike EndChild and End, which
        // are called in either case.
        if (ImGui::BeginTable("##AudioTable", 7, kFlags)) {
            ImGui::TableSetupColumn("source");
            ImGui::TableSetupColumn("buffer");
            ImGui::TableSetupColumn("numProcessed");
            ImGui::TableSetupColumn("numQueued");
            ImGui::TableSetupColumn("gain", ImGuiTableColumnFlags_WidthFixed, 50);
            ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthFixed);
            ImGui::TableSetupColumn("pos", ImGuiTableColumnFlags_WidthFixed, 100);
            ImGui::TableHeadersRow();
            for (const AudioSourceDebugInfo& r : records_) {
                ImU32 colour;
                // Voices in another state are skipped before any colour is pushed or row begun,
                // which keeps the push and pop of the text colour in pairs.
                switch (r.state) {
                    case 1: colour = IM_COL32(255, 255, 255, 255); break;
                    case 2: colour = IM_COL32(255, 255, 0, 255); break;
                    case 3: colour = IM_COL32(255, 0, 0, 255); break;
                    default: continue;
                }
                ImGui::PushStyleColor(ImGuiCol_Text, colour);
                ImGui::TableNextRow();
                // The order has to match the first five columns set up above.
                const int32_t numbers[] = {r.source, r.buffer, r.processed, r.queued, r.gain};
                for (int32_t n : numbers) {
                    ImGui::TableNextColumn();
                    ImGui::Text("%d", n);
                }
                ImGui::TableNextColumn();
                ImGui::Text("%-10s", r.label ? r.label : "");
                ImGui::TableNextColumn();
                ImGui::Text("%08x", uint32_t(r.offset));
                ImGui::PopStyleColor();
            }
            ImGui::EndTable();
        }
        ImGui::EndChild();
        EndWindow();
        ImGui::End();
    }

private:
    static void Keep(bool keep) {
        // Remembers what the mixer was last told, so that it is called only on a change although
        // IsOpen may ask again and again.
        static bool kept = false;
        if (keep == kept) return;
        kept = keep;
        Audio_KeepMixOutput(keep);
    }

    void MixPlots() {
        int32_t frames = 0, channels = 0, bytes = 0;
        if (!Audio_GetMixOutput(&samples_, &frames, &channels, &bytes) || channels <= 0) return;
        // A closed header skips the conversion as well, so the plot's limits do not widen
        // meanwhile.
        if (!ImGui::CollapsingHeader("mix0", ImGuiTreeNodeFlags_DefaultOpen)) return;
        std::vector<std::vector<float>> series(size_t(channels), std::vector<float>(size_t(frames), 0.0f));
        for (int32_t f = 0; f < frames; ++f) {
            for (int32_t c = 0; c < channels; ++c) {
                // The samples are interleaved. For frame 2, channel 1 of a stereo mix with 2 bytes
                // a sample, this is (2 * 2 + 1) * 2 = byte 10.
                const size_t at = (size_t(f) * size_t(channels) + size_t(c)) * size_t(bytes);
                float v = 0;
                // Two-byte samples are integers scaled to between -1 and 1, so 16384 becomes 0.5;
                // four-byte samples are taken as floats unchanged. A sample of another size is
                // plotted as 0. The memcpy is there because a byte buffer promises no alignment
                // for wider types.
                if (bytes == 2) {
                    int16_t s;
                    std::memcpy(&s, samples_.data() + at, 2);
                    v = float(s) / 32768.0f;
                } else if (bytes == 4) {
                    std::memcpy(&v, samples_.data() + at, 4);
                }
                series[size_t(c)][size_t(f)] = v;
                // The limits only widen: the lowest and highest sample seen since the window began.
                low_ = std::min(low_, v);
                high_ = std::max(high_, v);
            }
        }
        PlotSeries("##mix0", series, low_, high_, 200);
    }

    std::vector<AudioSourceDebugInfo> records_;
    std::vector<uint8_t> samples_;
    // Starts at the largest float, so the first sample always replaces it.
    float low_ = std::numeric_limits<float>::max();
    float high_ = std::numeric_limits<float>::min();
};

}  // namespace debug_windows_cpp

using namespace debug_windows_cpp;

// The mask is the lasting state and open a copy of it for ImGui. A click on the close button
// changes only the copy, so SyncOpenState must run before the next call here or the click is lost.
bool ZVDebugWindowBase::IsOpen() {
    open = (g_DebugOverlay.openMask & maskBit) != 0;
    return open;
}

void ZVDebugWindowBase::BeginWindow() {
    // Set in every frame, so the mask decides whether the window is collapsed. The user's own
    // click reaches the mask through EndWindow, without which the window would spring back.
    ImGui::SetNextWindowCollapsed((g_DebugOverlay.minimisedMask & maskBit) != 0, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(DebugOverlay_Alpha());
}

// Has to be called between Begin and End, since ImGui answers for the current window.
void ZVDebugWindowBase::EndWindow() {
    if (ImGui::IsWindowCollapsed())
        g_DebugOverlay.minimisedMask |= maskBit;
    else
        g_DebugOverlay.minimisedMask &= ~maskBit;
}

void ZVDebugWindowBase::SyncOpenState() {
    if (open)
        g_DebugOverlay.openMask |= maskBit;
    else
        g_DebugOverlay.openMask &= ~maskBit;
}

// Null until DebugWindows_Create has run; it points to the log window kept there.
ZVLogWindow* g_LogWindow = nullptr;

// The windows are static and made on the first call; later calls return the same ones, with their
// histories and settings intact. The caller must not delete them.
std::vector<ZVDebugWindowBase*> DebugWindows_Create() {
    static auto* fps = new ZVFPSWindow();
    static auto* log = new ZVLogWindow();
    static auto* audio = new ZVAudioWindow();
    ZVDebugWindowBase* views = DebugView_Window();
    g_LogWindow = log;
    return {fps, log, audio, views};
}

void DebugWindows_OverlayHidden() { ZVAudioWindow::Hidden(); }

void DebugWindows_RunConsoleLine(const std::string& line) {
    // A line can be run before the overlay has asked for its windows, so they are made here when
    // needed.
    if (!g_LogWindow) DebugWindows_Create();
    g_LogWindow->Run(line);
}
