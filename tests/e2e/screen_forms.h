// The runner's forms read off a real X display: an Xvfb server of the test's own, the screen
// dumped by xwd, and the form drawn on it found by its colours (Dear ImGui's dark style): its
// title bar, its buttons and its text. Bounds in seconds guard against a hang only (scaled by
// RUNNER_TEST_TIME_SCALE); the tests wait for what the screen shows.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/runner_process.h"
#include "tests/e2e/x_display.h"
#include "tests/support/time_scale.h"

namespace screen_forms {

inline std::chrono::steady_clock::time_point Deadline(double seconds) {
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds * test_support::TimeScale()));
}

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A screen dump of xwd (a true-colour screen, least significant byte first).
struct Screen {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
    static std::optional<Screen> Read(const std::string& path) {
        const std::string d = Slurp(path);
        auto word = [&](size_t i) {
            const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + i * 4;
            return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        };
        if (d.size() < 100) return std::nullopt;
        Screen s;
        s.width = int(word(4));
        s.height = int(word(5));
        // Pixels of 3 or 4 bytes; the lines may be longer than their pixels.
        const size_t start = word(0) + size_t(word(19)) * 12, line = word(12), bytes = word(11) / 8;
        if (s.width <= 0 || (bytes != 3 && bytes != 4) || line < size_t(s.width) * bytes ||
            d.size() < start + line * size_t(s.height))
            return std::nullopt;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + start + size_t(y) * line + size_t(x) * bytes;
                s.pixels.push_back(uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
            }
        return s;
    }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

inline bool Near(uint32_t colour, uint32_t to, int by) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((colour >> shift) & 0xFF) - int((to >> shift) & 0xFF)) > by) return false;
    return true;
}
// The forms' colours: the focused title bar, a button, a hovered one.
constexpr uint32_t kTitle = 0x294A7A, kButton = 0x23446C, kHovered = 0x4296FA;

// Where a form is on the screen: its title bar's row and ends, and its buttons (left, right) along
// their bottom row; nothing when no form is drawn.
struct Form {
    int top = -1, left = 0, right = 0, buttonsBottom = -1;
    std::vector<std::pair<int, int>> buttons;
};

inline std::optional<Form> FindForm(const Screen& s) {
    Form f;
    for (int y = 0; y < s.height && f.top < 0; ++y)
        for (int x = 0; x < s.width; ++x) {
            int end = x;
            while (end < s.width && Near(s.At(end, y), kTitle, 6)) ++end;
            if (end - x >= 200) {
                f.top = y, f.left = x, f.right = end;
                break;
            }
            x = end;
        }
    if (f.top < 0) return std::nullopt;
    // The buttons' row starts a window padding in from the form's left edge; its lowest row is the
    // buttons' bottom edge, under their labels.
    auto button = [&](int x, int y) { return Near(s.At(x, y), kButton, 8) || Near(s.At(x, y), kHovered, 8); };
    for (int y = f.top + 20; y < s.height; ++y) {
        bool any = false;
        for (int x = f.left + 4; x <= f.left + 12 && !any; ++x) any = button(x, y);
        if (any) f.buttonsBottom = y;
        else if (f.buttonsBottom >= 0) break;
    }
    if (f.buttonsBottom < 0) return f;
    for (int x = f.left; x < f.right; ++x) {
        if (!button(x, f.buttonsBottom)) continue;
        const int start = x;
        while (x < f.right && button(x, f.buttonsBottom)) ++x;
        if (x - start >= 60 && x - start <= 100) f.buttons.emplace_back(start, x);
    }
    return f;
}

// The form's text: the light pixels between its title bar and its buttons.
inline int TextPixels(const Screen& s, const Form& f) {
    int light = 0;
    for (int y = f.top + 20; y < f.buttonsBottom - 24; ++y)
        for (int x = f.left; x < f.right; ++x) light += Near(s.At(x, y), 0xFFFFFF, 40) ? 1 : 0;
    return light;
}

// The form's lines of text: the runs of rows between its title bar and its buttons that hold its
// light pixels (a line's letters reach from its ascenders down to its descenders).
inline int TextLines(const Screen& s, const Form& f) {
    int lines = 0;
    bool inLine = false;
    for (int y = f.top + 20; y < f.buttonsBottom - 24; ++y) {
        bool light = false;
        for (int x = f.left; x < f.right && !light; ++x) light = Near(s.At(x, y), 0xFFFFFF, 40);
        lines += light && !inLine ? 1 : 0;
        inLine = light;
    }
    return lines;
}

