/*
 * Script built-ins that create vertex buffers, fill them one element at a time, copy bytes into
 * them and pass them on for freezing and drawing. vertex_begin sets the writing format and clears
 * the counters, the writers append from the written length, and vertex_end turns the writing
 * format into the one that vertex_submit and the update built-ins test. The writers exist twice:
 * the checked set tracks the elements of the current vertex in a mask, the unchecked set counts
 * calls. Both advance the same length and vertex count, and a table of name pairs switches the
 * script names between them.
 */
#include "runner/graphics/vertex_buffer_builtins.h"

#include <algorithm>
#include <cstring>

#include "runner/buffer/buffer_services.h"
#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/graphics/vertex_buffer.h"
#include "runner/graphics/vertex_format.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/rvalue.h"

namespace vertex_buffer_builtins_cpp {

// Raises the error (it unwinds unless errors are being suppressed, when the caller returns).
void Fail(const char* text) { Script_RuntimeError("%s", text); }

int32_t Handle(const ArgView& a, int32_t n) { return a.RefChecked(n, REFTYPE_VERTEX_BUFFER, nullptr, false); }

// The callers have already put -1 in result as their failure answer, so it is freed before the
// reference takes its place.
void SetHandle(RValue& result, int32_t index) {
    result.Free();
    result.InitRef(REFTYPE_VERTEX_BUFFER, uint32_t(index));
}

// --- checked writers ---

// The buffer a checked writer writes to, with room for one more vertex at a vertex's start.
VertexBuffer* GetForWrite(RValue& result, const ArgView& a, int32_t expected) {
    // Set before the tests, so a writer that is refused while errors are suppressed still answers
    // 0.
    result.SetReal(0);
    if (!a.ExpectText(expected, "VERTEX BUILDER: Illegal argument count")) return nullptr;
    VertexBuffer* vb = VertexBuffer_FromIndex(Handle(a, 0));
    if (!vb || vb->frozen) {
        Fail("VERTEX BUILDER: Illegal vertex buffer specified.");
        return nullptr;
    }
    if (vb->writingFormatId == -1) {
        Fail("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
        return nullptr;
    }
    // An empty mask means the next element starts a new vertex, so room for a whole stride is made
    // here and the elements that follow need no further growth. The answer of Reserve is not
    // looked at: WriteElement compares the capacity again and returns null if the growth was
    // refused.
    if (vb->writtenMask == 0)
        if (const VertexFormat* format = VertexFormat_Find(uint32_t(vb->writingFormatId)))
            vb->Reserve(format->stride, format->stride);
    return vb;
}

// The address of the next unwritten element of that usage and type (any usage when byType), or
// null when the memory could not hold the vertex.
uint8_t* WriteElement(VertexBuffer* vb, uint32_t usage, uint32_t type, const char* writer, bool byType) {
    // The format is looked up by id on each call, so a format that can no longer be found raises
    // an error here before its elements are read.
    const VertexFormat* format = VertexFormat_Find(uint32_t(vb->writingFormatId));
    if (!format) {
        Fail("VERTEX BUILDER: vertex format invalid\n\n");
        return nullptr;
    }
    const VertexFormatElement* found = nullptr;
    bool exists = false;
    // Takes the first matching element whose bit is still clear, so a format with two texture
    // coordinates gets the first vertex_texcoord call in the first and the second call in the
    // second. The exists flag separates a format that lacks the element from one whose matching
    // elements are all filled in this vertex; the two raise different errors.
    for (const VertexFormatElement& e : format->elements) {
        if (e.type != type || (!byType && e.usage != usage)) continue;
        exists = true;
        if ((vb->writtenMask & e.bit) == 0) {
            found = &e;
            break;
        }
    }
    if (!found) {
        Fail(exists ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                    : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
        return nullptr;
    }
    // The sum is made in 64 bits so that a length near the 32-bit limit cannot wrap round and pass
    // the test. Returning before the mask changes leaves the vertex as it was.
    if (uint64_t(vb->length) + format->stride > vb->capacity || !vb->memory) return nullptr;
    vb->writtenMask |= found->bit;
    // Warns once for each element of the format with a lower bit that is still unwritten. With
    // position, colour and texcoord on bits 1, 2 and 4, writing texcoord straight after position
    // finds bit 2 missing and warns; the value is stored all the same. Writers that match by type
    // skip this, which is why they can pass a null name.
    if (!byType)
        for (uint32_t b = 1; b != 0 && b < found->bit; b <<= 1)
            if ((format->elementMask & b) && !(vb->writtenMask & b))
                DebugConsole.Output(
                    "warning - %s - vertex buffer is being filled out of order, should be filled in same order as "
                    "format declaration\n",
                    writer);
    // The address has to be taken before the block below moves the length on, or the last element
    // of a vertex would land one stride too far. It stays good for the caller's store because the
    // buffer can next be reallocated only by a later call.
    uint8_t* at = vb->memory + vb->length + found->offset;
    // The vertex is complete once its mask equals the format's. The length moves by the whole
    // stride at that point and not per element, so with a stride of 20 it goes 0, 20, 40 and an
    // unfinished vertex is not part of the written length.
    if (vb->writtenMask == format->elementMask) {
        vb->writtenMask = 0;
        ++vb->vertexCount;
        vb->length += format->stride;
    }
    return at;
}

// A null address is how WriteElement reports a refusal, so the writers can pass its answer
// straight in without a test of their own.
void Store(uint8_t* at, const void* values, size_t bytes) {
    if (at) std::memcpy(at, values, bytes);
}

// Puts alpha, given as 0 to 1, in the top byte and drops whatever the colour held there. Clamping
// comes before the conversion to an integer, so an alpha of 2 gives 255. The fraction is cut off:
// 0.5 scales to 127.5 and becomes 127, so colour 0x0000FF turns into 0x7F0000FF.
uint32_t Colour(uint32_t colour, float alpha) {
    const float scaled = alpha * 255.0f;
    const int32_t a = scaled >= 255.0f ? 255 : scaled <= 0.0f ? 0 : int32_t(scaled);
    return (colour & 0xFFFFFF) | (uint32_t(a) << 24);
}

// Argument 0 is the buffer handle, so the values start at argument 1. N comes from the array
// itself, which keeps the number of arguments read equal to its size.
template <int N>
void Floats(const ArgView& a, float (&out)[N]) {
    for (int i = 0; i < N; ++i) out[i] = a.Float(i + 1);
}

// Looks for usage 1 with type 2, the two-float type. A format that declares its position with
// three floats has type 3 there and refuses this call, as vertex_position_3d refuses a two-float
// position.
BUILTIN(F_VertexPosition) {
    ArgView a(argc, args);
    VertexBuffer* vb = GetForWrite(result, a, 3);
    if (!vb) return;
    float v[2];
    Floats(a, v);
    Store(WriteElement(vb, 1, 2, "vertex_position", false), v, sizeof v);
}
BUILTIN(F_VertexPosition3d) {
    ArgView a(argc, args);
    VertexBuffer* vb = GetForWrite(result, a, 4);
    if (!vb) return;
    float v[3];
    Floats(a, v);
    Store(WriteElement(vb, 1, 3, "vertex_position_3d", false), v, sizeof v);
}
// Packs colour and alpha into one 32-bit value. It asks for the same usage and type as
// vertex_argb, so either call can fill a given colour element, and a second call in the same
// vertex is an error unless the format has another one.
BUILTIN(F_VertexColour) {
    ArgView a(argc, args);
    VertexBuffer* vb = GetForWrite(result, a, 3);
    if (!vb) return;
    const uint32_t c = Colour(a.UInt32(1), a.Float(2));
    Store(WriteElement(vb, 2, 5, "vertex_colour", false), &c, 4);
}
// The value is stored as given, with alpha already in it, so nothing is masked or scaled as in
// vertex_colour.
BUILTIN(F_VertexArgb) {
    ArgView a(argc, args);
    VertexBuffer* vb = GetForWrite(result, a, 2);
    if (!vb) return;
    const uint32_t c = a.UInt32(1);
    Store(WriteElement(vb, 2, 5, "vertex_argb", false), &c, 4);
}
BUILTIN(F_VertexTexcoord) {
    ArgView a(argc, args);
    VertexBuffer* vb = GetForWrite(result, a, 3);
    if (!vb) return;
    float v[2];
    Floats(a, v);
    Store(WriteElement(vb, 4, 2, "vertex_texcoord", false), v, sizeof v);
}
// Has the same type as a three-float position; the usage number is what keeps the two apart in the
// search.
BUILTIN(F_VertexNormal) {
    ArgView a(argc, args);
    VertexBuffer* vb = GetForWrite(result, a, 4);
    if (!vb) return;
    float v[3];
    Floats(a, v);
    Store(WriteElement(vb, 3, 3, "vertex_normal", false), v, sizeof v);
}
// The type number of a float element equals its count of floats, so N serves as both. Usage is
// ignored: in a format of a three-float position followed by a normal, two vertex_float3 calls
// fill the position and then the normal. The expected argument count is N plus the buffer.
template <int N>
void FloatN(RValue& result, const ArgView& a) {
    VertexBuffer* vb = GetForWrite(result, a, N + 1);
    if (!vb) return;
    float v[N];
    Floats(a, v);
    Store(WriteElement(vb, 0, uint32_t(N), nullptr, true), v, sizeof v);
}
BUILTIN(F_VertexFloat1) { FloatN<1>(result, ArgView(argc, args)); }
BUILTIN(F_VertexFloat2) { FloatN<2>(result, ArgView(argc, args)); }
BUILTIN(F_VertexFloat3) { FloatN<3>(result, ArgView(argc, args)); }
BUILTIN(F_VertexFloat4) { FloatN<4>(result, ArgView(argc, args)); }
BUILTIN(F_VertexUbyte4) {
    ArgView a(argc, args);
    VertexBuffer* vb = GetForWrite(result, a, 5);
    if (!vb) return;
    uint8_t b[4];
    // The cast keeps the low eight bits and does not clamp, so 300 is stored as 44.
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(a.UInt32(i + 1));
    Store(WriteElement(vb, 0, 6, nullptr, true), b, 4);
}

// --- unchecked writers: values in call order, no element tests; nothing outside the buffer is
// touched whatever the handle names ---

void Unchecked(RValue& result, const ArgView& a, const void* values, uint32_t bytes) {
    // The checked writers answer 0, these answer undefined.
    result.SetUndefined();
    VertexBuffer* vb = VertexBuffer_FromIndex(a.RefChecked(0, REFTYPE_VERTEX_BUFFER, nullptr, true));
    // A missing or frozen buffer, or one without an open vertex_begin, is passed over silently; no
    // error is raised on this path.
    if (!vb || vb->frozen || vb->writingFormatId == -1) return;
    const VertexFormat* format = VertexFormat_Find(uint32_t(vb->writingFormatId));
    if (!format) return;
    // The value may be larger than a whole vertex of the format, for example 16 bytes of
    // vertex_float4 against a stride of 4. Taking the larger of the two keeps the copy below
    // inside the memory in that case too.
    const uint32_t room = std::max(format->stride, bytes);
    if (!vb->Reserve(room, room)) return;
    std::memcpy(vb->memory + vb->length, values, bytes);
    // The length moves by the size of the value and not by the stride, so the bytes form proper
    // vertices when the calls follow the format's order and sizes.
    vb->length += bytes;
    // elementCount was set by vertex_begin. With three elements in the format, the third call
    // raises the vertex count and starts again at 0. This counts calls and not bytes, so code that
    // reads the memory should go by ReadableVertices, as the copies and the byte buffers' view do.
    if (++vb->elementCounter >= vb->elementCount) {
        ++vb->vertexCount;
        vb->elementCounter = 0;
    }
}

// Since no element is matched, the unchecked position, texcoord and float2 writers are the same
// routine, as are the three-float ones.
template <int N>
void UncheckedFloats(RValue& result, const ArgView& a) {
    float v[N];
    Floats(a, v);
    Unchecked(result, a, v, sizeof v);
}
BUILTIN(F_VertexPositionUnchecked) { UncheckedFloats<2>(result, ArgView(argc, args)); }
BUILTIN(F_VertexPosition3dUnchecked) { UncheckedFloats<3>(result, ArgView(argc, args)); }
BUILTIN(F_VertexColourUnchecked) {
    ArgView a(argc, args);
    const uint32_t c = Colour(a.UInt32(1), a.Float(2));
    Unchecked(result, a, &c, 4);
}
BUILTIN(F_VertexArgbUnchecked) {
    ArgView a(argc, args);
    const uint32_t c = a.UInt32(1);
    Unchecked(result, a, &c, 4);
}
BUILTIN(F_VertexTexcoordUnchecked) { UncheckedFloats<2>(result, ArgView(argc, args)); }
BUILTIN(F_VertexNormalUnchecked) { UncheckedFloats<3>(result, ArgView(argc, args)); }
BUILTIN(F_VertexFloat1Unchecked) { UncheckedFloats<1>(result, ArgView(argc, args)); }
BUILTIN(F_VertexFloat2Unchecked) { UncheckedFloats<2>(result, ArgView(argc, args)); }
BUILTIN(F_VertexFloat3Unchecked) { UncheckedFloats<3>(result, ArgView(argc, args)); }
BUILTIN(F_VertexFloat4Unchecked) { UncheckedFloats<4>(result, ArgView(argc, args)); }
BUILTIN(F_VertexUbyte4Unchecked) {
    ArgView a(argc, args);
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(a.UInt32(i + 1));
    Unchecked(result, a, b, 4);
}
// Passes its arguments on without the tests vertex_submit makes first for the finished format and
// the primitive's range.
BUILTIN(F_VertexSubmitUnchecked) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const int32_t index = a.RefChecked(0, REFTYPE_VERTEX_BUFFER, nullptr, true);
    VertexBuffer_Submit(index, a.Int32(1), a.Kind(2) == VALUE_PTR, a.NumberOrPointer(2));
}
BUILTIN(F_VertexFreezeUnchecked) {
    ArgView a(argc, args);
    const int32_t index = a.RefChecked(0, REFTYPE_VERTEX_BUFFER, nullptr, true);
    result.SetReal(double(VertexBuffer_Freeze(VertexBuffer_FromIndex(index))));
}

// --- buffers ---

BUILTIN(F_VertexCreateBuffer) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(0, "vertex_create_buffer: Illegal argument count")) return;
    const int32_t index = VertexBuffer_Create(32768);
    if (index >= 0) SetHandle(result, index);
}

