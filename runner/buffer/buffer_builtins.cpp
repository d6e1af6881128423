// The buffer built-ins: argument reads and checks around the buffer table and ByteBuffer.
#include <cstdlib>
#include <cstring>

#include "runner/buffer/buffer_async.h"
#include "runner/buffer/buffer_services.h"
#include "runner/buffer/buffer_table.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/mutex.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"

namespace buffer_builtins {

// The result may still name an empty slot, so callers look it up with Buffer_Get and test for null
// before use.
int32_t BufferIndex(const ArgView& a, int32_t n) {
    return a.RefBounded(n, REFTYPE_BUFFER, Buffer_TableLength(), nullptr, false);
}

// The buffer of argument n; an empty slot raises the built-in's text (null afterwards).
ByteBuffer* BufferArg(const ArgView& a, int32_t n, const char* missing = "Illegal Buffer Index %d") {
    const int32_t index = BufferIndex(a, n);
    ByteBuffer* b = Buffer_Get(index);
    // missing is a format string that receives the index, so a caller's own text must hold exactly
    // one %d. The null return tells the caller to stop, since the error has been raised here.
    if (!b) Script_RuntimeError(missing, index);
    return b;
}

// Turns a table index into the script's return value: a buffer reference, or the plain real -1 for
// a negative index. A failed creation can therefore be passed straight in.
void MakeHandle(RValue& result, int32_t index) {
    result.Free();
    if (index < 0) result.InitReal(-1);
    else result.InitRef(REFTYPE_BUFFER, uint32_t(index));
}

// The index an argument names for the built-ins that never raise, or -1.
int32_t QuietIndex(const RValue& v) {
    // Kinds outside this list leave before the conversion is tried.
    switch (v.Kind()) {
    case VALUE_REAL: case VALUE_STRING: case VALUE_INT32: case VALUE_INT64: case VALUE_BOOL: case VALUE_REF: break;
    default: return -1;
    }
    // The low 32 bits of a reference are taken as the index; the reference's type is not compared
    // here.
    if (v.Kind() == VALUE_REF) return int32_t(uint32_t(v.bits));
    // Lives until the function returns, so it covers the conversion below.
    ScriptErrorSuppressor quiet;
    return RValue_ToInt32(v);
}

BUILTIN(F_BufferCreate) {
    ArgView a(argc, args);
    // Set before the checks, so a return after an error leaves -1 as the answer.
    result.SetReal(-1);
    const int32_t size = a.Int32(0);
    const int32_t kind = a.Int32(1);
    const int32_t alignment = a.Int32(2);
    if (size < 0) return Script_RuntimeError("buffer_create: Illegal size %d", size);
    // Both ends are allowed: 1 and 1024 pass, 0 and 1025 raise. A power of two is not demanded, so
    // 3 passes too.
    if (alignment < 1 || alignment > 1024) return Script_RuntimeError("buffer_create: Illegal alignment size %d", alignment);
    MakeHandle(result, Buffer_Create(size, kind, alignment));
}

BUILTIN(F_BufferDelete) {
    ArgView a(argc, args);
    const int32_t index = BufferIndex(a, 0);
    // Taken before the lookup and held to the end, so that finding the buffer, testing its users
    // and freeing it form one step for everyone who uses this mutex.
    MutexLock lock(Buffer_DeleteMutex());
    ByteBuffer* b = Buffer_Get(index);
    // An empty slot is passed over without an error here, unlike in the built-ins that go through
    // BufferArg.
    if (!b) return;
    // A buffer with users stays in the table untouched; the script has to delete it again once the
    // count is back to 0.
    if (b->userCount > 0) return Script_RuntimeError("Cannot delete buffer, it's in use by %d others", b->userCount);
    Buffer_Free(index);
}

BUILTIN(F_BufferWrite) {
    ArgView a(argc, args);
    result.SetReal(-1);
    ByteBuffer* b = BufferArg(a, 0);
    if (!b) return;
    const int32_t type = a.Int32(1);
    // The value is passed by address and unconverted; type tells Write how to store it. Write's
    // own return value becomes the script's answer.
    result.SetReal(b->Write(type, &a[2]));
}

BUILTIN(F_BufferRead) {
    ArgView a(argc, args);
    result.SetReal(0);
    ByteBuffer* b = BufferArg(a, 0);
    if (!b) return;
    const int32_t type = a.Int32(1);
    b->Read(type, &result);
    // Read reports running off the end through a special real value stored in result. The kind is
    // tested first because the real field counts only for VALUE_REAL. For a fast buffer the value
    // is handed on as it is, with no error.
    if (result.Kind() == VALUE_REAL && result.real == BUFFER_READ_PAST_END && b->kind != BUFFER_FAST) {
        result.SetReal(0);
        Script_RuntimeError("Attempting to read from outside the buffer, returning 0");
    }
}

BUILTIN(F_BufferPoke) {
    ArgView a(argc, args);
    ByteBuffer* b = BufferArg(a, 0);
    if (!b) return;
    b->Poke(a.Int32(1), a.Int32(2), &a[3]);
}

BUILTIN(F_BufferPeek) {
    ArgView a(argc, args);
    ByteBuffer* b = BufferArg(a, 0);
    if (!b) return;
    // Set only after the buffer is known to exist; if Peek stores nothing, the script receives
    // undefined.
    result.SetUndefined();
    b->Peek(a.Int32(1), a.Int32(2), &result);
}

BUILTIN(F_BufferSeek) {
    ArgView a(argc, args);
    result.SetReal(-1);
    ByteBuffer* b = BufferArg(a, 0);
    if (!b) return;
    // Read in its own statement so that it is converted before the offset; C++ leaves the order
    // open for two conversions inside one call.
    const int32_t base = a.Int32(1);
    result.SetReal(b->Seek(base, a.Int32(2)));
}

BUILTIN(F_BufferSave) {
    ArgView a(argc, args);
    // 0 stands for a finished save, and it also remains when the buffer index is bad and an error
    // has been raised.
    result.SetReal(0);
    ByteBuffer* b = BufferArg(a, 0);
    if (!b) return;
    // A file that could not be written answers -1 (the reason is on the debug console).
    if (!b->Save(a.String(1), 0, -1)) result.SetReal(-1);
}

BUILTIN(F_BufferSaveExt) {
    ArgView a(argc, args);
    ByteBuffer* b = BufferArg(a, 0);
    if (!b) return;
    const char* name = a.String(1);
    const int32_t offset = a.Int32(2);
    // Save's outcome is not passed to the script, in contrast to buffer_save.
    b->Save(name, offset, a.Int32(3));
}

BUILTIN(F_BufferLoad) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const char* name = a.String(0);
    // Not in the table yet, so this function owns the object and must delete it on each path that
    // does not reach Buffer_Adopt.
    auto* b = new Buffer_Standard();
    bool loaded = false;
    try {
        loaded = b->Load(name, 0, -1, 0);
    } catch (...) {
        // The exception goes on to the caller, but the buffer no one else knows of has to be
        // released first.
        delete b;
        throw;
    }
    // A file refused for want of memory has been said too (file_read_outcome.h tells it).
    if (!loaded) {
        delete b;
        // A file that is there but could not be read (too large for its kind, no regular file,
        // not readable) has been said in one plain line with its reason, and its caller takes the
        // -1: the failure is not told again as an error.
        if (!g_BufferFiles.fileThere || !g_BufferFiles.fileThere(name))
            DebugConsole.Output("ERROR!!! :: Failed to open file: %s for buffer_load()\n", name);
        return;
    }
    MakeHandle(result, Buffer_Adopt(b));
}

