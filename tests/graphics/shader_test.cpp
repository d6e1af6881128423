// User shaders on the recording device: blobs read with their tables (and refused when a table
// lies outside them), uniforms found and written into the shadows, shadows uploaded at the draw.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/graphics/recording/recording_device.h"
#include "runner/graphics/shader.h"
#include "runner/graphics/vertex_format.h"
#include "runner/script/error/error.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_blob.h"

namespace {

// Here at is a byte offset, not a word index: callers that count in header words multiply by 4
// first. The bytes are copied because the blob has no alignment to rely on.
void SetWord(std::vector<uint8_t>& blob, size_t at, int32_t v) { std::memcpy(blob.data() + at, &v, 4); }

// Holds two program descriptions that a test may change before it calls Compile, which builds the
// blobs, fills the record and makes it current. The variables get the handles _tint 0, zv_Matrices
// 1, the pixel stage's tint 2 and offsets 3, and the tests use these numbers directly.
class ShaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Graphics_SetDevice(&device);
        Shader_DeleteAll();
        // Vertex stage: one buffer at slot 0 with a float4 "_tint" and a 4x4 matrix; pixel stage:
        // a buffer at slot 2 holding a float3[4] array and its own "tint".
        vertex.buffers = {{"VSConstants", 0, 80}};
        // The tint fills bytes 0 to 15 and the matrix bytes 16 to 79, which uses up the buffer of
        // 80.
        vertex.vars = {{"_tint", 0, 0, 16, 3, 4, 1, 0}, {"zv_Matrices", 0, 16, 64, 5, 4, 4, 0}};
        // The lower-case "position" and the unknown "WEIRD" are there on purpose, to show how
        // input names are mapped to usages.
        vertex.inputs = {{"position", 0}, {"COLOR", 0}, {"TEXCOORD", 1}, {"WEIRD", 2}};
        vertex.code = "vertex text";
        pixel.buffers = {{"PSConstants", 2, 80}};
        // Four float3 elements step by 16 bytes and the last has no padding, so the size is 3 * 16
        // + 12 = 60. From offset 16 the array ends at 76, inside the buffer.
        pixel.vars = {{"tint", 0, 0, 16, 3, 4, 1, 0}, {"offsets", 0, 16, 60, 3, 3, 1, 4}};
        // The base texture's sampler is second in the table but sits at slot 3, which keeps
        // position and slot apart in the checks.
        pixel.samplers = {{"mask", 5}, {"sampler__zv_BaseTexture", 3}};
        pixel.code = "pixel text";
    }
    void TearDown() override {
        // Shaders go while the device is still set, since it is the device that holds their
        // programs and buffers.
        Shader_DeleteAll();
        Graphics_SetDevice(nullptr);
    }
    // Compiles the two blobs into record (kept alive in the fixture) and makes it current.
    bool Compile(int32_t type = 0) {
        // The record keeps bare pointers to these bytes, so they are members and not locals.
        // Building again replaces them, and the record is filled afresh right after.
        vBytes = vertex.Build();
        pBytes = pixel.Build();
        // Clears the error, the handles and the device index left by an earlier Compile in the
        // same test.
        record = ShaderRecord{};
        record.name = "shd_test";
        record.type = type;
        record.vertexBlob = vBytes.data();
        record.vertexBlobSize = vBytes.size();
        record.pixelBlob = pBytes.data();
        record.pixelBlobSize = pBytes.size();
        const bool ok = Shader_Compile(record);
        // The record becomes current even if the compile failed, so the result is stored first and
        // returned afterwards.
        Shader_SetCurrent(&record);
        return ok;
    }
    std::vector<float> Floats(int32_t handle, int32_t count) {
        // Reads consecutive floats of the shadow from the uniform's start, padding included, and
        // does not check count against the uniform's size.
        std::vector<float> out(static_cast<size_t>(count));
        std::memcpy(out.data(), Shader_Device(record.deviceIndex)->UniformData(handle), out.size() * 4);
        return out;
    }

    RecordingDevice device;
    ShaderBlob vertex, pixel;
    std::vector<uint8_t> vBytes, pBytes;
    ShaderRecord record;
};

