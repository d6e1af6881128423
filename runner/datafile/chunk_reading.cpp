/*
 * Reports and refuses in one step: a failed check returns Malformed's false, which CountedList
 * passes on to its caller.
 */
#include "runner/datafile/chunk_reading.h"

#include <cstdarg>
#include <cstdio>

namespace datafile {

bool Malformed(uint32_t tag, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    DebugConsole.Output("Data file chunk \"%s\" is malformed: %s\n", TagText(tag).text, text);
    return false;
}

bool CountedList(uint32_t tag, const uint8_t* body, uint32_t length, uint32_t entrySize, uint32_t* count) {
    if (length < 4) return Malformed(tag, "the body of %u bytes has no room for its count", length);
    *count = Rd32(body);
    // Dividing avoids a product that could wrap 32 bits; a 20-byte body holds at most two 8-byte
    // entries. entrySize must not be zero.
    if (*count > (length - 4) / entrySize)
        return Malformed(tag, "%u entries of %u bytes do not fit in a body of %u bytes", *count, entrySize, length);
    return true;
}

}  // namespace datafile