BUILTIN(F_BufferLoadExt) {
    ArgView a(argc, args);
    ByteBuffer* b = BufferArg(a, 0);
    if (!b) return;
    const char* name = a.String(1);
    // Source offset 0 with size -1 asks for the file from its start without a limit; argument 2 is
    // the destination offset in the existing buffer.
    b->Load(name, 0, -1, a.Int32(2));
}

BUILTIN(F_BufferLoadPartial) {
    ArgView a(argc, args);
    ByteBuffer* b = BufferArg(a, 0);
    if (!b) return;
    const char* name = a.String(1);
    const int32_t srcOffset = a.Int32(2);
    const int32_t srcSize = a.Int32(3);
    // The script's order is source offset, source size, destination offset, the same order Load
    // takes them in.
    b->Load(name, srcOffset, srcSize, a.Int32(4));
}

BUILTIN(F_BufferCopy) {
    ArgView a(argc, args);
    result.SetReal(0);
    // Each lookup brings its own text, so the script's author can tell which of the two indices
    // was wrong.
    ByteBuffer* src = BufferArg(a, 0, "Illegal Source Buffer Index %d");
    if (!src) return;
    const int32_t srcOffset = a.Int32(1);
    const int32_t size = a.Int32(2);
    ByteBuffer* dest = BufferArg(a, 3, "Illegal Destination Buffer Index %d");
    if (!dest) return;
    // Comparing the objects works because both lookups go through the same table: equal indices
    // give equal pointers.
    if (src == dest) return Script_RuntimeError("Source and Destination buffers can't be the same");
    src->CopyTo(srcOffset, size, dest, a.Int32(4));
}

