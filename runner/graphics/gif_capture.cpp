/*
 * Builds animated GIFs in memory with giflib. F_GifOpen fills a slot of g_slots with an encoder
 * and a growing buffer; F_GifAddSurface reads a surface's pixels, reduces them to 256 colours with
 * the fixed or a learnt palette and adds them to the encoder as a frame. Encoding waits until
 * F_GifSave or F_GifSaveBuffer calls Finish, which writes the frames through WriteToBuffer and
 * empties the slot. A script therefore opens, adds frames and saves once, after which the slot
 * number can be handed out again. Gif_Reset drops what is still open.
 */
#include "runner/graphics/gif_capture.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <string>

#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/graphics/surface.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/rvalue.h"

bool GifSurface_Exists(int32_t surface) { return Surface_Exists(surface); }

const char* GifSurface_FormatName(int32_t surface) { return Surface_FormatName(Surface_GetFormat(surface)); }

// Fills pixels row by row, one word per pixel. width and height are set only on success, though
// pixels may already have been resized when false is returned. Opaque red, bytes ff 00 00 ff,
// becomes 0xff0000ff.
bool GifSurface_ReadPixels(int32_t surface, int32_t* width, int32_t* height, std::vector<uint32_t>& pixels) {
    const int32_t w = Surface_GetWidth(surface), h = Surface_GetHeight(surface);
    if (w <= 0 || h <= 0) return false;
    pixels.assign(size_t(w) * size_t(h), 0);
    // RGBA8 bytes in memory order read as little-endian words put red in the lowest byte.
    if (!Surface_ReadPixels(surface, 0, 0, w, h, reinterpret_cast<uint8_t*>(pixels.data()))) return false;
    *width = w, *height = h;
    return true;
}

// F_GifAddSurface reaches surfaces through this table and gives up when exists or readPixels is
// null.
GifSurfaceServices g_GifSurfaceServices;

namespace gif_capture {

// The smallest canvas the learnt palette takes: 22 by 22 is 484 pixels and is refused, 23 by 22 is
// 506 and passes. The fixed palette has no such limit.
constexpr int32_t kMinLearnPixels = 503;

// A slot is in use exactly while gif is set, and then owns the encoder and the buffer. Copying a
// Slot copies just the handles.
struct Slot {
    GifFileType* gif = nullptr;
    int32_t buffer = -1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t background = 0;
};
// The position is the number scripts hold, so a finished slot is emptied in place, not erased,
// which would renumber the others. Growing the vector can move the slots, so a Slot pointer must
// not be kept across F_GifOpen.
std::vector<Slot> g_slots;

// giflib calls this with each piece of output. UserData holds the buffer's number rather than a
// pointer, and returning count reports the piece as fully written.
int WriteToBuffer(GifFileType* gif, const GifByteType* bytes, int count) {
    const int32_t buffer = int32_t(reinterpret_cast<intptr_t>(gif->UserData));
    Buffer_AppendBytes(buffer, bytes, count);
    return count;
}

// The caller owns the map: F_GifOpen hands it to the encoder, F_GifAddSurface frees its own. Entry
// i is the colour of fixed index i, so those indices serve directly as raster bytes.
ColorMapObject* FixedMap() {
    GifColorType colours[256];
    for (int32_t i = 0; i < 256; ++i) {
        uint8_t rgb[3];
        Gif_FixedPaletteColour(i, rgb);
        colours[i] = GifColorType{rgb[0], rgb[1], rgb[2]};
    }
    return GifMakeMapObject(256, colours);
}

// Null for a number outside the table and for a slot already finished, so saving twice does
// nothing the second time.
Slot* Used(int32_t index) {
    if (index < 0 || index >= int32_t(g_slots.size()) || !g_slots[size_t(index)].gif) return nullptr;
    return &g_slots[size_t(index)];
}

// Encodes every frame into the slot's buffer and closes the encoder; the slot becomes empty.
int32_t Finish(Slot& slot) {
#if GIFLIB_MAJOR == 5 && GIFLIB_MINOR == 2 && GIFLIB_RELEASE <= 1
    // This giflib's spew puts a copy of the screen map in place of the one we gave it without
    // freeing ours, and closes the encoder without freeing its frames: both are freed here.
    GifFileType frames{};
    // These pointers are taken before the spew because slot.gif is gone after it.
    frames.SavedImages = slot.gif->SavedImages;
    frames.ImageCount = slot.gif->ImageCount;
    ColorMapObject* screenMap = slot.gif->SColorMap;
    EGifSpew(slot.gif);  // closes and frees the encoder
    GifFreeMapObject(screenMap);
    GifFreeSavedImages(&frames);
#else
    EGifSpew(slot.gif);  // closes and frees the encoder
#endif
    // Read before the slot is cleared; from here the buffer belongs to the caller and Gif_Reset no
    // longer sees it.
    const int32_t buffer = slot.buffer;
    slot = Slot{};
    return buffer;
}

// --- the learnt palette: NeuQuant in floating point with three reserved neurons (0 black,
// 1 white, 2 the first sampled colour).
struct Quantiser {
    static constexpr int32_t kNeurons = 256;
    static constexpr int32_t kReserved = 3;
    static constexpr double kBeta = 1.0 / 1024.0;
    static constexpr double kBetaGamma = 1.0;
    double net[kNeurons][3];  // blue, green, red
    double freq[kNeurons];
    double bias[kNeurons];
    int32_t map[kNeurons][4];  // blue, green, red, index before sorting
    int32_t greenIndex[256];

