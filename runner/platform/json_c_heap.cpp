#include "runner/platform/json_c_heap.h"

#include <locale.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace json_c_heap {

thread_local uint64_t t_refused = 0;

// The block as asked; null where some bytes were asked is counted as a refusal.
void* Counted(void* block, bool asked) {
    if (!block && asked) ++t_refused;
    return block;
}

}  // namespace json_c_heap

uint64_t JsonCHeap_Refused() { return json_c_heap::t_refused; }

// The names json-c's archive calls in place of the C library's (the list in CMakeLists.txt).
extern "C" {

void* JsonCHeap_Malloc(size_t size);
void* JsonCHeap_Calloc(size_t count, size_t size);
void* JsonCHeap_Realloc(void* block, size_t size);
char* JsonCHeap_Strdup(const char* text);
int JsonCHeap_VasprintfChk(char** text, int flag, const char* format, va_list args);
locale_t JsonCHeap_Duplocale(locale_t locale);
locale_t JsonCHeap_Newlocale(int categories, const char* name, locale_t base);

void* JsonCHeap_Malloc(size_t size) { return json_c_heap::Counted(std::malloc(size), size != 0); }

void* JsonCHeap_Calloc(size_t count, size_t size) { return json_c_heap::Counted(std::calloc(count, size), count != 0 && size != 0); }

void* JsonCHeap_Realloc(void* block, size_t size) {
    // A size of 0 frees the block and answers null: nothing was refused.
    return json_c_heap::Counted(std::realloc(block, size), size != 0);
}

char* JsonCHeap_Strdup(const char* text) {
    const size_t length = std::strlen(text) + 1;
    void* copy = json_c_heap::Counted(std::malloc(length), true);
    return copy ? static_cast<char*>(std::memcpy(copy, text, length)) : nullptr;
}

// The fortified form json-c was compiled to call; its own formats need no check.
int JsonCHeap_VasprintfChk(char** text, int, const char* format, va_list args) {
    const int length = vasprintf(text, format, args);
    if (length < 0) ++json_c_heap::t_refused;
    return length;
}

// json-c's parse reads numbers in a "C" locale of its own, made anew at each parse.
locale_t JsonCHeap_Duplocale(locale_t locale) {
    const locale_t copy = duplocale(locale);
    if (copy == locale_t(0)) ++json_c_heap::t_refused;
    return copy;
}

locale_t JsonCHeap_Newlocale(int categories, const char* name, locale_t base) {
    const locale_t made = newlocale(categories, name, base);
    if (made == locale_t(0)) ++json_c_heap::t_refused;
    return made;
}

}  // extern "C"
