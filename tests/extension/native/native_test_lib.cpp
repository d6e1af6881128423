// A small native library the native-binding tests load: one function per argument-kind form,
// a text result, a null text result, a built-in-signature routine and a callback registrar.
#include <cstdio>
#include <cstring>

#include "runner/script/value/rvalue.h"

class CInstance;

namespace {
char g_text[256];
void* g_callbacks[4];
int g_registered = 0;
}  // namespace

extern "C" void* const* g_slots;
template <class F>
F Slot(int i) {
    return reinterpret_cast<F>(g_slots[i]);
}

extern "C" {

double nt_zero() { return 42.0; }
double nt_add2(double a, double b) { return a + b; }
// Each argument's kind shows in the answer: a number adds itself, a text adds 1000 times its length.
double nt_mixed4(const char* a, double b, const char* c, double d) {
    return 1000.0 * double(a ? std::strlen(a) : 999) + b + 1000000.0 * double(c ? std::strlen(c) : 999) + d * 0.5;
}
double nt_num_str(double a, const char* s) { return s ? a + 1000.0 * double(std::strlen(s)) : -1.0; }
const char* nt_str_num(const char* s, double n) {
    std::snprintf(g_text, sizeof g_text, "%s:%g", s ? s : "(null)", n);
    return g_text;
}
const char* nt_null_text() { return nullptr; }
double nt_sum16(double a, double b, double c, double d, double e, double f, double g, double h, double i, double j,
                double k, double l, double m, double n, double o, double p) {
    return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h + 9 * i + 10 * j + 11 * k + 12 * l + 13 * m +
           14 * n + 15 * o + 16 * p;
}
double nt_RegisterCallbacks(void* a, void* b, void* c, void* d) {
    g_callbacks[0] = a;
    g_callbacks[1] = b;
    g_callbacks[2] = c;
    g_callbacks[3] = d;
    return ++g_registered;
}
double nt_registered() { return g_registered; }
double nt_callback_slot(double n) { return double(reinterpret_cast<unsigned long>(g_callbacks[int(n)]) & 0xffff); }

// The runner interface an extension receives: its size, and slot 65 (base64 into a buffer)
// called through the table.
unsigned long long g_interfaceSize = 0;
void* const* g_slots = nullptr;
void QZExtensionInitialise(void* const* slots, unsigned long long size) {
    g_interfaceSize = size;
    static void* copy[100];
    for (int i = 0; i < 100; ++i) copy[i] = slots[i];
    g_slots = copy;
}
// The start-up entry of a library named in "options.ini": remembers its argument.
char g_preGraphics[64] = "never called";
void PreGraphicsInitialisation(const char* argument) { std::snprintf(g_preGraphics, sizeof g_preGraphics, "%s", argument); }
const char* nt_pregraphics_argument() { return g_preGraphics; }
double nt_interface_size() { return double(g_interfaceSize); }
const char* nt_interface_base64(const char* text) {
    using Encode = bool (*)(const unsigned char*, int, char*, int);
    if (!g_slots || !g_slots[65]) return "no slot";
    if (!reinterpret_cast<Encode>(g_slots[65])(reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)),
                                               g_text, int(sizeof g_text)))
        return "refused";
    return g_text;
}

// The slots a library uses to download into a sprite, make requests, copy buffers and read
// struct arguments, each reached only through the table.
int g_processed = 0;
int nt_process(void*, void* user, int* asyncLoad) {
    g_processed += int(reinterpret_cast<long>(user));
    *asyncLoad = -1;
    return -1;
}
int nt_if_processed() { return g_processed; }
int nt_if_next_id() { return *static_cast<const int*>(g_slots[55]); }
int nt_if_sprite_download(const char* url, int frames, int flags, int* index) {
    void* record = Slot<void* (*)(int*, int, int, int, int)>(38)(index, 1, 2, frames, flags);
    return Slot<int (*)(const char*, int, void*, void*, void*)>(33)(url, 0, g_slots[36], g_slots[37], record);
}
int nt_if_post(const char* url, const char* body) {
    return Slot<int (*)(const char*, const char*, void*, void*, void*)>(34)(url, body, reinterpret_cast<void*>(&nt_process),
                                                                           nullptr, reinterpret_cast<void*>(1));
}
int nt_if_request(const char* url, const char* method, const char* headers, const char* body) {
    return Slot<int (*)(const char*, const char*, const char*, const void*, void*, void*, void*, int)>(35)(
        url, method, headers, body, reinterpret_cast<void*>(&nt_process), nullptr, reinterpret_cast<void*>(2), -1);
}
// Copies a buffer's bytes out into text (freed through the table); -1 when there is no buffer.
int nt_if_copy_out(int buffer, char* out, int outSize) {
    void* block = reinterpret_cast<void*>(1);
    int size = -7;
    if (!Slot<bool (*)(int, void**, int*)>(51)(buffer, &block, &size)) return block || size ? -2 : -1;
    std::snprintf(out, size_t(outSize), "%.*s", size, block ? static_cast<const char*>(block) : "");
    if (block) Slot<void (*)(void*)>(6)(block);
    return size;
}
int nt_if_copy_in(int buffer, const char* bytes, int offset) {
    return Slot<int (*)(int, const void*, int, int)>(52)(buffer, bytes, int(std::strlen(bytes)), offset);
}
// The member names of the struct argument at index; -1 when it is no struct.
int nt_if_member_names(RValue* args, int index, const char** names, int* count) {
    RValue* s = Slot<RValue* (*)(RValue*, int)>(93)(args, index);
    if (!s) return -1;
    return Slot<int (*)(RValue*, const char**, int*)>(92)(s, names, count);
}
}

// Found under the built-in routine signature only.
void nt_routine(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result.InitReal(argc * 100.0 + (argc > 0 && args[0].kind == VALUE_REAL ? args[0].real : 0.0));
}
