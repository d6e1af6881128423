/*
 * Reads and writes typed values over one block of bytes. Values pass through Encode to
 * little-endian bytes and come back through Decode; Write and Read first move the position with
 * AlignPosition, while Peek and Poke take an offset and leave the position alone. Resize replaces
 * the block to enlarge a grow buffer, wrap buffers mostly continue at 0, and other kinds refuse or
 * cut what does not fit. NoteWriteEnd raises the used size after writes, and wrapPhase carries
 * alignment across the laps of a wrap buffer. Buffer_Fast replaces the typed access with plain
 * single bytes.
 */
#include "runner/buffer/byte_buffer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "runner/script/memory/memory.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"

namespace byte_buffer {

// A value converted to its bytes: small values in `small`, texts pointing at their text.
struct Encoded {
    uint8_t small[8];
    // Points either into small or at text that belongs to the value, so an Encoded must not be
    // copied or outlive that value.
    const uint8_t* bytes = nullptr;
    int64_t length = 0;
};

// Low byte first whatever the host's byte order: 0x0102 with n 2 gives 02 01.
void PutLE(uint8_t* out, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out[i] = uint8_t(v >> (8 * i));
}

uint64_t GetLE(const uint8_t* in, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint64_t(in[i]) << (8 * i);
    return v;
}

// Converts value to the bytes of type (1..13). False for a null text.
bool Encode(int32_t type, const RValue* value, Encoded* e) {
    RValue* arg = const_cast<RValue*>(value);
    e->bytes = e->small;
    switch (type) {
    case 1: case 2: e->small[0] = uint8_t(Arg_GetInt32(arg, 0)); e->length = 1; break;
    case 3: PutLE(e->small, Arg_GetUInt32(arg, 0) & 0xffff, 2); e->length = 2; break;
    case 4: PutLE(e->small, uint32_t(Arg_GetInt32(arg, 0)) & 0xffff, 2); e->length = 2; break;
    case 5: PutLE(e->small, Arg_GetUInt32(arg, 0), 4); e->length = 4; break;
    case 6: PutLE(e->small, uint32_t(Arg_GetInt32(arg, 0)), 4); e->length = 4; break;
    case 7: PutLE(e->small, Buffer_FloatToHalf(Arg_GetReal(arg, 0)), 2); e->length = 2; break;
    case 8: {
        float f = Arg_GetFloat(arg, 0);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        PutLE(e->small, bits, 4);
        e->length = 4;
        break;
    }
    case 9: {
        double d = Arg_GetReal(arg, 0);
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        PutLE(e->small, bits, 8);
        e->length = 8;
        break;
    }
    case 10: e->small[0] = Arg_GetBool(arg, 0) ? 1 : 0; e->length = 1; break;
    case 11: case 13: {
        const char* text = Arg_GetString(arg, 0);
        if (!text) return false;
        e->bytes = reinterpret_cast<const uint8_t*>(text);
        // Type 11 counts the terminator and type 13 does not: "ab" gives 3 or 2 bytes.
        e->length = int64_t(std::strlen(text)) + (type == 11 ? 1 : 0);
        break;
    }
    case 12: PutLE(e->small, uint64_t(RValue_ToInt64(*value)), 8); e->length = 8; break;
    default: return false;
    }
    return true;
}

// The script value of n bytes of a numeric type (1..10, 12).
void Decode(int32_t type, const uint8_t* b, RValue* out) {
    out->Free();
    switch (type) {
    case 1: out->InitInt32(b[0]); break;
    case 2: out->InitInt32(int8_t(b[0])); break;
    case 3: out->InitInt32(int32_t(GetLE(b, 2))); break;
    case 4: out->InitInt32(int16_t(GetLE(b, 2))); break;
    // An unsigned 32-bit value can exceed int32_t, so it becomes a 64-bit integer.
    case 5: out->InitInt64(int64_t(GetLE(b, 4))); break;
    case 6: out->InitInt32(int32_t(uint32_t(GetLE(b, 4)))); break;
    case 7: out->InitReal(double(Buffer_HalfToFloat(uint16_t(GetLE(b, 2))))); break;
    case 8: {
        uint32_t bits = uint32_t(GetLE(b, 4));
        float f;
        std::memcpy(&f, &bits, 4);
        out->InitReal(double(f));
        break;
    }
    case 9: {
        uint64_t bits = GetLE(b, 8);
        double d;
        std::memcpy(&d, &bits, 8);
        out->InitReal(d);
        break;
    }
    case 10: out->InitInt32(b[0]); break;
    case 12: out->InitInt64(int64_t(GetLE(b, 8))); break;
    default: out->InitReal(0); break;
    }
}

}  // namespace byte_buffer