BUILTIN(F_VertexCreateBufferExt) {
    ArgView a(argc, args);
    result.SetReal(-1);
    // The script's size is raised to at least 256 bytes: asking for 100 gives 256, asking for 1000
    // gives 1000.
    const int32_t index = VertexBuffer_Create(std::max<uint32_t>(a.UInt32(0), 256));
    if (index >= 0) SetHandle(result, index);
}

BUILTIN(F_VertexDeleteBuffer) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "vertex_delete_buffer: Illegal argument count")) return;
    const int32_t index = Handle(a, 0);
    if (!VertexBuffer_FromIndex(index)) return Fail("vertex_delete_buffer: Invalid vertex buffer specified");
    VertexBuffer_Delete(index);
}

BUILTIN(F_VertexBegin) {
    ArgView a(argc, args);
    result.SetUndefined();
    const int32_t formatId = a.RefChecked(1, REFTYPE_VERTEX_FORMAT, nullptr, false);
    VertexBuffer* vb = VertexBuffer_FromIndex(Handle(a, 0));
    if (!vb || vb->frozen) return Fail("Illegal vertex buffer specified");
    VertexFormat* format = VertexFormat_Find(uint32_t(formatId));
    // A format without elements has no vertex to write or draw.
    if (!format || format->stride == 0) return Fail("Illegal vertex format specified");
    // Starting again throws away the earlier contents by resetting the length and counts, while
    // memory and capacity stay, so refilling a buffer every frame reuses its allocation. Both
    // writer sets are reset here, the mask for the checked and the element counter for the
    // unchecked. formatId is left alone until vertex_end.
    vb->writtenMask = 0;
    vb->writingFormatId = int32_t(format->id);
    vb->length = 0;
    vb->vertexCount = 0;
    vb->elementCounter = 0;
    vb->elementCount = uint32_t(format->elements.size());
    vb->writingFormat = format;
}

