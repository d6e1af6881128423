#include "runner/file/ds_map_secure.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "runner/buffer/base64_codec.h"
#include "runner/buffer/buffer_table.h"
#include "runner/buffer/digests.h"
#include "runner/ds/ds_builtin_args.h"
#include "runner/ds/ds_map.h"
#include "runner/file/file_areas.h"
#include "runner/file/json_convert.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"

namespace ds_map_secure {

// The constants of the binding: any values do, as long as every build uses the same ones.
constexpr size_t kIndexSource = 7;
constexpr uint8_t kEvenMask = 0x5A;
constexpr uint8_t kOddMask = 0xC3;
constexpr size_t kHeaderLength = 80;

std::string ReadMachineId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string id;
        if (in && std::getline(in, id) && !id.empty()) return id;
    }
    return "NOT SUPPORTED";
}

std::string (*g_source)() = nullptr;

std::string MachineId() {
    std::string id = g_source ? g_source() : ReadMachineId();
    return id.empty() ? "NOT SUPPORTED" : id;
}

void Sha1Of(const std::string& text, Sha1Context* context) {
    Sha1_Init(context);
    Sha1_Update(context, text.c_str(), text.size() + 1);  // the terminating zero is hashed too
    Sha1_Final(context);
}

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Whole groups of four, alphabet only, "=" only as the last one or two characters.
bool IsStrictBase64(const char* text, size_t length) {
    if (length == 0 || length % 4 != 0) return false;
    size_t padding = 0;
    while (padding < 2 && text[length - 1 - padding] == '=') ++padding;
    for (size_t i = 0; i < length - padding; ++i)
        if (!IsBase64Char(text[i])) return false;
    return true;
}

void MapResult(RValue& result, int32_t index) { ds_args::Handle(result, REFTYPE_DS_MAP, index); }

}  // namespace ds_map_secure

void DsMapSecure_SetMachineIdSource(std::string (*source)()) { ds_map_secure::g_source = source; }

std::string DsMap_DeviceHeader() {
    using namespace ds_map_secure;
    const std::string id = MachineId();
    const size_t n = id.size();
    const size_t p = static_cast<unsigned char>(id[kIndexSource % n]) % n;
    const int32_t code = int32_t(static_cast<signed char>(id[p])) ^ int32_t(p % 2 == 0 ? kEvenMask : kOddMask);
    char codeText[16];
    std::snprintf(codeText, sizeof codeText, "%03d", code);
    std::string marked = id;
    marked.insert(p, codeText);
    Sha1Context a, b;
    Sha1Of(marked, &a);
    Sha1Of(codeText, &b);
    std::string header;
    char word[9];
    for (int i = 0; i < 5; ++i) {
        std::snprintf(word, sizeof word, "%08x", unsigned(a.hash[i]));
        header += word;
        std::snprintf(word, sizeof word, "%08x", unsigned(b.hash[i]));
        header += word;
    }
    return header;
}

bool DsMap_HeaderMatches(const char* header) {
    if (!header) return false;
    const std::string now = DsMap_DeviceHeader();
    bool all = true;
    for (size_t piece = 0; piece < 10; ++piece)
        if (std::memcmp(header + piece * 8, now.data() + piece * 8, 8) != 0) all = false;
    return all;
}

std::string DsMapSecure_Encode(int32_t map) {
    std::string json;
    if (!Json_MapToText(map, &json) || json.empty()) json = "{ }";
    const int32_t count = int32_t(json.size() + 1);
    std::vector<char> text(size_t((4 * int64_t(json.size()) + 4) / 3 + 4), '\0');
    Base64_Encode(reinterpret_cast<const uint8_t*>(json.c_str()), count, text.data(), int32_t(text.size()));
    return DsMap_DeviceHeader() + text.data();
}

