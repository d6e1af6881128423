// Shader assets on the recording device: the "SHDR" chunk written by the builder and read back,
// hostile chunks and blobs, the pending and applied shader with its built-in uniforms, and the
// shader built-ins as compiled code calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/datafile/data_file.h"
#include "runner/graphics/graphics_builtin_support.h"
#include "runner/graphics/light_state.h"
#include "runner/graphics/shader_asset.h"
#include "runner/graphics/shader_builtins.h"
#include "runner/graphics/texture_page.h"
#include "runner/script/error/console.h"
#include "runner/script/value/ref_string.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/instance/chunk_image.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"
#include "tools/datafile/shader_chunks.h"

namespace shader_asset_test {

// A usable shader: the vertex stage holds the built-in matrix block and a tint, the pixel stage a
// float4[2] array, an int and the base texture's sampler at slot 2.
ShaderChunkRecord Usable(const std::string& name) {
    ShaderProgramBlob vertex, pixel;
    vertex.buffers = {{"VSConstants", 0, 352}};
    // The offsets fill the 352-byte buffer exactly: five matrices of 64 bytes end at 320, the tint
    // at 336, the ambient colour at 352. Uniform handles count through this table first and then
    // the pixel stage's, so zv_Matrices is 0, _tint 1, zv_AmbientColour 2, colours 3, count 4 and
    // mat 5.
    vertex.vars = {{"zv_Matrices", 0, 0, 320, 3, 4, 4, 5}, {"_tint", 0, 320, 16, 3, 4, 1, 0},
                   {"zv_AmbientColour", 0, 336, 16, 3, 4, 1, 0}};
    vertex.inputs = {{"POSITION", 0}, {"COLOR", 0}, {"TEXCOORD", 0}};
    // The shader's name goes into the program text so that a test can tell which program reached
    // the recording device.
    vertex.code = "vertex " + name;
    pixel.buffers = {{"PSConstants", 1, 176}};
    // Two float4 take bytes 0 to 31 and the int bytes 32 to 35. The two matrices start at the next
    // multiple of 16, byte 48, and end at 176, the size of the buffer.
    pixel.vars = {{"colours", 0, 0, 32, 3, 4, 1, 2}, {"count", 0, 32, 4, 2, 1, 1, 0},
                  {"mat", 0, 48, 128, 3, 4, 4, 2}};
    // The slots 2 and 3 differ from the table positions 0 and 1, so a lookup that returned the
    // position would fail the tests.
    pixel.samplers = {{"sampler__zv_BaseTexture", 2}, {"sampler__mask", 3}};
    pixel.code = "pixel " + name;
    ShaderChunkRecord r;
    r.name = name;
    r.vertex = vertex.Build();
    r.pixel = pixel.Build();
    r.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
    r.programTexts = {"glsl vertex", "glsl pixel"};
    return r;
}

// Builds a whole data file in memory, a general chunk followed by the shader chunk, because the
// reader looks its chunk up by tag and follows offsets into the file.
std::vector<uint8_t> Image(const std::vector<ShaderChunkRecord>& shaders) {
    DataFileBuilder b;
    b.Gen8(DataFileBuilder::Header{});
    WriteShaders(b, shaders);
    return b.Build();
}

// The log hook is a lambda without captures, so the text it gathers has to live at namespace
// scope. SetUp empties it for each test.
std::string g_log;

// Runs the chunk reader and the built-ins against the recording device. SetUp starts the graphics
// fixture, then the runtime, then registers the shader built-ins; TearDown goes the other way, so
// the shader table and the data file are dropped while the runtime and the graphics fixture still
// stand.
class ShaderAssetTest : public GraphicsTest, public BuiltinCaller {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        runtime.emplace(&clock);
        Shader_RegisterFunctions();
        Light_Reset();
        g_log.clear();
        Console_SetLogHook([](const char* text) { g_log += text; });
    }
    void TearDown() override {
        // The hook goes first, so whatever the rest of the teardown prints no longer reaches
        // g_log.
        Console_SetLogHook(nullptr);
        Release();
        // The table is cleared before the data file it was read from is released; the tests that
        // load several files in a loop keep the same order.
        Shader_ClearTable();
        DataFile_Release();
        Light_Reset();
        runtime.reset();
        GraphicsTest::TearDown();
    }
    bool Load(std::vector<uint8_t>& image) { return frame_test::ReadChunk(image, "SHDR", Shader_LoadChunk); }
    // The image is kept in the fixture, so its bytes outlive this call while the test reads the
    // records. ASSERT_TRUE returns from this helper alone: after a failed load the failure is
    // recorded and the calling test still runs on.
    void LoadOrFail(const std::vector<ShaderChunkRecord>& shaders) {
        image_ = Image(shaders);
        ASSERT_TRUE(Load(image_)) << g_log;
    }
    RValue Array(std::vector<double> values) {
        RValue r;
        // The value is given a valid state before the array is stored in it. An empty list makes
        // an array of length 0, which the error cases below rely on.
        r.InitUndefined();
        Value_MakeRealArray(&r, int32_t(values.size()), values.data());
        return Keep(r);
    }
    // The shadow bytes of a uniform of the applied shader, as floats.
    std::vector<float> Floats(const char* uniform, size_t count) {
        // With no shader applied the result is count zeros. Otherwise the floats are copied
        // straight from the shadow without a size check, so count must stay within what the
        // shader's buffer holds from that uniform on.
        const ShaderRecord* r = Shader_Applied();
        std::vector<float> out(count);
        if (!r) return out;
        DeviceShader* s = Shader_Device(r->deviceIndex);
        std::memcpy(out.data(), s->UniformData(Shader_GetUniform(r, uniform)), count * 4);
        return out;
    }