BUILTIN(F_VertexEnd) {
    ArgView a(argc, args);
    result.SetUndefined();
    VertexBuffer* vb = VertexBuffer_FromIndex(Handle(a, 0));
    if (!vb || vb->frozen) return Fail("Illegal vertex buffer specified.");
    // Bits are set in the mask by WriteElement and cleared when a vertex completes, so a set bit
    // here means the checked writers left a vertex partly filled.
    if (vb->writtenMask != 0) return Fail("Must finish writing vertex before end.");
    vb->writtenMask = 0;
    vb->writingFormat = nullptr;
    // Moving the id across closes the writing: the writers refuse a writing id of -1, while
    // submitting and copying need formatId. The order matters, as the next line overwrites the
    // source.
    vb->formatId = vb->writingFormatId;
    vb->writingFormatId = -1;
}

BUILTIN(F_VertexSubmit) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(3, "vertex_submit: Illegal argument count")) return;
    const int32_t index = Handle(a, 0);
    VertexBuffer* vb = VertexBuffer_FromIndex(index);
    if (!vb) return Fail("vertex_submit: Illegal vertex buffer specified.");
    // formatId starts at -1 and is filled in by vertex_end or by a copy, so this refuses a buffer
    // that has never been completed.
    if (vb->formatId == -1) return Fail("vertex_submit: Must finish with vertex_end() before submitting.");
    const int32_t primitive = a.Int32(1);
    // Primitive 6 is accepted for a buffer still in CPU memory and refused for a frozen one.
    if (primitive < 1 || primitive > (vb->frozen ? 5 : 6)) return Fail("vertex_submit: Primitive type error.");
    VertexBuffer_Submit(index, primitive, a.Kind(2) == VALUE_PTR, a.NumberOrPointer(2));
}