TEST_F(ShaderTest, CompileBuildsTablesFromBothBlobs) {
    ASSERT_TRUE(Compile());
    ASSERT_EQ(device.programs.size(), 1u);
    EXPECT_EQ(device.programs[0].vertexText, "vertex text");
    EXPECT_EQ(device.programs[0].pixelText, "pixel text");
    // Each entry is the block's name, its stage and its slot: the pixel stage's block is in stage
    // 1 at slot 2.
    EXPECT_EQ(device.programs[0].blocks, (std::vector<std::string>{"VSConstants 0 0", "PSConstants 1 2"}));
    DeviceShader* s = Shader_Device(record.deviceIndex);
    ASSERT_NE(s, nullptr);
    // Pairs of usage and usage index. Usage 1 is position, found regardless of letter case, 2 is
    // colour and 4 a texture coordinate; the unknown name falls back to 4 and keeps its index, 2.
    EXPECT_EQ(s->inputs, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {2, 0}, {4, 1}, {4, 2}}));
    EXPECT_EQ(record.baseTextureStage, 3);
    EXPECT_EQ(record.uMatrices, 1);
    // A built-in uniform the shader does not declare is stored as -1.
    EXPECT_EQ(record.uLightsColour, -1);
    EXPECT_FALSE(record.hasError);
}

TEST_F(ShaderTest, LookupsByNameAndPrefix) {
    ASSERT_TRUE(Compile());
    // Each name goes through both lookups, so a uniform must not be found as a sampler or the
    // other way round. Matching respects letter case, and an empty name finds nothing.
    struct Case { const char* name; int32_t uniform, sampler; } cases[] = {
        {"tint", 0, -1},  // declared "_tint" in the vertex stage and "tint" in the pixel: vertex first
        {"_tint", 0, -1}, {"offsets", 3, -1}, {"mask", -1, 5},
        {"zv_BaseTexture", -1, 3},  // the register slot, not the table position
        {"Tint", -1, -1}, {"", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Shader_GetUniform(&record, c.name), c.uniform) << c.name;
        EXPECT_EQ(Shader_GetSamplerIndex(&record, c.name), c.sampler) << c.name;
    }
    EXPECT_EQ(Shader_GetUniform(nullptr, "tint"), -1);
    ShaderRecord unusable;
    // No device shader exists at index 7, and the lookup must answer -1 instead of reading past
    // the list.
    unusable.deviceIndex = 7;
    EXPECT_EQ(Shader_GetUniform(&unusable, "tint"), -1);
}

TEST_F(ShaderTest, ScalarWritesKeepTheRest) {
    ASSERT_TRUE(Compile());
    const double four[4] = {1, 2, 3, 4}, one[1] = {9};
    ASSERT_TRUE(Shader_SetUniformFloats(0, 4, four));
    ASSERT_TRUE(Shader_SetUniformFloats(0, 1, one));
    EXPECT_EQ(Floats(0, 4), (std::vector<float>{9, 2, 3, 4}));
    // The pixel stage's copy of the name is untouched.
    EXPECT_EQ(Floats(2, 4), (std::vector<float>{0, 0, 0, 0}));
    // Values are cut towards zero, so -2.9 becomes -2 and not -3. The handle belongs to a float4:
    // the integers are stored as raw bits whatever the declared type, hence the memcpy below.
    const double ints[2] = {2.9, -2.9};
    ASSERT_TRUE(Shader_SetUniformInts(2, 2, ints));
    int32_t got[2];
    std::memcpy(got, Shader_Device(record.deviceIndex)->UniformData(2), 8);
    EXPECT_EQ(got[0], 2);
    EXPECT_EQ(got[1], -2);
}

TEST_F(ShaderTest, WritesThatReachNothingReturnFalse) {
    ASSERT_TRUE(Compile());
    const double v[1] = {1};
    EXPECT_FALSE(Shader_SetUniformFloats(-1, 1, v));
    // Valid handles run from 0 to 3, so -1 and 4 are the nearest ones outside on either side.
    EXPECT_FALSE(Shader_SetUniformFloats(4, 1, v));
    Shader_SetCurrent(nullptr);
    // The handle that was good a moment ago now fails, because writes go to the current shader and
    // there is none.
    EXPECT_FALSE(Shader_SetUniformFloats(0, 1, v));
}