// Brings p into 0..size-1. In C++ the remainder keeps the sign of p, hence the second step: p = -3
// with size 10 gives -3, then 7, then 7; p = 23 gives 3, then 13, then 3. For size 0 p comes back
// unchanged, which avoids a division by zero.
int64_t WrapOffset(int64_t p, int64_t size) { return size > 0 ? ((p % size) + size) % size : p; }

// Copies count blocks of size bytes whose starts lie srcStride apart in the source and destStride
// apart in the destination. With size 2, count 3, strides 4 and 2 and both offsets 0, source bytes
// 0, 1, 4, 5, 8, 9 land in destination bytes 0 to 5.
BUILTIN(F_BufferCopyStride) {
    ArgView a(argc, args);
    result.SetReal(0);
    const int32_t srcIndex = a.Int32(0);
    ByteBuffer* src = Buffer_Get(srcIndex);
    if (!src) return Script_RuntimeError("Illegal Source Buffer Index %d", srcIndex);
    // Offsets, strides and counts are held in 64 bits because a count times a stride can exceed
    // int32; in 64 bits the product of two int32 values still fits.
    int64_t srcOffset = a.Int32(1);
    // A negative start counts back from the end for every kind of buffer, not just wrapping ones:
    // -4 in a 100-byte buffer becomes 96.
    if (srcOffset < 0) srcOffset = WrapOffset(srcOffset, src->size);
    const int64_t size = a.Int32(2);
    if (size < 0) return Script_RuntimeError("Size cannot be a negative number");
    const int64_t srcStride = a.Int32(3);
    const int64_t count = a.Int32(4);
    if (count < 0) return Script_RuntimeError("Count cannot be a negative number");
    const int32_t destIndex = a.Int32(5);
    ByteBuffer* dest = Buffer_Get(destIndex);
    if (!dest) return Script_RuntimeError("Illegal Destination Buffer Index %d", destIndex);
    if (srcIndex == destIndex) return Script_RuntimeError("Source and Destination buffers can't be the same");
    // Leaves before the growth step, whose arithmetic on count - 1 assumes at least one block.
    if (size == 0 || count == 0) return;
    int64_t destOffset = a.Int32(6);
    if (destOffset < 0) destOffset = WrapOffset(destOffset, dest->size);
    const int64_t destStride = a.Int32(7);
    // Grows once up front to the highest byte the copy will reach. Offset 10, stride 8, count 3
    // and size 4 give last = 26 and need = 30. With a negative stride the first block is the
    // highest, so the larger of the two starts is used.
    if (dest->kind == BUFFER_GROW) {
        const int64_t last = destOffset + (count - 1) * destStride;
        const int64_t need = (last > destOffset ? last : destOffset) + size;
        if (need > dest->size) {
            // A size the buffer cannot express ends the call before a single byte is copied.
            if (need > INT32_MAX) return;
            dest->Resize(int32_t(need));
        }
    }
    // Size and data are read afresh from both buffers for each byte, so the resize above needs no
    // cached pointer to be renewed, and the bounds checks use the size that really resulted.
    for (int64_t i = 0; i < count; ++i) {
        for (int64_t j = 0; j < size; ++j) {
            int64_t s = srcOffset + i * srcStride + j;
            int64_t d = destOffset + i * destStride + j;
            // Outside the source, a wrapping buffer continues from the other side; for other kinds
            // the whole copy stops here, and the bytes already copied stay.
            if (s < 0 || s >= src->size) {
                if (src->kind != BUFFER_WRAP || src->size <= 0) return;
                s = WrapOffset(s, src->size);
            }
            // The same rule for the destination. A growing buffer was enlarged above, but a
            // negative stride can still lead below 0, which ends the copy.
            if (d < 0 || d >= dest->size) {
                if (dest->kind != BUFFER_WRAP || dest->size <= 0) return;
                d = WrapOffset(d, dest->size);
            }
            dest->data[d] = src->data[s];
            // Takes the end as one past the byte written, hence d + 1.
            dest->NoteWriteEnd(d + 1);
        }
    }
}