BUILTIN(F_VertexFreeze) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "vertex_freeze: Illegal argument count")) return;
    VertexBuffer* vb = VertexBuffer_FromIndex(Handle(a, 0));
    if (!vb || vb->frozen) return Fail("vertex_freeze: Illegal vertex buffer specified.");
    // Freezing gives up the CPU memory the writers need, so a buffer with writing still open is
    // refused.
    if (vb->writingFormatId != -1) return Fail("vertex_freeze: must end the vertex builder first");
    result.SetReal(double(VertexBuffer_Freeze(vb)));
}

BUILTIN(F_VertexGetNumber) {
    ArgView a(argc, args);
    result.SetReal(0);
    if (!a.ExpectText(1, "vertex_get_number: Illegal argument count")) return;
    const VertexBuffer* vb = VertexBuffer_FromIndex(Handle(a, 0));
    if (!vb) return Fail("vertex_get_number: specified vertex buffer doesn't exists");
    result.SetReal(vb->vertexCount);
}

BUILTIN(F_VertexGetBufferSize) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const VertexBuffer* vb = VertexBuffer_FromIndex(Handle(a, 0));
    if (!vb) return Fail("Vertex Buffer index is out of range");
    // This is the allocated capacity and not the written length, so it does not grow with each
    // vertex, but in steps when the buffer is reallocated.
    result.SetReal(vb->capacity);
}

