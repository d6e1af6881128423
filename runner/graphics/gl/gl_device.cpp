#include "runner/graphics/gl/gl_device.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runner/graphics/gl/driver_room.h"
#include "runner/graphics/vertex_format.h"
#include "runner/platform/memory_reserve.h"
#include "runner/script/error/console.h"

#include <unordered_map>

namespace gl_device_cpp {

// Every pair shares one vertex shader text and one pixel shader text, switched by defines; each
// pair comes in four pixel variants, with and without the alpha test and the pixel fog, so that a
// plain 2D draw runs a shader of one texture read and one multiply (the software rasteriser
// composites those on its fast path, and a uniform test in the shader keeps it off it). The
// clip-space y is negated so that the first row of every target in memory is its top row (but
// not on the window's framebuffer, whose first row is its bottom one), and
// the depth 0..1 of the drawing convention is spread over OpenGL's -1..1.
const char* kVertexShader = R"(
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec4 inColour;
layout(location = 2) in vec2 inTexCoord;
layout(location = 3) in vec3 inNormal;
uniform mat4 worldmat;
uniform mat4 worldviewmat;
uniform mat4 worldviewprojmat;
uniform int lightingenable;
uniform int fogenable;
uniform float fogstart;
uniform float rcpfogrange;
uniform float yscale;
uniform vec4 ambientcol;
uniform vec4 dirlights[16];
uniform vec4 pointlights[16];
out vec4 vColour;
out vec2 vTexCoord;
out float vFog;
void main() {
    vec4 p = vec4(inPosition, 1.0);
    vec4 c = p * worldviewprojmat;
    gl_Position = vec4(c.x, yscale * c.y, 2.0 * c.z - c.w, c.w);
    vColour = inColour;
#ifdef LIT
    if (lightingenable != 0) {
        vec3 n = normalize(inNormal * mat3(worldmat));
        vec3 wp = (p * worldmat).xyz;
        vec3 sum = vec3(0.0);
        for (int i = 0; i < 8; ++i) {
            sum += max(0.0, dot(n, -dirlights[2 * i].xyz)) * dirlights[2 * i + 1].rgb;
            vec3 d = pointlights[2 * i].xyz - wp;
            if (length(d) < pointlights[2 * i].w)
                sum += max(0.0, dot(n, normalize(d))) * pointlights[2 * i + 1].rgb;
        }
        vColour = vec4(min(vec3(1.0), sum * inColour.rgb + ambientcol.rgb), inColour.a);
    }
#endif
    vTexCoord = inTexCoord;
    vFog = fogenable != 0 ? ((p * worldviewmat).z - fogstart) * rcpfogrange : 0.0;
}
)";

const char* kPixelShader = R"(
in vec4 vColour;
in vec2 vTexCoord;
in float vFog;
uniform sampler2D simpleTexture;
uniform vec3 fogcol;
uniform float alpharef;
out vec4 outColour;
void main() {
    vec4 c = vColour;
#ifdef TEXTURED
    c *= texture(simpleTexture, vTexCoord);
#endif
#ifdef ALPHATEST
    if (c.a <= alpharef) discard;
#endif
#ifdef FOG
    c.rgb = mix(c.rgb, fogcol, clamp(vFog, 0.0, 1.0));
#endif
    outColour = c;
}
)";

// The pixel variants of a pair, by these bits.
constexpr int kVariantAlphaTest = 1, kVariantFog = 2, kVariants = 4;

struct Program {
    GLuint id = 0;
    GLint world = -1, worldView = -1, wvp = -1, lighting = -1, fog = -1, fogStart = -1, rcpFog = -1, ambient = -1,
          dirLights = -1, pointLights = -1, sampler = -1, fogColour = -1, alphaRef = -1, yScale = -1;
    float ySign = 0;  // the sign it was last given
    uint32_t seen = 0;  // the constant generations this program has
    uint32_t seenVM = 0, seenPM = 0, seenL = 0;
};

GLenum BlendFactor(int32_t code) {
    switch (code) {
        case 2: return GL_ONE;
        case 3: return GL_SRC_COLOR;
        case 4: return GL_ONE_MINUS_SRC_COLOR;
        case 5: return GL_SRC_ALPHA;
        case 6: return GL_ONE_MINUS_SRC_ALPHA;
        case 7: return GL_DST_ALPHA;
        case 8: return GL_ONE_MINUS_DST_ALPHA;
        case 9: return GL_DST_COLOR;
        case 10: return GL_ONE_MINUS_DST_COLOR;
        case 11: return GL_SRC_ALPHA_SATURATE;
        case 14: return GL_CONSTANT_COLOR;
        case 15: return GL_ONE_MINUS_CONSTANT_COLOR;
        default: return GL_ZERO;
    }
}

GLenum Comparison(int32_t code) {
    static const GLenum table[9] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return code >= 1 && code <= 8 ? table[code] : GL_ALWAYS;
}

