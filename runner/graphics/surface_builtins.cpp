/*
 * Gives scripts their surface routines: each built-in reads its arguments through ArgView, checks
 * what it must, and passes the work to the surface table. Saving and pixel reads go through shared
 * helpers that clip the rectangle, fetch RGBA8 rows and turn them into a PNG file or a script
 * value. Copying binds the destination as target, draws the source as one quad and puts the
 * earlier state back. A resize of the application surface is not carried out here: it is left in
 * three shared variables until Surface_TakePendingAppResize collects it.
 */
#include "runner/graphics/surface_builtins.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "runner/builtin/misc_builtins.h"
#include "runner/graphics/device.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/png_write.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/graphics/view_table.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/rvalue.h"

namespace surface_builtins_cpp {

// Colour for the draws that take none from the script. It carries no alpha; that travels as its
// own argument, from Draw_GetAlpha.
constexpr uint32_t kSbWhite = 0xFFFFFF;

// A one-place mailbox between F_SurfaceResize and Surface_TakePendingAppResize. The size below
// means something only while this flag is set, and a second resize before the collection replaces
// the first.
bool g_SbappResizePending = false;
int32_t g_SbappResizeWidth = 0, g_SbappResizeHeight = 0;

// A surface argument: the wrong kind of handle is refused by the read, a number or handle that
// names no surface (freed or forged) by the existence test.
int32_t SbExistingSurface(const ArgView& a, int32_t n) {
    // The read checks the kind of handle and not whether the surface is still there, hence the
    // separate test after it.
    const int32_t id = a.RefChecked(n, REFTYPE_SURFACE, nullptr, false);
    if (!Surface_Exists(id)) Script_RuntimeError("Trying to use non-existing surface.");
    return id;
}

// Checks the kind of handle only. An id that names no surface passes through, so the caller must
// test for it or leave that to the surface routine it calls.
int32_t SbAnySurface(const ArgView& a, int32_t n) { return a.RefChecked(n, REFTYPE_SURFACE, nullptr, false); }

// Read as signed and reinterpreted, so the bit pattern is kept: -1 becomes 0xFFFFFFFF.
uint32_t SbColour(const ArgView& a, int32_t n) { return uint32_t(a.Int32(n)); }

// Hands the id out as a typed reference rather than a plain number, which lets the later reads
// refuse handles of other kinds. What result held is freed before it is overwritten.
void SbSetSurfaceHandle(RValue& result, int32_t id) {
    result.Free();
    result.InitRef(REFTYPE_SURFACE, uint32_t(id));
}

// Builds a new array of count reals and makes it the result. values must hold at least count
// entries; the array is complete before the old result is let go.
void SbSetNumberArray(RValue& result, const double* values, int32_t count) {
    RefArray* array = RefArray_NewSized(count);
    for (int32_t i = 0; i < count; ++i) array->elements[i].InitReal(values[i]);
    result.Free();
    RValue_InitArray(&result, array);
}

// The value of one pixel as scripts see it: colour with alpha in the top byte for the 8-bit and
// 4-bit formats, the four channels (0..1) for the float formats.
void SbPixelToValue(RValue& result, const uint8_t* p, int32_t format) {
    switch (format) {
        case kTexFormatR16F:
        case kTexFormatR32F:
        case kTexFormatRGBA16F:
        case kTexFormatRGBA32F: {
            // The pixel arrives as four bytes even for a float format, so each channel is scaled
            // from 0..255 to 0..1: 51 becomes 0.2.
            const double channels[4] = {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0};
            SbSetNumberArray(result, channels, 4);
            return;
        }
        default:
            // The first byte ends up lowest. Bytes 255, 128, 0, 255 give 0xFF0080FF, which is
            // 4278223103. The casts to unsigned keep an alpha of 128 or more from shifting into a
            // sign bit, and a double holds every 32-bit value exactly.
            result.SetReal(double(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24));
    }
}

// Reads a rectangle of the current render target (the frame when none is set), clipped to it;
// the read rectangle is given back. Empty when nothing was read.
std::vector<uint8_t> SbReadTarget(int32_t x, int32_t y, int32_t* width, int32_t* height, int32_t* format) {
    // width and height go in as the wanted size and come out as the clipped one, but they change
    // only when something is left to read. Without a device format is not written either, so the
    // caller must set it beforehand.
    std::vector<uint8_t> pixels;
    GraphicsDevice* device = Graphics_Device();
    if (!device) return pixels;
    // Drawing that is still batched must reach the target first, or the read would miss it.
    VertexBuilder_Flush();
    const DeviceTexture* target = GR_GetRenderTarget(0);
    const int32_t tw = target ? target->width : Graphics_GetBackBufferWidth();
    const int32_t th = target ? target->height : Graphics_GetBackBufferHeight();
    *format = target ? target->format : kTexFormatRGBA8;
    // Worked out in 64 bits so that x plus width cannot overflow. With x -10 and width 100 on a
    // target 640 wide, x0 is 0 and x1 is 90, so 90 columns are read.
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + *width, tw), y1 = std::min<int64_t>(int64_t(y) + *height, th);
    if (x1 <= x0 || y1 <= y0) return pixels;
    *width = int32_t(x1 - x0);
    *height = int32_t(y1 - y0);
    pixels.resize(size_t(*width) * size_t(*height) * 4);
    // A failed read empties the buffer, so callers have one test for every kind of failure.
    if (!device->ReadPixels(int32_t(x0), int32_t(y0), *width, *height, pixels.data())) pixels.clear();
    return pixels;
}