BUILTIN(F_BufferExists) {
    ArgView a(argc, args);
    // Goes through QuietIndex so that asking about a value that names no buffer answers false
    // rather than raising.
    const int32_t index = QuietIndex(a[0]);
    result.SetBool(index >= 0 && Buffer_Get(index) != nullptr);
}

BUILTIN(F_BufferGetType) {
    ArgView a(argc, args);
    ByteBuffer* b = Buffer_Get(QuietIndex(a[0]));
    // -1 means that no buffer was found; no error is raised for it here.
    result.SetReal(b ? b->kind : -1);
}

BUILTIN(F_BufferGetAlignment) {
    ArgView a(argc, args);
    ByteBuffer* b = Buffer_Get(QuietIndex(a[0]));
    result.SetReal(b ? b->alignment : -1);
}

BUILTIN(F_BufferFill) {
    ArgView a(argc, args);
    ByteBuffer* b = BufferArg(a, 0);
    if (!b) return;
    const int32_t offset = a.Int32(1);
    const int32_t type = a.Int32(2);
    // The script passes value before size, so argument 4 is read ahead of argument 3. The value
    // goes by address and type tells Fill how to read it.
    b->Fill(offset, a.Int32(4), type, &a[3], -1, true);
}

BUILTIN(F_BufferGetSize) {
    ArgView a(argc, args);
    result.SetReal(-1);
    // Reports the full size, not usedSize, which may be smaller.
    if (ByteBuffer* b = BufferArg(a, 0)) result.SetReal(b->size);
}

BUILTIN(F_BufferTell) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (ByteBuffer* b = BufferArg(a, 0)) result.SetReal(b->position);
}

BUILTIN(F_BufferResize) {
    ArgView a(argc, args);
    ByteBuffer* b = BufferArg(a, 0);
    if (!b) return;
    const int32_t size = a.Int32(1);
    // Zero is accepted; only negative sizes are refused.
    if (size < 0) return Script_RuntimeError("Illegal size passed to buffer_resize %d", size);
    b->Resize(size);
}