using namespace byte_buffer;

int64_t g_BufferInflateLimit = int64_t(256) << 20;

int32_t Buffer_TypeSize(int32_t type) {
    static const int32_t kSizes[14] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0};
    return (type >= 1 && type <= 13) ? kSizes[type] : 0;
}

// Rebuilds the sign, exponent and mantissa of a 32-bit float in 16 bits, 10 of them mantissa. NaN
// becomes one fixed pattern with its sign kept. Exponent 143 stands for 65536, past the largest
// half of 65504, so it gives infinity.
uint16_t Buffer_FloatToHalf(double x) {
    float f = float(x);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    const uint16_t s = uint16_t((bits >> 16) & 0x8000);
    const int32_t e = int32_t((bits >> 23) & 0xff);
    const uint32_t m = bits & 0x7fffff;
    // Bit 12 is the highest of the 13 mantissa bits dropped; when it is set, adding 0x2000 rounds
    // the kept part up by one.
    const uint32_t r = (m & 0x1000) ? 0x2000 : 0;
    if (e == 255 && m != 0) return uint16_t(s | 0x7E00);
    if (e >= 143) return uint16_t(s | 0x7C00);
    if (e >= 113) {
        uint32_t mr = m + r;
        // The exponent bias falls from 127 to 15, hence 112: 1.0 has e 127, so ef is 15 and the
        // result 0x3C00.
        int32_t ef = e - 112;
        // Rounding can carry out of the mantissa: 65520 has m 0x7FF000, which becomes 0x801000, so
        // ef goes from 30 to 31 and the result is infinity.
        if (mr >= (1u << 23)) {
            mr = 0;
            ++ef;
            if (ef >= 31) return uint16_t(s | 0x7C00);
        }
        return uint16_t(s | (ef << 10) | (mr >> 13));
    }
    if (e < 102) return s;
    // Subnormal halves count in steps of 2^-24: 2^-15 has e 112, so the shift is 14 and 0x800000
    // >> 14 gives 512.
    return uint16_t(s | ((0x800000u + m + r) >> (126 - e)));
}

float Buffer_HalfToFloat(uint16_t h) {
    const uint32_t s = uint32_t(h & 0x8000) << 16;
    const uint32_t e = (h >> 10) & 0x1f;
    const uint32_t m = h & 0x3ff;
    uint32_t bits;
    if (e == 0) {
        // Zero and subnormals have no hidden leading bit; m counts steps of 2^-24. Negating keeps
        // the sign of -0.
        float v = std::ldexp(float(m), -24);
        return s ? -v : v;
    }
    if (e == 31) bits = s | 0x7f800000u | (m << 13);
    else bits = s | ((e + 112) << 23) | (m << 13);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Gives the next power of two, up to 1024: 5 becomes 8, 3000 becomes 1024, 0 or less becomes 1.
// The masks in AlignPosition and Resize work only for powers of two.
int32_t Buffer_RoundAlignment(int32_t requested) {
    int32_t a = 1;
    while (a < requested && a < 1024) a <<= 1;
    return a;
}

ByteBuffer::ByteBuffer(int32_t size_, int32_t kind_, int32_t requested) {
    scratch.InitReal(0);
    alignment = Buffer_RoundAlignment(requested);
    kind = kind_;
    size = size_ > 0 ? size_ : 0;
    // One alignment of padding leaves room to move data up to an aligned address: with alignment
    // 16 and raw 8 past a multiple of 16, data is raw + 8. calloc makes unwritten bytes read as 0.
    allocatedSize = uint32_t(size) + uint32_t(alignment);
    raw = static_cast<uint8_t*>(std::calloc(allocatedSize, 1));
    // No storage: no buffer (a null one of this size took the first write into address 0).
    if (!raw) throw std::bad_alloc();
    data = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(raw) + uintptr_t(alignment) - 1) &
                                      ~(uintptr_t(alignment) - 1));
}