    FakeClock clock;
    // Optional, so that the harness can be built after the graphics fixture is up and destroyed
    // before it goes down. It is given the address of clock, which is declared before it and
    // therefore outlives it.
    std::optional<test_support::RuntimeHarness> runtime;
    std::vector<uint8_t> image_;
};

// Six records go in and five shaders come out: shd_plain is 0, the gap takes nothing, shd_broken
// is 1, shd_other_target 2, shd_extended 3 and shd_v1 4. The checks after the load use these
// indices.
TEST_F(ShaderAssetTest, TheChunkReadsBackWhatTheBuilderWrote) {
    ShaderChunkRecord lone;  // only the pixel stage: its bytes are the compiler's message
    lone.name = "shd_broken";
    const std::string message = "pixel.glsl(3): error: 'vec5' undeclared";
    lone.pixel.assign(message.begin(), message.end());
    // The stored message ends in a NUL, yet the error read back must equal the text without it.
    lone.pixel.push_back(0);
    ShaderChunkRecord none;  // no programs for this back end
    none.name = "shd_other_target";
    ShaderChunkRecord gap;
    gap.present = false;
    ShaderChunkRecord extended = Usable("shd_extended");
    extended.type = 3;
    extended.extendedVersion = 2;
    // Blobs 0, 3 and 5 are filled and the others left empty, which shows that an empty blob reads
    // back as null and does not shift the ones after it.
    extended.blobs[0] = {1, 2, 3};
    extended.blobs[3] = {9};
    extended.blobs[5] = {7, 7};
    ShaderChunkRecord v1 = Usable("shd_v1");
    // Same record with the older version: blobs[1] must still arrive, while blobs[5] stays null
    // because this version's block ends before it.
    v1.extendedVersion = 1;
    v1.blobs[1] = {5, 6};
    LoadOrFail({Usable("shd_plain"), gap, lone, none, extended, v1});

    ASSERT_EQ(Shader_Count(), 5);  // the empty slot takes no index
    std::vector<int32_t> indices;
    Shader_ListIndices(indices);
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Shader_FindByName("shd_broken"), 1);
    EXPECT_EQ(Shader_FindByName("shd_missing"), -1);
    EXPECT_STREQ(Shader_GetName(3), "shd_extended");
    // Index 5 is one past the last shader. The name lookup answers with a fixed text instead of a
    // null pointer, so callers can print it directly.
    EXPECT_STREQ(Shader_GetName(5), "<undefined>");

    const ShaderRecord* plain = Shader_FromIndex(0);
    EXPECT_FALSE(plain->hasError);
    EXPECT_EQ(plain->type, 0);
    EXPECT_STREQ(plain->programTexts[0], "glsl vertex");
    EXPECT_STREQ(plain->programTexts[1], "glsl pixel");
    // Two texts were written, so the next slot is a null pointer and not an empty string.
    EXPECT_EQ(plain->programTexts[2], nullptr);
    ASSERT_EQ(plain->attributes.size(), 3u);
    EXPECT_STREQ(plain->attributes[2], "in_TextureCoord");
    EXPECT_EQ(plain->blobs[0], nullptr);  // no extended block
    EXPECT_EQ(plain->baseTextureStage, 2);
    // The variable is declared as "_tint"; the lookup finds it without the underscore and returns
    // its place in the vertex table.
    EXPECT_EQ(Shader_GetUniform(plain, "tint"), 1);
    // Program numbers on the recording device start at 1, with 0 standing for no user program,
    // hence the minus one to index the list.
    EXPECT_EQ(device.programs[size_t(Shader_Device(plain->deviceIndex)->program) - 1].vertexText, "vertex shd_plain");

    const ShaderRecord* broken = Shader_FromIndex(1);
    EXPECT_TRUE(broken->hasError);
    EXPECT_EQ(broken->error, message);
    // Stage 0 is the vertex program and 1 the pixel program; the message was stored in the pixel
    // blob.
    EXPECT_EQ(broken->errorStage, 1);
    const ShaderRecord* other = Shader_FromIndex(2);
    EXPECT_EQ(other->error, "Invalid shader");
    EXPECT_NE(g_log.find("Invalid shader (is it marked as incompatible type for this target?) \"shd_other_target\""),
              std::string::npos);

    const ShaderRecord* ext = Shader_FromIndex(3);
    EXPECT_EQ(ext->type, 3);  // bit 31 cleared
    EXPECT_FALSE(ext->hasError);
    ASSERT_NE(ext->blobs[0], nullptr);
    EXPECT_EQ(ext->blobSizes[0], 3);
    EXPECT_EQ(ext->blobs[0][2], 3);
    EXPECT_EQ(ext->blobs[1], nullptr);
    EXPECT_EQ(ext->blobSizes[3], 1);
    EXPECT_EQ(ext->blobs[4], nullptr);
    ASSERT_NE(ext->blobs[5], nullptr);
    EXPECT_EQ(ext->blobs[5][1], 7);
    const ShaderRecord* first = Shader_FromIndex(4);
    EXPECT_EQ(first->blobSizes[1], 2);
    EXPECT_EQ(first->blobs[5], nullptr);  // version 1 has no blobs 5 and 6

    EXPECT_TRUE(Call("shader_is_compiled", {Num(0)}).real);
    EXPECT_FALSE(Call("shader_is_compiled", {Num(1)}).real);
    EXPECT_FALSE(Call("shader_is_compiled", {Num(2)}).real);
    // Five shaders are loaded, so 5 is the first handle out of range. This built-in's message
    // leaves the value out, while shader_get_name below puts it in.
    EXPECT_EQ(Error("shader_is_compiled", {Num(5)}), "Illegal shader handle");
    const RValue name = Call("shader_get_name", {Num(3)});
    EXPECT_STREQ(RValue_StringText(name), "shd_extended");
    EXPECT_EQ(Error("shader_get_name", {Num(-1)}), "Illegal shader index -1");

    // A second chunk replaces the table and the device shaders the first one made.
    std::vector<uint8_t> again = Image({Usable("shd_only")});
    // Load is called directly with a local image, so the first file's bytes in image_ stay
    // untouched while its table is being replaced.
    ASSERT_TRUE(Load(again));
    EXPECT_EQ(Shader_Count(), 1);
    EXPECT_EQ(Shader_FindByName("shd_plain"), -1);
    // The device index starts at 0 again, which it could not do if the five earlier shaders still
    // held their places.
    EXPECT_EQ(Shader_FromIndex(0)->deviceIndex, 0);
}