BUILTIN(F_BufferMd5) {
    ArgView a(argc, args);
    // No default is stored first, so after a bad index result keeps what it held on entry. The
    // other digest and encode built-ins below follow the same pattern.
    if (ByteBuffer* b = BufferArg(a, 0)) {
        const int32_t offset = a.Int32(1);
        b->Md5(&result, offset, a.Int32(2));
    }
}

BUILTIN(F_BufferSha1) {
    ArgView a(argc, args);
    if (ByteBuffer* b = BufferArg(a, 0)) {
        const int32_t offset = a.Int32(1);
        b->Sha1(&result, offset, a.Int32(2));
    }
}

BUILTIN(F_BufferCrc32) {
    ArgView a(argc, args);
    if (ByteBuffer* b = BufferArg(a, 0)) {
        const int32_t offset = a.Int32(1);
        b->Crc32(&result, offset, a.Int32(2));
    }
}

BUILTIN(F_BufferBase64Encode) {
    ArgView a(argc, args);
    if (ByteBuffer* b = BufferArg(a, 0)) {
        const int32_t offset = a.Int32(1);
        b->Base64Encode(&result, offset, a.Int32(2));
    }
}

BUILTIN(F_BufferBase64Decode) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const char* text = a.String(0);
    // Owned here until Buffer_Adopt, as in buffer_load: both the exception path and the failure
    // path must delete it.
    auto* b = new Buffer_Standard();
    bool decoded = false;
    try {
        decoded = b->Base64Decode(text, 0, -1);
    } catch (...) {
        delete b;
        throw;
    }
    // Text that cannot be decoded answers the -1 set above, without raising an error here.
    if (!decoded) {
        delete b;
        return;
    }
    MakeHandle(result, Buffer_Adopt(b));
}

BUILTIN(F_BufferBase64DecodeExt) {
    ArgView a(argc, args);
    ByteBuffer* b = BufferArg(a, 0);
    if (!b) return;
    const char* text = a.String(1);
    // Decodes into an existing buffer, with argument 2 as the destination offset; no new handle is
    // made and the decoder's outcome is not returned.
    b->Base64Decode(text, a.Int32(2), -1);
}

BUILTIN(F_BufferSizeof) {
    ArgView a(argc, args);
    result.SetReal(Buffer_TypeSize(a.Int32(0)));
}

BUILTIN(F_BufferGetAddress) {
    ArgView a(argc, args);
    if (ByteBuffer* b = BufferArg(a, 0)) {
        result.Free();
        // This is the address of the live storage, not of a copy, so it is good for no longer than
        // that storage is.
        result.InitPointer(b->data);
    }
}

// Shared start of the two surface built-ins. It returns the buffer only when both the buffer and
// the surface exist; on null the error has been raised already, so callers simply do nothing.
ByteBuffer* SurfaceCall(const ArgView& a, int32_t* surface) {
    ByteBuffer* b = BufferArg(a, 0);
    if (!b) return nullptr;
    *surface = a.Ref(1, REFTYPE_SURFACE, false);
    // While the surface service is not filled in, every surface counts as missing, which also
    // avoids a call through a null pointer.
    if (!g_BufferSurfaces.exists || !g_BufferSurfaces.exists(*surface)) {
        Script_RuntimeError("surface does not exist %d", *surface);
        return nullptr;
    }
    return b;
}

BUILTIN(F_BufferGetSurface) {
    ArgView a(argc, args);
    int32_t surface = -1;
    if (ByteBuffer* b = SurfaceCall(a, &surface)) {
        // GetSurface takes no offset, so the script's offset is applied by moving the buffer's
        // position first. SetSurface below takes its offset directly.
        b->Seek(0, a.Int32(2));
        b->GetSurface(surface);
    }
}

BUILTIN(F_BufferSetSurface) {
    ArgView a(argc, args);
    int32_t surface = -1;
    if (ByteBuffer* b = SurfaceCall(a, &surface)) b->SetSurface(surface, a.Int32(2));
}