// Saves part of the current render target as a PNG. message needs exactly one %s, which receives
// the name of the target's format.
void SbSaveScreen(const char* name, int32_t x, int32_t y, int32_t width, int32_t height, const char* message) {
    int32_t format = kTexFormatRGBA8;
    std::vector<uint8_t> pixels = SbReadTarget(x, y, &width, &height, &format);
    // Tested before the empty check, so a target of another format raises the error even when the
    // rectangle misses it.
    if (format != kTexFormatRGBA8) {
        Script_RuntimeError(message, Surface_FormatName(format));
        return;
    }
    if (pixels.empty()) return;
    // Alpha is the fourth byte of each pixel. Forcing it to 255 makes the picture opaque whatever
    // alpha the drawing left in the target; SbSaveSurface keeps the alpha instead.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    write_png_file(name, pixels.data(), width, height);
}

// Saves part of a surface, read from its own texture and not from the current target. message
// needs two %s: the format found, then the one required.
void SbSaveSurface(int32_t id, const char* name, int32_t x, int32_t y, int32_t width, int32_t height,
                 const char* message) {
    const int32_t format = Surface_GetFormat(id);
    if (format != kTexFormatRGBA8) {
        Script_RuntimeError(message, Surface_FormatName(format), Surface_FormatName(kTexFormatRGBA8));
        return;
    }
    // A rectangle reaching outside the surface is saved at its clipped size.
    const int32_t sw = Surface_GetWidth(id), sh = Surface_GetHeight(id);
    // A surface 100 wide saved from x 80 with width 50 gives x0 80 and x1 100, so the file is 20
    // pixels wide. The far edges are summed in 64 bits and cut to the surface before they are
    // narrowed again.
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = int32_t(std::min<int64_t>(int64_t(x) + width, sw));
    const int32_t y1 = int32_t(std::min<int64_t>(int64_t(y) + height, sh));
    // Nothing of the rectangle lies on the surface: no file is written and no error is raised.
    if (x1 <= x0 || y1 <= y0) return;
    std::vector<uint8_t> pixels(size_t(x1 - x0) * size_t(y1 - y0) * 4);
    if (!Surface_ReadPixels(id, x0, y0, x1 - x0, y1 - y0, pixels.data())) return;
    write_png_file(name, pixels.data(), x1 - x0, y1 - y0);
}

