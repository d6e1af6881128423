// On-screen virtual keys: rectangles in GUI coordinates that act as a key or a mouse button of
// device 0 while a pointer is held down inside them. Their hits go into the frame state during
// IO_Update, so key and mouse events fire for them as for real input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t kVirtualKeyCount = 128;
constexpr int32_t kVirtualKeySaveVersion = 852;

struct VirtualKey {
    int16_t flags;  // bit 0 in use, bit 1 visible
    int16_t index;
    int32_t x1, y1, x2, y2;
    int32_t width, height;
    int32_t reserved0, reserved1;
    int32_t key;     // 1..255; 0 means a mouse button
    int32_t button;  // 1..5 when key is 0
};

constexpr int16_t kVirtualKeyInUse = 1;
constexpr int16_t kVirtualKeyVisible = 2;

struct VirtualKeyServices {
    // Window pixels to GUI coordinates (null: the same).
    void (*windowToGui)(float x, float y, float* gx, float* gy) = nullptr;
    // Draws one filled white rectangle in window pixels (null: nothing is drawn).
    void (*drawRectangle)(float x1, float y1, float x2, float y2) = nullptr;
    // Window size, GUI size and the application surface's letterbox offset.
    void (*drawArea)(int32_t* windowW, int32_t* windowH, int32_t* guiW, int32_t* guiH, int32_t* left,
                     int32_t* top) = nullptr;
};
extern VirtualKeyServices g_VirtualKeyServices;

void VirtualKeys_Init();
void VirtualKeys_Shutdown();
// The table, or null before IO_Init.
VirtualKey* VirtualKeys_Table();
int32_t VirtualKeys_Count();
// First free entry, or -1.
int32_t VirtualKeys_FindFree();
// Fills a free entry and returns its handle (index + 1), or -1 when the table is full.
int32_t VirtualKeys_Add(int32_t x, int32_t y, int32_t width, int32_t height, int32_t key);
void VirtualKeys_Delete(int32_t index);
void VirtualKeys_ClearAll();
void VirtualKeys_Update();
void VirtualKeys_Draw();
void VirtualKeys_Save(std::vector<uint8_t>& out);
// False on another version, a count above the table or a cut block; nothing is changed then.
bool VirtualKeys_Load(const uint8_t* bytes, size_t size, size_t* used);