BUILTIN(F_BufferSetUsedSize) {
    ArgView a(argc, args);
    ByteBuffer* b = BufferArg(a, 0);
    if (!b) return;
    const int32_t size = a.Int32(1);
    if (size < 0) return Script_RuntimeError("Illegal size passed to buffer_set_used_size %d", size);
    // Only ever raises the used size, and never beyond size. With size 100 and 40 used, asking for
    // 60 gives 60, asking for 500 gives 100, and asking for 20 leaves 40.
    if (size > b->usedSize) b->usedSize = size < b->size ? size : b->size;
}

// The vertex-buffer checks shared by the three built-ins; false after an error.
bool VertexChecks(const ArgView& a, const char* name, bool ext, bool copy, BufferVertexData* vb, int32_t* first,
                  int32_t* count, int32_t alignmentArg) {
    const int32_t index = a.Ref(0, REFTYPE_VERTEX_BUFFER, false);
    std::string prefix = name;
    // find fills vb, which the checks below and the callers then read, so it has to come first. An
    // unfilled service is reported like a missing vertex buffer.
    if (!g_BufferVertexBuffers.find || !g_BufferVertexBuffers.find(index, vb)) {
        // The finished text goes in through "%s", so it is never itself read as a format.
        Script_RuntimeError("%s", copy ? "buffer_copy_from_vertex_buffer: Illegal Vertex Buffer Index"
                                       : (prefix + ": Specified vertex buffer doesn't exist.").c_str());
        return false;
    }
    if (vb->frozen) {
        Script_RuntimeError("%s", (prefix + (copy ? ": Can't copy from frozen vertex buffer."
                                                  : ": Can't create buffer from frozen vertex buffer."))
                                      .c_str());
        return false;
    }
    // Past this point both numbers are positive, which the callers' byte calculations rely on.
    if (vb->vertexCount <= 0 || vb->vertexSize <= 0) {
        Script_RuntimeError("%s", (prefix + (copy ? ": Can't copy from empty vertex buffer."
                                                  : ": Can't create buffer from empty vertex buffer."))
                                      .c_str());
        return false;
    }
    // A negative alignmentArg means the built-in has no alignment argument, as in the copy form.
    if (alignmentArg >= 0) {
        const int32_t alignment = a.Int32(alignmentArg);
        if (alignment < 1 || alignment > 1024) {
            Script_RuntimeError("%s", (prefix + ": Illegal alignment size").c_str());
            return false;
        }
    }
    *first = 0;
    *count = vb->vertexCount;
    // Only the ext and copy forms carry a vertex range, at arguments 3 and 4 or 1 and 2; the plain
    // form keeps the whole buffer as set above.
    if (ext || copy) {
        *first = a.Int32(copy ? 1 : 3);
        *count = a.Int32(copy ? 2 : 4);
        if (*count <= 0) {
            Script_RuntimeError("%s", (prefix + ": Specified number of verts invalid.").c_str());
            return false;
        }
        // The start must name an existing vertex, so with 100 vertices 99 is the last one allowed.
        if (*first < 0 || *first >= vb->vertexCount) {
            Script_RuntimeError("%s", (prefix + ": Specified start vertex out of range.").c_str());
            return false;
        }
        if (!vb->hasFormat) {
            Script_RuntimeError("%s", (prefix + ": vertex format is invalid.").c_str());
            return false;
        }
        // A range running past the end is shortened, not refused: 100 vertices, start 90 and count
        // 50 give 10. Subtracting first avoids the overflow that first + count could cause.
        if (*count > vb->vertexCount - *first) *count = vb->vertexCount - *first;
    }
    return true;
}

