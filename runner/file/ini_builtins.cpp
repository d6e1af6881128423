// The INI built-ins: one INI file open at a time, read and changed in memory and written back
// when it is closed, replaced by another or flushed on request.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runner/builtin/ini_file.h"
#include "runner/file/file_builtins.h"
#include "runner/file/file_builtins_internal.h"
#include "runner/platform/number_text.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"

namespace ini_builtins {

IniFile* g_open = nullptr;

// Flushes the open file (writing it when changed) and frees it; its text.
std::string CloseOpen() {
    if (!g_open) return {};
    std::string text = g_open->Flush();
    delete g_open;
    g_open = nullptr;
    return text;
}

// Whether a file is open; raises "Trying to <verb> undefined INI file" when none is.
bool RequireOpen(const char* verb) {
    if (!g_open) Script_RuntimeError("Trying to %s undefined INI file", verb);
    return g_open != nullptr;
}

std::string RealText(double value) {
    char text[512];
    NumberText_Print(text, sizeof text, "%f", value);
    return text;
}

}  // namespace ini_builtins

using namespace ini_builtins;
void Ini_Reset() {
    delete g_open;
    g_open = nullptr;
}

void Ini_Open(const char* name) {
    if (!name || !*name) return;
    CloseOpen();
    // A file whose read runs out of memory leaves none open (std::bad_alloc goes on to the end for
    // want of memory): nothing is written over it.
    g_open = new IniFile(name, true);
}

double Ini_ReadReal(const char* section, const char* key, double defaultValue) {
    if (!RequireOpen("read from")) return defaultValue;
    const IniKey* k = g_open->GetKey(section, key);
    return k ? NumberText_ToDouble(k->value.c_str()) : defaultValue;
}

void Ini_WriteReal(const char* section, const char* key, double value) {
    if (!RequireOpen("write to")) return;
    g_open->WriteKey(section, key, RealText(value).c_str());
}

BUILTIN(F_IniOpen) { Ini_Open(ArgView(argc, args).String(0)); }

BUILTIN(F_IniOpenFromString) {
    ArgView a(argc, args);
    const std::string text = a.String(0);
    CloseOpen();
    g_open = new IniFile();
    g_open->OpenFromString(text.c_str());
}

BUILTIN(F_IniClose) {
    const std::string text = CloseOpen();
    RValue_SetString(&result, text.c_str(), text.size());
}

BUILTIN(F_IniReadString) {
    ArgView a(argc, args);
    if (!RequireOpen("read from")) return;
    const std::string section = a.String(0);
    const std::string key = a.String(1);
    if (const IniKey* k = g_open->GetKey(section.c_str(), key.c_str())) {
        RValue_SetString(&result, k->value.c_str(), k->value.size());
        return;
    }
    RValue_SetString(&result, a.String(2));
}

BUILTIN(F_IniReadReal) {
    ArgView a(argc, args);
    const double defaultValue = a.Real(2);
    if (!RequireOpen("read from")) {
        result.SetReal(defaultValue);
        return;
    }
    const std::string section = a.String(0);
    const std::string key = a.String(1);
    result.SetReal(Ini_ReadReal(section.c_str(), key.c_str(), defaultValue));
}

BUILTIN(F_IniWriteString) {
    ArgView a(argc, args);
    if (!RequireOpen("write to")) return;
    const std::string section = a.String(0);
    const std::string key = a.String(1);
    const std::string text = a.String(2);
    g_open->WriteKey(section.c_str(), key.c_str(), text.c_str());
}

BUILTIN(F_IniWriteReal) {
    ArgView a(argc, args);
    if (!RequireOpen("write to")) return;
    const std::string section = a.String(0);
    const std::string key = a.String(1);
    Ini_WriteReal(section.c_str(), key.c_str(), a.Real(2));
}

BUILTIN(F_IniKeyExists) {
    ArgView a(argc, args);
    if (!RequireOpen("read from")) return;
    const std::string section = a.String(0);
    const std::string key = a.String(1);
    result.SetReal(g_open->GetKey(section.c_str(), key.c_str()) ? 1 : 0);
}

BUILTIN(F_IniSectionExists) {
    ArgView a(argc, args);
    if (!RequireOpen("read from")) return;
    result.SetReal(g_open->FindSection(a.String(0)) ? 1 : 0);
}

BUILTIN(F_IniKeyDelete) {
    ArgView a(argc, args);
    if (!RequireOpen("change")) return;
    const std::string section = a.String(0);
    const std::string key = a.String(1);
    g_open->DeleteKey(section.c_str(), key.c_str());
}

BUILTIN(F_IniSectionDelete) {
    ArgView a(argc, args);
    if (!RequireOpen("change")) return;
    g_open->DeleteSection(a.String(0));
}