// The share of the form's text drawn in between-tones, grey between the form's dark ground and
// its white letters. The forms draw Latin letters in ImGui's own pixel font, every pixel on or
// off, and the others (Cyrillic) from DejaVu Sans, smoothed: an English text has few such
// pixels (a tenth), a Russian one most of them, the folder's Latin name among them.
inline double BetweenToneShare(const Screen& s, const Form& f) {
    int white = 0, grey = 0;
    for (int y = f.top + 20; y < f.buttonsBottom - 24; ++y)
        for (int x = f.left; x < f.right; ++x) {
            const uint32_t c = s.At(x, y);
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            if (Near(c, 0xFFFFFF, 40)) ++white;
            else if (std::max({r, g, b}) > 60 && std::abs(r - g) < 12 && std::abs(g - b) < 12) ++grey;
        }
    return white + grey > 0 ? double(grey) / double(white + grey) : 0;
}

// The frames drawn so far: the collector takes one step a frame, a line each in its log.
inline int Frames(const std::string& log) {
    const std::string text = Slurp(log);
    return int(std::count(text.begin(), text.end(), '\n'));
}

// An X tool run to its end; what it wrote. One whose connection the server dropped (a loaded
// server now and then drops one that comes right after another client left) runs again.
inline std::string Tool(const std::string& program, const std::vector<std::string>& arguments) {
    std::string output;
    for (int runs = 0; runs < 5; ++runs) {
        e2e::RunnerProcess tool;
        if (!tool.Start(arguments, program)) return "";
        const int code = tool.Wait(20);
        output = tool.Output();
        if (code == 0 || output.find("open display") == std::string::npos) break;
    }
    return output;
}

// The screen now, dumped into `folder`; nothing when it could not be dumped (never an earlier dump).
inline std::optional<Screen> Shot(const std::string& folder) {
    const std::string path = folder + "/screen.xwd";
    std::error_code error;
    std::filesystem::remove(path, error);
    const std::string said = Tool("/usr/bin/xwd", {"-root", "-silent", "-out", path});
    if (said.find("error") != std::string::npos || said.find("open display") != std::string::npos) return std::nullopt;
    return Screen::Read(path);
}

// The form once it rests, with its buttons (a window that takes its full size after its first
// frames moves it), and the screen it rests on: two dumps in a row find it in one place. Nothing
// after the bound or once the runner has ended.
struct Resting {
    Form form;
    Screen screen;
};
inline std::optional<Resting> RestingForm(e2e::RunnerProcess& runner, const std::string& folder, double seconds) {
    const auto limit = Deadline(seconds);
    std::optional<Form> before;
    while (std::chrono::steady_clock::now() < limit && !runner.WaitFor("\x01", 0.05) && !runner.Ended()) {
        std::optional<Screen> screen = Shot(folder);
        if (!screen) continue;
        const std::optional<Form> form = FindForm(*screen);
        if (form && !form->buttons.empty() && before && before->top == form->top && before->left == form->left &&
            before->buttonsBottom == form->buttonsBottom)
            return Resting{*form, std::move(*screen)};
        before = form;
    }
    return std::nullopt;
}

// An Xvfb server of width x height started in `server`, taken as this process's display (and so
// its children's) once it names itself; false when it named none within the bound.
inline bool StartDisplay(e2e::RunnerProcess& server, int width, int height, std::string* display) {
    std::vector<std::string> args{"-displayfd", "1"};
    for (std::string& a : x_display::ServerArguments(width, height)) args.push_back(std::move(a));
    if (!server.Start(args, "/usr/bin/Xvfb")) return false;
    // The server names its display on a line of its own once it takes clients.
    auto named = [display](const std::string& text) {
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            if (end == std::string::npos) return false;
            const std::string line = text.substr(at, end - at);
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
                *display = ":" + line;
                return true;
            }
            at = end + 1;
        }
        return false;
    };
    if (!server.WaitUntil(named, 30)) return false;
    setenv("DISPLAY", display->c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    return true;
}

}  // namespace screen_forms