void CreateFromVertexBuffer(RValue& result, const ArgView& a, bool ext) {
    result.SetReal(-1);
    const char* name = ext ? "buffer_create_from_vertex_buffer_ext" : "buffer_create_from_vertex_buffer";
    BufferVertexData vb;
    int32_t first = 0, count = 0;
    if (!VertexChecks(a, name, ext, false, &vb, &first, &count, 2)) return;
    // Multiplied in 64 bits so that an oversized result can be seen and refused before it is
    // narrowed to int32.
    const int64_t bytes = int64_t(count) * vb.vertexSize;
    if (bytes > INT32_MAX) return Script_RuntimeError("buffer_create_from_vertex_buffer: Error occurred created buffer");
    const int32_t index = Buffer_Create(int32_t(bytes), a.Int32(1), a.Int32(2));
    ByteBuffer* b = Buffer_Get(index);
    if (!b) return Script_RuntimeError("buffer_create_from_vertex_buffer: Error occurred created buffer");
    MakeHandle(result, index);
    // The source pointer already stands on the first wanted vertex, so the source offset is 0 and
    // the source length is just the range. Start 10 with 24-byte vertices moves it by 240 bytes.
    Buffer_CopyMemory(b, vb.data + int64_t(first) * vb.vertexSize, int32_t(bytes), 0, int32_t(bytes), 0, false,
                      false, false);
}

BUILTIN(F_BufferCreateFromVertexBuffer) {
    ArgView a(argc, args);
    CreateFromVertexBuffer(result, a, false);
}

BUILTIN(F_BufferCreateFromVertexBufferExt) {
    ArgView a(argc, args);
    CreateFromVertexBuffer(result, a, true);
}

BUILTIN(F_BufferCopyFromVertexBuffer) {
    ArgView a(argc, args);
    BufferVertexData vb;
    int32_t first = 0, count = 0;
    if (!VertexChecks(a, "buffer_copy_from_vertex_buffer", false, true, &vb, &first, &count, -1)) return;
    const int32_t index = a.RefBounded(3, REFTYPE_BUFFER, Buffer_TableLength(), nullptr, false);
    ByteBuffer* b = Buffer_Get(index);
    if (!b) return Script_RuntimeError("buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index");
    // Here the whole vertex data is described as the source and the range is given as a byte
    // offset within it, unlike the creation path, which advances the pointer.
    const int64_t total = int64_t(vb.vertexCount) * vb.vertexSize;
    const int64_t bytes = int64_t(count) * vb.vertexSize;
    // This one check covers the casts below as well: first + count never exceeds vertexCount after
    // VertexChecks, so the offset and the byte count are no larger than total.
    if (total > INT32_MAX) return;
    Buffer_CopyMemory(b, vb.data, int32_t(total), int32_t(int64_t(first) * vb.vertexSize), int32_t(bytes),
                      a.Int32(4), b->kind == BUFFER_GROW || b->size == 0, b->kind == BUFFER_WRAP, false);
}

BUILTIN(F_BufferCompress) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const int32_t index = BufferIndex(a, 0);
    ByteBuffer* b = Buffer_Get(index);
    if (!b) return Script_RuntimeError("Error in buffer_compress(): Illegal Buffer Index");
    const int32_t offset = a.Int32(1);
    const int32_t size = a.Int32(2);
    int32_t length = 0;
    // The block comes back owned by this function, to be either freed or handed to a new buffer.
    uint8_t* block = b->Compress(offset, size, &length);
    if (!block || length <= 0) {
        // free accepts null, so one branch serves both a missing block and an empty one; the
        // script gets -1.
        std::free(block);
        return;
    }
    // The new buffer is built on the block itself, so it is not freed here. It takes its kind and
    // alignment from the source buffer.
    MakeHandle(result, Buffer_CreateFromData(block, length, true, b->kind, b->alignment));
}