TEST_F(ShaderTest, ArrayOfShortVectorsStepsBySixteenBytes) {
    ASSERT_TRUE(Compile());
    std::vector<float> values(15);
    for (size_t i = 0; i < values.size(); ++i) values[i] = float(i + 1);
    DeviceShader* s = Shader_Device(record.deviceIndex);
    // The 12 source floats are packed, three per element, while the shadow starts each element 16
    // bytes after the last. Floats 3, 7 and 11 of the result are padding and stay 0.
    ASSERT_TRUE(Shader_SetUniformFArray(3, 12, values.data()));
    EXPECT_EQ(Floats(3, 15), (std::vector<float>{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12}));
    // Too little (2 floats, less than one element) and too much (15 floats, five elements) write nothing.
    const std::vector<float> before = Floats(3, 15);
    // Cleared by hand so that a refused write which still marked the buffer for upload would be
    // seen. Buffer 1 is the pixel stage's.
    s->buffers[1].dirty = false;
    Shader_WriteUniform(s, 3, values.data(), 2 * 4);
    // 15 floats are 60 bytes, the same as the array's size in the shadow, but the limit counts
    // packed data: four elements of 12 bytes, 48 in all.
    Shader_WriteUniform(s, 3, values.data(), 15 * 4);
    EXPECT_EQ(Floats(3, 15), before);
    EXPECT_FALSE(s->buffers[1].dirty);
}

TEST_F(ShaderTest, MatricesAreTransposedOnlyForTypeOne) {
    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = float(i);
    for (int32_t type : {0, 1}) {
        SCOPED_TRACE(type);
        // Each round compiles its own shader, and the one from the round before is dropped first.
        Shader_DeleteAll();
        ASSERT_TRUE(Compile(type));
        ASSERT_TRUE(Shader_SetUniformMatrices(record.uMatrices, 2, m));
        // Two matrices were given, one fits: only the first arrives.
        const std::vector<float> got = Floats(record.uMatrices, 16);
        // For k = 0 and j = 1, type 1 must show m[4] = 4 in got[1], while type 0 shows m[1] = 1.
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 4; ++j) EXPECT_EQ(got[size_t(4 * k + j)], type == 1 ? m[k + 4 * j] : m[4 * k + j]);
    }
}

TEST_F(ShaderTest, DrawUploadsOnlyDirtyBuffersAndBindsAll) {
    ASSERT_TRUE(Compile());
    DeviceShader* s = Shader_Device(record.deviceIndex);
    s->BindConstantBuffers();
    // A bind entry reads stage, slot, buffer number. Both buffers start out dirty, so the first
    // draw uploads each one just before it binds it.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"program", "cbuffer update 1", "cbuffer bind 0 0 1",
                                                      "cbuffer update 2", "cbuffer bind 1 2 2"}));
    device.ClearLog();
    const double v[4] = {0.5, 0.25, 0, 1};
    // Handle 2 lies in the pixel stage's buffer, so buffer 2 alone is uploaded next time. Buffer 1
    // is bound again without an upload.
    Shader_SetUniformFloats(2, 4, v);
    s->BindConstantBuffers();
    EXPECT_EQ(device.calls,
              (std::vector<std::string>{"cbuffer bind 0 0 1", "cbuffer update 2", "cbuffer bind 1 2 2"}));
    float got[4];
    // Buffer numbers start at 1 and the list at 0, so buffer 2 is entry 1.
    std::memcpy(got, device.constantBuffers[1].data(), 16);
    EXPECT_EQ(got[1], 0.25f);
}