TEST_F(ShaderAssetTest, HostileChunksAreRefusedWithTheirReason) {
    // Each case breaks one field of a one-shader image; the reader refuses it and keeps no table.
    struct Case {
        const char* what;
        // body is the file offset of the chunk's contents, where the shader count stands, followed
        // by one offset per shader. record is the file offset of the second shader's record, the
        // one most cases damage.
        std::function<void(std::vector<uint8_t>&, uint32_t body, uint32_t record)> breakIt;
        const char* reason;
    };
    auto put = [](std::vector<uint8_t>& image, uint32_t at, uint32_t v) { frame_test::WriteWord(image, at, v); };
    // In the record, the name is at 0, a program text at 12, the vertex program at 32 and the
    // attribute count at 40, with the names from 44. Three names take 12 bytes, so the extended
    // block starts at 56: blob 1 has its size at +8 and blob 6 its offset at +44. The count
    // 0x3FFFFFFF is chosen for its product: times 4 it is 0xFFFFFFFC, and a 32-bit sum with rec +
    // 44 would wrap back to rec + 40, inside the file.
    const Case cases[] = {
        {"count past the chunk", [&](auto& im, uint32_t body, uint32_t) { put(im, body, 0x10000000); }, "SHDR"},
        {"record past the end", [&](auto& im, uint32_t body, uint32_t) { put(im, body + 4, uint32_t(im.size() - 8)); },
         "cut off"},
        {"name outside", [&](auto& im, uint32_t, uint32_t rec) { put(im, rec, 0xFFFFFF00); }, "no name"},
        {"program text outside", [&](auto& im, uint32_t, uint32_t rec) { put(im, rec + 12, 0xFFFFFF00); }, "program text 2"},
        {"vertex program outside", [&](auto& im, uint32_t, uint32_t rec) { put(im, rec + 32, 0xFFFFFF00); }, "program outside"},
        {"attribute count huge", [&](auto& im, uint32_t, uint32_t rec) { put(im, rec + 40, 0x3FFFFFFF); }, "attributes"},
        {"attribute count negative", [&](auto& im, uint32_t, uint32_t rec) { put(im, rec + 40, 0xFFFFFFFF); }, "attributes"},
        {"attribute name outside", [&](auto& im, uint32_t, uint32_t rec) { put(im, rec + 44, 0xFFFFFF00); }, "attribute 0"},
        {"blob size negative", [&](auto& im, uint32_t, uint32_t rec) { put(im, rec + 44 + 12 + 8, 0xFFFFFFF0); }, "blob 1"},
        {"blob runs past the end", [&](auto& im, uint32_t, uint32_t rec) { put(im, rec + 44 + 12 + 8, 0x7FFFFFFF); }, "blob 1"},
        {"blob 6 outside", [&](auto& im, uint32_t, uint32_t rec) { put(im, rec + 44 + 12 + 44, 0xFFFFFF00); }, "blob 5 or 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShaderChunkRecord r = Usable("shd_victim");
        r.extendedVersion = 2;
        r.blobs[0] = {1, 2, 3, 4};
        // The damaged shader comes second, so refusing it must also drop the good one before it:
        // the count below has to be 0, not 1.
        std::vector<uint8_t> image = Image({Usable("shd_before"), r});
        const uint32_t body = frame_test::FindChunk(image, "SHDR").first;
        // The count is at body and the first shader's offset at body + 4, so the second shader's
        // offset is at body + 8.
        const uint32_t record = frame_test::ReadWord(image, body + 8);
        c.breakIt(image, body, record);
        // Emptied in each round, so that the reason found below was printed for this case and not
        // for an earlier one.
        g_log.clear();
        EXPECT_FALSE(Load(image));
        EXPECT_EQ(Shader_Count(), 0);
        EXPECT_NE(g_log.find(c.reason), std::string::npos) << g_log;
        // The image is local to the loop body, so the data file is released before those bytes go
        // away.
        DataFile_Release();
    }
}

// Here the chunk itself is sound and just one program blob is damaged, so the load succeeds. The
// damaged shader keeps its index and carries an error, and the shader after it stays usable.
TEST_F(ShaderAssetTest, HostileBlobsLoadAsShadersThatCannotBeUsed) {
    // A table that points past the blob: the shader loads with the device's refusal as its error.
    struct Case {
        const char* what;
        size_t word;  // header word to overwrite
        int32_t value;
        bool pixel;
        const char* error;
    };
    const Case cases[] = {
        {"buffer table past the end", 7, 0x7FFFFFF0, false, "Vertex shader not compatible with this device"},
        {"negative variable count", 2, -1, false, "Vertex shader not compatible with this device"},
        {"program text past the end", 6, 0x7FFFFFFF, true, "Pixel shader not compatible with this device"},
        {"sampler count huge", 3, 0x10000000, true, "Pixel shader not compatible with this device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShaderChunkRecord r = Usable("shd_hostile");
        std::vector<uint8_t>& blob = c.pixel ? r.pixel : r.vertex;
        // Header words are four bytes each, so word 7 is overwritten at bytes 28 to 31. The chunk
        // is built after this, which leaves its own offsets correct.
        std::memcpy(blob.data() + c.word * 4, &c.value, 4);
        LoadOrFail({r, Usable("shd_after")});
        EXPECT_EQ(Shader_Count(), 2);
        EXPECT_EQ(Shader_FromIndex(0)->error, c.error);
        // No device shader was made for it; -1 is what later calls see as having no program.
        EXPECT_EQ(Shader_FromIndex(0)->deviceIndex, -1);
        EXPECT_FALSE(Shader_FromIndex(1)->hasError);
        EXPECT_NE(g_log.find("blob refused"), std::string::npos);
        Shader_ClearTable();
        DataFile_Release();
    }
}

TEST_F(ShaderAssetTest, AShaderThatFailedToCompileRaisesItsErrorAndDrawingGoesOn) {
    // Two ways to fail: the data file carries the compiler's message alone, or the device refuses
    // the program when the chunk is read.
    ShaderChunkRecord lone;
    lone.name = "shd_broken";
    const std::string message = "error: no main";
    lone.vertex.assign(message.begin(), message.end());
    lone.vertex.push_back(0);
    struct Case {
        const char* what;
        ShaderChunkRecord broken;
        // The stage the device refuses, 0 for vertex and 1 for pixel, or -1 for none.
        int32_t refuseStage;
        std::string error;
    };
    const Case cases[] = {
        {"lone program", lone, -1, message},
        {"device refusal", Usable("shd_refused"), 1, "Pixel shader not compatible with this device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.refuseStage = c.refuseStage;  // the device refuses every program while set
        // In the refusal case shd_good fails as well, since both shaders are compiled during this
        // load. That is why the last check of the loop runs for the lone program alone.
        LoadOrFail({c.broken, Usable("shd_good")});
        device.refuseStage = -1;
        EXPECT_FALSE(Call("shader_is_compiled", {Num(0)}).real);
        // Set by hand so the test can see that raising the shader's error leaves the event type as
        // it was. It goes back to 0 further down, before the next round.
        g_ErrorContext.eventType = 8;  // a draw event runs
        const std::string error = Error("shader_set", {Num(0)});
        // A search and not a comparison, because the raised report holds more text than the stored
        // error.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Later errors of the event are the event's again.
        EXPECT_EQ(g_ErrorContext.eventType, 8);
        EXPECT_EQ(g_ErrorContext.shaderName, nullptr);
        g_ErrorContext.eventType = 0;
        // The broken shader is the current one and has no program: the batch draws with the
        // built-in pair, and the other calls go on working.
        EXPECT_EQ(Call("shader_current", {}).real, 0);
        // shader_current still answers 0 here: the script's choice is remembered even though there
        // is no device shader behind it.
        EXPECT_EQ(Shader_CurrentDevice(), nullptr);
        device.ClearLog();
        Quad(nullptr, 0, 0);
        VertexBuilder_Flush();
        ASSERT_EQ(device.draws.size(), 1u);
        EXPECT_EQ(device.draws[0].program, 0u);
        // A uniform write that reaches no program is silent. Error gives back an empty string when
        // nothing was raised.
        EXPECT_EQ(Error("shader_set_uniform_f", {Num(0), Num(1)}), "");
        EXPECT_EQ(Error("shader_reset", {}), "");
        EXPECT_EQ(Call("shader_current", {}).real, -1);
        if (c.refuseStage < 0) {  // the other shader of the file is unharmed
            EXPECT_EQ(Error("shader_set", {Num(1)}), "");
            EXPECT_NE(Shader_CurrentDevice(), nullptr);
        }
        Shader_ClearTable();
        DataFile_Release();
    }
}

TEST_F(ShaderAssetTest, SetAndResetApplyOnlyAChange) {
    LoadOrFail({Usable("shd_a"), Usable("shd_b")});
    EXPECT_EQ(Call("shader_current", {}).real, -1);
    EXPECT_EQ(Error("shader_set", {Num(2)}), "Illegal shader handle");
    // Just below the valid range: -1 means no shader and is accepted further down, while -2 is an
    // error, as is 2, the number of shaders loaded.
    EXPECT_EQ(Error("shader_set", {Num(-2)}), "Illegal shader handle");
    EXPECT_EQ(Shader_Applied(), nullptr);

    Call("shader_set", {Num(1)});
    EXPECT_EQ(Shader_Applied(), Shader_FromIndex(1));
    EXPECT_EQ(Call("shader_current", {}).real, 1);
    // The same shader again: nothing flushed, the open batch goes on filling.
    Quad(nullptr, 0, 0);
    // The quad is still waiting in the batch. A flush here would show up as a draw, so the empty
    // list proves the call did nothing.
    Call("shader_set", {Num(1)});
    EXPECT_TRUE(device.draws.empty());
    // Reset flushes (with the shader the batch was filled under), then applies none.
    Call("shader_reset", {});
    ASSERT_EQ(device.draws.size(), 1u);
    // The flush has to come before the shader is dropped, otherwise the quad would be drawn with
    // program 0.
    EXPECT_NE(device.draws[0].program, 0u);
    EXPECT_EQ(Shader_Applied(), nullptr);
    EXPECT_EQ(Call("shader_current", {}).real, -1);
    // With nothing pending it only flushes.
    Quad(nullptr, 0, 0);
    Call("shader_reset", {});
    // The draw list has not been cleared, so the new draw is the second one, at index 1.
    EXPECT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[1].program, 0u);
    EXPECT_FALSE(Shader_Changed());

    // shader_set -1 is none, and a pending change waits for the next apply.
    Call("shader_set", {Num(0)});
    Call("shader_set", {Num(-1)});
    EXPECT_EQ(Shader_Applied(), nullptr);
    Shader_SetPending(Shader_FromIndex(1));
    EXPECT_TRUE(Shader_Changed());
    EXPECT_EQ(Shader_Applied(), nullptr);
    // Pending is compared with what is applied: none is applied, so going back to null leaves no
    // change to make, although another shader was pending in between.
    Shader_SetPending(nullptr);
    EXPECT_FALSE(Shader_Changed());
}

TEST_F(ShaderAssetTest, ApplyingWritesTheBuiltinUniforms) {
    LoadOrFail({Usable("shd_a")});
    Light_DefineAmbient(0x80FF4000u);
    // A scale of 2 and 3 with the translation 5 and 6 in elements 12 and 13. It is set before the
    // shader, so shader_set itself must copy it into the constants.
    float world[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    Graphics_SetMatrix(kMatrixWorld, world);
    Call("shader_set", {Num(0)});
    const std::vector<float> ambient = Floats("zv_AmbientColour", 4);
    // The colour is split from its lowest byte up: 0x00 gives 0, 0x40 gives 64/255, 0xFF gives 1
    // and 0x80 gives 128/255 as the last component.
    EXPECT_EQ(ambient, (std::vector<float>{0, 64 / 255.0f, 1, 128 / 255.0f}));
    std::vector<float> matrices = Floats("zv_Matrices", 80);
    // Five matrices of 16 floats make 80. The world matrix is the third, floats 32 to 47, and the
    // world-view matrix the fourth, floats 48 to 63.
    EXPECT_EQ(std::vector<float>(matrices.begin() + 32, matrices.begin() + 48), std::vector<float>(world, world + 16));
    // A matrix set while the shader is applied reaches its constants too.
    world[12] = 9;
    Graphics_SetMatrix(kMatrixWorld, world);
    matrices = Floats("zv_Matrices", 80);
    EXPECT_EQ(matrices[32 + 12], 9);
    float worldView[16];
    Graphics_GetMatrix(kMatrixWorldView, worldView);
    // The combined matrix must follow as well; a constant left from before the change would still
    // hold the old translation.
    EXPECT_EQ(std::vector<float>(matrices.begin() + 48, matrices.begin() + 64),
              std::vector<float>(worldView, worldView + 16));
}

TEST_F(ShaderAssetTest, UniformSettersWriteTheAppliedShaderAndCheckTheirArguments) {
    LoadOrFail({Usable("shd_a"), Usable("shd_b")});
    // A change made pending elsewhere is applied before the write.
    Shader_SetPending(Shader_FromIndex(1));
    // The lookup names its shader by index, so it works while that shader is merely pending. The
    // write further down is what makes it the applied one.
    const double tint = Call("shader_get_uniform", {Num(1), Str("tint")}).real;
    EXPECT_EQ(tint, 1);
    EXPECT_EQ(Call("shader_get_uniform", {Num(1), Str("nothing")}).real, -1);
    EXPECT_EQ(Call("shader_get_sampler_index", {Num(1), Str("mask")}).real, 3);
    EXPECT_EQ(Call("shader_get_sampler_index", {Num(1), Str("other")}).real, -1);
    EXPECT_EQ(Error("shader_get_uniform", {Num(7), Str("tint")}), "Illegal shader handle");
    EXPECT_EQ(Error("shader_get_sampler_index", {Num(-1), Str("mask")}), "Illegal shader handle");

    Call("shader_set_uniform_f", {Num(tint), Num(0.5), Num(0.25)});
    EXPECT_EQ(Shader_Applied(), Shader_FromIndex(1));
    EXPECT_EQ(Floats("tint", 2), (std::vector<float>{0.5f, 0.25f}));
    const int32_t colours = Shader_GetUniform(Shader_Applied(), "colours");
    const int32_t count = Shader_GetUniform(Shader_Applied(), "count");
    const int32_t mat = Shader_GetUniform(Shader_Applied(), "mat");
    // Reals are cut to whole numbers, not rounded: 7.9 arrives as 7. It is read back as raw bytes,
    // since Floats would take the integer's bits for a float.
    Call("shader_set_uniform_i", {Num(count), Num(7.9)});
    int32_t stored = 0;
    std::memcpy(&stored, Shader_Device(Shader_Applied()->deviceIndex)->UniformData(count), 4);
    EXPECT_EQ(stored, 7);
    Call("shader_set_uniform_f_array", {Num(colours), Array({1, 2, 3, 4, 5, 6, 7, 8})});
    EXPECT_EQ(Floats("colours", 8), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));

    // Matrix arrays: whole matrices only; 20 elements write one.
    std::vector<double> twenty(20);
    for (size_t i = 0; i < 20; ++i) twenty[i] = double(i + 1);
    Call("shader_set_uniform_matrix_array", {Num(mat), Array(twenty)});
    std::vector<float> m = Floats("mat", 32);
    EXPECT_EQ(m[15], 16);
    // 20 / 16 gives one whole matrix. Elements 17 to 20 are dropped, so the second matrix keeps
    // its zeros.
    EXPECT_EQ(m[16], 0);
    // Fifteen elements do not make a single matrix, and that is an error instead of a call that
    // writes nothing.
    EXPECT_EQ(Error("shader_set_uniform_matrix_array", {Num(mat), Array(std::vector<double>(15, 1.0))}),
              "Illegal array count");
    Call("shader_set_uniform_matrix", {Num(mat)});  // the world matrix: identity here
    m = Floats("mat", 16);
    EXPECT_EQ(m[0], 1);
    // Element 1 held 2 from the array above, so a 0 here shows that the matrix was really
    // replaced.
    EXPECT_EQ(m[1], 0);

    struct ErrorCase {
        const char* builtin;
        std::vector<RValue> args;
        const char* message;
    };
    // Numbers and strings are refused where an array is expected, and an empty array is refused by
    // its count. The last case passes 9 floats to a float4[2], which takes 8, and its message is
    // the one that starts with the built-in's name.
    const ErrorCase errors[] = {
        {"shader_set_uniform_f_array", {Num(colours), Num(3)}, "Illegal argument type"},
        {"shader_set_uniform_i_array", {Num(count), Str("1")}, "Illegal argument type"},
        {"shader_set_uniform_matrix_array", {Num(mat), Num(1)}, "Illegal argument type"},
        {"shader_set_uniform_f_array", {Num(colours), Array({})}, "Illegal array count"},
        {"shader_set_uniform_i_array", {Num(count), Array({})}, "Illegal array count"},
        {"shader_set_uniform_f_array", {Num(colours), Array(std::vector<double>(9, 1.0))},
         "shader_set_uniform_f_array: Array too large for shader"},
    };
    for (const ErrorCase& e : errors) {
        SCOPED_TRACE(e.builtin);
        EXPECT_EQ(Error(e.builtin, e.args), e.message);
    }
}

TEST_F(ShaderAssetTest, BufferUniformsReadOnlyInsideTheBuffer) {
    LoadOrFail({Usable("shd_a")});
    Call("shader_set", {Num(0)});
    const int32_t colours = Shader_GetUniform(Shader_Applied(), "colours");
    const int32_t buffer = Buffer_Create(16, 0, 1);
    const float values[4] = {1.5f, 2.5f, 3.5f, 4.5f};
    // The four floats lie at byte offsets 0, 4, 8 and 12.
    std::memcpy(Buffer_Get(buffer)->data, values, 16);
    struct Case {
        int32_t index, offset, count;
        const char* error;
    };
    // The offset is in bytes and the count in floats. 8 + 3 * 4 = 20 passes the 16 bytes, while 8
    // + 2 * 4 = 16 just fits. The count 0x40000000 times 4 is 2 to the power 32, which a 32-bit
    // product would turn into 0 and so let through. The index message expects 1, so the buffer
    // made above must have got index 0.
    const Case cases[] = {
        {buffer, 8, 3, "Illegal Buffer Count 3. Trying to read outside of the buffer."},
        {buffer, 8, 0, "Illegal Buffer Count 0. Trying to read outside of the buffer."},
        {buffer, 4, 0x40000000, "Illegal Buffer Count 1073741824. Trying to read outside of the buffer."},
        {buffer, -4, 1, "Illegal Buffer Offset -4"},
        {buffer + 1, 0, 1, "Illegal Buffer Index 1"},
        {buffer, 8, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(Error("shader_set_uniform_f_buffer", {Num(colours), Num(c.index), Num(c.offset), Num(c.count)}), c.error);
    }
    // The accepted case read bytes 8 to 15, which are 3.5 and 4.5. The third float is still 0, so
    // the refused read of three wrote nothing.
    EXPECT_EQ(Floats("colours", 3), (std::vector<float>{3.5f, 4.5f, 0}));
    Buffer_Free(buffer);
}

TEST_F(ShaderAssetTest, TextureStagesAndTexelSizes) {
    EXPECT_TRUE(Call("shaders_are_supported", {}).real);
    const int32_t page = TexturePage_AddDeviceTexture(GR_Texture_Create(8, 4, 0, 0, kTexFormatRGBA8), 8, 4);
    ASSERT_GE(page, 0);
    EXPECT_EQ(Call("texture_get_texel_width", {Num(page)}).real, 1.0 / 8);
    EXPECT_EQ(Call("texture_get_texel_height", {Num(page)}).real, 1.0 / 4);
    // An index without a page gives 1.0 and raises nothing, whether it is negative or too large.
    EXPECT_EQ(Call("texture_get_texel_width", {Num(-1)}).real, 1.0);
    EXPECT_EQ(Call("texture_get_texel_height", {Num(page + 1000)}).real, 1.0);

    Call("texture_set_stage", {Num(3), Num(page)});
    EXPECT_EQ(StateManager::BoundTexture(3), Texture_GetDeviceTexture(page));
    Call("texture_set_stage", {Num(3), Num(-1)});
    EXPECT_EQ(StateManager::BoundTexture(3), nullptr);
    // Bound once more so that the unknown index in the next call has a texture to leave in place.
    Call("texture_set_stage", {Num(3), Num(page)});
    Call("texture_set_stage", {Num(3), Num(123456)});  // names nothing: the stage keeps its texture
    EXPECT_EQ(StateManager::BoundTexture(3), Texture_GetDeviceTexture(page));
    Texture_DeleteAll();
}

}  // namespace shader_asset_test