GLenum StencilOp(int32_t code) {
    static const GLenum table[9] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return code >= 1 && code <= 8 ? table[code] : GL_KEEP;
}

// The driver's compiler and linker take their memory unchecked, and the frames to come need
// theirs: a program is not begun with less room left than both.
void RequireProgramRoom() { GL_RequireRoom(kDriverCompileRoomBytes + kFrameRoomBytes, "a shader program's compile"); }

GLuint Compile(GLenum kind, const std::string& text) {
    const GLuint shader = glCreateShader(kind);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        DebugConsole.Output("OpenGL: a built-in shader failed to compile: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Colour textures are stored blue first: the software rasteriser's fast path composites only
// into and out of that order (what pixels are uploaded and read in stays red first; the driver
// converts on the way).
void AllocateColour(int32_t level, int32_t width, int32_t height) {
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
}

struct GLTexture : GPUTexture {
    GLuint name = 0;
    GLuint framebuffer = 0;
    // A target that takes a depth-stencil buffer gets it with the first draw that tests depth or
    // stencil: bound, even unused, it keeps every draw into the target off the software
    // rasteriser's fast path, and most 2D targets never test either. Clears until then are kept
    // as the values it starts with.
    GLuint depthBuffer = 0;
    float pendingDepth = 1.0f;
    int32_t pendingStencil = 0;
};

}  // namespace gl_device_cpp

using namespace gl_device_cpp;

struct GLDevice::Impl {
    Program programs[4 * kVariants];  // by pair, then by variant bits
    GLuint vao[3] = {};  // by format: 16, 24, 36
    std::unordered_map<uint32_t, GLuint> userVaos;  // by user format id (ids are never reused)
    GLuint vbo = 0;
    GLsizeiptr vboSize = 0;
    // Each stage's sampler twice: as set, and with its minification kept off the mip levels for
    // a texture that has none (the same picture; the filter without levels is the fast path).
    GLuint samplers[8] = {};
    GLuint flatSamplers[8] = {};
    GLTexture frame;
    GLTexture* target = nullptr;
    // What the draws bound on the first unit: making or filling a texture binds it there for the
    // upload and puts this back, so the state the draws rely on is not changed under them.
    GLuint unit0 = 0;
    GRTransformConstants transforms{};
    GRVertexMaterialConstants vertexMaterial{};
    GRLightingConstants lights{};
    GRPixelMaterialConstants pixelMaterial{};
    uint32_t transformGen = 1, vertexGen = 1, pixelGen = 1, lightGen = 1;
    GRBlendDesc blend;
    GRDepthStencilDesc depth;
    bool errorReported = false;
    bool lost = false;
    bool outOfMemory = false;  // said so once: nothing more is drawn
    bool softwareRasteriser = false;  // Mesa's llvmpipe: see FreeTarget
    bool rasterising = true;
    bool undrawnRead = false;
    float ySign = -1;  // +1 while drawing onto the window's framebuffer
    GLuint windowFramebuffer = 0;
    void (*swap)(void*) = nullptr;
    void* swapUser = nullptr;
    GLsync lastPresent = nullptr;  // the frame presented last: see Present
    int32_t windowWidth = 0, windowHeight = 0;

    bool BuildPrograms() {
        const char* defines[4] = {"#define TEXTURED\n", "#define TEXTURED\n#define LIT\n", "", "#define TEXTURED\n"};
        for (int index = 0; index < 4 * kVariants; ++index) {
            const int pair = index / kVariants, variant = index % kVariants;
            const std::string head = std::string("#version 330 core\n") + defines[pair];
            const std::string pixelHead = head + ((variant & kVariantAlphaTest) ? "#define ALPHATEST\n" : "") +
                                          ((variant & kVariantFog) ? "#define FOG\n" : "");
            RequireProgramRoom();
            const GLuint vs = Compile(GL_VERTEX_SHADER, head + kVertexShader);
            const GLuint ps = Compile(GL_FRAGMENT_SHADER, pixelHead + kPixelShader);
            if (!vs || !ps) return false;
            Program& p = programs[index];
            p.id = glCreateProgram();
            glAttachShader(p.id, vs);
            glAttachShader(p.id, ps);
            glLinkProgram(p.id);
            glDeleteShader(vs);
            glDeleteShader(ps);
            GLint ok = 0;
            glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
            if (!ok) {
                DebugConsole.Output("OpenGL: a built-in shader pair failed to link\n");
                return false;
            }
            auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
            p.world = at("worldmat");
            p.worldView = at("worldviewmat");
            p.wvp = at("worldviewprojmat");
            p.lighting = at("lightingenable");
            p.fog = at("fogenable");
            p.fogStart = at("fogstart");
            p.rcpFog = at("rcpfogrange");
            p.ambient = at("ambientcol");
            p.dirLights = at("dirlights");
            p.pointLights = at("pointlights");
            p.sampler = at("simpleTexture");
            p.fogColour = at("fogcol");
            p.alphaRef = at("alpharef");
            p.yScale = at("yscale");
            glUseProgram(p.id);
            if (p.sampler >= 0) glUniform1i(p.sampler, 0);
        }
        return true;
    }

    void BuildLayouts() {
        glGenVertexArrays(3, vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // 16: position, colour. 24: texcoord, colour, position. 36: position, normal, colour, texcoord.
        glBindVertexArray(vao[0]);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 16, reinterpret_cast<void*>(12));
        glVertexAttrib2f(2, 0, 0);
        glBindVertexArray(vao[1]);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<void*>(8));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
        glBindVertexArray(vao[2]);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 36, reinterpret_cast<void*>(24));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(28));
        glBindVertexArray(0);
    }

    // The layout of a user format: position, colour, the first texture coordinate and the normal
    // at the locations the built-in pairs read; other usages are not read by them.
    GLuint UserVao(const VertexFormat& format) {
        const auto found = userVaos.find(format.id);
        if (found != userVaos.end()) return found->second;
        GLuint vao = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glVertexAttrib2f(2, 0, 0);
        for (const VertexInputElement& e : format.inputElements) {
            GLint location = -1;
            if (e.usage == 1 && e.semanticIndex == 0) location = 0;
            if (e.usage == 2 && e.semanticIndex == 0) location = 1;
            if (e.usage == 4 && e.semanticIndex == 0) location = 2;
            if (e.usage == 3 && e.semanticIndex == 0) location = 3;
            if (location < 0) continue;
            glEnableVertexAttribArray(GLuint(location));
            const void* offset = reinterpret_cast<void*>(uintptr_t(e.offset));
            if (e.type == 5)
                glVertexAttribPointer(GLuint(location), 4, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(format.stride), offset);
            else if (e.type == 6)
                glVertexAttribPointer(GLuint(location), 4, GL_UNSIGNED_BYTE, GL_FALSE, GLsizei(format.stride), offset);
            else
                glVertexAttribPointer(GLuint(location), GLint(e.type), GL_FLOAT, GL_FALSE, GLsizei(format.stride), offset);
        }
        glBindVertexArray(0);
        userVaos[format.id] = vao;
        return vao;
    }

    void UploadConstants(Program& p) {
        if (p.ySign != ySign) {
            glUniform1f(p.yScale, ySign);
            p.ySign = ySign;
        }
        if (p.seen != transformGen) {
            glUniformMatrix4fv(p.world, 1, GL_TRUE, transforms.world);
            glUniformMatrix4fv(p.worldView, 1, GL_TRUE, transforms.worldView);
            glUniformMatrix4fv(p.wvp, 1, GL_TRUE, transforms.worldViewProj);
            p.seen = transformGen;
        }
        if (p.seenVM != vertexGen) {
            glUniform1i(p.lighting, int(vertexMaterial.lightingEnable));
            glUniform1i(p.fog, int(vertexMaterial.fogEnable));
            glUniform1f(p.fogStart, vertexMaterial.fogStart);
            glUniform1f(p.rcpFog, vertexMaterial.rcpFogRange);
            p.seenVM = vertexGen;
        }
        if (p.seenL != lightGen) {
            if (p.ambient >= 0) glUniform4fv(p.ambient, 1, lights.ambient);
            if (p.dirLights >= 0) glUniform4fv(p.dirLights, 16, &lights.dirLights[0][0]);
            if (p.pointLights >= 0) glUniform4fv(p.pointLights, 16, &lights.pointLights[0][0]);
            p.seenL = lightGen;
        }
        if (p.seenPM != pixelGen) {
            if (p.fogColour >= 0) glUniform3fv(p.fogColour, 1, pixelMaterial.fogColour);
            if (p.alphaRef >= 0) glUniform1f(p.alphaRef, pixelMaterial.alphaRef);
            p.seenPM = pixelGen;
        }
    }

    bool MakeTarget(GLTexture& t, int32_t width, int32_t height, bool withDepth) {
        glGenTextures(1, &t.name);
        glBindTexture(GL_TEXTURE_2D, t.name);
        AllocateColour(0, width, height);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindTexture(GL_TEXTURE_2D, unit0);
        glGenFramebuffers(1, &t.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.name, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, BoundFramebuffer());
        t.width = width;
        t.height = height;
        t.renderTarget = true;
        t.depth = withDepth;
        t.pendingDepth = 1.0f;
        t.pendingStencil = 0;
        return complete;
    }

    // The framebuffer draws go to: the window's while the composite draws onto it, else the
    // target's or the frame's.
    GLuint BoundFramebuffer() const {
        if (ySign > 0) return windowFramebuffer;
        return target ? target->framebuffer : frame.framebuffer;
    }
    GLTexture* BoundTarget() {
        if (ySign > 0) return nullptr;
        return target ? target : &frame;
    }

    // Before a draw: the target's depth-stencil buffer when the draw tests depth or stencil and
    // the target takes one, made now and filled with the last clear's values.
    void EnsureDepthStencil() {
        if (!depth.depthEnable && !depth.stencilEnable) return;
        GLTexture* t = BoundTarget();
        if (!t || !t->depth || t->depthBuffer) return;
        // Made where the frame's room is left before and after it, as a texture is; else the
        // device is out of memory and nothing more is drawn.
        if (!MemoryReserve_RoomFor(kFrameRoomBytes)) {
            outOfMemory = true;
            return;
        }
        glGenRenderbuffers(1, &t->depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, t->depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t->width, t->height);
        CheckError("the depth and stencil store");
        if (outOfMemory || !MemoryReserve_RoomFor(kFrameRoomBytes)) {
            glDeleteRenderbuffers(1, &t->depthBuffer);
            t->depthBuffer = 0;
            outOfMemory = true;
            return;
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->depthBuffer);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glStencilMask(0xff);
        glClearDepth(t->pendingDepth);
        glClearStencil(t->pendingStencil);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glDepthMask(depth.depthWrite ? GL_TRUE : GL_FALSE);
        glStencilMask(depth.writeMask);
    }

    // The software rasteriser draws what was flushed on threads of its own while the next frame
    // is made, and a texture deleted before those draws with it are done is kept to the end of
    // the process (a frame's texture deleted at a resize just after a present: an hour of the
    // game kept three, 9 MiB; a test that resizes thirty times kept ten). So the driver's draws
    // are waited for first: nothing waits where nothing is drawing, and targets and textures are
    // let go seldom, a few at once (the surfaces at a resize, a room's textures). A hardware
    // driver keeps what it still draws with by itself, and is not made to wait.
    void FreeTarget(GLTexture& t) {
        if (!t.framebuffer && !t.depthBuffer && !t.name) return;
        if (softwareRasteriser) glFinish();
        if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
        if (t.depthBuffer) glDeleteRenderbuffers(1, &t.depthBuffer);
        if (t.name) glDeleteTextures(1, &t.name);
        if (t.name && t.name == unit0) unit0 = 0;  // deleting a bound texture unbinds it
        t.framebuffer = t.depthBuffer = t.name = 0;
    }

    void CheckError(const char* call) {
        const GLenum error = glGetError();
        if (error == GL_CONTEXT_LOST) lost = true;
        if (error == GL_OUT_OF_MEMORY) outOfMemory = true;
        if (error == GL_NO_ERROR || errorReported) return;
        // Reported once; the frame goes on.
        DebugConsole.Output("OpenGL call failed: error 0x%x\n\nCall: %s\n", unsigned(error), call);
        errorReported = true;
    }
};