    // Neurons 3 to 255 start on a grey ramp from 0 to about 254 (252 * 255 / 253). Neuron 1 turns
    // white after the loop, and neuron 2 waits for Learn's first sample.
    void Init() {
        for (int32_t i = 0; i < kNeurons; ++i) {
            const double grey = i < kReserved ? 0.0 : double(i - kReserved) * 255.0 / double(kNeurons - kReserved);
            net[i][0] = net[i][1] = net[i][2] = grey;
            freq[i] = 1.0 / kNeurons;
            bias[i] = 0.0;
        }
        net[1][0] = net[1][1] = net[1][2] = 255.0;
    }

    // Finds the neuron to train for a colour, by summed channel distance. The result is the winner
    // after bias, not the plain nearest, so neurons that seldom win get their turn. The reserved
    // ones do not compete.
    int32_t Contest(double b, double g, double r) {
        double bestd = 3.4028234663852886e38, bestbiasd = bestd;
        int32_t bestpos = -1, bestbiaspos = -1;
        for (int32_t i = kReserved; i < kNeurons; ++i) {
            const double dist = std::fabs(net[i][0] - b) + std::fabs(net[i][1] - g) + std::fabs(net[i][2] - r);
            if (dist < bestd) {
                bestd = dist;
                bestpos = i;
            }
            const double biasdist = dist - bias[i];
            if (biasdist < bestbiasd) {
                bestbiasd = biasdist;
                bestbiaspos = i;
            }
            // Each neuron's win rate decays a little while its bias grows, which makes it easier
            // to pick later.
            freq[i] -= kBeta * freq[i];
            bias[i] += kBetaGamma * freq[i];
        }
        // The plain nearest neuron pays for being close: its rate goes up and its bias drops by 1,
        // even if another one is returned.
        freq[bestpos] += kBeta;
        bias[bestpos] -= kBetaGamma;
        return bestbiaspos;
    }

    // Moves a neuron the fraction a of the way to the colour: with a at 0.25, a channel at 100
    // goes to 125 for a target of 200. At 1 it lands on the colour.
    void Alter(int32_t i, double a, double b, double g, double r) {
        net[i][0] -= a * (net[i][0] - b);
        net[i][1] -= a * (net[i][1] - g);
        net[i][2] -= a * (net[i][2] - r);
    }

    void AlterNeighbours(double a, int32_t rad, int32_t i, double b, double g, double r) {
        // Both bounds are exclusive. The low one is at least 2, so the reserved neurons 0 to 2 are
        // never moved.
        const int32_t lo = std::max(i - rad, kReserved - 1);
        const int32_t hi = std::min(i + rad, kNeurons);
        int32_t j = i + 1, k = i - 1, q = 0;
        const double radSquared = double(rad) * double(rad);
        while (j < hi || k > lo) {
            // The pull fades with distance: for rad 32 the direct neighbours get the full a, those
            // 17 away 0.75 of it. q counts on after one side has run out, so the other side's
            // distances stay right.
            const double factor = a * (radSquared - double(q) * double(q)) / radSquared;
            ++q;
            if (j < hi) Alter(j++, factor, b, g, r);
            if (k > lo) Alter(k--, factor, b, g, r);
        }
    }

