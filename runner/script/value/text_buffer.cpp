// Growable text for error messages.
#include "runner/script/value/rvalue.h"

#include <new>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "runner/script/value/conversions.h"
#include "runner/script/memory/memory.h"

char* TextBuffer::Reserve(int32_t n) {
    if (n < 0) n = 0;
    const int64_t needed = int64_t(length) + n + 1;  // the text, n more bytes and the terminator
    if (needed > capacity) {
        int64_t grown = (capacity == 0 ? int64_t(n) : int64_t(capacity)) * 3 / 2;
        if (grown < needed) grown = (int64_t(n) + length) * 3 / 2;
        // Three halves of a tiny size rounds down below the size itself: never less than needed.
        if (grown < needed) grown = needed;
        if (grown > INT32_MAX) grown = INT32_MAX;
        // A text beyond 2 GiB, or a block refused after the out-of-memory handler returned: the
        // runner's end for want of memory.
        if (grown < needed) throw std::bad_alloc();
        char* block = static_cast<char*>(CodeMain_Alloc(size_t(grown)));
        if (!block) throw std::bad_alloc();
        if (length) std::memcpy(block, data, size_t(length));
        block[length] = '\0';
        Mem_Free(data);
        data = block;
        capacity = int32_t(grown);
    }
    return data + length;
}

void TextBuffer::Append(const char* text, size_t n) {
    if (n > size_t(INT32_MAX)) throw std::bad_alloc();
    char* at = Reserve(int32_t(n));
    if (n) std::memcpy(at, text, n);
    length += int32_t(n);
    data[length] = '\0';
}

void TextBuffer::Append(const char* text) {
    if (text) Append(text, std::strlen(text));
}

void TextBuffer::AppendValue(const RValue& value) {
    // Rendered straight into this buffer, which the conversion grows as it needs: no text is cut.
    char* position = Reserve(1);
    try {
        RValue_ToString(position, data, capacity, value);
    } catch (...) {
        data[length] = '\0';  // the part rendered before the error is dropped
        throw;
    }
    length = int32_t(position - data);
    Reserve(0);
    data[length] = '\0';
}

void TextBuffer::Free() {
    Mem_Free(data);
    data = nullptr;
    capacity = 0;
    length = 0;
}