ByteBuffer::ByteBuffer() { scratch.InitReal(0); }

ByteBuffer::~ByteBuffer() {
    FreeStorage();
    scratch.Free();
}

void ByteBuffer::FreeStorage() {
    if (ownsStorage) std::free(raw);
    raw = nullptr;
    data = nullptr;
    size = 0;
    usedSize = 0;
}

// data is the given pointer itself, not moved to an aligned address. Memory that is not owned must
// stay valid until Resize or FreeStorage lets go of it.
void ByteBuffer::InitFromData(void* memory, int32_t size_, int32_t kind_, int32_t requested, bool owns) {
    FreeStorage();
    alignment = Buffer_RoundAlignment(requested);
    kind = kind_;
    raw = static_cast<uint8_t*>(memory);
    data = raw;
    size = size_ > 0 ? size_ : 0;
    allocatedSize = uint32_t(size);
    ownsStorage = owns;
    position = usedSize = wrapPhase = userCount = 0;
}

void ByteBuffer::NoteWriteEnd(int64_t end) {
    // Only rises, and stops at size, so an end beyond the storage may be passed as it is: size 8
    // with end 10 gives 8.
    if (end > usedSize) usedSize = int32_t(end < size ? end : size);
}

int32_t ByteBuffer::AlignPosition() {
    const int64_t a = alignment;
    // wrapPhase is the count of bytes passed in earlier laps, modulo alignment, so values align
    // along one endless stream. With size 6, alignment 4 and wrapPhase 2, position 1 is stream
    // byte 7 and moves to 2, which is stream byte 8.
    int64_t p = ((int64_t(position) + wrapPhase + a - 1) & ~(a - 1)) - wrapPhase;
    if (kind == BUFFER_WRAP && size > 0) {
        while (p >= size) {
            wrapPhase = int32_t((wrapPhase + int64_t(size)) % a);
            p -= size;
        }
    }
    position = int32_t(p > INT32_MAX ? INT32_MAX : p);
    return position;
}

// p must be below size on entry, as AlignPosition leaves it, and is below size again on return.
// Each pass over the end adds size to wrapPhase. A run of more than size bytes overwrites its own
// beginning.
int32_t ByteBuffer::WrapCopyIn(int32_t p, const uint8_t* bytes, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        data[p++] = bytes[i];
        if (p >= size) {
            p = 0;
            wrapPhase = int32_t((int64_t(wrapPhase) + size) % alignment);
        }
    }
    return p;
}

int32_t ByteBuffer::WrapCopyOut(int32_t p, uint8_t* bytes, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        bytes[i] = data[p++];
        if (p >= size) {
            p = 0;
            wrapPhase = int32_t((int64_t(wrapPhase) + size) % alignment);
        }
    }
    return p;
}

int32_t ByteBuffer::Write(int32_t type, const RValue* value) {
    // The position is aligned before any test, so a refused write can still have moved it.
    const int32_t p = AlignPosition();
    if (kind == BUFFER_WRAP && size <= 0) return BUFFER_NO_ROOM;
    if (p >= size && kind != BUFFER_GROW && kind != BUFFER_WRAP) return BUFFER_NO_ROOM;
    if (type < 1 || type > 13) return BUFFER_BAD;
    Encoded e;
    if (!Encode(type, value, &e)) return BUFFER_BAD;
    const int64_t end = int64_t(p) + e.length;
    if (end > size) {
        if (kind == BUFFER_GROW) {
            // Doubles until the value fits: size 4 with end 13 goes to 8 and then 16, and size 0
            // starts at 4. When doubling passes INT32_MAX, INT32_MAX is used if it still holds the
            // end.
            int64_t grown = size > 0 ? int64_t(size) * 2 : 4;
            while (grown < end) grown *= 2;
            if (grown > INT32_MAX) {
                if (end > INT32_MAX) return BUFFER_NO_ROOM;
                grown = INT32_MAX;
            }
            Resize(int32_t(grown));
            position = p;
        } else if (kind == BUFFER_WRAP) {
            if (e.length > INT32_MAX) return BUFFER_NO_ROOM;
            position = WrapCopyIn(p, e.bytes, int32_t(e.length));
            NoteWriteEnd(position);
            return BUFFER_OK;
        } else {
            return BUFFER_NO_ROOM;
        }
    }
    std::memcpy(data + p, e.bytes, size_t(e.length));
    // This may equal size; in a wrap buffer the next AlignPosition turns that into 0.
    position = int32_t(end);
    NoteWriteEnd(end);
    return BUFFER_OK;
}