GLDevice::GLDevice() : impl_(std::make_unique<Impl>()) {}

GLDevice::~GLDevice() {
    Impl& d = *impl_;
    if (d.lastPresent) glDeleteSync(d.lastPresent);
    d.FreeTarget(d.frame);
    for (Program& p : d.programs)
        if (p.id) glDeleteProgram(p.id);
    glDeleteVertexArrays(3, d.vao);
    for (auto& [id, vao] : d.userVaos) glDeleteVertexArrays(1, &vao);
    if (d.vbo) glDeleteBuffers(1, &d.vbo);
    glDeleteSamplers(8, d.samplers);
    glDeleteSamplers(8, d.flatSamplers);
}

std::unique_ptr<GLDevice> GLDevice::Create(int32_t width, int32_t height) {
    std::unique_ptr<GLDevice> device(new GLDevice);
    Impl& d = *device->impl_;
    if (!d.BuildPrograms()) return nullptr;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    d.softwareRasteriser = renderer && std::strstr(renderer, "llvmpipe");
    d.BuildLayouts();
    glGenSamplers(8, d.samplers);
    glGenSamplers(8, d.flatSamplers);
    for (int i = 0; i < 8; ++i) glBindSampler(GLuint(i), d.flatSamplers[i]);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    device->maxTextureSize_ = maxSize > 0 && maxSize < 16384 ? maxSize : 16384;
    // Renderbuffers of every format take up to GL_MAX_SAMPLES samples.
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    for (int32_t count : {2, 4, 8, 16})
        if (count <= maxSamples) device->multisampleCaps_ |= count;
    device->ResizeFrame(width, height);
    if (!d.frame.framebuffer) return nullptr;
    glEnable(GL_SCISSOR_TEST);
    glFrontFace(GL_CCW);  // clockwise on screen, once rows run down the memory
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBlendEquation(GL_FUNC_ADD);
    glBlendColor(0, 0, 0, 0);
    d.CheckError("device set-up");
    return device;
}

