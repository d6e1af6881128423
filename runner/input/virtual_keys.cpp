/*
 * Keeps the table of on-screen keys and turns held pointers into key and button input. The table
 * must be created before keys can be added. Each update tests the waiting pointers against the
 * entries in use, compares the hits with those of the update before, and writes the differences
 * into the global frame state as presses and releases. Drawing and saving read the same table, and
 * loading overwrites it from a saved block. Flags of 0 mark an entry as free.
 */
#include "runner/input/virtual_keys.h"

#include <bitset>
#include <cstring>

#include "runner/input/input_state.h"

VirtualKeyServices g_VirtualKeyServices;

namespace virtual_keys_cpp {

VirtualKey* g_table = nullptr;
int32_t g_count = 0;
// Every entry takes part in hit detection, not only the first 32.
std::bitset<kVirtualKeyCount> g_previousHits;

// Lowest byte first whatever the machine's own order, as the loader reads it: 852 is 0x354 and
// goes out as 54 03 00 00.
void Put32(std::vector<uint8_t>& out, int32_t v) {
    for (int32_t i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, int16_t v) {
    out.push_back(uint8_t(uint16_t(v)));
    out.push_back(uint8_t(uint16_t(v) >> 8));
}

}  // namespace virtual_keys_cpp

using namespace virtual_keys_cpp;

// Drops an existing table first, so a repeated call neither leaks nor keeps old keys. The braces
// zero the new entries, which makes them all free. The remembered hits are cleared as well, or the
// first update could report releases for keys of the old table.
void VirtualKeys_Init() {
    VirtualKeys_Shutdown();
    g_table = new VirtualKey[kVirtualKeyCount]{};
    for (int32_t i = 0; i < kVirtualKeyCount; ++i) g_table[i].index = int16_t(i);
    g_count = kVirtualKeyCount;
    g_previousHits.reset();
}

void VirtualKeys_Shutdown() {
    delete[] g_table;
    g_table = nullptr;
    g_count = 0;
}

VirtualKey* VirtualKeys_Table() { return g_table; }
int32_t VirtualKeys_Count() { return g_count; }

int32_t VirtualKeys_FindFree() {
    for (int32_t i = 0; g_table && i < g_count; ++i)
        if (g_table[i].flags == 0) return i;
    return -1;
}

// The far corner is stored along with the size, because hit tests and drawing use the corners
// alone. Add(10, 20, 30, 40, 65) on an empty table gives corners 10, 20 and 40, 60 in entry 0 and
// returns 1.
int32_t VirtualKeys_Add(int32_t x, int32_t y, int32_t width, int32_t height, int32_t key) {
    const int32_t i = VirtualKeys_FindFree();
    if (i < 0) return -1;
    VirtualKey& k = g_table[i];
    k = VirtualKey{kVirtualKeyInUse, int16_t(i), x, y, x + width, y + height, width, height, 0, 0, key, 0};
    return i + 1;
}

// Takes the table index, not the script's handle, which is one higher. An index out of range is
// ignored.
void VirtualKeys_Delete(int32_t index) {
    if (g_table && index >= 0 && index < g_count) g_table[index].flags = 0;
}

void VirtualKeys_ClearAll() {
    for (int32_t i = 0; g_table && i < g_count; ++i) g_table[i].flags = 0;
}

void VirtualKeys_Update() {
    if (!g_table) return;
    std::bitset<kVirtualKeyCount> hits;
    for (PointerRecord& pointer : g_PointerList) {
        // A negative state marks a pointer still to be tested. It is set to 0 once tested, so the
        // pointer hits again in a later update only if its state has been made negative again by
        // then.
        if (pointer.state >= 0) continue;
        float gx = float(pointer.x), gy = float(pointer.y);
        if (g_VirtualKeyServices.windowToGui) g_VirtualKeyServices.windowToGui(float(pointer.x), float(pointer.y), &gx, &gy);
        // The fraction is cut off before the test, and the far edges are exclusive: for a key from
        // 10 to 40, 39.9 becomes 39 and hits, while 40 misses.
        const int32_t x = int32_t(gx), y = int32_t(gy);
        for (int32_t i = 0; i < g_count; ++i) {
            const VirtualKey& k = g_table[i];
            if ((k.flags & kVirtualKeyInUse) && k.x1 <= x && x < k.x2 && k.y1 <= y && y < k.y2) hits.set(size_t(i));
        }
        pointer.state = 0;
    }
    // A set bit means that the entry's hit differs from the last update: with a hit now it is a
    // press, without one a release.
    const std::bitset<kVirtualKeyCount> changed = hits ^ g_previousHits;
    InputFrameState& s = g_IOState;
    for (int32_t i = 0; i < g_count; ++i) {
        const VirtualKey& k = g_table[i];
        if (!(k.flags & kVirtualKeyInUse)) continue;
        const bool hit = hits[size_t(i)], edge = changed[size_t(i)];
        // Codes and buttons the frame state cannot hold are ignored.
        if (k.key != 0) {
            if (k.key < 0 || k.key >= kInputKeys) continue;
            // With neither a hit nor an edge nothing is written, so a resting virtual key does not
            // clear a key that other input holds down.
            if (hit) {
                s.keyDown[k.key] = 1;
                if (edge) s.keyPressed[k.key] = 1;
            } else if (edge) {
                s.keyDown[k.key] = 0;
                s.keyReleased[k.key] = 1;
            }
        } else {
            if (k.button < 1 || k.button > kInputButtons) continue;
            const int32_t b = k.button - 1;
            // Unlike a key, a button gets only its pressed flag on the first update of a hit; the
            // down flag follows from the second one on.
            if (hit && edge) s.buttonPressed[0][b] = 1;
            else if (hit) s.buttonDown[0][b] = 1;
            else if (edge) s.buttonReleased[0][b] = 1;
        }
    }
    g_previousHits = hits;
}

void VirtualKeys_Draw() {
    if (!g_table || !g_VirtualKeyServices.drawRectangle) return;
    int32_t w = 0, h = 0, gw = 0, gh = 0, left = 0, top = 0;
    if (g_VirtualKeyServices.drawArea) g_VirtualKeyServices.drawArea(&w, &h, &gw, &gh, &left, &top);
    // Without a GUI size the window size stands in, which makes the scale 1 when there is no
    // offset. If that is not positive either, nothing is drawn, as the mappings below divide by
    // it.
    if (gw <= 0 || gh <= 0) gw = w, gh = h;
    if (gw <= 0 || gh <= 0) return;
    // Scales into the window less the offset on both sides: with w 1000, left 100 and gw 400, GUI
    // x 200 gives 0.5 * 800 + 100 = 500.
    auto X = [&](int32_t x) { return float(x) / float(gw) * float(w - 2 * left) + float(left); };
    auto Y = [&](int32_t y) { return float(y) / float(gh) * float(h - 2 * top) + float(top); };
    for (int32_t i = 0; i < g_count; ++i) {
        const VirtualKey& k = g_table[i];
        if ((k.flags & kVirtualKeyInUse) && (k.flags & kVirtualKeyVisible))
            g_VirtualKeyServices.drawRectangle(X(k.x1), Y(k.y1), X(k.x2), Y(k.y2));
    }
}

// Appends to what the buffer already holds: 8 bytes of version and count, then 44 per entry, free
// ones included. A full table of 128 takes 5640 bytes; with no table only the 8 bytes are written,
// with a count of 0.
void VirtualKeys_Save(std::vector<uint8_t>& out) {
    Put32(out, kVirtualKeySaveVersion);
    Put32(out, g_table ? g_count : 0);
    for (int32_t i = 0; g_table && i < g_count; ++i) {
        const VirtualKey& k = g_table[i];
        Put16(out, k.flags);
        Put16(out, k.index);
        for (int32_t v : {k.x1, k.y1, k.x2, k.y2, k.width, k.height, k.reserved0, k.reserved1, k.key, k.button})
            Put32(out, v);
    }
}

bool VirtualKeys_Load(const uint8_t* bytes, size_t size, size_t* used) {
    size_t at = 0;
    auto Get32 = [&](int32_t* v) {
        // The position never passes the size, so this unsigned subtraction cannot wrap.
        if (size - at < 4) return false;
        uint32_t u = 0;
        for (int32_t i = 0; i < 4; ++i) u |= uint32_t(bytes[at + size_t(i)]) << (8 * i);
        at += 4;
        *v = int32_t(u);
        return true;
    };
    int32_t version = 0, count = 0;
    if (!bytes || !Get32(&version) || version != kVirtualKeySaveVersion) return false;
    constexpr size_t kEntryBytes = 44;
    // More entries than the table holds, or fewer bytes than the count needs: refused whole.
    if (!Get32(&count) || count < 0 || count > kVirtualKeyCount || (size - at) / kEntryBytes < size_t(count))
        return false;
    // Comes after the checks, so a refused block does not even create a table. Entries are then
    // overwritten in place, flags included.
    if (!g_table) VirtualKeys_Init();
    for (int32_t i = 0; i < count; ++i) {
        VirtualKey& k = g_table[i];
        k.flags = int16_t(bytes[at] | bytes[at + 1] << 8);
        k.index = int16_t(bytes[at + 2] | bytes[at + 3] << 8);
        at += 4;
        for (int32_t* v : {&k.x1, &k.y1, &k.x2, &k.y2, &k.width, &k.height, &k.reserved0, &k.reserved1, &k.key, &k.button})
            Get32(v);
    }
    g_count = count;
    // Tells the caller where this block ends, so that data stored behind it can be read on from
    // there.
    if (used) *used = at;
    return true;
}