    // Trains on one pixel in factor, with strength and reach shrinking in about 100 rounds. factor
    // divides, so it must be at least 1; Gif_Quantise makes sure of that.
    void Learn(const std::vector<uint32_t>& pixels, int32_t factor) {
        const int32_t count = int32_t(pixels.size());
        const int32_t samples = count / factor;
        // Fewer than 100 samples would make the schedule step 0: step every sample instead.
        const int32_t delta = std::max(1, samples / 100);
        int32_t alpha = 1024;
        int32_t radius = 2048;
        int32_t rad = radius >> 6;
        if (rad <= 1) rad = 0;
        const int32_t alphaDec = 30 + (factor - 1) / 3;
        // The walk jumps by a prime to spread the samples over the picture. A step that divides
        // the pixel count would keep returning to the same few pixels, so 499 gives way to 491 or
        // 487 when it does.
        int32_t step = 499;
        if (count % 499 == 0) step = count % 491 != 0 ? 491 : count % 487 != 0 ? 487 : 503;
        int32_t pos = 0;
        for (int32_t i = 0; i < samples;) {
            const uint32_t p = pixels[size_t(pos)];
            const double b = double((p >> 16) & 0xff), g = double((p >> 8) & 0xff), r = double(p & 0xff);
            // The first sample's colour is fixed in neuron 2, so it appears in the palette
            // exactly.
            if (i == 0) {
                net[2][0] = b;
                net[2][1] = g;
                net[2][2] = r;
            }
            // Colours equal to a reserved neuron are already exact and train nothing; black areas
            // thus use up no other neurons.
            bool reserved = false;
            for (int32_t k = 0; k < kReserved && !reserved; ++k)
                reserved = net[k][0] == b && net[k][1] == g && net[k][2] == r;
            if (!reserved) {
                const int32_t j = Contest(b, g, r);
                const double a = double(alpha) / 1024.0;
                Alter(j, a, b, g, r);
                if (rad > 0) AlterNeighbours(a, rad, j, b, g, r);
            }
            pos += step;
            while (pos >= count) pos -= count;
            ++i;
            if (i % delta == 0) {
                // With factor 10 alphaDec is 33, so the first round takes alpha from 1024 to 993
                // and radius from 2048 to 1980, which lowers rad from 32 to 30.
                alpha -= alpha / alphaDec;
                radius -= radius / 30;
                rad = radius >> 6;
                // A reach of 1 has no neighbours inside its exclusive bounds, so it is treated as
                // none.
                if (rad <= 1) rad = 0;
            }
        }
    }

    // Rounds the trained colours to whole bytes; it has to run before BuildGreenIndex, which sorts
    // map.
    void Fix() {
        for (int32_t i = 0; i < kNeurons; ++i) {
            for (int32_t c = 0; c < 3; ++c) map[i][c] = std::clamp(int32_t(net[i][c] + 0.5), 0, 255);
            map[i][3] = i;
        }
    }

    // Sorts map by green and notes for each green value where Search should start. Positions in
    // map are final palette indices only after this.
    void BuildGreenIndex() {
        int32_t previous = 0, start = 0;
        for (int32_t i = 0; i < kNeurons; ++i) {
            int32_t smallPos = i, smallVal = map[i][1];
            for (int32_t j = i + 1; j < kNeurons; ++j)
                if (map[j][1] < smallVal) {
                    smallPos = j;
                    smallVal = map[j][1];
                }
            if (smallPos != i)
                for (int32_t c = 0; c < 4; ++c) std::swap(map[i][c], map[smallPos][c]);
            if (smallVal != previous) {
                // A green that occurs starts in the middle of its run, a missing one at the next
                // larger green. If green 0 fills positions 0 to 9 and 12 follows at 10,
                // greenIndex[0] is 5 and entries 1 to 11 are 10.
                greenIndex[previous] = (start + i) >> 1;
                for (int32_t j = previous + 1; j < smallVal; ++j) greenIndex[j] = i;
                previous = smallVal;
                start = i;
            }
        }
        greenIndex[previous] = (start + kNeurons - 1) >> 1;
        for (int32_t j = previous + 1; j < 256; ++j) greenIndex[j] = kNeurons - 1;
    }