void GLDevice::ResizeFrame(int32_t width, int32_t height) {
    Impl& d = *impl_;
    d.FreeTarget(d.frame);
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    // Its texels and the depth-stencil store beside them, and a frame's drawing into it: the
    // frame's room left before and after it is made, as for a texture.
    const size_t bytes = size_t(width) * size_t(height) * 8 + kFrameRoomBytes;
    if (!MemoryReserve_RoomFor(kFrameRoomBytes)) GL_RoomRefused(bytes, "the frame");
    if (!d.MakeTarget(d.frame, width, height, true)) {
        DebugConsole.Output("OpenGL: the frame of %d x %d cannot be made\n", width, height);
        d.CheckError("the frame");
        d.FreeTarget(d.frame);
        return;
    }
    if (!MemoryReserve_RoomFor(kFrameRoomBytes)) {
        d.FreeTarget(d.frame);
        GL_RoomRefused(bytes, "the frame");
    }
    frameWidth_ = d.frame.width;
    frameHeight_ = d.frame.height;
    if (!d.target) glBindFramebuffer(GL_FRAMEBUFFER, d.frame.framebuffer);
}

GPUTexture* GLDevice::CreateTexture(int32_t width, int32_t height, int32_t levels, bool renderTarget, bool depth) {
    Impl& d = *impl_;
    if (width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_) return nullptr;
    // The driver keeps a copy of the texels, and the frames to come need their room: a texture
    // that leaves less is not kept, and the device is out of memory (what it would show stayed
    // missing as the game played on, each try finding no more room). Weighed before and after it
    // is made (as the frame and a target's depth and stencil store are), never ahead by its
    // size: the driver's copy comes from the heap's free room as often as from new address space
    // (a window's target made again near the start's peak grew it by 9 of its 14 MiB), and a
    // start given 16 MiB above its own peak was refused, on one processor, a texture it had made
    // in that room.
    if (!MemoryReserve_RoomFor(kFrameRoomBytes)) {
        d.outOfMemory = true;
        return nullptr;
    }
    const bool outBefore = d.outOfMemory;
    auto* t = new GLTexture;
    if (renderTarget) {
        if (!d.MakeTarget(*t, width, height, depth)) {
            d.FreeTarget(*t);
            delete t;
            d.CheckError("CreateTexture (target)");
            return nullptr;
        }
    } else {
        glGenTextures(1, &t->name);
        glBindTexture(GL_TEXTURE_2D, t->name);
        int32_t w = width, h = height;
        for (int32_t level = 0; level < levels; ++level) {
            AllocateColour(level, w, h);
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
        glBindTexture(GL_TEXTURE_2D, d.unit0);
        t->width = width;
        t->height = height;
        t->levels = levels;
        d.CheckError("CreateTexture");
    }
    // Its texels refused by the driver, or taken from the frames' room.
    if ((d.outOfMemory && !outBefore) || !MemoryReserve_RoomFor(kFrameRoomBytes)) {
        d.FreeTarget(*t);
        delete t;
        d.outOfMemory = true;
        return nullptr;
    }
    return t;
}

void GLDevice::UpdateTexture(GPUTexture* texture, int32_t level, int32_t x, int32_t y, int32_t width, int32_t height,
                             const uint8_t* rgba) {
    auto* t = static_cast<GLTexture*>(texture);
    if (!t) return;
    glBindTexture(GL_TEXTURE_2D, t->name);
    glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, impl_->unit0);
    impl_->CheckError("UpdateTexture");
}

