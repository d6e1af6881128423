// The surface built-ins' argument checks, handle errors and answers on the recording device.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runner/builtin/misc_builtins.h"
#include "runner/datafile/data_file_header.h"
#include "runner/graphics/gpu_state_builtins.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/surface_builtins.h"
#include "runner/graphics/texture_builtins.h"
#include "runner/graphics/texture_page.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/rvalue.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"
#include "tests/support/script_error.h"

namespace surface_builtins_test {

using Routine = void (*)(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*);

// Packs a handle as the built-ins expect it: the kind in the upper 32 bits and the index in the
// lower 32, the layout Create takes apart again.
RValue Ref(uint32_t type, int32_t index) {
    RValue v;
    v.InitRef(type, uint32_t(index));
    return v;
}

RValue Surf(int32_t id) { return Ref(REFTYPE_SURFACE, id); }

// The routines are the graphics table's, which this program does not register: they are called
// directly, with the caller's values.
class SurfaceBuiltinsTest : public GraphicsTest, public BuiltinCaller {
protected:
    // The graphics fixture comes up first and the surface table is emptied last, so each test
    // starts with no surfaces and with a runtime ready to take raised errors.
    void SetUp() override {
        GraphicsTest::SetUp();
        runtime.emplace(&clock);  // collects the error structs the calls raise
        Surface_Reset();
    }
    // Undone in the opposite direction: surfaces go before the texture pages they refer to, and
    // the device fixture goes last. The global texture scale outlives a test, so it is put back to
    // 1 here for the tests that follow.
    void TearDown() override {
        Surface_Reset();
        Texture_DeleteAll();
        Image_SetTextureGlobalScale(1);
        runtime.reset();
        GraphicsTest::TearDown();
    }
    // Declared before the runtime, which is given its address, so that it is destroyed after it.
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    // Runs a routine with no self or other object. The result starts as undefined, so a routine
    // that writes nothing does not leave a stray value to be read. The arguments are taken by
    // value because the routine wants a mutable array. A result that holds an array belongs to the
    // caller, who must free it.
    static RValue Call(Routine routine, std::vector<RValue> args = {}) {
        RValue result;
        result.InitUndefined();
        routine(result, nullptr, nullptr, int32_t(args.size()), args.data());
        return result;
    }
    // Gives the text of the error the call raised, or an empty string when it raised none, so
    // comparing with "" checks for success. The result is freed inside the guarded call, since
    // these tests care only about the message.
    static std::string Error(Routine routine, std::vector<RValue> args = {}) {
        return ErrorOf([&] {
            RValue r = Call(routine, args);
            r.Free();
        });
    }
    // Makes a surface through the built-in and returns the bare id from the reference's lower
    // half, after checking that the upper half names a surface. Tests wrap the id again with Surf.
    static int32_t Create(int32_t w = 8, int32_t h = 8) {
        const RValue r = Call(F_SurfaceCreate, {Num(w), Num(h)});
        EXPECT_EQ(r.Kind(), VALUE_REF);
        EXPECT_EQ(uint32_t(r.bits >> 32), REFTYPE_SURFACE);
        return int32_t(uint32_t(r.bits));
    }
};

TEST_F(SurfaceBuiltinsTest, CreationArguments) {
    const struct {
        std::vector<RValue> args;
        const char* error;
    } cases[] = {
        {{Num(0), Num(10)}, "Can't create a surface with either a width or height with a value less than or equal to zero"},
        {{Num(10), Num(-1)}, "Can't create a surface with either a width or height with a value less than or equal to zero"},
        {{Num(10), Num(10), Num(7)}, "Surface can't be created with format 7\n"},
        {{Num(10), Num(10), Num(16)}, "Surface can't be created with format 16\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Error(F_SurfaceCreate, c.args), c.error);
    EXPECT_EQ(Error(F_SurfaceCreateExt, {Num(0), Num(4), Num(4)}), "surface_create_ext() not supported");
    const int32_t s = Create(10, 20);
    EXPECT_EQ(Call(F_SurfaceGetWidth, {Surf(s)}).real, 10);
    EXPECT_EQ(Call(F_SurfaceGetHeight, {Surf(s)}).real, 20);
    // No format was passed to Create, so this is the default, 6; the next surface names 15 as its
    // third argument and keeps it.
    EXPECT_EQ(Call(F_SurfaceGetFormat, {Surf(s)}).real, 6);
    const RValue floats = Call(F_SurfaceCreate, {Num(4), Num(4), Num(15)});
    EXPECT_EQ(Call(F_SurfaceGetFormat, {Surf(int32_t(uint32_t(floats.bits)))}).real, 15);
}

TEST_F(SurfaceBuiltinsTest, FreedForgedAndWrongKindHandles) {
    const int32_t s = Create();
    Call(F_SurfaceFree, {Surf(s)});
    // Queries answer quietly; users of the surface raise.
    EXPECT_EQ(Call(F_SurfaceExists, {Surf(s)}).real, 0);
    // A missing surface is told apart from a real one by -1, as no surface can have a negative
    // width.
    EXPECT_EQ(Call(F_SurfaceGetWidth, {Surf(s)}).real, -1);
    // Asking whether a sprite reference exists as a surface answers 0, while drawing with the same
    // reference below raises a type error.
    EXPECT_EQ(Call(F_SurfaceExists, {Ref(REFTYPE_SPRITE, 0)}).real, 0);
    EXPECT_EQ(Error(F_DrawSurface, {Surf(s), Num(0), Num(0)}), "Trying to use non-existing surface.");
    // A plain number is accepted as an id and fails only at the lookup, so it gives the same
    // message as a freed handle and not the type error.
    EXPECT_EQ(Error(F_DrawSurface, {Num(12345), Num(0), Num(0)}), "Trying to use non-existing surface.");
    EXPECT_EQ(Error(F_DrawSurfacePart, {Surf(s), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0)}),
              "Trying to use non-existing surface.");
    EXPECT_EQ(Error(F_SurfaceGetpixel, {Surf(s), Num(0), Num(0)}), "Trying to use non-existing surface.");
    const std::string wrongKind = Error(F_DrawSurface, {Ref(REFTYPE_SPRITE, 0), Num(0), Num(0)});
    // Only part of the message is compared; the whole text is printed if the match fails.
    EXPECT_NE(wrongKind.find("incorrect type"), std::string::npos) << wrongKind;
    EXPECT_EQ(Error(F_SurfaceSetTarget, {Surf(s)}), "Trying to set a surface target that does not exist.");
}

TEST_F(SurfaceBuiltinsTest, FreeAndResizeRefuseASurfaceInUse) {
    const int32_t s = Create();
    EXPECT_EQ(Call(F_SurfaceSetTarget, {Surf(s)}).real, 1);
    EXPECT_EQ(Call(F_SurfaceGetTarget).real, s);
    EXPECT_EQ(Error(F_SurfaceFree, {Surf(s)}),
              "Surface in use via surface_set_target(). It can not be freed until it has been removed from the "
              "surface stack.");
    // The refused free must leave the surface alive, because the target stack still refers to it.
    EXPECT_TRUE(Surface_Exists(s));
    EXPECT_EQ(Call(F_SurfaceResetTarget).real, 1);
    // The reset above balanced the single set, so the stack is empty and one more pop is an error.
    EXPECT_EQ(Error(F_SurfaceResetTarget), "Unbalanced surface stack. you are trying to pop a surface that has not been set.");
    // Sizes from 1 to 8192.
    EXPECT_EQ(Error(F_SurfaceResize, {Surf(s), Num(8193), Num(4)}), "Invalid surface dimensions");
    EXPECT_EQ(Error(F_SurfaceResize, {Surf(s), Num(4), Num(0)}), "Invalid surface dimensions");
    // The upper limit itself is accepted on both sides; 8193 above is the first width refused.
    EXPECT_EQ(Call(F_SurfaceResize, {Surf(s), Num(8192), Num(8192)}).real, 1);
    EXPECT_EQ(Error(F_SurfaceResize, {Surf(99), Num(4), Num(4)}), "Surface does not exist");
    // The application surface's size waits for the next frame.
    Surface_SetApplicationSurface(s);
    // Success here means only that the request was stored: the surface itself is not touched yet.
    EXPECT_EQ(Call(F_SurfaceResize, {Surf(s), Num(30), Num(20)}).real, 1);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(Surface_TakePendingAppResize(&w, &h));
    EXPECT_EQ(w, 30);
    // Taking the pending size also clears it, so a resize is applied once.
    EXPECT_FALSE(Surface_TakePendingAppResize(&w, &h));
    // Still the width from the earlier direct resize, not the 30 that was asked for.
    EXPECT_EQ(Surface_GetWidth(s), 8192);
}

TEST_F(SurfaceBuiltinsTest, TargetsOfTheFourSlots) {
    const int32_t a = Create(), b = Create();
    // Slot 2 is set alone, which leaves slot 0 empty, as the last check shows. Slots run from 0 to
    // 3; for slot 4 the getter answers -1 and the setter 0, with no error raised.
    EXPECT_EQ(Call(F_SurfaceSetTargetExt, {Num(2), Surf(b)}).real, 1);
    EXPECT_EQ(Call(F_SurfaceGetTargetExt, {Num(2)}).real, b);
    EXPECT_EQ(Call(F_SurfaceGetTargetExt, {Num(4)}).real, -1);
    EXPECT_EQ(Call(F_SurfaceSetTargetExt, {Num(4), Surf(a)}).real, 0);
    EXPECT_EQ(Call(F_SurfaceGetTarget).real, -1);
}

TEST_F(SurfaceBuiltinsTest, DepthSwitchAndGlobalTextureScale) {
    EXPECT_EQ(Call(F_SurfaceGetDepthDisable).real, 0);
    // Must come before the surface is created: the switch shows in the flags of a texture made
    // after it, here by the missing depth flag.
    Call(F_SurfaceDepthDisable, {Num(1)});
    EXPECT_EQ(Call(F_SurfaceGetDepthDisable).real, 1);
    const int32_t s = Create();
    EXPECT_EQ(Texture_GetDeviceTexture(Surface_GetTexture(s))->flags & kTexDepth, 0u);
    const char* message = "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)";
    // 3 is positive but no power of two; 0 and -2 fail for not being positive.
    for (double bad : {3.0, 0.0, -2.0}) EXPECT_EQ(Error(F_TextureGlobalScale, {Num(bad)}), message) << bad;
    EXPECT_EQ(Error(F_TextureGlobalScale, {Num(4)}), "");
    EXPECT_EQ(Image_GetTextureGlobalScale(), 4);
}

TEST_F(SurfaceBuiltinsTest, UVsOfEntriesAndThePageIndexDefault) {
    const int32_t s = Create(64, 32);
    RValue uvs = Call(F_TextureGetUvs, {Num(Call(F_SurfaceGetTexture, {Surf(s)}).i64)});
    ASSERT_EQ(uvs.Kind(), VALUE_ARRAY);
    std::vector<double> got;
    for (int32_t i = 0; i < uvs.arr->length; ++i) got.push_back(uvs.arr->elements[i].real);
    // A bare page index stands for the whole page: corners 0,0 to 1,1, no trim offset, and a drawn
    // share of 1 in both directions.
    EXPECT_EQ(got, (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
    uvs.Free();
    // An entry: 16 x 8 at (16, 8) of the 64 x 32 page, trimmed from 32 x 16.
    TexturePageEntry entry{16, 8, 16, 8, 2, 3, 16, 8, 32, 16, int16_t(Surface_GetTexture(s))};
    // The entry's last field names the page, and the corners are divided by that page's size, so
    // the surface of 64 x 32 has to exist here.
    double out[8];
    Texture_UVArray(&entry, out);
    // Left 16 / 64 and top 8 / 32 give 0.25, right (16 + 16) / 64 and bottom (8 + 8) / 32 give
    // 0.5. The trim offsets 2 and 3 stay in pixels, and the last pair is the kept share of the
    // original size, 16 / 32 and 8 / 16.
    const double expected[8] = {0.25, 0.25, 0.5, 0.5, 2, 3, 0.5, 0.5};
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(out[i], expected[i]) << i;
}


// Kept at namespace scope because the hook that fills it is a lambda without captures. SetUp
// empties it for each test.
std::vector<std::string> g_messages;

// A game header of the second format, quiet or not (the debugger's messages go only to a game
// that is not).
void LoadHeader(bool quiet) {
    std::vector<uint8_t> body(116, 0);
    body[0] = quiet ? 1 : 0;
    body[1] = 11;
    const int32_t major = 2;
    std::memcpy(&body[44], &major, 4);
    const int32_t window[2] = {640, 480};  // a header of version 8 or later gives the window's size
    std::memcpy(&body[60], window, sizeof window);
    // A failed assertion returns from this helper only: the test is marked as failed, but its
    // caller carries on.
    ASSERT_TRUE(Header_PrePass(0x384E4547u, body.data(), uint32_t(body.size())));
}

// Replaces the debugger hook with one that records each message as "type:text", so a test can
// compare kinds, wording and order in one list.
class SurfaceDebuggerTest : public SurfaceBuiltinsTest {
protected:
    void SetUp() override {
        SurfaceBuiltinsTest::SetUp();
        saved_ = g_MiscServices;
        g_messages.clear();
        g_MiscServices.debuggerMessage = [](int32_t type, const char* text) {
            g_messages.push_back(std::to_string(type) + ":" + text);
        };
    }
    // The saved services return before the base class cleans up, so that cleanup does not reach
    // the recording hook. The header is forgotten as well, or its quiet flag would carry over into
    // later tests.
    void TearDown() override {
        g_MiscServices = saved_;
        Header_Forget();
        SurfaceBuiltinsTest::TearDown();
    }
    MiscServices saved_;
};

TEST_F(SurfaceDebuggerTest, SurfaceEventsAndTheTextureFlushAreQueuedForTheDebuggerOfALoudGame) {
    LoadHeader(false);
    const int32_t s = Create(16, 8);
    EXPECT_EQ(Call(F_SurfaceResize, {Surf(s), Num(32), Num(24)}).real, 1);
    Call(F_SurfaceFree, {Surf(s)});
    Call(F_DrawTextureFlush);
    // The id is put into the expected texts from the surface really made, so the test does not
    // depend on where numbering starts.
    const std::string id = std::to_string(s);
    EXPECT_EQ(g_messages, (std::vector<std::string>{"4:Create 16x8 surface (id " + id + ")",
                                                     "4:Resize surface to 32x24 (id " + id + ")",
                                                     "4:Free surface (id " + id + ")", "4:Flushed all textures"}));
    // A refused resize or free tells nothing.
    g_messages.clear();
    // The surface was freed above, so this resize fails before it gets as far as a message.
    EXPECT_EQ(Error(F_SurfaceResize, {Surf(s), Num(4), Num(4)}), "Surface does not exist");
    EXPECT_TRUE(g_messages.empty());

    // A quiet game's debugger hears none of it.
    LoadHeader(true);
    Call(F_SurfaceFree, {Surf(Create())});
    Call(F_DrawTextureFlush);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(SurfaceBuiltinsTest, AFormatTheDeviceCannotRenderToIsRefusedAndReportedUnsupported) {
    // Makes the device refuse a format that is otherwise on the accepted list, which gives a
    // different message from an unknown code. The other float format stays supported, so the
    // refusal is per format.
    device.unrenderableFormats = {kTexFormatRGBA32F};
    EXPECT_EQ(Error(F_SurfaceCreate, {Num(4), Num(4), Num(kTexFormatRGBA32F)}),
              "Platform doesn't support surface created with format 15\n");
    EXPECT_EQ(Call(F_SurfaceFormatIsSupported, {Num(kTexFormatRGBA32F)}).real, 0);
    EXPECT_EQ(Call(F_SurfaceFormatIsSupported, {Num(kTexFormatRGBA16F)}).real, 1);
    // A code outside the list is refused first for what it is.
    EXPECT_EQ(Error(F_SurfaceCreate, {Num(4), Num(4), Num(7)}), "Surface can't be created with format 7\n");
    // The query answers 0 for an unknown code, where creation raises an error.
    EXPECT_EQ(Call(F_SurfaceFormatIsSupported, {Num(7)}).real, 0);
}

}  // namespace surface_builtins_test