int32_t DsMapSecure_Decode(const uint8_t* bytes, size_t length, bool* headerMatched) {
    using namespace ds_map_secure;
    if (headerMatched) *headerMatched = false;
    if (!bytes || length < kHeaderLength) return -1;
    const std::string header(reinterpret_cast<const char*>(bytes), kHeaderLength);
    if (!DsMap_HeaderMatches(header.c_str())) return -1;
    if (headerMatched) *headerMatched = true;
    // The body is checked before it is believed: strict base64 whose bytes are the JSON text
    // and one closing zero, nothing else; json-c then reads only those decoded bytes.
    const std::string body(reinterpret_cast<const char*>(bytes) + kHeaderLength, length - kHeaderLength);
    if (!IsStrictBase64(body.c_str(), body.size())) return -1;
    const int32_t size = Base64_DecodedSize(body.c_str(), int32_t(body.size()));
    if (size < 2) return -1;
    std::vector<uint8_t> decoded(size_t(size) + 1, 0);
    const int32_t got = Base64_Decode(body.c_str(), size, decoded.data(), false);
    if (got != size || decoded[size_t(size) - 1] != 0) return -1;
    if (std::memchr(decoded.data(), 0, size_t(size) - 1)) return -1;
    return Json_TextToMap(reinterpret_cast<const char*>(decoded.data()), -1);
}

BUILTIN(F_DsMapSecureSave) {
    ArgView a(argc, args);
    const int32_t map = a.Ref(0, REFTYPE_DS_MAP, false);
    const char* name = a.String(1);
    const std::string stored = DsMapSecure_Encode(map);
    const std::string path = FileArea_SavePath(name);
    if (!path.empty()) File_WriteAtomic(path, stored.data(), stored.size());
    result.SetReal(0);
}

BUILTIN(F_DsMapSecureSaveBuffer) {
    ArgView a(argc, args);
    const int32_t map = a.Ref(0, REFTYPE_DS_MAP, false);
    const int32_t buffer = a.RefChecked(1, REFTYPE_BUFFER, nullptr, false);
    const std::string stored = DsMapSecure_Encode(map);
    RValue text;
    text.InitUndefined();
    RValue_SetString(&text, stored.c_str(), stored.size());
    result.SetReal(Buffer_Write(buffer, 13, &text));
    text.Free();
}

BUILTIN(F_DsMapSecureLoad) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const std::string path = FileArea_SavePath(a.String(0));
    std::vector<uint8_t> bytes;
    if (path.empty() || !File_ReadWholeOrRefuse(path, bytes)) return;
    bool matched = false;
    const int32_t index = DsMapSecure_Decode(bytes.data(), bytes.size(), &matched);
    if (matched) ds_map_secure::MapResult(result, index);
}

BUILTIN(F_DsMapSecureLoadBuffer) {
    ArgView a(argc, args);
    result.SetReal(-1);
    ByteBuffer* b = Buffer_Get(a.RefChecked(0, REFTYPE_BUFFER, nullptr, false));
    if (!b) return;
    std::vector<uint8_t> bytes(ds_map_secure::kHeaderLength);
    if (b->ReadData(bytes.data(), 1, int32_t(bytes.size())) != int32_t(bytes.size())) return;
    const int32_t rest = b->size > int32_t(ds_map_secure::kHeaderLength) ? b->size - 79 : 0;
    std::vector<uint8_t> more(static_cast<size_t>(rest));
    const int32_t got = rest > 0 ? b->ReadData(more.data(), 1, rest) : 0;
    // A text written into a buffer is followed by whatever the buffer held: the body ends at
    // its first byte outside the base64 alphabet.
    int32_t end = 0;
    while (end < got && (ds_map_secure::IsBase64Char(char(more[size_t(end)])) || more[size_t(end)] == '='))
        ++end;
    bytes.insert(bytes.end(), more.begin(), more.begin() + end);
    bool matched = false;
    const int32_t index = DsMapSecure_Decode(bytes.data(), bytes.size(), &matched);
    if (matched) ds_map_secure::MapResult(result, index);
}


void DsMapSecure_Install() {
    DataStructures_ProvideRoutine("ds_map_secure_save", F_DsMapSecureSave);
    DataStructures_ProvideRoutine("ds_map_secure_save_buffer", F_DsMapSecureSaveBuffer);
    DataStructures_ProvideRoutine("ds_map_secure_load", F_DsMapSecureLoad);
    DataStructures_ProvideRoutine("ds_map_secure_load_buffer", F_DsMapSecureLoadBuffer);
}
