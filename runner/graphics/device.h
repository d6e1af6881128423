// The seam between drawing and a graphics back end. It offers what drawing needs of a GPU and no
// more: textures, the four fixed state objects (blend, depth-stencil, rasterizer, samplers), the
// constant blocks of the built-in shaders, one draw call, viewport, clear, render targets and the
// present. Descriptions carry the codes of the blend, comparison and stencil tables after mapping,
// with a top-left origin and depth 0..1; each back end translates them to its own API.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The back end's objects of one texture (RGBA8), created and released by the device.
struct GPUTexture {
    int32_t width = 0, height = 0;
    int32_t levels = 1;
    bool renderTarget = false;
    bool depth = false;
    uint32_t backendHandle = 0;  // the back end's own name for it
};

enum GRPrimitive : int32_t {
    kPrimPointList = 1,
    kPrimLineList = 2,
    kPrimLineStrip = 3,
    kPrimTriangleList = 4,
    kPrimTriangleStrip = 5,
    kPrimTriangleFan = 6,
};

struct GRBlendDesc {
    bool enable = false;
    int32_t src = 2, dest = 1, srcAlpha = 2, destAlpha = 1;  // blend codes 1..15
    uint8_t writeMask = 15;                                   // bit 0 red .. bit 3 alpha
    bool operator==(const GRBlendDesc&) const = default;
};

struct GRDepthStencilDesc {
    bool depthEnable = false;
    bool depthWrite = false;
    int32_t depthFunc = 8;  // comparison codes 1..8
    bool stencilEnable = false;
    uint8_t readMask = 0xff, writeMask = 0xff;
    int32_t fail = 1, depthFail = 1, pass = 1;  // stencil-op codes 1..8
    int32_t func = 8;
    int32_t ref = 0;
    bool operator==(const GRDepthStencilDesc&) const = default;
};

enum GRCull : int32_t { kCullNone = 0, kCullFront = 1, kCullBack = 2 };

struct GRRasterizerDesc {
    bool wireframe = false;
    int32_t cull = kCullNone;  // front faces are the clockwise ones (on screen)
    bool operator==(const GRRasterizerDesc&) const = default;
};

struct GRSamplerDesc {
    bool anisotropic = false;
    bool minLinear = true, magLinear = true, mipLinear = true;
    bool wrapU = false, wrapV = false;
    float mipBias = 0, minMip = 0, maxMip = 16;
    int32_t maxAniso = 16;
    bool operator==(const GRSamplerDesc&) const = default;
};

// The constant blocks of the built-in shaders, laid out as the shaders read them.
struct GRTransformConstants {  // 192 bytes
    float world[16];
    float worldView[16];
    float worldViewProj[16];
};
struct GRVertexMaterialConstants {  // 16 bytes
    uint32_t lightingEnable;
    uint32_t fogEnable;
    float fogStart;
    float rcpFogRange;
};
struct GRLightingConstants {  // 528 bytes
    float ambient[4];
    float dirLights[8][8];
    float pointLights[8][8];
};
struct GRPixelMaterialConstants {  // 32 bytes
    uint32_t fogEnable;
    float fogColour[3];
    uint32_t alphaTestEnable;
    float alphaRef;
    float pad[2];
};
static_assert(sizeof(GRTransformConstants) == 192 && sizeof(GRVertexMaterialConstants) == 16 &&
              sizeof(GRLightingConstants) == 528 && sizeof(GRPixelMaterialConstants) == 32);

// The built-in shader pairs: 0 position-normal-colour-texture unlit, 1 the same lit, 2 colour
// only, 3 colour and texture.
enum GRShaderPair : int32_t { kPairNormalUnlit = 0, kPairNormalLit = 1, kPairColour = 2, kPairTextured = 3 };

enum GRClearFlags : uint32_t { kClearColour = 1, kClearDepth = 2, kClearStencil = 4 };

