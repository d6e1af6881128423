// The overlay's tool windows: each has a name, an open flag and its bit in the open mask, and is
// drawn by the overlay's frame end while open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ZVDebugWindowBase {
public:
    ZVDebugWindowBase(const char* windowName, uint32_t bit) : name(windowName), maskBit(bit) {}
    virtual ~ZVDebugWindowBase() = default;
    // open := the window's bit in the open mask.
    virtual bool IsOpen();
    // The collapsed state from the collapsed mask and the overlay's alpha, for the next window.
    virtual void BeginWindow();
    virtual void DrawContents() = 0;
    // Records whether the window is collapsed (inside the window, before it ends).
    virtual void EndWindow();
    // The open flag back into the open mask.
    virtual void SyncOpenState();

    const char* name;
    bool open = false;
    uint32_t maskBit;
};

// FPS, log, audio and debug views, in that order.
std::vector<ZVDebugWindowBase*> DebugWindows_Create();
// Runs a line as the log window's command line would on Enter (history, echo, command).
void DebugWindows_RunConsoleLine(const std::string& line);
// The overlay is not shown this frame: windows that make others keep data let them stop.
void DebugWindows_OverlayHidden();