void GLDevice::ReleaseTexture(GPUTexture* texture) {
    auto* t = static_cast<GLTexture*>(texture);
    if (!t) return;
    if (impl_->target == t) SetRenderTarget(nullptr);
    impl_->FreeTarget(*t);
    delete t;
}

void GLDevice::BindTexture(int32_t stage, GPUTexture* texture) {
    const GLuint name = texture ? static_cast<GLTexture*>(texture)->name : 0;
    if (stage == 0) impl_->unit0 = name;
    glActiveTexture(GLenum(GL_TEXTURE0 + stage));
    glBindTexture(GL_TEXTURE_2D, name);
    glActiveTexture(GL_TEXTURE0);
    if (stage >= 0 && stage < 8) {
        const bool mipmapped = texture && texture->levels > 1;
        glBindSampler(GLuint(stage), mipmapped ? impl_->samplers[stage] : impl_->flatSamplers[stage]);
    }
}

void GLDevice::SetBlendState(const GRBlendDesc& b) {
    impl_->blend = b;
    if (b.enable)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    glBlendFuncSeparate(BlendFactor(b.src), BlendFactor(b.dest), BlendFactor(b.srcAlpha), BlendFactor(b.destAlpha));
    glColorMask(b.writeMask & 1, (b.writeMask >> 1) & 1, (b.writeMask >> 2) & 1, (b.writeMask >> 3) & 1);
}

void GLDevice::SetDepthStencilState(const GRDepthStencilDesc& s) {
    impl_->depth = s;
    if (s.depthEnable)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    glDepthFunc(Comparison(s.depthFunc));
    if (s.stencilEnable)
        glEnable(GL_STENCIL_TEST);
    else
        glDisable(GL_STENCIL_TEST);
    glStencilFunc(Comparison(s.func), s.ref, s.readMask);
    glStencilMask(s.writeMask);
    glStencilOp(StencilOp(s.fail), StencilOp(s.depthFail), StencilOp(s.pass));
}