TEST_F(ShaderTest, RefusedBufferIsSkippedAtTheDraw) {
    device.failConstantBuffers = true;
    // The compile still succeeds when the device gives no constant buffers. The draw then has to
    // pass over the missing ones without any call to the device.
    ASSERT_TRUE(Compile());
    device.ClearLog();
    Shader_Device(record.deviceIndex)->BindConstantBuffers();
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(ShaderTest, LoneBlobIsTheCompilerMessage) {
    const std::string message = "error X3000: syntax error";
    for (int stage = 0; stage < 2; ++stage) {
        ShaderRecord r;
        (stage == 0 ? r.vertexBlob : r.pixelBlob) = reinterpret_cast<const uint8_t*>(message.data());
        (stage == 0 ? r.vertexBlobSize : r.pixelBlobSize) = message.size();
        EXPECT_FALSE(Shader_Compile(r));
        EXPECT_EQ(r.error, message);
        EXPECT_EQ(r.errorStage, stage);
        EXPECT_EQ(r.deviceIndex, -1);
    }
    ShaderRecord none;
    EXPECT_FALSE(Shader_Compile(none));
    // With neither blob the compile returns false but marks no error: there is no message to keep.
    EXPECT_FALSE(none.hasError);
}

TEST_F(ShaderTest, DeviceRefusalNamesTheStage) {
    for (int stage = 0; stage < 2; ++stage) {
        device.refuseStage = stage;
        EXPECT_FALSE(Compile());
        EXPECT_EQ(record.error, stage == 0 ? "Vertex shader not compatible with this device"
                                           : "Pixel shader not compatible with this device");
        EXPECT_EQ(record.errorStage, stage);
        // Whichever stage is refused, no constant buffer may be left alive on the device.
        EXPECT_EQ(device.liveConstantBuffers, 0);
    }
}

TEST_F(ShaderTest, HostileBlobsAreRefused) {
    const std::vector<uint8_t> good = vertex.Build();
    // cut is the new length of the blob, with 0 for uncut, and field is the word to overwrite,
    // with -1 for none. The moved buffer table starts 8 bytes before the end, so its start is
    // inside the blob and its entry is not.
    struct Case { const char* what; size_t cut; int field; int32_t value; } cases[] = {
        {"header cut short", 40, -1, 0},
        {"program text cut short", good.size() - 3, -1, 0},
        {"buffer table past the end", 0, 7, int32_t(good.size()) - 8},
        {"variable count too large", 0, 2, 1000000},
        {"negative count", 0, 1, -1},
        {"table count without offset", 0, 8, 0},
        {"program text offset past the end", 0, 12, int32_t(good.size())},
        {"name past the end", 0, 13, int32_t(good.size()) + 100},  // the first buffer's name field
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> blob = good;
        if (c.cut) blob.resize(c.cut);
        if (c.field >= 0) SetWord(blob, size_t(c.field) * 4, c.value);
        ShaderReflection r;
        std::string why;
        // Each refusal must also give a reason, which the chunk loader can print.
        EXPECT_FALSE(Shader_ParseCodeBlob(blob.data(), blob.size(), r, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    // A name with no NUL before the end of the blob.
    std::vector<uint8_t> blob = good;
    // Byte 52 is word 13, the first buffer's name. It now points at the very last byte, which is
    // made an 'x', so a search for the end of the name would run out of the blob.
    SetWord(blob, 52, int32_t(blob.size()) - 1);
    blob.back() = 'x';
    ShaderReflection r;
    // The reason is optional: a null pointer is accepted and the blob is still refused.
    EXPECT_FALSE(Shader_ParseCodeBlob(blob.data(), blob.size(), r, nullptr));
}

TEST_F(ShaderTest, UniformsOutsideTheirBufferAreLeftOut) {
    // The buffer has 80 bytes. "past" ends at 72 + 16 = 88, "negative" starts before it, "huge"
    // would overflow a signed 32-bit sum of 8 + 0x7fffffff, and "nobuffer" names a second buffer
    // that does not exist. "fits" ends at 76 + 4 = 80 and is kept.
    vertex.vars = {{"past", 0, 72, 16, 3, 4, 1, 0},       {"negative", 0, -4, 4, 3, 1, 1, 0},
                   {"huge", 0, 8, 0x7fffffff, 3, 1, 1, 0}, {"nobuffer", 1, 0, 4, 3, 1, 1, 0},
                   {"fits", 0, 76, 4, 3, 1, 1, 0}};
    ASSERT_TRUE(Compile());
    for (const char* name : {"past", "negative", "huge", "nobuffer"}) EXPECT_EQ(Shader_GetUniform(&record, name), -1) << name;
    const int32_t fits = Shader_GetUniform(&record, "fits");
    // Variables that are left out take no handle, so the fifth entry becomes handle 0.
    ASSERT_EQ(fits, 0);
    const double v[4] = {1, 2, 3, 4};
    ASSERT_TRUE(Shader_SetUniformFloats(fits, 4, v));  // four given, only the 4 bytes it has are written
    EXPECT_EQ(Floats(fits, 1), (std::vector<float>{1}));
}

}  // namespace

namespace {

TEST_F(ShaderTest, UniformValuesSurviveADeviceLoss) {
    ASSERT_TRUE(Compile());
    const double v[4] = {1, 2, 3, 4};
    ASSERT_TRUE(Shader_SetUniformFloats(2, 4, v));
    Shader_ReleaseDeviceObjects();
    EXPECT_EQ(device.liveConstantBuffers, 0);
    EXPECT_FALSE(device.programs[0].live);
    // While the device objects are gone the record finds no uniforms and writes fail, although the
    // values themselves are kept.
    EXPECT_EQ(Shader_GetUniform(&record, "tint"), -1);
    EXPECT_FALSE(Shader_SetUniformFloats(2, 4, v));

    Shader_RecreateDeviceObjects();
    EXPECT_EQ(Shader_GetUniform(&record, "offsets"), 3);  // the same handles as before
    device.ClearLog();
    Shader_Device(record.deviceIndex)->BindConstantBuffers();
    ASSERT_EQ(device.calls.size(), 4u);  // both buffers uploaded again
    float got[4];
    // The last buffer created is the pixel stage's, where handle 2 lives, so its first floats are
    // the values written before the loss.
    std::memcpy(got, device.constantBuffers.back().data(), 16);
    EXPECT_EQ(got[2], 3.0f);
}

TEST_F(ShaderTest, AShaderRefusedAfterRecreationKeepsEmptyTables) {
    ASSERT_TRUE(Compile());
    Shader_ReleaseDeviceObjects();
    // The shader compiled before, and it is the second attempt that the device turns down.
    device.refuseStage = 1;
    Shader_RecreateDeviceObjects();
    EXPECT_EQ(Shader_GetUniform(&record, "tint"), -1);
    EXPECT_EQ(device.liveConstantBuffers, 0);
    device.ClearLog();
    // The device index still leads to a shader object here, unlike after a first compile that
    // failed. Its tables are empty, so binding makes no call.
    Shader_Device(record.deviceIndex)->BindConstantBuffers();
    EXPECT_TRUE(device.calls.empty());
}

}  // namespace

namespace {

// Reports shown rather than thrown, as before the runtime is up, so the report's text is readable.
struct ShownErrors {
    // Both copies are taken before the constructor's body changes the globals, and the destructor
    // puts them back even if an ASSERT ends the test early.
    ErrorSettings settings = g_ErrorSettings;
    ErrorContext context = g_ErrorContext;
    ShownErrors() {
        g_ErrorSettings.headless = true;
        g_ErrorSettings.runtimeUp = false;
        Error_ResetState();
    }
    ~ShownErrors() {
        g_ErrorSettings = settings;
        g_ErrorContext = context;
        Error_ResetState();  // a shown compile error ends the game: forget it
    }
};

TEST_F(ShaderTest, ScriptErrorsNameTheShaderOrTheBuiltin) {
    ShownErrors shown;
    device.refuseStage = 1;
    EXPECT_FALSE(Compile());
    Shader_ReportCompileError(record);
    EXPECT_NE(std::string(Script_LastErrorText())
                  .find("FATAL ERROR in Fragment Shader compilation\n\nShaderName: shd_test\n\n\n"
                        "Pixel shader not compatible with this device"),
              std::string::npos)
        << Script_LastErrorText();

    // Forgets the first report, so the second half starts without an error and the text checked
    // below belongs to the array write.
    Error_ResetState();
    device.refuseStage = -1;
    ASSERT_TRUE(Compile());
    const std::vector<float> values(13, 1.0f);  // "offsets" holds 4 elements of 3
    EXPECT_FALSE(Shader_SetUniformFArray(3, 13, values.data()));
    EXPECT_NE(std::string(Script_LastErrorText()).find("shader_set_uniform_f_array: Array too large for shader"),
              std::string::npos);
    // The array is refused as a whole: the 12 floats that would have fitted are not written
    // either.
    EXPECT_EQ(Floats(3, 1), (std::vector<float>{0}));
}

}  // namespace

namespace {

// The batch drawing with the current user shader: its program, its constant buffers and a layout
// per vertex format fed from the vertex stage's inputs (position, colour, TEXCOORD1, TEXCOORD2).
class UserShaderDrawTest : public ShaderTest {
protected:
    void SetUp() override {
        // The base fixture sets the recording device, so it comes before the graphics resets here,
        // and its teardown comes after them.
        ShaderTest::SetUp();
        GR_Texture_DeleteAllRecords();
        GR_RenderTargets_Reset();
        StateManager::Reset();
        MatrixStore_Reset();
        View2D_Reset();
        VertexBuilder_Reset();
        RenderStateManager::Reset();
        RenderStateManager::SetDefaults(true);
        Graphics_SetBackBufferSize(640, 480);
        Graphics_SetScreenSize(640, 480);
        StateManager::Flush(true);
        VertexFormat_DeleteAll();
    }
    void TearDown() override {
        VertexBuilder_Reset();
        VertexFormat_DeleteAll();
        GR_Texture_DeleteAllRecords();
        GR_RenderTargets_Reset();
        StateManager::Reset();
        ShaderTest::TearDown();
    }
    // A format of position (float2), colour and texCoords texture coordinates.
    static int32_t Format(int texCoords) {
        VertexFormat_Begin();
        // The first argument is the element type, 2 for two floats and 5 for a colour; the second
        // is the usage, 1 position, 2 colour and 4 texture coordinate. A vertex takes 8 + 4 + 8 *
        // texCoords bytes, so Format(3) gives 36.
        VertexFormat_Add(2, 1);
        VertexFormat_Add(5, 2);
        for (int i = 0; i < texCoords; ++i) VertexFormat_Add(2, 4);
        return int32_t(VertexFormat_End());
    }
    void Triangle(int32_t format, DeviceTexture* texture = nullptr) {
        // The vertices are reserved but not filled in, since these tests look at calls, layouts
        // and sizes and not at coordinates. The flush then draws them at once.
        VertexBuilder_AllocVerts(kPrimTriangleList, texture, format, 3);
        VertexBuilder_Flush();
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(UserShaderDrawTest, TheBatchDrawsWithTheCurrentProgramAndTheBuiltinPairsAfterIt) {
    ASSERT_TRUE(Compile());
    const int32_t format = Format(3);  // texture coordinates 0, 1 and 2
    DeviceTexture* texture = GR_Texture_Create(4, 4, 0, 0, kTexFormatRGBA8);
    device.ClearLog();
    Triangle(format, texture);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].program, 1u);
    EXPECT_EQ(device.draws[0].vertices.size(), 3u * 36u);
    ASSERT_EQ(device.layouts.size(), 1u);
    // Inputs in signature order; TEXCOORD1 and TEXCOORD2 from the second and third coordinates.
    EXPECT_EQ(device.layouts[0].elements, (std::vector<std::string>{"0 2 0", "1 5 8", "2 2 20", "3 2 28"}));
    EXPECT_EQ(device.layouts[0].stride, 36);
    EXPECT_EQ(StateManager::BoundTexture(3), texture);  // the stage of "sampler__zv_BaseTexture"
    // Buffers uploaded and bound, the layout made, then the state (the sampler of stage 3 the
    // texture went to) and the draw.
    ASSERT_GE(device.calls.size(), 7u);
    // The last seven calls are compared, as the ones before them may set up other state.
    const std::vector<std::string> first(device.calls.end() - 7, device.calls.end());
    EXPECT_EQ(first, (std::vector<std::string>{"cbuffer update 1", "cbuffer bind 0 0 1", "cbuffer update 2",
                                               "cbuffer bind 1 2 2", "layout", "samplers 4", "draw program 1 4 x3"}));

    // The same format again: the cached layout, clean buffers bound but not uploaded.
    device.ClearLog();
    Triangle(format, texture);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"cbuffer bind 0 0 1", "cbuffer bind 1 2 2", "draw program 1 4 x3"}));

    // No current shader: a built-in pair, with the built-in constant blocks sent again first.
    Shader_SetCurrent(nullptr);
    device.ClearLog();
    Triangle(kFormatTextured, texture);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].program, 0u);
    EXPECT_EQ(device.draws[0].pair, kPairTextured);
    for (const char* call : {"transforms", "vertex material", "lights", "pixel material"})
        EXPECT_EQ(Count(testing::PrintToString(device.calls), call), 1u) << call;
}