    // Finds the nearest palette entry by walking outwards from the green start, i upwards and j
    // downwards. It relies on the sorted map, and b, g and r must be 0 to 255.
    int32_t Search(int32_t b, int32_t g, int32_t r) const {
        // Larger than the greatest possible distance, 3 * 255 = 765, so the first entry looked at
        // is always taken.
        int32_t bestd = 1000, best = 0;
        int32_t i = greenIndex[g], j = i - 1;
        while (i < kNeurons || j >= 0) {
            if (i < kNeurons) {
                int32_t dist = map[i][1] - g;
                // Green alone is already no better than the best, and it only gets worse further
                // on, so this direction ends.
                if (dist >= bestd) {
                    i = kNeurons;
                } else {
                    ++i;
                    dist = std::abs(dist) + std::abs(map[i - 1][0] - b);
                    if (dist < bestd) {
                        dist += std::abs(map[i - 1][2] - r);
                        if (dist < bestd) {
                            bestd = dist;
                            best = i - 1;
                        }
                    }
                }
            }
            if (j >= 0) {
                int32_t dist = g - map[j][1];
                if (dist >= bestd) {
                    j = -1;
                } else {
                    --j;
                    dist = std::abs(dist) + std::abs(map[j + 1][0] - b);
                    if (dist < bestd) {
                        dist += std::abs(map[j + 1][2] - r);
                        if (dist < bestd) {
                            bestd = dist;
                            best = j + 1;
                        }
                    }
                }
            }
        }
        return best;
    }
};

// Turns the optional sixth argument into a sampling step: 1, 2 and 3 train on every 30th, every
// 10th and every pixel, and 0 selects the fixed palette. Other values, such as 2.5, count as 2.
int32_t SampleFactor(const ArgView& a) {
    if (a.Count() < 6) return 10;
    const double q = a.Real(5);
    if (q == 0) return 0;
    if (q == 1) return 30;
    if (q == 2) return 10;
    if (q == 3) return 1;
    return 10;
}

}  // namespace gif_capture

// Packs three bits of red, three of green and two of blue: (255, 128, 0) gives 7 * 32 + 4 * 4 + 0
// = 240. Channels must be 0 to 255 for the index to fit a byte.
int32_t Gif_FixedPaletteIndex(int32_t red, int32_t green, int32_t blue) {
    return (red * 8 / 256) * 32 + (green * 8 / 256) * 4 + blue * 4 / 256;
}

// Gives the middle of the range an index covers, so colours do not come back exactly: 240 gives
// (239, 143, 31), and index 0 gives (15, 15, 31), not black.
void Gif_FixedPaletteColour(int32_t index, uint8_t rgb[3]) {
    const int32_t r = (index >> 5) & 7, g = (index >> 2) & 7, b = index & 3;
    rgb[0] = uint8_t(std::floor((r + 0.5) * 255.0 / 8.0));
    rgb[1] = uint8_t(std::floor((g + 0.5) * 255.0 / 8.0));
    rgb[2] = uint8_t(std::floor((b + 0.5) * 255.0 / 4.0));
}

void Gif_Quantise(const std::vector<uint32_t>& pixels, int32_t sampleFactor, GifLearntPalette& out) {
    // On the heap because the tables take about 15 KB.
    auto q = std::make_unique<gif_capture::Quantiser>();
    q->Init();
    q->Learn(pixels, std::max(1, sampleFactor));
    q->Fix();
    q->BuildGreenIndex();
    // Copied after the sort, so entry i here is the one Search returns as i; map holds blue first,
    // rgb red first.
    for (int32_t i = 0; i < 256; ++i) {
        out.rgb[i][0] = uint8_t(q->map[i][2]);
        out.rgb[i][1] = uint8_t(q->map[i][1]);
        out.rgb[i][2] = uint8_t(q->map[i][0]);
    }
    out.indices.resize(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t p = pixels[i];
        out.indices[i] = uint8_t(q->Search(int32_t((p >> 16) & 0xff), int32_t((p >> 8) & 0xff), int32_t(p & 0xff)));
    }
}

void Gif_Reset() {
    for (gif_capture::Slot& slot : gif_capture::g_slots) {
        if (slot.gif) {
            // Closing an encoder that never wrote leaves its frames to us.
            GifFreeSavedImages(slot.gif);
            // Closing writes the trailer byte through WriteToBuffer, so the buffer is freed only
            // afterwards.
            EGifCloseFile(slot.gif, nullptr);
        }
        if (slot.buffer >= 0) Buffer_Free(slot.buffer);
    }
    gif_capture::g_slots.clear();
}