// Draws a rectangle of the source 1:1 into the destination at (x, y), blending and depth off.
void SbCopyRect(int32_t destination, int32_t x, int32_t y, int32_t source, int32_t left, int32_t top, int32_t width,
              int32_t height) {
    // Both ids are tested before the target is pushed, so the error path has nothing to undo.
    if (!Surface_Exists(destination) || !Surface_Exists(source)) {
        Script_RuntimeError("Trying to use non-existing surface.");
        return;
    }
    // From here on every path must reach the Surface_ResetTarget at the end, or the surface stack
    // keeps an entry too many.
    if (!Surface_PushTarget(0, destination)) return;
    // The two states switched off below are restored by the PopState further down.
    RenderStateManager::PushState();
    RenderStateManager::SetRenderState(12, 0);
    RenderStateManager::SetRenderState(1, 0);
    DeviceTexture* texture = Texture_GetDeviceTexture(Surface_GetTexture(source));
    // Taken after the push, so this is the view of the destination's stack entry. The view the
    // caller had comes back with the reset.
    const GRView2D view = Graphics_GetView2D();
    const float dw = float(Surface_GetWidth(destination)), dh = float(Surface_GetHeight(destination));
    const float sw = float(Surface_GetWidth(source)), sh = float(Surface_GetHeight(source));
    // Vertices batched earlier have to be drawn before the view changes beneath them.
    VertexBuilder_Flush();
    // One unit of this view is one pixel of the destination, so x, y, width and height can be used
    // directly as pixel positions.
    Graphics_SetView2D(0, 0, dw, dh, 0);
    // Without a texture, or with a side of zero that the divisions below could not take, the quad
    // is skipped but the restoring steps still run.
    if (texture && sw > 0 && sh > 0) {
        const float x1 = float(x), y1 = float(y), x2 = x1 + float(width), y2 = y1 + float(height);
        // The source rectangle becomes texture coordinates from 0 to 1: left 16 and width 32 on a
        // source 64 wide run from 0.25 to 0.75.
        GR_DrawTexturedQuad(texture, x1, y1, x2, y1, x2, y2, x1, y2, float(left) / sw, float(top) / sh,
                            float(left + width) / sw, float(top + height) / sh, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                            0xFFFFFFFF);
    }
    // The quad must be drawn while the copy's view and states still hold. The undoing then runs in
    // reverse: view, render states, target.
    VertexBuilder_Flush();
    Graphics_SetView2D(view.x, view.y, view.width, view.height, view.angle);
    RenderStateManager::PopState(true);
    Surface_ResetTarget();
}

// The surface events an attached debugger lists among its graphics messages (type 4).
template <typename... Args>
void SbTellDebugger(const char* format, Args... args) {
    // Longer text is cut by snprintf, not overrun. The arguments must match the format's
    // conversions, as with printf.
    char text[96];
    std::snprintf(text, sizeof text, format, args...);
    Debugger_QueueMessage(4, text);
}

// A side of the running room, or 0 when no room service is installed or it reports no room.
float SbRoomExtent(bool wantWidth) {
    int32_t w = 0, h = 0;
    if (g_ViewTableServices.runningRoom && g_ViewTableServices.runningRoom(&w, &h)) return float(wantWidth ? w : h);
    return 0;
}

}  // namespace surface_builtins_cpp

using namespace surface_builtins_cpp;

BUILTIN(F_SurfaceCreate) {
    ArgView a(argc, args);
    // Set first so that each refusal below leaves 0 and not a handle.
    result.SetReal(0);
    const int32_t width = a.Int32(0), height = a.Int32(1);
    if (width <= 0 || height <= 0) {
        Script_RuntimeError(
            "Can't create a surface with either a width or height with a value less than or equal to zero");
        return;
    }
    int32_t format = kTexFormatRGBA8;
    if (a.Has(2)) {
        format = a.Int32(2);
        // Two separate questions: whether the format is known at all, then whether the running
        // device can render to it. Each has its own error text.
        if (!Surface_IsFormatSupported(format)) {
            Script_RuntimeError("Surface can't be created with format %d\n", format);
            return;
        }
        if (!Graphics_IsSurfaceFormatSupported(format)) {
            Script_RuntimeError("Platform doesn't support surface created with format %d\n", format);
            return;
        }
    }
    const int32_t id = Surface_Create(width, height, -1, format);
    // The id returned by the surface table is the one to hand out; -1 was only the request.
    SbSetSurfaceHandle(result, id);
    SbTellDebugger("Create %ix%i surface (id %i)", width, height, id);
}

// Kept as a callable routine that answers -1 and raises an error.
BUILTIN(F_SurfaceCreateExt) {
    result.SetReal(-1);
    Script_RuntimeError("surface_create_ext() not supported");
}

BUILTIN(F_SurfaceFormatIsSupported) {
    ArgView a(argc, args);
    const int32_t format = a.Int32(0);
    result.SetReal(Surface_IsFormatSupported(format) && Graphics_IsSurfaceFormatSupported(format) ? 1 : 0);
}