void GLDevice::SetRasterizerState(const GRRasterizerDesc& r) {
    glPolygonMode(GL_FRONT_AND_BACK, r.wireframe ? GL_LINE : GL_FILL);
    if (r.cull == kCullNone) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(r.cull == kCullFront ? GL_FRONT : GL_BACK);
    }
}

void GLDevice::SetSamplers(int32_t count, const GRSamplerDesc* samplers) {
    for (int32_t i = 0; i < count && i < 8; ++i) {
        const GRSamplerDesc& s = samplers[i];
        const GLuint name = impl_->samplers[i];
        const bool minLinear = s.anisotropic || s.minLinear, magLinear = s.anisotropic || s.magLinear;
        const bool mipLinear = s.anisotropic || s.mipLinear;
        const GLenum minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                           : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
        glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
        const GLuint flat = impl_->flatSamplers[i];
        glSamplerParameteri(flat, GL_TEXTURE_MIN_FILTER, minLinear ? GL_LINEAR : GL_NEAREST);
        for (const GLuint sampler : {name, flat}) {
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, s.wrapU ? GL_REPEAT : GL_CLAMP_TO_EDGE);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, s.wrapV ? GL_REPEAT : GL_CLAMP_TO_EDGE);
            glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, s.minMip);
            glSamplerParameterf(sampler, GL_TEXTURE_MAX_LOD, s.maxMip);
            glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, s.mipBias);
        }
    }
}

void GLDevice::SetTransformConstants(const GRTransformConstants& c) {
    impl_->transforms = c;
    ++impl_->transformGen;
}
void GLDevice::SetVertexMaterialConstants(const GRVertexMaterialConstants& c) {
    impl_->vertexMaterial = c;
    ++impl_->vertexGen;
}
void GLDevice::SetLightingConstants(const GRLightingConstants& c) {
    impl_->lights = c;
    ++impl_->lightGen;
}
void GLDevice::SetPixelMaterialConstants(const GRPixelMaterialConstants& c) {
    impl_->pixelMaterial = c;
    ++impl_->pixelGen;
}

void GLDevice::Draw(GRPrimitive type, GRShaderPair pair, int32_t format, const void* vertices, int32_t count) {
    Impl& d = *impl_;
    if (!d.rasterising || d.outOfMemory) return;
    const int builtin = format == 16 ? 0 : format == 24 ? 1 : format == 36 ? 2 : -1;
    const VertexFormat* user = builtin < 0 ? VertexFormat_Find(uint32_t(format)) : nullptr;
    if ((builtin < 0 && !user) || count <= 0) return;
    const int variant = (d.pixelMaterial.alphaTestEnable ? kVariantAlphaTest : 0) | (d.pixelMaterial.fogEnable ? kVariantFog : 0);
    Program& p = d.programs[int(pair) * kVariants + variant];
    d.EnsureDepthStencil();
    glUseProgram(p.id);
    d.UploadConstants(p);
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    glBindVertexArray(builtin >= 0 ? d.vao[builtin] : d.UserVao(*user));
    const GLsizeiptr bytes = GLsizeiptr(count) * (user ? GLsizeiptr(user->stride) : GLsizeiptr(format));
    // A fresh store each draw: the driver never waits for the GPU to finish with the last one.
    glBufferData(GL_ARRAY_BUFFER, bytes, vertices, GL_STREAM_DRAW);
    static const GLenum modes[6] = {GL_POINTS, GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP};
    glDrawArrays(modes[type >= 1 && type <= 5 ? type : 0], 0, count);
    d.CheckError("Draw");
}

void GLDevice::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) { glViewport(x, y, width, height); }
void GLDevice::SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) { glScissor(x, y, width, height); }