BUILTIN(F_GifOpen) {
    using namespace gif_capture;
    const ArgView a(argc, args);
    result.SetReal(-1.0);
    if (argc < 2) {
        Script_RuntimeError("gif_open: must specify dimensions for gif");
        return;
    }
    // Takes the lowest empty slot; a full table doubles, from 1 to 2 to 4.
    size_t index = 0;
    while (index < g_slots.size() && g_slots[index].gif) ++index;
    if (index == g_slots.size()) g_slots.resize(g_slots.empty() ? 1 : g_slots.size() * 2);
    // Filled as a local and stored at the end, so a failed open leaves the table's slot empty.
    Slot slot;
    slot.buffer = Buffer_Create(16384, BUFFER_GROW, 1);
    int error = 0;
    slot.gif = EGifOpen(reinterpret_cast<void*>(intptr_t(slot.buffer)), WriteToBuffer, &error);
    if (!slot.gif) {
        Buffer_Free(slot.buffer);
        return;
    }
    slot.width = a.Int32(0);
    slot.height = a.Int32(1);
    if (argc >= 3) {
        const uint32_t colour = uint32_t(a.Int64(2));
        // Script colours have red in the lowest byte. The background is kept as a fixed-palette
        // index, matching the screen map set below.
        slot.background = Gif_FixedPaletteIndex(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
    }
    slot.gif->SWidth = slot.width;
    slot.gif->SHeight = slot.height;
    slot.gif->SColorResolution = 8;
    slot.gif->SBackGroundColor = slot.background;
    slot.gif->SColorMap = FixedMap();
    g_slots[index] = slot;
    result.SetReal(double(index));
}

BUILTIN(F_GifAddSurface) {
    using namespace gif_capture;
    const ArgView a(argc, args);
    result.SetReal(-1.0);
    if (argc < 3) return;
    Slot* slot = Used(a.Int32(0));
    const int32_t surface = a.Int32(1);
    if (!slot || !g_GifSurfaceServices.exists || !g_GifSurfaceServices.exists(surface)) return;
    const char* format = g_GifSurfaceServices.formatName ? g_GifSurfaceServices.formatName(surface) : "";
    // The code below takes red, green and blue from fixed bytes of each word, so other formats are
    // turned away.
    if (std::strcmp(format, "surface_rgba8unorm") != 0) {
        DebugConsole.Output("gif_add_surface - can't add surface with format %s, must be %s\n", format, "surface_rgba8unorm");
        return;
    }
    const int32_t delay = a.Int32(2);
    // The offsets count only as a pair: with four arguments both stay 0.
    const int32_t ox = argc >= 5 ? a.Int32(3) : 0;
    const int32_t oy = argc >= 5 ? a.Int32(4) : 0;
    const int32_t factor = SampleFactor(a);
    const int32_t w = slot->width, h = slot->height;
    const size_t count = size_t(std::max(0, w)) * size_t(std::max(0, h));
    result.SetReal(0.0);

    std::vector<uint32_t> pixels;
    int32_t sw = 0, sh = 0;
    if (!g_GifSurfaceServices.readPixels || !g_GifSurfaceServices.readPixels(surface, &sw, &sh, pixels)) return;
    // Tells whether a canvas pixel falls on the surface once the offset is added. With ox 10 and a
    // surface 100 wide, columns 0 to 89 are covered and the rest are not.
    auto inside = [&](int32_t cx, int32_t cy) {
        const int32_t x = ox + cx, y = oy + cy;
        return x >= 0 && y >= 0 && x < sw && y < sh && size_t(y) * size_t(sw) + size_t(x) < pixels.size();
    };
    // With the fixed palette, uncovered pixels keep this background index; the learnt palette
    // overwrites the whole raster.
    std::vector<GifByteType> raster(count, GifByteType(slot->background));
    ColorMapObject* map = nullptr;
    if (factor == 0) {
        map = FixedMap();
        for (int32_t cy = 0; cy < h; ++cy)
            for (int32_t cx = 0; cx < w; ++cx) {
                if (!inside(cx, cy)) continue;
                const uint32_t p = pixels[size_t(oy + cy) * size_t(sw) + size_t(ox + cx)];
                raster[size_t(cy) * size_t(w) + size_t(cx)] =
                    GifByteType(Gif_FixedPaletteIndex(p & 0xff, (p >> 8) & 0xff, (p >> 16) & 0xff));
            }
    } else {
        if (count < size_t(kMinLearnPixels)) {
            Script_RuntimeError("Gif too small");
            return;
        }
        // Uncovered pixels stay 0, which is black and matches reserved neuron 0 exactly.
        std::vector<uint32_t> canvas(count, 0);
        for (int32_t cy = 0; cy < h; ++cy)
            for (int32_t cx = 0; cx < w; ++cx)
                if (inside(cx, cy)) canvas[size_t(cy) * size_t(w) + size_t(cx)] = pixels[size_t(oy + cy) * size_t(sw) + size_t(ox + cx)];
        GifLearntPalette learnt;
        Gif_Quantise(canvas, factor, learnt);
        GifColorType colours[256];
        for (int32_t i = 0; i < 256; ++i) colours[i] = GifColorType{learnt.rgb[i][0], learnt.rgb[i][1], learnt.rgb[i][2]};
        map = GifMakeMapObject(256, colours);
        std::copy(learnt.indices.begin(), learnt.indices.end(), raster.begin());
    }

    SavedImage frame {};
    frame.ImageDesc.Left = 0;
    frame.ImageDesc.Top = 0;
    frame.ImageDesc.Width = w;
    frame.ImageDesc.Height = h;
    frame.ImageDesc.Interlace = false;
    // Each frame carries its own colour map, so learnt palettes may differ from frame to frame.
    frame.ImageDesc.ColorMap = map;
    frame.RasterBits = raster.data();
    unsigned char netscape[] = "NETSCAPE2.0";
    unsigned char loop[] = {1, 0, 0};
    // The name block must come directly before its data block. The length 11 leaves out the
    // terminating zero, and the data holds a loop count of 0, which repeats forever.
    GifAddExtensionBlock(&frame.ExtensionBlockCount, &frame.ExtensionBlocks, APPLICATION_EXT_FUNC_CODE, 11, netscape);
    GifAddExtensionBlock(&frame.ExtensionBlockCount, &frame.ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, 3, loop);
    GraphicsControlBlock gcb {};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    // GIF delays count hundredths of a second: 5 shows the frame for 0.05 s.
    gcb.DelayTime = delay;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType control[4];
    const size_t controlLength = EGifGCBToExtension(&gcb, control);
    GifAddExtensionBlock(&frame.ExtensionBlockCount, &frame.ExtensionBlocks, GRAPHICS_EXT_FUNC_CODE,
                         unsigned(controlLength), control);
    // giflib copies the colour map and the raster; the extension blocks are handed over whole
    // (its own copy of the list, if it made one, shares their bytes and is dropped).
    SavedImage* saved = GifMakeSavedImage(slot->gif, &frame);
    if (saved) {
        if (saved->ExtensionBlocks != frame.ExtensionBlocks) std::free(saved->ExtensionBlocks);
        saved->ExtensionBlocks = frame.ExtensionBlocks;
        saved->ExtensionBlockCount = frame.ExtensionBlockCount;
    } else {
        // No frame took the blocks over, so they are released here.
        GifFreeExtensions(&frame.ExtensionBlockCount, &frame.ExtensionBlocks);
    }
    GifFreeMapObject(map);
}

BUILTIN(F_GifSave) {
    using namespace gif_capture;
    const ArgView a(argc, args);
    result.SetReal(-1.0);
    Slot* slot = argc >= 2 ? Used(a.Int32(0)) : nullptr;
    if (!slot) return;
    const std::string name = a.String(1);
    // This empties the slot before the file is written, so the number cannot be used for more
    // frames; the buffer is freed here after the save.
    const int32_t buffer = Finish(*slot);
    if (ByteBuffer* b = Buffer_Get(buffer)) b->Save(name.c_str(), 0, -1);
    Buffer_Free(buffer);
    result.SetReal(0.0);
}

BUILTIN(F_GifSaveBuffer) {
    using namespace gif_capture;
    const ArgView a(argc, args);
    result.SetReal(-1.0);
    Slot* slot = argc >= 1 ? Used(a.Int32(0)) : nullptr;
    if (!slot) return;
    // The script receives the buffer's number and with it the buffer: nothing here frees it any
    // more.
    result.SetReal(Finish(*slot));
}

const BuiltinFunctionEntry kGifBuiltins[4] = {
    {"gif_add_surface", F_GifAddSurface, 3},
    {"gif_save", F_GifSave, 2},
    {"gif_save_buffer", F_GifSaveBuffer, 1},
    {"gif_open", F_GifOpen, -1},
};