BUILTIN(F_SurfaceGetFormat) {
    ArgView a(argc, args);
    result.SetReal(Surface_GetFormat(SbAnySurface(a, 0)));
}

BUILTIN(F_SurfaceResize) {
    ArgView a(argc, args);
    const int32_t id = SbAnySurface(a, 0);
    const int32_t width = a.Int32(1), height = a.Int32(2);
    // Sides from 1 to kSurfaceSideLimit, both included, are accepted. A larger one is an error
    // here and is not clamped.
    if (width < 1 || width > kSurfaceSideLimit || height < 1 || height > kSurfaceSideLimit) {
        Script_RuntimeError("Invalid surface dimensions");
        return;
    }
    // The application surface is only noted for later: the room drawing picks the size up between
    // frames. The script gets 1 at once, before anything has been resized.
    if (id == Surface_ApplicationSurface()) {
        g_SbappResizePending = true;
        g_SbappResizeWidth = width;
        g_SbappResizeHeight = height;
        result.SetReal(1);
        return;
    }
    if (!Surface_Exists(id)) {
        Script_RuntimeError("Surface does not exist");
        return;
    }
    // When the surface table refuses, result is left as it came in and the debugger is not told.
    if (Surface_Resize(id, width, height)) {
        result.SetReal(1);
        SbTellDebugger("Resize surface to %ix%i (id %i)", width, height, id);
    }
}

BUILTIN(F_SurfaceFree) {
    ArgView a(argc, args);
    const int32_t id = SbAnySurface(a, 0);
    // Negative ids are ignored without an error.
    if (id < 0) return;
    // A surface on the target stack would be needed again at the matching reset, so freeing it is
    // refused while it is there.
    if (Surface_IsInUse(id)) {
        Script_RuntimeError(
            "Surface in use via surface_set_target(). It can not be freed until it has been removed from the "
            "surface stack.");
        return;
    }
    Surface_Free(id, false);
    SbTellDebugger("Free surface (id %i)", id);
}

BUILTIN(F_SurfaceExists) {
    ArgView a(argc, args);
    const RValue& v = a[0];
    // Quiet: a handle of another kind is simply no surface.
    if (v.Kind() == VALUE_REF && uint32_t(v.bits >> 32) != REFTYPE_SURFACE) {
        result.SetReal(0);
        return;
    }
    // The kind of a reference sits in the upper 32 bits of its value, and mismatches have been
    // answered above; what gets here is a surface reference or another kind of value.
    result.SetReal(Surface_Exists(a.Ref(0, REFTYPE_SURFACE, true)) ? 1 : 0);
}

BUILTIN(F_SurfaceGetWidth) {
    ArgView a(argc, args);
    result.SetReal(Surface_GetWidth(SbAnySurface(a, 0)));
}

BUILTIN(F_SurfaceGetHeight) {
    ArgView a(argc, args);
    result.SetReal(Surface_GetHeight(SbAnySurface(a, 0)));
}

BUILTIN(F_SurfaceGetTexture) {
    ArgView a(argc, args);
    result.SetInt64(Surface_GetTexture(SbExistingSurface(a, 0)));
}

BUILTIN(F_SurfaceGetTarget) { result.SetReal(Surface_GetTarget()); }

BUILTIN(F_SurfaceGetTargetExt) {
    ArgView a(argc, args);
    result.SetReal(Surface_GetTargetExt(a.Int32(0)));
}

BUILTIN(F_SurfaceSetTarget) {
    ArgView a(argc, args);
    // No existence test of its own: the script sees a failed push as 0. Slot 0 is the target that
    // SbReadTarget reads back.
    result.SetReal(Surface_PushTarget(0, SbAnySurface(a, 0)) ? 1 : 0);
}

BUILTIN(F_SurfaceSetTargetExt) {
    ArgView a(argc, args);
    const int32_t slot = a.Int32(0);
    result.SetReal(Surface_PushTarget(slot, SbAnySurface(a, 1)) ? 1 : 0);
}

BUILTIN(F_SurfaceResetTarget) { result.SetReal(Surface_ResetTarget() ? 1 : 0); }

BUILTIN(F_SurfaceDepthDisable) {
    ArgView a(argc, args);
    Surface_SetDepthDisabled(a.Bool(0));
}

