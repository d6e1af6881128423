// Block copies and fills between buffers and memory. A wrap buffer treats offsets modulo its
// size and continues at 0 after its end; other buffers clamp or cut at their end; a grow buffer
// may be enlarged. None of them moves a buffer's position.
#include <cstring>

#include "runner/buffer/byte_buffer.h"
#include "runner/script/value/conversions.h"

namespace buffer_copy {

// Brings any offset into 0..length-1. In C++ the remainder takes the sign of the left operand, so
// a negative one needs length added: with length 8, -3 stays -3 and becomes 5. A length of 0 would
// divide by zero, so callers test for it first.
int64_t Wrap(int64_t offset, int64_t length) {
    offset %= length;
    return offset < 0 ? offset + length : offset;
}

// Copies n bytes in pieces, both offsets taken modulo their lengths after each piece; note is
// called with the destination offset after each piece. Returns the final destination offset.
template <typename Note>
int64_t CopyPieces(uint8_t* dest, int64_t destLength, int64_t d, const uint8_t* src, int64_t srcLength,
                   int64_t s, int64_t n, Note note) {
    // Each piece is the longest run that crosses neither end: with destLength 8, d 6, srcLength 5,
    // s 3 and n 5, it copies 2 bytes, sets both offsets to 0, copies 3 and returns 3. Both offsets
    // must start below their lengths, or the loop would make no progress.
    while (n > 0) {
        int64_t piece = n;
        if (piece > destLength - d) piece = destLength - d;
        if (piece > srcLength - s) piece = srcLength - s;
        std::memmove(dest + d, src + s, size_t(piece));
        d += piece;
        s += piece;
        n -= piece;
        note(d);
        // The offsets go back to 0 only while bytes remain. A copy that stops exactly at the end
        // thus returns destLength, and callers with a wrapping destination turn it into 0
        // themselves.
        if (n > 0) {
            if (d >= destLength) d = 0;
            if (s >= srcLength) s = 0;
        }
    }
    return d;
}

// The source range of a copy: offset clamped (or wrapped) and n cut unless the source wraps.
bool SourceRange(int64_t srcLength, int64_t* offset, int64_t* n, bool srcWraps) {
    // A wrapping source keeps n whole even above srcLength; its bytes then repeat.
    if (srcWraps) {
        *offset = Wrap(*offset, srcLength);
        return true;
    }
    if (*offset < 0) *offset = 0;
    // An offset past the end falls on the last byte instead of failing: srcLength 10, offset 25
    // and n 4 become offset 9 and n 1.
    if (*offset > srcLength - 1) *offset = srcLength - 1;
    if (*n > srcLength - *offset) *n = srcLength - *offset;
    return *n > 0;
}

}  // namespace buffer_copy

using namespace buffer_copy;

// Returns the destination offset after the last byte copied, or -1 when the range is refused. A
// negative count asks for srcLength bytes. Growth needs both allowGrow and kind BUFFER_GROW; for
// other kinds allowGrow has no effect.
int32_t Buffer_CopyMemory(ByteBuffer* dest, const uint8_t* src, int32_t srcLength, int32_t srcOffset,
                          int32_t count, int32_t destOffset, bool allowGrow, bool destWraps, bool srcWraps) {
    if (!dest || !src || srcLength <= 0) return -1;
    int64_t n = count >= 0 ? count : srcLength;
    int64_t s = srcOffset;
    if (!SourceRange(srcLength, &s, &n, srcWraps)) return -1;
    int64_t d = destOffset;
    if (allowGrow && dest->kind == BUFFER_GROW) {
        if (d < 0) d = 0;
        if (d + n > INT32_MAX) return -1;
        if (d + n > dest->size) dest->Resize(int32_t(d + n));
    } else {
        if (dest->size <= 0) return -1;
        if (destWraps) {
            d = Wrap(d, dest->size);
        } else {
            if (d < 0) d = 0;
            if (d >= dest->size) return -1;
            if (n > dest->size - d) n = dest->size - d;
        }
    }
    // A grow buffer that was just resized, or any copy without a crossing, goes in one block.
    const int64_t destLength = destWraps ? dest->size : d + n;
    // Without wrapping, the length is the exact end of the range, so CopyPieces meets no crossing.
    const int64_t sourceLength = srcWraps ? srcLength : s + n;
    const int64_t end = CopyPieces(dest->data, destLength > dest->size ? dest->size : destLength, d, src,
                                   sourceLength, s, n, [dest](int64_t at) { dest->NoteWriteEnd(at); });
    return int32_t(destWraps ? end % dest->size : end);
}

int32_t Buffer_CopyToMemory(uint8_t* dest, int32_t destLength, const uint8_t* src, int32_t srcLength,
                            int32_t srcOffset, int32_t count, int32_t destOffset, bool destWraps, bool srcWraps) {
    if (!dest || !src || destLength <= 0 || srcLength <= 0) return -1;
    int64_t n = count >= 0 ? count : srcLength;
    int64_t s = srcOffset;
    if (!SourceRange(srcLength, &s, &n, srcWraps)) return -1;
    int64_t d = destOffset;
    if (destWraps) {
        d = Wrap(d, destLength);
    } else {
        if (d < 0) d = 0;
        if (d >= destLength) return -1;
        if (n > destLength - d) n = destLength - d;
    }
    const int64_t end = CopyPieces(dest, destWraps ? destLength : d + n, d, src, srcWraps ? srcLength : s + n, s, n,
                                   [](int64_t) {});
    return int32_t(destWraps ? end % destLength : end);
}