TEST_F(UserShaderDrawTest, ABuiltinFormatFeedsTheInputsItHas) {
    ASSERT_TRUE(Compile());
    Triangle(kFormatTextured);
    ASSERT_EQ(device.layouts.size(), 1u);
    // Both texture-coordinate inputs read the one coordinate the format has.
    EXPECT_EQ(device.layouts[0].elements, (std::vector<std::string>{"0 3 12", "1 5 8", "2 2 0", "3 2 0"}));
    EXPECT_EQ(device.layouts[0].stride, 24);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].program, 1u);
}

TEST_F(UserShaderDrawTest, AFormatThatCannotFeedTheShaderDrawsNothingAndIsReportedOnce) {
    // A format built by a script must supply each coordinate the shader reads: one coordinate is
    // not shared between two inputs as it is for the built-in format above. A format that feeds no
    // input at all prints no mismatch line, but its draws fail all the same.
    struct Case {
        const char* name;
        int32_t (*format)();
        bool refuse;
        size_t mismatchLines;
    } cases[] = {
        {"an input missing", [] { return Format(1); }, false, 1},
        {"no input fed",  // normals alone share no usage with the shader's inputs
         [] {
             VertexFormat_Begin();
             VertexFormat_Add(3, 3);
             return int32_t(VertexFormat_End());
         },
         false, 0},
        {"the device refuses", [] { return Format(3); }, true, 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Compile());
        device.refuseLayouts = c.refuse;
        const int32_t format = c.format();
        platform_test::ConsoleCapture console;
        device.ClearLog();
        Triangle(format);
        // The second draw finds the failure remembered for this format: the mismatch is not
        // printed again and no second layout is asked for, yet the failed draw is reported each
        // time.
        Triangle(format);
        EXPECT_TRUE(device.draws.empty()) << c.name;
        EXPECT_EQ(Count(console.Text(), "Could not generate input layout (is there a mismatch between your shader and "
                                        "vertex format?)\n"),
                  c.mismatchLines)
            << c.name;
        EXPECT_EQ(Count(console.Text(), "Draw failed due to invalid input layout\n"), 2u) << c.name;
        // The closing quote belongs to the printed form of the call list, so this matches entries
        // that end in "layout". At most one, because a mismatch may be found before the device is
        // asked.
        EXPECT_LE(Count(testing::PrintToString(device.calls), "layout\""), 1u) << c.name;
        device.refuseLayouts = false;
        // Drops the shader along with its remembered layouts, so the next case starts from
        // nothing.
        Shader_DeleteAll();
    }
}

TEST_F(UserShaderDrawTest, LayoutsGoWithTheDeviceAndAreMadeAgainAfterIt) {
    ASSERT_TRUE(Compile());
    const int32_t format = Format(3);
    Triangle(format);
    Shader_ReleaseDeviceObjects();
    EXPECT_FALSE(device.layouts[0].live);
    EXPECT_FALSE(device.programs[0].live);
    Shader_RecreateDeviceObjects();
    device.ClearLog();
    Triangle(format);
    ASSERT_EQ(device.draws.size(), 1u);
    // The rebuilt program gets a new number, and the layout has to be made again because the first
    // one went with the device. The list keeps the dead entry, so it now has two.
    EXPECT_EQ(device.draws[0].program, 2u);
    EXPECT_EQ(device.layouts.size(), 2u);

    // A shader the device now refuses has no program: the batch falls back to a built-in pair.
    Shader_ReleaseDeviceObjects();
    device.refuseStage = 0;
    Shader_RecreateDeviceObjects();
    device.ClearLog();
    Triangle(format);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].program, 0u);
    // The format is the script's own, with three texture coordinates, and it is still drawn with
    // the textured built-in pair instead of being dropped.
    EXPECT_EQ(device.draws[0].pair, kPairTextured);
}

}  // namespace