class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;

    // Null when the device cannot make it (the caller reports). Content undefined until uploaded.
    virtual GPUTexture* CreateTexture(int32_t width, int32_t height, int32_t levels, bool renderTarget,
                                      bool depth) = 0;
    // Replaces a rectangle of one mip level (rgba rows of width * 4 bytes).
    virtual void UpdateTexture(GPUTexture* texture, int32_t level, int32_t x, int32_t y, int32_t width,
                               int32_t height, const uint8_t* rgba) = 0;
    virtual void ReleaseTexture(GPUTexture* texture) = 0;
    virtual void BindTexture(int32_t stage, GPUTexture* texture) = 0;

    virtual void SetBlendState(const GRBlendDesc& desc) = 0;
    virtual void SetDepthStencilState(const GRDepthStencilDesc& desc) = 0;
    virtual void SetRasterizerState(const GRRasterizerDesc& desc) = 0;
    // Samplers of stages 0 .. count - 1.
    virtual void SetSamplers(int32_t count, const GRSamplerDesc* samplers) = 0;
    virtual void SetTransformConstants(const GRTransformConstants& constants) = 0;
    virtual void SetVertexMaterialConstants(const GRVertexMaterialConstants& constants) = 0;
    virtual void SetLightingConstants(const GRLightingConstants& constants) = 0;
    virtual void SetPixelMaterialConstants(const GRPixelMaterialConstants& constants) = 0;

    // One draw of count vertices of a built-in format (16, 24 or 36 bytes each) with a pair.
    virtual void Draw(GRPrimitive type, GRShaderPair pair, int32_t formatId, const void* vertices,
                      int32_t count) = 0;

    virtual void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // colour: red in the low byte, alpha in the top byte.
    virtual void Clear(uint32_t flags, uint32_t colour, float depth, int32_t stencil) = 0;
    // Null: the frame's back buffer.
    virtual void SetRenderTarget(GPUTexture* target) = 0;
    // Reads a rectangle of the current render target as RGBA8, top row first.
    virtual bool ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out) = 0;
    virtual void Present() = 0;
    virtual int32_t MaxTextureSize() const { return 16384; }
    // Whether a surface of this format code can be a render target here. Every format is kept in
    // the device's own target textures, so by default each one is.
    virtual bool RendersToFormat(int32_t /*format*/) const { return true; }
    // The multisample counts the colour and depth-stencil formats both take: bit n set for a
    // count of n (2, 4, 8, 16); 0 without multisampling.
    virtual int32_t MultisampleCaps() const { return 0; }
    // The adapter as the driver names it ("" when the device cannot tell).
    virtual std::string AdapterDescription() const { return std::string(); }

    // User shader programs, compiled from the program texts our data files carry. blocks names
    // each constant block of the two stages with the slot it is bound at (see BindConstantBuffer).
    // Returns the program's name, or 0 with failedStage set (0 vertex, 1 pixel) and log filled.
    struct ProgramBlock {
        const char* name;
        int32_t stage;
        int32_t slot;
    };
    virtual uint32_t CreateProgram(const char* /*vertexText*/, size_t /*vertexSize*/, const char* /*pixelText*/,
                                   size_t /*pixelSize*/, const ProgramBlock* /*blocks*/, int32_t /*blockCount*/,
                                   int32_t* failedStage, std::string* /*log*/) {
        *failedStage = 0;
        return 0;
    }
    virtual void ReleaseProgram(uint32_t /*program*/) {}
    // Constant buffers of user shaders: 0 when refused.
    virtual uint32_t CreateConstantBuffer(int32_t /*size*/) { return 0; }
    virtual void UpdateConstantBuffer(uint32_t /*buffer*/, const void* /*data*/, int32_t /*size*/) {}
    virtual void BindConstantBuffer(int32_t /*stage*/, int32_t /*slot*/, uint32_t /*buffer*/) {}
    virtual void ReleaseConstantBuffer(uint32_t /*buffer*/) {}
    // The texture stage each sampler of a program reads (slot); names as in ProgramBlock.
    virtual void SetProgramSamplers(uint32_t /*program*/, const ProgramBlock* /*samplers*/, int32_t /*count*/) {}

    // Input layouts of user programs: each element feeds the vertex input at location (the
    // input's place in the vertex stage's signature) from a vertex element of the given type
    // (1..4 floats, 5 colour, 6 four unsigned bytes) at offset. 0 when refused.
    struct InputLayoutElement {
        int32_t location;
        uint32_t type;
        uint32_t offset;
    };
    virtual uint32_t CreateInputLayout(const InputLayoutElement* /*elements*/, int32_t /*count*/, int32_t /*stride*/) {
        return 0;
    }
    virtual void ReleaseInputLayout(uint32_t /*layout*/) {}
    // The frame that drawing goes to when no target is set, as a texture the composite reads;
    // null when there is none.
    virtual GPUTexture* FrameTexture() { return nullptr; }
    // Makes the window's back buffer the target and gives its size; false when there is no window
    // to show the frame in. The next SetRenderTarget leaves it.
    virtual bool BindBackBuffer(int32_t* /*width*/, int32_t* /*height*/) { return false; }
    // True once the device has been lost (or reset): its objects are gone and it must be rebuilt.
    virtual bool Lost() const { return false; }
    // True once the device said it is out of memory: from then on it draws and clears nothing (a
    // driver that has run out fails in its shader compiler), and the game ends.
    virtual bool OutOfMemory() const { return false; }

    // One draw of count vertices of stride bytes with a user program and one of its layouts.
    virtual void DrawProgram(GRPrimitive /*type*/, uint32_t /*program*/, uint32_t /*layout*/, const void* /*vertices*/,
                             int32_t /*count*/, int32_t /*stride*/) {}
};

// The device drawing goes to; null when there is none (nothing is drawn).
GraphicsDevice* Graphics_Device();
void Graphics_SetDevice(GraphicsDevice* device);
// Whether the frame drawn now is rasterised: off in a frame left undrawn ("-drawframes"), whose
// draws the device drops, so that drawing leaves out the work only its pixels would show.
void Graphics_SetRasterising(bool on);
bool Graphics_Rasterising();