// The copy is bounded by size; the used size only decides whether to start. A count of 0, or a
// positive one at or past the used end, copies nothing, while a negative count passes this test
// and asks for size bytes.
void ByteBuffer::CopyTo(int32_t srcOffset, int32_t count, ByteBuffer* dest, int32_t destOffset) {
    if (!dest) return;
    const int32_t from = srcOffset < usedSize ? srcOffset : usedSize;
    const int32_t left = usedSize - from;
    if ((count < left ? count : left) == 0) return;
    Buffer_CopyMemory(dest, data, size, srcOffset, count, destOffset, dest->kind == BUFFER_GROW || dest->size == 0,
                      dest->kind == BUFFER_WRAP, kind == BUFFER_WRAP);
}

void ByteBuffer::Fill(int32_t offset, int32_t count, int32_t type, const RValue* value, int32_t stride,
                      bool zeroGaps) {
    if (size <= 0 || type < 1 || type > 13) return;
    RValue* arg = const_cast<RValue*>(value);
    uint8_t small[8] = {};
    const uint8_t* bytes = small;
    int64_t length = 0;
    auto put = [&small](uint64_t v, int n) {
        for (int i = 0; i < n; ++i) small[i] = uint8_t(v >> (8 * i));
    };
    switch (type) {
    case 1: case 2: put(uint32_t(Arg_GetInt32(arg, 0)), 1); length = 1; break;
    case 3: case 4: put(uint32_t(Arg_GetInt32(arg, 0)), 2); length = 2; break;
    case 5: case 6: put(uint32_t(Arg_GetInt32(arg, 0)), 4); length = 4; break;
    case 7: put(Buffer_FloatToHalf(Arg_GetReal(arg, 0)), 2); length = 2; break;
    case 8: {
        float f = Arg_GetFloat(arg, 0);
        uint32_t b;
        std::memcpy(&b, &f, 4);
        put(b, 4);
        length = 4;
        break;
    }
    case 9: {
        double x = Arg_GetReal(arg, 0);
        uint64_t b;
        std::memcpy(&b, &x, 8);
        put(b, 8);
        length = 8;
        break;
    }
    case 10: small[0] = Arg_GetBool(arg, 0) ? 1 : 0; length = 1; break;
    case 12: put(uint64_t(RValue_ToInt64(*value)), 8); length = 8; break;
    default: {
        const char* text = Arg_GetString(arg, 0);
        if (!text) return;
        bytes = reinterpret_cast<const uint8_t*>(text);
        // Type 11 fills with the terminator included, type 13 without it: "ab" gives 3 or 2 bytes.
        length = int64_t(std::strlen(text)) + (type == 11 ? 1 : 0);
        break;
    }
    }
    int64_t range = count < 0 ? size : count;
    int64_t start = offset;
    if (kind == BUFFER_WRAP) {
        start = Wrap(start, size);
    } else {
        if (start < 0 || start >= size) return;
        // A fill does not enlarge the buffer. A wrap buffer keeps the full range and may pass over
        // its bytes more than once.
        if (range > size - start) range = size - start;
    }
    const int64_t end = start + range;  // fill positions; modulo size inside a wrap buffer
    auto at = [this](int64_t p) -> uint8_t& { return data[p % size]; };
    auto writeValue = [&](int64_t p, int64_t n) {
        for (int64_t i = 0; i < n; ++i) at(p + i) = bytes[i];
        // An end that falls on size must count as size, not 0: with size 8 and p + n 8, 7 % 8 + 1
        // gives 8.
        NoteWriteEnd(kind == BUFFER_WRAP ? ((p + n - 1) % size) + 1 : p + n);
    };
    auto gap = [&](int64_t from, int64_t to) {
        if (!zeroGaps || to <= from) return;
        for (int64_t p = from; p < to; ++p) at(p) = 0;
        NoteWriteEnd(kind == BUFFER_WRAP ? ((to - 1) % size) + 1 : to);
    };
    if (stride > 0) {
        // A value longer than the stride is cut to it. With length 2, stride 4 and range 9 from 0,
        // values go to 0 and 4, and zeroGaps clears 2..3, 6..7 and 8.
        const int64_t n = length < stride ? length : stride;
        int64_t p = start;
        while (p + n <= end) {
            writeValue(p, n);
            const int64_t next = p + stride;
            gap(p + n, next < end ? next : end);
            p = next;
        }
        gap(p, end);
        return;
    }
    const int64_t a = alignment;
    int64_t p = start;
    // Without a stride, values start at multiples of the alignment: alignment 4 and length 2 give
    // 0, 4, 8. A tail too short for a value keeps its old bytes.
    const int64_t first = ((p + a - 1) / a) * a;
    if (first > p) {
        gap(p, first < end ? first : end);
        p = first;
    }
    while (p < end && end - p >= length) {
        writeValue(p, length);
        const int64_t next = ((p + length + a - 1) / a) * a;
        gap(p + length, next < end ? next : end);
        p = next;
    }
}