BUILTIN(F_SurfaceGetDepthDisable) { result.SetReal(Surface_GetDepthDisabled() ? 1 : 0); }

BUILTIN(F_DrawSurface) {
    ArgView a(argc, args);
    const int32_t id = SbExistingSurface(a, 0);
    Surface_Draw(id, a.Float(1), a.Float(2));
}

BUILTIN(F_DrawSurfaceExt) {
    ArgView a(argc, args);
    const int32_t id = SbExistingSurface(a, 0);
    Surface_DrawExt(id, a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), SbColour(a, 6), a.Float(7));
}

BUILTIN(F_DrawSurfaceStretched) {
    ArgView a(argc, args);
    const int32_t id = SbExistingSurface(a, 0);
    Surface_DrawStretched(id, a.Float(1), a.Float(2), a.Float(3), a.Float(4), kSbWhite, Draw_GetAlpha());
}

BUILTIN(F_DrawSurfaceStretchedExt) {
    ArgView a(argc, args);
    const int32_t id = SbExistingSurface(a, 0);
    Surface_DrawStretched(id, a.Float(1), a.Float(2), a.Float(3), a.Float(4), SbColour(a, 5), a.Float(6));
}

BUILTIN(F_DrawSurfacePart) {
    ArgView a(argc, args);
    const int32_t id = SbAnySurface(a, 0);
    // The draw is tried first and existence asked only when it fails. A false for a surface that
    // does exist therefore stays quiet, and the error is kept for a missing one.
    if (!Surface_DrawPart(id, a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Float(6), 1, 1, kSbWhite,
                          Draw_GetAlpha()) &&
        !Surface_Exists(id))
        Script_RuntimeError("Trying to use non-existing surface.");
}

BUILTIN(F_DrawSurfacePartExt) {
    ArgView a(argc, args);
    const int32_t id = SbAnySurface(a, 0);
    if (!Surface_DrawPart(id, a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Float(6), a.Float(7),
                          a.Float(8), SbColour(a, 9), a.Float(10)) &&
        !Surface_Exists(id))
        Script_RuntimeError("Trying to use non-existing surface.");
}

BUILTIN(F_DrawSurfaceGeneral) {
    ArgView a(argc, args);
    const int32_t id = SbExistingSurface(a, 0);
    float f[9];
    // Arguments 1 to 9 fill f in order: left, top, width, height, x, y, the two scales and the
    // angle. The four corner colours follow at 10 to 13 and alpha at 14.
    for (int32_t i = 0; i < 9; ++i) f[i] = a.Float(1 + i);
    Surface_DrawGeneral(id, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], SbColour(a, 10), SbColour(a, 11),
                        SbColour(a, 12), SbColour(a, 13), a.Float(14));
}

BUILTIN(F_DrawSurfaceTiled) {
    ArgView a(argc, args);
    const int32_t id = SbExistingSurface(a, 0);
    // The area to cover starts at 0, 0 and has the size of the running room; the surface is
    // repeated in both directions at scale 1.
    Surface_DrawTiled(id, a.Float(1), a.Float(2), 1, 1, true, true, 0, 0, SbRoomExtent(true), SbRoomExtent(false),
                      kSbWhite, Draw_GetAlpha());
}

BUILTIN(F_DrawSurfaceTiledExt) {
    ArgView a(argc, args);
    const int32_t id = SbExistingSurface(a, 0);
    Surface_DrawTiled(id, a.Float(1), a.Float(2), a.Float(3), a.Float(4), true, true, 0, 0, SbRoomExtent(true),
                      SbRoomExtent(false), SbColour(a, 5), a.Float(6));
}

BUILTIN(F_SurfaceSave) {
    ArgView a(argc, args);
    const int32_t id = SbExistingSurface(a, 0);
    const char* name = a.String(1);
    SbSaveSurface(id, name, 0, 0, Surface_GetWidth(id), Surface_GetHeight(id),
                "F_SurfaceSave: surface format is %s but must be %s");
}

BUILTIN(F_SurfaceSavePart) {
    ArgView a(argc, args);
    const int32_t id = SbExistingSurface(a, 0);
    const char* name = a.String(1);
    SbSaveSurface(id, name, a.Int32(2), a.Int32(3), a.Int32(4), a.Int32(5),
                "F_SurfaceSavePart: surface format is %s but must be %s");
}