// out is set to 0 first and keeps that for an unknown type; past the end it holds
// BUFFER_READ_PAST_END. As in Write, the position is aligned even when the call then fails.
int32_t ByteBuffer::Read(int32_t type, RValue* out) {
    out->Free();
    out->InitReal(0);
    const int32_t p = AlignPosition();
    if ((p >= size && kind != BUFFER_WRAP) || size <= 0) {
        out->real = BUFFER_READ_PAST_END;
        return BUFFER_BAD;
    }
    if (type == 11 || type == 13) {
        const uint8_t* start = data + p;
        // The search stops at size, so an unterminated text runs to the end of the storage. The
        // position passes the terminator: "ab" read at 0 leaves it at 3.
        const void* zero = std::memchr(start, 0, size_t(size - p));
        const int32_t length = zero ? int32_t(static_cast<const uint8_t*>(zero) - start) : size - p;
        RValue_SetString(out, reinterpret_cast<const char*>(start), size_t(length));
        position = int32_t(int64_t(p) + length + 1 > INT32_MAX ? INT32_MAX : p + length + 1);
        return BUFFER_OK;
    }
    if (type < 1 || type > 13) return BUFFER_BAD;
    const int32_t n = Buffer_TypeSize(type);
    uint8_t bytes[8];
    if (int64_t(p) + n > size) {
        if (kind != BUFFER_WRAP) {
            out->real = BUFFER_READ_PAST_END;
            return BUFFER_BAD;
        }
        position = WrapCopyOut(p, bytes, n);
    } else {
        std::memcpy(bytes, data + p, size_t(n));
        position = p + n;
    }
    Decode(type, bytes, out);
    return BUFFER_OK;
}

// An offset out of range leaves out as it was, while an unknown type at a valid offset sets it to
// 0. Texts have n 0, so only their start is tested.
void ByteBuffer::Peek(int32_t offset, int32_t type, RValue* out) {
    const int32_t n = Buffer_TypeSize(type);
    if (offset < 0 || size <= 0) return;
    if (kind != BUFFER_WRAP) {
        if (int64_t(offset) > int64_t(size) - n) return;
    } else {
        offset %= size;
    }
    if (type == 11 || type == 13) {
        const uint8_t* start = data + offset;
        const void* zero = std::memchr(start, 0, size_t(size - offset));
        const size_t length = zero ? size_t(static_cast<const uint8_t*>(zero) - start) : size_t(size - offset);
        RValue_SetString(out, reinterpret_cast<const char*>(start), length);
        return;
    }
    out->Free();
    out->InitReal(0);
    if (type < 1 || type > 13) return;
    uint8_t bytes[8];
    for (int32_t i = 0, p = offset; i < n; ++i) {
        bytes[i] = data[p++];
        if (p >= size) p = 0;
    }
    Decode(type, bytes, out);
}

void ByteBuffer::Poke(int32_t offset, int32_t type, const RValue* value) {
    if (offset < 0 || type < 1 || type > 13 || size <= 0) return;
    Encoded e;
    if (!Encode(type, value, &e)) return;
    if (kind != BUFFER_WRAP) {
        // A value that does not fit is dropped, also in a grow buffer.
        if (int64_t(offset) + e.length > size) return;
        NoteWriteEnd(int64_t(offset) + e.length);
        std::memcpy(data + offset, e.bytes, size_t(e.length));
        return;
    }
    offset %= size;
    NoteWriteEnd(int64_t(offset) + e.length);
    for (int64_t i = 0, p = offset; i < e.length; ++i) {
        data[p++] = e.bytes[i];
        if (p >= size) p = 0;
    }
}