// --- copies ---

ByteBuffer* SourceBuffer(const ArgView& a, int32_t n) {
    return Buffer_Get(a.RefChecked(n, REFTYPE_BUFFER, nullptr, false));
}
const VertexFormat* FormatArg(const ArgView& a, int32_t n) {
    return VertexFormat_Find(uint32_t(a.RefChecked(n, REFTYPE_VERTEX_FORMAT, nullptr, false)));
}

// A new buffer of size bytes filled from the byte buffer; -1 (the buffer deleted) when refused.
int32_t CreateFilled(uint64_t size, const ByteBuffer& source, const VertexFormat& format, int32_t offset, int32_t count) {
    // Tested in 64 bits before the size is narrowed for VertexBuffer_Create, where a larger value
    // would be cut to a smaller one. A format with no stride has no vertices to fill.
    if (format.stride == 0 || size > INT32_MAX) return -1;
    const int32_t index = VertexBuffer_Create(uint32_t(size));
    if (index < 0) return -1;
    if (!VertexBuffer_FillFromBuffer(VertexBuffer_FromIndex(index), source, format, offset, count)) {
        // The slot was already taken by the create call, so it is given back here or it would stay
        // in the table with no handle in the script's hands.
        VertexBuffer_Delete(index);
        return -1;
    }
    return index;
}

BUILTIN(F_VertexCreateBufferFromBuffer) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(2, "vertex_create_buffer_from_buffer: Illegal argument count")) return;
    const ByteBuffer* source = SourceBuffer(a, 0);
    if (!source) return Fail("vertex_create_buffer_from_buffer: specified buffer doesn't exists");
    const VertexFormat* format = FormatArg(a, 1);
    if (!format) return Fail("vertex_create_buffer_from_buffer: specified vertex format doesn't exist");
    // At least 256 bytes are allocated even for a small or empty source: 100 used bytes give 256,
    // 4096 give 4096. The count of -1 asks for the whole used part.
    const int32_t index = CreateFilled(uint64_t(std::max(source->usedSize, 256)), *source, *format, 0, -1);
    if (index < 0) return Fail("vertex_create_buffer_from_buffer: could not create vertex buffer");
    SetHandle(result, index);
}