BUILTIN(F_SurfaceGetpixelExt) {
    ArgView a(argc, args);
    // Remains the answer when the point is outside or the read fails.
    result.SetReal(0);
    const int32_t id = SbExistingSurface(a, 0);
    const int32_t x = a.Int32(1), y = a.Int32(2);
    const int32_t format = Surface_GetFormat(id);
    if (!Surface_IsFormatSupported(format)) {
        Script_RuntimeError("F_SurfaceGetPixelExt trying to get pixel from surface with unsupported format %s",
                            Surface_FormatName(format));
        return;
    }
    // A point outside the surface reads nothing and leaves 0.
    if (x < 0 || y < 0 || x >= Surface_GetWidth(id) || y >= Surface_GetHeight(id)) return;
    uint8_t pixel[4];
    if (Surface_ReadPixels(id, x, y, 1, 1, pixel)) SbPixelToValue(result, pixel, format);
}

BUILTIN(F_SurfaceGetpixel) {
    // Uses the routine with alpha and then drops the alpha: a number keeps its lower 24 bits, so
    // 0xFF0080FF becomes 0x0080FF, and an array of four channels is cut to three.
    F_SurfaceGetpixelExt(result, nullptr, nullptr, argc, args);
    if (result.Kind() == VALUE_REAL) {
        result.SetReal(double(uint32_t(result.real) & 0xFFFFFF));
    } else if (result.Kind() == VALUE_ARRAY) {
        RefArray_Resize(result.arr, 3);
    }
}

BUILTIN(F_SurfaceCopy) {
    ArgView a(argc, args);
    const int32_t destination = SbAnySurface(a, 0);
    const int32_t x = a.Int32(1), y = a.Int32(2);
    const int32_t source = SbAnySurface(a, 3);
    // The whole source is copied at its own size. SbCopyRect makes the existence test for both
    // ids.
    SbCopyRect(destination, x, y, source, 0, 0, Surface_GetWidth(source), Surface_GetHeight(source));
}

BUILTIN(F_SurfaceCopyPart) {
    ArgView a(argc, args);
    const int32_t destination = SbAnySurface(a, 0);
    const int32_t x = a.Int32(1), y = a.Int32(2);
    const int32_t source = SbAnySurface(a, 3);
    SbCopyRect(destination, x, y, source, a.Int32(4), a.Int32(5), a.Int32(6), a.Int32(7));
}

BUILTIN(F_ScreenSave) {
    ArgView a(argc, args);
    const char* name = a.String(0);
    int32_t x1, y1, x2, y2;
    // The rectangle comes back as two corners, so the size is their difference.
    ViewTable_AppSurfaceRect(&x1, &y1, &x2, &y2);
    SbSaveScreen(name, x1, y1, x2 - x1, y2 - y1, "screen_save() trying to save screen from surface with unsupported format %s");
}

BUILTIN(F_ScreenSavePart) {
    ArgView a(argc, args);
    const char* name = a.String(0);
    int32_t x = a.Int32(1), y = a.Int32(2);
    int32_t width = a.Int32(3), height = a.Int32(4);
    // The size shrinks by the part cut off before the corner moves to 0: x -10 with width 100
    // becomes x 0 with width 90.
    if (x < 0) width += x, x = 0;
    if (y < 0) height += y, y = 0;
    int32_t cw = Graphics_GetBackBufferWidth(), ch = Graphics_GetBackBufferHeight();
    // The client area's size, when that service is installed, replaces the back buffer's as the
    // limit.
    if (g_ViewTableServices.clientSize) g_ViewTableServices.clientSize(&cw, &ch);
    width = std::min(width, cw - x);
    height = std::min(height, ch - y);
    if (width <= 0 || height <= 0) return;
    SbSaveScreen(name, x, y, width, height, "screen_save_part() trying to save screen from surface with unsupported format %s");
}

bool Surface_SetTarget(int32_t surface) { return Surface_PushTarget(0, surface); }

bool Surface_TakePendingAppResize(int32_t* width, int32_t* height) {
    if (!g_SbappResizePending) return false;
    // Cleared on collection, so each request is handed out once. When nothing is pending the
    // caller's width and height are left alone.
    g_SbappResizePending = false;
    *width = g_SbappResizeWidth;
    *height = g_SbappResizeHeight;
    return true;
}

