// The graphics device on OpenGL 3.3 core. It draws into an off-screen frame of the back-buffer
// size; the window's present copies that frame to the window (headless: nothing to copy). The
// conventions drawing expects are kept here: the top row of a target is its first row in memory,
// depth runs 0..1 and front faces are the clockwise ones on screen.
#pragma once

#include <cstdint>
#include <memory>

#include "runner/graphics/device.h"

class GLDevice final : public GraphicsDevice {
public:
    // Needs a current OpenGL 3.3 core context. Null (with a line on the debug console) when the
    // shaders or the frame cannot be made. Here and wherever the device compiles a program or
    // makes its frame, std::bad_alloc (with a line) when less room is left than the driver's work
    // and a frame's drawing need (driver_room.h).
    static std::unique_ptr<GLDevice> Create(int32_t width, int32_t height);
    ~GLDevice() override;

    GPUTexture* CreateTexture(int32_t width, int32_t height, int32_t levels, bool renderTarget, bool depth) override;
    void UpdateTexture(GPUTexture* texture, int32_t level, int32_t x, int32_t y, int32_t width, int32_t height,
                       const uint8_t* rgba) override;
    void ReleaseTexture(GPUTexture* texture) override;
    void BindTexture(int32_t stage, GPUTexture* texture) override;
    void SetBlendState(const GRBlendDesc& desc) override;
    void SetDepthStencilState(const GRDepthStencilDesc& desc) override;
    void SetRasterizerState(const GRRasterizerDesc& desc) override;
    void SetSamplers(int32_t count, const GRSamplerDesc* samplers) override;
    void SetTransformConstants(const GRTransformConstants& constants) override;
    void SetVertexMaterialConstants(const GRVertexMaterialConstants& constants) override;
    void SetLightingConstants(const GRLightingConstants& constants) override;
    void SetPixelMaterialConstants(const GRPixelMaterialConstants& constants) override;
    void Draw(GRPrimitive type, GRShaderPair pair, int32_t formatId, const void* vertices, int32_t count) override;
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void Clear(uint32_t flags, uint32_t colour, float depth, int32_t stencil) override;
    void SetRenderTarget(GPUTexture* target) override;
    bool ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out) override;
    void Present() override;
    int32_t MaxTextureSize() const override { return maxTextureSize_; }
    int32_t MultisampleCaps() const override { return multisampleCaps_; }
    std::string AdapterDescription() const override;
    // User programs: a constant block is bound at point stage * 14 + slot (14 slots per stage).
    // The vertex stage writes its position as the other drawing does (y up is the top of the
    // target, depth 0..1): the device turns it into OpenGL's after the stage's own main.
    uint32_t CreateProgram(const char* vertexText, size_t vertexSize, const char* pixelText, size_t pixelSize,
                           const ProgramBlock* blocks, int32_t blockCount, int32_t* failedStage,
                           std::string* log) override;
    void ReleaseProgram(uint32_t program) override;
    uint32_t CreateConstantBuffer(int32_t size) override;
    void UpdateConstantBuffer(uint32_t buffer, const void* data, int32_t size) override;
    void BindConstantBuffer(int32_t stage, int32_t slot, uint32_t buffer) override;
    void ReleaseConstantBuffer(uint32_t buffer) override;
    void SetProgramSamplers(uint32_t program, const ProgramBlock* samplers, int32_t count) override;
    // A layout is a vertex array reading the device's vertex store.
    uint32_t CreateInputLayout(const InputLayoutElement* elements, int32_t count, int32_t stride) override;
    void ReleaseInputLayout(uint32_t layout) override;
    void DrawProgram(GRPrimitive type, uint32_t program, uint32_t layout, const void* vertices, int32_t count,
                     int32_t stride) override;

    // The frame's size (the back buffer); its content is lost.
    void ResizeFrame(int32_t width, int32_t height);
    int32_t FrameWidth() const { return frameWidth_; }
    int32_t FrameHeight() const { return frameHeight_; }
    // Windowed: the composite draws onto the window's framebuffer (framebuffer 0 unless given)
    // of this size and the present calls swap. Without it there is no back buffer and the
    // present only flushes.
    void SetWindowPresent(void (*swap)(void* user), void* user, int32_t windowWidth, int32_t windowHeight,
                          uint32_t framebuffer = 0);
    // The framebuffer a render-target texture of this device draws through (tests stand it in
    // for a window's).
    static uint32_t TargetFramebuffer(GPUTexture* target);
    GPUTexture* FrameTexture() override;
    bool BindBackBuffer(int32_t* width, int32_t* height) override;
    bool Lost() const override;
    bool OutOfMemory() const override;
    // Off: draws and clears are dropped, the rasteriser's work; everything else (textures and their
    // uploads, targets, state, programs, the present) goes on, so that a later frame drawn with it
    // on shows what a device that drew every frame would. For runs that look at only some frames.
    void SetRasterising(bool on);
    // Whether pixels were read while rasterising was off (what they hold is not what was drawn),
    // since the last call.
    bool TakeUndrawnRead();

    struct Impl;

private:
    GLDevice();
    std::unique_ptr<Impl> impl_;
    int32_t maxTextureSize_ = 16384;
    int32_t multisampleCaps_ = 0;
    int32_t frameWidth_ = 0, frameHeight_ = 0;
};