BUILTIN(F_VertexCreateBufferFromBufferExt) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(4, "vertex_create_buffer_from_buffer_ext: Illegal argument count")) return;
    const ByteBuffer* source = SourceBuffer(a, 0);
    if (!source) return Fail("vertex_create_buffer_from_buffer_ext: specified buffer doesn't exists");
    const VertexFormat* format = FormatArg(a, 1);
    if (!format) return Fail("vertex_create_buffer_from_buffer_ext: specified vertex format doesn't exist");
    const int32_t offset = a.Int32(2);
    const int32_t count = a.Int32(3);
    // A negative count names no size: refused rather than read as the whole buffer.
    const int32_t index =
        count < 0 ? -1 : CreateFilled(uint64_t(format->stride) * uint64_t(count), *source, *format, offset, count);
    if (index < 0) return Fail("vertex_create_buffer_from_buffer_ext: could not create vertex buffer");
    SetHandle(result, index);
}

// Copies raw bytes into a buffer that already has a format, growing it if the range ends past its
// capacity. The destination offset, source offset and size are in bytes; the last two are optional
// and default to 0 and the source's used part.
BUILTIN(F_VertexUpdateBufferFromBuffer) {
    ArgView a(argc, args);
    result.SetUndefined();
    if (!a.ExpectText(3, 5, "vertex_update_buffer_from_buffer: Illegal argument count")) return;
    VertexBuffer* vb = VertexBuffer_FromIndex(Handle(a, 0));
    if (!vb) return Fail("vertex_update_buffer_from_buffer: Vertex Buffer index is out of range");
    const int32_t offset = a.Int32(1);
    if (offset < 0) return Fail("vertex_update_buffer_from_buffer: destination offset must be a positive number");
    const ByteBuffer* source = SourceBuffer(a, 2);
    if (!source) return Fail("vertex_update_buffer_from_buffer: specified buffer doesn't exists");
    const int32_t from = a.Has(3) ? a.Int32(3) : 0;
    if (from < 0) return Fail("vertex_update_buffer_from_buffer: source offset must be a positive number");
    if (vb->frozen) return Fail("vertex_update_buffer_from_buffer: cannot update a frozen vertex buffer");
    const VertexFormat* format = VertexFormat_Find(uint32_t(vb->formatId));
    if (!format || format->stride == 0) return Fail("vertex_update_buffer_from_buffer: unknown vertex buffer format");
    // The used size is held between 0 and the allocated size, so the copy cannot read past the
    // source's memory.
    const int64_t used = std::clamp(source->usedSize, 0, std::max(source->size, 0));
    const int32_t sizeArg = a.Has(4) ? a.Int32(4) : -1;
    const int64_t size = sizeArg >= 0 ? sizeArg : used;
    // The request is cut to what the source holds after the offset: with 100 bytes used, an offset
    // of 90 and a size of 24, 10 bytes are copied. An offset at or past the used part gives 0 or
    // less and the call ends quietly, as does a size of 0.
    const int64_t bytes = std::min(size, used - from);
    if (bytes <= 0) return;
    if (!VertexFormat_OnComponent(*format, uint64_t(offset)))
        Fail("vertex_update_buffer_from_buffer: destination offset must be aligned to a vertex element");
    const uint64_t end = uint64_t(offset) + uint64_t(bytes);
    if (!VertexFormat_OnComponent(*format, end))
        Fail("vertex_update_buffer_from_buffer: destination size must be aligned to a vertex element");
    // Past this limit the end would not fit the signed vertex count and sizes used below, so the
    // copy is dropped without an error.
    if (end > INT32_MAX) return;
    if (vb->capacity < end && !vb->Resize(uint32_t(end))) return;
    std::memcpy(vb->memory + offset, source->data + from, size_t(bytes));
    // Taking the larger value means that overwriting the middle does not shorten the buffer. With
    // a stride of 20 and 100 bytes written, copying 20 bytes to offset 40 ends at 60, and the
    // length stays 100 with 5 vertices. A partial vertex at the end is not counted.
    vb->length = std::max(vb->length, uint32_t(end));
    vb->vertexCount = std::max(vb->vertexCount, int32_t(end / format->stride));
    vb->CloseWriting(*format);
}