BUILTIN(F_BufferDecompress) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const int32_t index = BufferIndex(a, 0);
    ByteBuffer* b = Buffer_Get(index);
    if (!b) return Script_RuntimeError("Error in buffer_decompress(): Illegal Buffer Index");
    int32_t length = 0;
    // Takes no range, so unlike buffer_compress the script cannot choose a part of the buffer. The
    // block is owned and handed on in the same way as there.
    uint8_t* block = b->Decompress(&length);
    if (!block || length <= 0) {
        std::free(block);
        return;
    }
    MakeHandle(result, Buffer_CreateFromData(block, length, true, b->kind, b->alignment));
}

// Compiled code resolves names to table positions, so this order is part of the interface.
constexpr BuiltinFunctionEntry kBufferEntries[] = {
    {"buffer_create", F_BufferCreate, 3},
    {"buffer_delete", F_BufferDelete, 1},
    {"buffer_write", F_BufferWrite, 3},
    {"buffer_read", F_BufferRead, 2},
    {"buffer_poke", F_BufferPoke, 4},
    {"buffer_peek", F_BufferPeek, 3},
    {"buffer_seek", F_BufferSeek, 3},
    {"buffer_save", F_BufferSave, 2},
    {"buffer_save_ext", F_BufferSaveExt, 4},
    {"buffer_load", F_BufferLoad, 1},
    {"buffer_load_ext", F_BufferLoadExt, 3},
    {"buffer_load_partial", F_BufferLoadPartial, 5},
    {"buffer_save_async", F_BufferSaveAsync, 4},
    {"buffer_load_async", F_BufferLoadAsync, 4},
    {"buffer_async_group_begin", F_BufferAsyncGroupBegin, 1},
    {"buffer_async_group_end", F_BufferAsyncGroupEnd, 0},
    {"buffer_async_group_option", F_BUFFER_Async_Group_Option, 2},
    {"buffer_copy", F_BufferCopy, 5},
    {"buffer_copy_stride", F_BufferCopyStride, 8},
    {"buffer_exists", F_BufferExists, 1},
    {"buffer_get_type", F_BufferGetType, 1},
    {"buffer_get_alignment", F_BufferGetAlignment, 1},
    {"buffer_fill", F_BufferFill, 5},
    {"buffer_get_size", F_BufferGetSize, 1},
    {"buffer_tell", F_BufferTell, 1},
    {"buffer_resize", F_BufferResize, 2},
    {"buffer_md5", F_BufferMd5, 3},
    {"buffer_sha1", F_BufferSha1, 3},
    {"buffer_crc32", F_BufferCrc32, 3},
    {"buffer_base64_encode", F_BufferBase64Encode, 3},
    {"buffer_base64_decode", F_BufferBase64Decode, 1},
    {"buffer_base64_decode_ext", F_BufferBase64DecodeExt, 3},
    {"buffer_sizeof", F_BufferSizeof, 1},
    {"buffer_get_address", F_BufferGetAddress, 1},
    {"buffer_get_surface", F_BufferGetSurface, 3},
    {"buffer_set_surface", F_BufferSetSurface, 3},
    {"buffer_set_used_size", F_BufferSetUsedSize, 2},
    {"buffer_create_from_vertex_buffer", F_BufferCreateFromVertexBuffer, 3},
    {"buffer_create_from_vertex_buffer_ext", F_BufferCreateFromVertexBufferExt, 5},
    {"buffer_copy_from_vertex_buffer", F_BufferCopyFromVertexBuffer, 5},
    {"buffer_compress", F_BufferCompress, 3},
    {"buffer_decompress", F_BufferDecompress, 1},
};

}  // namespace buffer_builtins

void Buffer_RegisterFunctions() {
    // The results of both accessors are dropped; the calls make each run once before the built-ins
    // are registered.
    Buffer_AllocMutex();
    Buffer_DeleteMutex();
    Builtins_Register(buffer_builtins::kBufferEntries);
}

// Only stores the function pointer. The built-ins become known when g_Registrar_Buffers is called,
// so this must run before that.
void Buffer_Install() { g_Registrar_Buffers = Buffer_RegisterFunctions; }
