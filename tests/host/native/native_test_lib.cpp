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
}

// Found under the built-in routine signature only.
void nt_routine(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result.InitReal(argc * 100.0 + (argc > 0 && args[0].kind == VALUE_REAL ? args[0].real : 0.0));
}