BUILTIN(F_VertexUpdateBufferFromVertex) {
    ArgView a(argc, args);
    result.SetUndefined();
    if (!a.ExpectText(3, 5, "vertex_update_buffer_from_vertex: Illegal argument count")) return;
    VertexBuffer* to = VertexBuffer_FromIndex(Handle(a, 0));
    if (!to) return Fail("vertex_update_buffer_from_vertex: destination vertex buffer index is out of range");
    const int32_t toVertex = a.Int32(1);
    if (toVertex < 0) return Fail("vertex_update_buffer_from_vertex: destination vertex must be a positive number");
    VertexBuffer* from = VertexBuffer_FromIndex(Handle(a, 2));
    if (!from) return Fail("vertex_update_buffer_from_vertex: source vertex buffer index is out of range");
    // The copy below uses memcpy, which does not allow overlapping ranges, and growing the
    // destination may move its memory.
    if (from == to) return Fail("vertex_update_buffer_from_vertex: source and destination cannot be the same vertex buffer");
    // A frozen buffer has no CPU memory left, so it can be neither the target nor the source of
    // this copy.
    if (to->frozen) return Fail("vertex_update_buffer_from_vertex: destination vertex buffer cannot be frozen");
    if (from->frozen) return Fail("vertex_update_buffer_from_vertex: source vertex buffer cannot be frozen");
    const VertexFormat* format = VertexFormat_Find(uint32_t(from->formatId));
    if (!format) return Fail("vertex_update_buffer_from_vertex: unknown source vertex buffer format");
    // Formats are compared with Equals and not by id. A destination with no format, or whose
    // format can no longer be found, takes over the source's id.
    if (const VertexFormat* own = to->formatId == -1 ? nullptr : VertexFormat_Find(uint32_t(to->formatId))) {
        if (!own->Equals(*format))
            return Fail("vertex_update_buffer_from_vertex: source and destination vertex buffers must use the same vertex "
                 "format");
    } else {
        to->formatId = from->formatId;
    }
    const int32_t fromVertex = a.Has(3) ? a.Int32(3) : 0;
    if (fromVertex < 0) return Fail("vertex_update_buffer_from_vertex: source vertex must be a positive number");
    const int64_t stride = format->stride;
    // Also keeps the division by the stride further down from dividing by zero.
    if (stride == 0) return;
    const int32_t countArg = a.Has(4) ? a.Int32(4) : -1;
    const int64_t count = countArg >= 0 ? countArg : from->vertexCount;
    const int64_t start = fromVertex * stride;
    // Only what the source has written can be read.
    const int64_t readable = int64_t(from->ReadableVertices(uint32_t(stride))) * stride;
    // Worked in bytes: with a stride of 20, source vertex 2, a count of 4 and 5 readable vertices,
    // start is 40 and 80 bytes are asked for, but 60 remain, so three vertices are copied. A start
    // past the readable part gives a negative figure and ends the call quietly.
    const int64_t bytes = std::min(count * stride, readable - start);
    if (bytes <= 0) return;
    const uint64_t end = uint64_t(toVertex) * uint64_t(stride) + uint64_t(bytes);
    if (end > INT32_MAX) return;
    if (to->capacity < end && !to->Resize(uint32_t(end))) return;
    // The end less the bytes is the start of the target vertex. Three vertices of 20 bytes going
    // to vertex 3 end at 120 and are written from 60, which makes the destination at least 6
    // vertices long.
    std::memcpy(to->memory + (end - uint64_t(bytes)), from->memory + start, size_t(bytes));
    to->length = std::max(to->length, uint32_t(end));
    to->vertexCount = std::max(to->vertexCount, int32_t(end / uint64_t(stride)));
    to->CloseWriting(*format);
}

// --- the byte buffers' view ---

bool FindForBuffers(int32_t index, BufferVertexData* out) {
    const VertexBuffer* vb = VertexBuffer_FromIndex(index);
    if (!vb) return false;
    const VertexFormat* format = vb->formatId == -1 ? nullptr : VertexFormat_Find(uint32_t(vb->formatId));
    out->data = vb->memory;
    out->frozen = vb->frozen;
    out->hasFormat = format != nullptr;
    out->vertexSize = format ? int32_t(format->stride) : 0;
    out->vertexCount = format ? vb->ReadableVertices(format->stride) : 0;
    return true;
}