void GLDevice::Clear(uint32_t flags, uint32_t colour, float depth, int32_t stencil) {
    Impl& d = *impl_;
    if (!d.rasterising || d.outOfMemory) return;
    // A clear covers the whole target whatever the masks and the scissor say.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    GLbitfield mask = 0;
    GLTexture* bound = d.BoundTarget();
    if (bound && !bound->depthBuffer && (flags & (kClearDepth | kClearStencil))) {
        if (flags & kClearDepth) bound->pendingDepth = depth;
        if (flags & kClearStencil) bound->pendingStencil = stencil;
        flags &= ~uint32_t(kClearDepth | kClearStencil);
    }
    if (flags & kClearColour) {
        glClearColor(float(colour & 0xff) / 255.0f, float((colour >> 8) & 0xff) / 255.0f,
                     float((colour >> 16) & 0xff) / 255.0f, float(colour >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearDepth) {
        glClearDepth(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kClearStencil) {
        glClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
    glEnable(GL_SCISSOR_TEST);
    const GRBlendDesc& b = d.blend;
    glColorMask(b.writeMask & 1, (b.writeMask >> 1) & 1, (b.writeMask >> 2) & 1, (b.writeMask >> 3) & 1);
    glDepthMask(d.depth.depthWrite ? GL_TRUE : GL_FALSE);
    glStencilMask(d.depth.writeMask);
    d.CheckError("Clear");
}

void GLDevice::SetRenderTarget(GPUTexture* target) {
    Impl& d = *impl_;
    d.target = static_cast<GLTexture*>(target);
    d.ySign = -1;
    glFrontFace(GL_CCW);
    glBindFramebuffer(GL_FRAMEBUFFER, d.target ? d.target->framebuffer : d.frame.framebuffer);
}

bool GLDevice::ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out) {
    if (!impl_->rasterising) impl_->undrawnRead = true;
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    return glGetError() == GL_NO_ERROR;
}

void GLDevice::SetWindowPresent(void (*swap)(void*), void* user, int32_t windowWidth, int32_t windowHeight,
                                uint32_t framebuffer) {
    impl_->swap = swap;
    impl_->swapUser = user;
    impl_->windowWidth = windowWidth;
    impl_->windowHeight = windowHeight;
    impl_->windowFramebuffer = framebuffer;
}

uint32_t GLDevice::TargetFramebuffer(GPUTexture* target) {
    return target ? static_cast<GLTexture*>(target)->framebuffer : 0;
}

GPUTexture* GLDevice::FrameTexture() { return impl_->frame.name ? &impl_->frame : nullptr; }

bool GLDevice::BindBackBuffer(int32_t* width, int32_t* height) {
    Impl& d = *impl_;
    if (!d.swap || d.windowWidth <= 0 || d.windowHeight <= 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, d.windowFramebuffer);
    // The window's rows run up the memory: y is left as it is, and so the winding flips too.
    d.ySign = 1;
    glFrontFace(GL_CW);
    *width = d.windowWidth;
    *height = d.windowHeight;
    return true;
}

bool GLDevice::Lost() const { return impl_->lost; }
bool GLDevice::OutOfMemory() const { return impl_->outOfMemory; }

void GLDevice::SetRasterising(bool on) { impl_->rasterising = on; }

bool GLDevice::TakeUndrawnRead() { return std::exchange(impl_->undrawnRead, false); }

void GLDevice::Present() {
    Impl& d = *impl_;
    if (d.swap) d.swap(d.swapUser);
    // The software rasteriser draws a flushed frame on its own threads, and only a swap that
    // shows the frame waits for it: with no window there is no swap, and a window nobody sees
    // (SDL's off-screen one, where there is no display) swaps an off-screen buffer, which does
    // nothing. Frames then piled up behind it: each one queued made it keep another scene, and
    // the frame's vertices in a buffer of their own (up to 64 frames: 88 MiB more resident, at 30
    // blended quads over a 1024 x 768 frame; an hour's game held 26 to 63 MiB more than in a
    // window shown). So at most one frame is left drawing, as a window's two buffers allow: the
    // one before it is waited for, while this one draws. After a swap that showed the frame it
    // is drawn already, and the wait returns at once.
    if (!d.swap || d.softwareRasteriser) {
        const GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        if (d.lastPresent) {
            glClientWaitSync(d.lastPresent, 0, GL_TIMEOUT_IGNORED);
            glDeleteSync(d.lastPresent);
        }
        d.lastPresent = drawn;
    }
    d.CheckError("Present");
    // Under an address-space limit the rasteriser that runs out mid-frame crashes rather than
    // tell: with less room than a frame takes the device counts as out of memory before the next.
    if (!MemoryReserve_RoomFor(kFrameRoomBytes)) d.outOfMemory = true;
}

namespace gl_device_cpp {

constexpr int32_t kSlotsPerStage = 14;

// Compiles one stage of a user program; 0 with the driver's log when refused.
GLuint CompileUser(GLenum kind, const char* text, size_t size, std::string* log) {
    if (!text || size == 0) {
        if (log) *log = "no program text";
        return 0;
    }
    const GLuint shader = glCreateShader(kind);
    const GLint length = GLint(size);
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        if (log) *log = text;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace gl_device_cpp

namespace gl_device_cpp {

// The vertex stage's main renamed, and a main of our own that calls it and then moves its
// position into OpenGL's clip space (rows run down the memory; depth -1..1). The renaming line
// goes after the "#version" line, which must come first.
std::string WrapVertexStage(const char* text, size_t size) {
    std::string source(text, size);
    size_t at = 0;
    const size_t start = source.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && source.compare(start, 8, "#version") == 0) {
        const size_t end = source.find('\n', start);
        if (end == std::string::npos) source += '\n';
        at = end == std::string::npos ? source.size() : end + 1;
    }
    source.insert(at, "#define main zv_user_main\n");
    source += "\n#undef main\nvoid main() {\n    zv_user_main();\n"
              "    gl_Position = vec4(gl_Position.x, -gl_Position.y, 2.0 * gl_Position.z - gl_Position.w, gl_Position.w);\n}\n";
    return source;
}

}  // namespace gl_device_cpp

uint32_t GLDevice::CreateProgram(const char* vertexText, size_t vertexSize, const char* pixelText, size_t pixelSize,
                                 const ProgramBlock* blocks, int32_t blockCount, int32_t* failedStage,
                                 std::string* log) {
    *failedStage = 0;
    RequireProgramRoom();
    const std::string wrapped = vertexText && vertexSize ? WrapVertexStage(vertexText, vertexSize) : std::string();
    const GLuint vs = CompileUser(GL_VERTEX_SHADER, wrapped.c_str(), wrapped.size(), log);
    if (!vs) return 0;
    const GLuint ps = CompileUser(GL_FRAGMENT_SHADER, pixelText, pixelSize, log);
    if (!ps) {
        glDeleteShader(vs);
        *failedStage = 1;
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, ps);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(ps);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        // The stages do not fit together: counted against the pixel stage, which is linked last.
        char text[1024] = {};
        glGetProgramInfoLog(program, sizeof text, nullptr, text);
        if (log) *log = text;
        glDeleteProgram(program);
        *failedStage = 1;
        return 0;
    }
    for (int32_t i = 0; i < blockCount; ++i) {
        const ProgramBlock& b = blocks[i];
        if (!b.name || b.slot < 0 || b.slot >= kSlotsPerStage || b.stage < 0 || b.stage > 1) continue;
        const GLuint index = glGetUniformBlockIndex(program, b.name);
        if (index != GL_INVALID_INDEX) glUniformBlockBinding(program, index, GLuint(b.stage * kSlotsPerStage + b.slot));
    }
    return program;
}

void GLDevice::ReleaseProgram(uint32_t program) { glDeleteProgram(program); }

std::string GLDevice::AdapterDescription() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    std::string text = renderer ? renderer : "";
    if (vendor && *vendor) text += std::string(text.empty() ? "" : " (") + vendor + (text.empty() ? "" : ")");
    return text;
}

uint32_t GLDevice::CreateConstantBuffer(int32_t size) {
    if (size <= 0) return 0;
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    glBufferData(GL_UNIFORM_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    return buffer;
}

void GLDevice::UpdateConstantBuffer(uint32_t buffer, const void* data, int32_t size) {
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, size, data);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

void GLDevice::BindConstantBuffer(int32_t stage, int32_t slot, uint32_t buffer) {
    if (slot < 0 || slot >= kSlotsPerStage || stage < 0 || stage > 1) return;
    glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(stage * kSlotsPerStage + slot), buffer);
}

void GLDevice::ReleaseConstantBuffer(uint32_t buffer) {
    const GLuint name = buffer;
    glDeleteBuffers(1, &name);
}

void GLDevice::SetProgramSamplers(uint32_t program, const ProgramBlock* samplers, int32_t count) {
    if (!program) return;
    glUseProgram(program);
    for (int32_t i = 0; i < count; ++i) {
        if (!samplers[i].name || samplers[i].slot < 0 || samplers[i].slot > 7) continue;
        const GLint at = glGetUniformLocation(program, samplers[i].name);
        if (at >= 0) glUniform1i(at, samplers[i].slot);
    }
    impl_->CheckError("SetProgramSamplers");
}

uint32_t GLDevice::CreateInputLayout(const InputLayoutElement* elements, int32_t count, int32_t stride) {
    if (count <= 0 || stride <= 0) return 0;
    GLint maxAttributes = 16;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttributes);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, impl_->vbo);
    for (int32_t i = 0; i < count; ++i) {
        const InputLayoutElement& e = elements[i];
        if (e.location < 0 || e.location >= maxAttributes || e.type < 1 || e.type > 6) {
            glBindVertexArray(0);
            glDeleteVertexArrays(1, &vao);
            return 0;
        }
        const GLuint location = GLuint(e.location);
        const void* offset = reinterpret_cast<void*>(uintptr_t(e.offset));
        glEnableVertexAttribArray(location);
        if (e.type == 5)
            glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
        else if (e.type == 6)
            glVertexAttribIPointer(location, 4, GL_UNSIGNED_BYTE, stride, offset);
        else
            glVertexAttribPointer(location, GLint(e.type), GL_FLOAT, GL_FALSE, stride, offset);
    }
    glBindVertexArray(0);
    impl_->CheckError("CreateInputLayout");
    return vao;
}

void GLDevice::ReleaseInputLayout(uint32_t layout) {
    const GLuint vao = layout;
    glDeleteVertexArrays(1, &vao);
}

void GLDevice::DrawProgram(GRPrimitive type, uint32_t program, uint32_t layout, const void* vertices, int32_t count,
                           int32_t stride) {
    Impl& d = *impl_;
    if (!d.rasterising || d.outOfMemory || !program || !layout || count <= 0 || stride <= 0) return;
    d.EnsureDepthStencil();
    glUseProgram(program);
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    glBindVertexArray(layout);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count) * stride, vertices, GL_STREAM_DRAW);
    static const GLenum modes[6] = {GL_POINTS, GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP};
    glDrawArrays(modes[type >= 1 && type <= 5 ? type : 0], 0, count);
    d.CheckError("DrawProgram");
}