// Does not align and does not wrap: a run past the end is refused unless the buffer can grow.
int32_t ByteBuffer::WriteBytes(int32_t type, const void* bytes, int32_t count) {
    if (type != 1) return BUFFER_BYTES_ONLY;
    if (count <= 0) return BUFFER_OK;
    const int64_t end = int64_t(position) + count;
    if (position < 0) return BUFFER_NO_ROOM;
    if (end > size) {
        if (kind != BUFFER_GROW || end > INT32_MAX) return BUFFER_NO_ROOM;
        const int64_t doubled = int64_t(size) * 2;
        const int32_t p = position;
        // Doubles if that is enough, else takes the exact end: size 16 goes to 32 for end 20 and
        // to 50 for end 50.
        Resize(int32_t(doubled > end && doubled <= INT32_MAX ? doubled : end));
        position = p;
    }
    std::memcpy(data + position, bytes, size_t(count));
    position = int32_t(end);
    NoteWriteEnd(end);
    return BUFFER_OK;
}

int32_t ByteBuffer::Seek(int32_t base, int32_t offset) {
    switch (base) {
    case 0:
        position = offset > 0 ? offset : 0;
        wrapPhase = 0;
        break;
    case 1: {
        int64_t p = int64_t(position) + offset;
        if (kind == BUFFER_WRAP && size > 0) {
            while (p < 0) {
                // Undoes one lap: with alignment 4, size 6 and wrapPhase 2, (4 + 2 - 2) % 4 gives
                // 0, the reverse of the forward step below.
                wrapPhase = (alignment + wrapPhase - (size % alignment)) % alignment;
                p += size;
            }
            while (p >= size) {
                wrapPhase = int32_t((int64_t(wrapPhase) + size) % alignment);
                p -= size;
            }
        } else if (p < 0) {
            p = 0;
        }
        position = int32_t(p > INT32_MAX ? INT32_MAX : p);
        break;
    }
    case 2: {
        // The offset counts back from the end: size 10 and offset 3 give 7.
        const int32_t back = offset < 0 ? 0 : (offset > size ? size : offset);
        position = size - back;
        wrapPhase = 0;
        break;
    }
    default:
        break;
    }
    return position;
}

// Returns bytes, not elements. A wrap buffer delivers the full amount, repeating its content if
// needed; others cut it at size, not at the used size.
int32_t ByteBuffer::ReadData(void* dest, int32_t elementSize, int32_t count) {
    const int64_t n64 = int64_t(elementSize) * count;
    if (!dest || n64 <= 0 || n64 > INT32_MAX || size <= 0) return 0;
    int32_t n = int32_t(n64);
    uint8_t* out = static_cast<uint8_t*>(dest);
    if (kind == BUFFER_WRAP) {
        int64_t p = position % size;
        if (p < 0) p += size;
        for (int32_t i = 0; i < n; ++i) {
            out[i] = data[p++];
            if (p >= size) p = 0;
        }
        position = int32_t(p);
        return n;
    }
    if (position < 0) position = 0;
    if (position >= size) return 0;
    if (n > size - position) n = size - position;
    std::memcpy(out, data + position, size_t(n));
    position += n;
    return n;
}

int32_t ByteBuffer::WriteData(const void* src, int32_t elementSize, int32_t count) {
    if (!src) return 0;
    const int64_t n64 = int64_t(elementSize) * count;
    if (n64 <= 0) {
        NoteWriteEnd(position);
        return 0;
    }
    if (n64 > INT32_MAX) return 0;
    int32_t n = int32_t(n64);
    const uint8_t* in = static_cast<const uint8_t*>(src);
    if (kind == BUFFER_GROW) {
        const int32_t p = position > 0 ? position : 0;
        if (int64_t(p) + n > INT32_MAX) return 0;
        // Grows to the exact end, without the doubling that Write uses.
        if (p + n > size) Resize(p + n);
        std::memcpy(data + p, in, size_t(n));
        position = p + n;
        NoteWriteEnd(position);
        return n;
    }
    if (size <= 0) return 0;
    if (kind == BUFFER_WRAP) {
        int64_t p = position % size;
        if (p < 0) p += size;
        for (int32_t i = 0; i < n; ++i) {
            data[p++] = in[i];
            // Noted before p returns to 0, so reaching the end brings the used size to size.
            NoteWriteEnd(p);
            if (p >= size) p = 0;
        }
        position = int32_t(p);
        return n;
    }
    const int32_t p = position > 0 ? position : 0;
    if (p >= size) return 0;
    if (n > size - p) n = size - p;
    std::memcpy(data + p, in, size_t(n));
    position = p + n;
    NoteWriteEnd(position);
    return n;
}