// The last column is the argument count. The two update built-ins have -1 because they take three
// to five arguments and test that themselves. The writers listed here are the checked ones, so
// those are in place until VertexBuffer_SelectWriters swaps them.
constexpr BuiltinFunctionEntry kRows[] = {
    {"vertex_create_buffer", F_VertexCreateBuffer, 0},
    {"vertex_create_buffer_ext", F_VertexCreateBufferExt, 1},
    {"vertex_delete_buffer", F_VertexDeleteBuffer, 1},
    {"vertex_begin", F_VertexBegin, 2},
    {"vertex_end", F_VertexEnd, 1},
    {"vertex_position", F_VertexPosition, 3},
    {"vertex_position_3d", F_VertexPosition3d, 4},
    {"vertex_colour", F_VertexColour, 3},
    {"vertex_color", F_VertexColour, 3},
    {"vertex_argb", F_VertexArgb, 2},
    {"vertex_texcoord", F_VertexTexcoord, 3},
    {"vertex_normal", F_VertexNormal, 4},
    {"vertex_float1", F_VertexFloat1, 2},
    {"vertex_float2", F_VertexFloat2, 3},
    {"vertex_float3", F_VertexFloat3, 4},
    {"vertex_float4", F_VertexFloat4, 5},
    {"vertex_ubyte4", F_VertexUbyte4, 5},
    {"vertex_submit", F_VertexSubmit, 3},
    {"vertex_freeze", F_VertexFreeze, 1},
    {"vertex_get_number", F_VertexGetNumber, 1},
    {"vertex_get_buffer_size", F_VertexGetBufferSize, 1},
    {"vertex_create_buffer_from_buffer", F_VertexCreateBufferFromBuffer, 2},
    {"vertex_create_buffer_from_buffer_ext", F_VertexCreateBufferFromBufferExt, 4},
    {"vertex_update_buffer_from_buffer", F_VertexUpdateBufferFromBuffer, -1},
    {"vertex_update_buffer_from_vertex", F_VertexUpdateBufferFromVertex, -1},
};

// One script name with the two routines that can stand behind it.
struct Writer {
    const char* name;
    BuiltinRoutine checked;
    BuiltinRoutine unchecked;
};
// Submit and freeze are here as well as the writers, since they too have a form without the tests.
// A new writer needs a row here and in kRows, and both spellings of colour must be kept or one
// would stay on the old routine after a switch.
const Writer kWriters[] = {
    {"vertex_position", F_VertexPosition, F_VertexPositionUnchecked},
    {"vertex_position_3d", F_VertexPosition3d, F_VertexPosition3dUnchecked},
    {"vertex_colour", F_VertexColour, F_VertexColourUnchecked},
    {"vertex_color", F_VertexColour, F_VertexColourUnchecked},
    {"vertex_argb", F_VertexArgb, F_VertexArgbUnchecked},
    {"vertex_texcoord", F_VertexTexcoord, F_VertexTexcoordUnchecked},
    {"vertex_normal", F_VertexNormal, F_VertexNormalUnchecked},
    {"vertex_float1", F_VertexFloat1, F_VertexFloat1Unchecked},
    {"vertex_float2", F_VertexFloat2, F_VertexFloat2Unchecked},
    {"vertex_float3", F_VertexFloat3, F_VertexFloat3Unchecked},
    {"vertex_float4", F_VertexFloat4, F_VertexFloat4Unchecked},
    {"vertex_ubyte4", F_VertexUbyte4, F_VertexUbyte4Unchecked},
    {"vertex_submit", F_VertexSubmit, F_VertexSubmitUnchecked},
    {"vertex_freeze", F_VertexFreeze, F_VertexFreezeUnchecked},
};

}  // namespace vertex_buffer_builtins_cpp

void VertexBuffer_RegisterFunctions() {
    using namespace vertex_buffer_builtins_cpp;
    Builtins_Register(kRows);
}

// Works by name and can be called again to switch back, as both routines stay in the table. No
// buffer is changed, so the mask and element counter of an open vertex remain as the previous set
// left them.
void VertexBuffer_SelectWriters(bool checks) {
    using namespace vertex_buffer_builtins_cpp;
    for (const Writer& w : kWriters) Function_Replace(w.name, checks ? w.checked : w.unchecked);
}

// Sets the hooks and registers nothing itself: the script names appear when the registrar is
// called through its pointer. The find hook lets the byte buffer code read vertex buffers without
// including their header.
void VertexBuffer_Install() {
    g_Registrar_VertexBuffers = VertexBuffer_RegisterFunctions;
    g_BufferVertexBuffers.find = vertex_buffer_builtins_cpp::FindForBuffers;
}