int32_t ByteBuffer::WriteText(const char* text) {
    scratch.Free();
    if (text) RValue_InitString(&scratch, text);
    else RValue_InitString(&scratch, "\x04");
    const int32_t result = Write(11, &scratch);
    scratch.SetUndefined();
    return result;
}

char* ByteBuffer::ReadString() {
    char* copy = nullptr;
    if (Read(11, &scratch) == BUFFER_OK) {
        if (const char* text = RValue_StringText(scratch)) {
            const size_t n = std::strlen(text);
            // The text belongs to scratch, which is reset below, so the caller gets its own block
            // from the memory manager.
            copy = static_cast<char*>(MemoryManager::Alloc(n + 1, __FILE__, __LINE__, false));
            std::memcpy(copy, text, n + 1);
        }
    }
    scratch.SetUndefined();
    return copy;
}

// Allocates before changing a field, so a throw leaves the buffer unchanged. Bytes beyond the old
// size are 0, and pointers taken from data before the call must not be used after it.
int32_t ByteBuffer::Resize(int32_t newSize) {
    if (newSize < 0) newSize = 0;
    const uint32_t allocated = uint32_t(newSize) + uint32_t(alignment);
    uint8_t* block = static_cast<uint8_t*>(std::calloc(allocated, 1));
    // The storage as it was: a null one of the new size took the next write into address 0.
    if (!block) throw std::bad_alloc();
    uint8_t* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(block) + uintptr_t(alignment) - 1) &
                                                  ~(uintptr_t(alignment) - 1));
    const int32_t keep = size < newSize ? size : newSize;
    if (keep > 0 && data) std::memcpy(aligned, data, size_t(keep));
    if (ownsStorage) std::free(raw);
    raw = block;
    data = aligned;
    allocatedSize = allocated;
    ownsStorage = true;
    size = newSize;
    if (position >= newSize) {
        position = 0;
        wrapPhase = 0;
    }
    // The used size is raised to the position: used 4 and position 6 give 6 when size goes from 10
    // to 20. The return value is the used size, not the new size.
    int32_t used = usedSize > position ? usedSize : position;
    usedSize = used < newSize ? used : newSize;
    return usedSize;
}

// Stores one byte at the position, with no alignment and no growth; a type other than 1 is
// refused.
int32_t Buffer_Fast::Write(int32_t type, const RValue* value) {
    if (type != 1) return BUFFER_BYTES_ONLY;
    if (position < 0 || position >= size) return BUFFER_NO_ROOM;
    data[position] = uint8_t(Arg_GetInt32(const_cast<RValue*>(value), 0));
    if (position >= usedSize) usedSize = position + 1;
    ++position;
    return BUFFER_OK;
}

int32_t Buffer_Fast::Read(int32_t type, RValue* out) {
    out->Free();
    out->InitReal(0);
    if (type != 1) return BUFFER_BYTES_ONLY;
    if (position < 0 || position >= size) return BUFFER_NO_ROOM;
    out->real = data[position++];
    return BUFFER_OK;
}

// Resets out even for a bad offset, where ByteBuffer::Peek leaves it untouched.
void Buffer_Fast::Peek(int32_t offset, int32_t type, RValue* out) {
    out->Free();
    out->InitReal(0);
    if (type == 1 && offset >= 0 && offset < size) out->real = data[offset];
}

void Buffer_Fast::Poke(int32_t offset, int32_t type, const RValue* value) {
    if (type != 1 || offset < 0 || offset >= size) return;
    data[offset] = uint8_t(Arg_GetInt32(const_cast<RValue*>(value), 0));
    // A byte poked beyond the used size makes everything up to it count as used.
    if (offset >= usedSize) usedSize = offset + 1;
}
