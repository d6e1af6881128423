/*
 * Computes MD5 and SHA-1 digests and base64 text for scripts, and answers the cloud-save calls
 * without saving anything. A digest built-in takes its bytes from a string, from its wide form or
 * from a file, passes them to Md5Text or Sha1Text and stores the hexadecimal text in the result.
 * The cloud built-ins check their arguments and answer a request id. Cloud_BuildAsyncResult stands
 * apart from them: a service calls it with a finished request to get the map for the async event.
 */
#include "runner/host/digest_cloud_builtins.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runner/buffer/base64_codec.h"
#include "runner/buffer/digests.h"
#include "runner/builtin/utf8_text.h"
#include "runner/ds/ds_map.h"
#include "runner/host/async_requests.h"
#include "runner/host/save_location.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"

namespace digest_cloud_builtins {

// The context must go through init, update and final in this order before it is turned into text.
// The buffer holds 32 hexadecimal digits and the terminator.
std::string Md5Text(const void* bytes, size_t length) {
    MD5Context context;
    MD5_Init(&context);
    MD5_Update(&context, bytes, length);
    MD5_Final(&context);
    char text[33];
    MD5_ToText(context, text);
    return text;
}

// Same sequence as Md5Text; a SHA-1 is 20 bytes, so the text is 40 digits and the terminator.
std::string Sha1Text(const void* bytes, size_t length) {
    Sha1Context context;
    Sha1_Init(&context);
    Sha1_Update(&context, bytes, length);
    Sha1_Final(&context);
    char text[41];
    Sha1_ToText(context, text);
    return text;
}

// The file's bytes from the save area when it is there, else from the bundle; false when in neither
// or unreadable (the digests then answer the empty string).
bool ReadFile(const char* name, std::vector<uint8_t>* out) {
    size_t size = 0;
    uint8_t* block = nullptr;
    // A file in the save area hides the bundle's file of the same name. If the save file exists
    // but cannot be read, the bundle is not tried and the call fails.
    if (LoadSave_SaveFileExists(name)) block = LoadSave_ReadSaveFile(name, &size);
    else if (LoadSave_BundleFileExists(name)) block = LoadSave_ReadBundleFile(name, &size);
    if (!block) return false;
    out->assign(block, block + size);
    // The loaders hand over a block that must go back to MemoryManager; copying it into the vector
    // first lets callers forget about that.
    MemoryManager::Free(block);
    return true;
}

void SetText(RValue& result, const std::string& text) { RValue_SetString(&result, text.c_str(), text.size()); }

// An empty string means the file could not be read. A file that was read but holds no bytes still
// gets the full-length digest of zero bytes.
std::string FileDigest(const char* name, std::string (*digest)(const void*, size_t)) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(name, &bytes)) return "";
    return digest(bytes.data(), bytes.size());
}

// The checks both cloud saves share; false when the call ends here.
bool CloudArguments(int32_t argc, RValue* args) {
    // The count comes first because the type check below reads both args[0] and args[1].
    if (argc != 2) {
        Script_RuntimeError("Illegal argument count");
        return false;
    }
    if (args[0].Kind() != VALUE_STRING && args[1].Kind() != VALUE_STRING) {
        Script_RuntimeError("Illegal argument type");
        return false;
    }
    return true;
}

}  // namespace digest_cloud_builtins

// No terminator is added, so the length is two bytes a unit: "A" becomes 41 00 and the euro sign,
// U+20AC, becomes AC 20. Null gives an empty string.
std::string Digest_WideBytes(const char* text) {
    std::string out;
    if (!text) return out;
    const char* p = text;
    // Writes the low byte first by shifting, so the digest does not depend on the machine's byte
    // order.
    auto unit = [&out](uint32_t u) {
        out += char(u & 0xFF);
        out += char((u >> 8) & 0xFF);
    };
    while (*p) {
        const uint32_t code = Utf8_ReadChar(&p);
        // These are not UTF-16 surrogate pairs: U+1F600 gives the units F600 and 0001, so the
        // bytes 00 F6 01 00. Another split would change the digests of such text.
        if (code >= 0x10000) {
            unit(code & 0xFFFF);
            unit(code >> 16);
        } else {
            unit(code);
        }
    }
    return out;
}

int32_t Cloud_BuildAsyncResult(const CloudCompletion& c, int32_t* asyncLoad) {
    const char* data = c.data ? c.data : "";
    DebugConsole.Output("CloudFuncAsync. nDownloadBufferSize: %d. nDownloadOffset: %d. Buffer: %s.\n", c.size, c.offset,
                        data);
    // Size and offset are clamped so that the two pieces cut below stay inside data. With size 10,
    // an offset of 25 becomes 10 and a negative one becomes 0; null data makes both 0.
    const int32_t size = c.data ? std::max(0, c.size) : 0;
    const int32_t offset = std::min(std::max(0, c.offset), size);
    const std::string description(data, size_t(offset));
    const bool hasRest = size - offset >= 1;
    // restText points into this string, so it has to live until the map has been built.
    const std::string rest = hasRest ? std::string(data + offset, size_t(size - offset)) : std::string();
    const char* restText = hasRest ? rest.c_str() : nullptr;
    const char* keys[5] = {"id", "errorString", "resultString", "status", "description"};
    const double reals[5] = {double(c.id), 0, 0, double(c.status), 0};
    // For data "ok:saved" with size 8, offset 3 and status 0, the description is "ok:" and
    // resultString is "saved". A negative status sends "saved" to errorString instead and gives no
    // description; a positive one gives the description alone.
    const char* texts[5] = {nullptr, c.status < 0 ? restText : nullptr, c.status == 0 ? restText : nullptr, nullptr,
                            c.status >= 0 ? description.c_str() : nullptr};
    *asyncLoad = DsMap_CreateFromPairs(5, keys, reals, texts);
    return 67;
}

#define DIGEST_BUILTIN(name) void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)

DIGEST_BUILTIN(F_Md5StringUtf8) {
    (void)self, (void)other, (void)argc;
    const char* text = Arg_GetString(args, 0);
    digest_cloud_builtins::SetText(result, digest_cloud_builtins::Md5Text(text, std::strlen(text)));
}

DIGEST_BUILTIN(F_Md5StringUnicode) {
    (void)self, (void)other, (void)argc;
    const std::string wide = Digest_WideBytes(Arg_GetString(args, 0));
    digest_cloud_builtins::SetText(result, digest_cloud_builtins::Md5Text(wide.data(), wide.size()));
}

DIGEST_BUILTIN(F_Md5File) {
    (void)self, (void)other, (void)argc;
    digest_cloud_builtins::SetText(result,
                                   digest_cloud_builtins::FileDigest(Arg_GetString(args, 0), digest_cloud_builtins::Md5Text));
}

DIGEST_BUILTIN(F_Sha1StringUtf8) {
    (void)self, (void)other, (void)argc;
    const char* text = Arg_GetString(args, 0);
    digest_cloud_builtins::SetText(result, digest_cloud_builtins::Sha1Text(text, std::strlen(text)));
}

DIGEST_BUILTIN(F_Sha1StringUnicode) {
    (void)self, (void)other, (void)argc;
    const std::string wide = Digest_WideBytes(Arg_GetString(args, 0));
    digest_cloud_builtins::SetText(result, digest_cloud_builtins::Sha1Text(wide.data(), wide.size()));
}

DIGEST_BUILTIN(F_Sha1File) {
    (void)self, (void)other, (void)argc;
    digest_cloud_builtins::SetText(result,
                                   digest_cloud_builtins::FileDigest(Arg_GetString(args, 0), digest_cloud_builtins::Sha1Text));
}

DIGEST_BUILTIN(F_Base64Encode) {
    (void)self, (void)other, (void)argc;
    const char* text = Arg_GetString(args, 0);
    const size_t length = std::strlen(text);
    // Room for the padded groups and the terminator: 5 characters give 6 + 8 = 14 bytes, while the
    // encoded text needs 8 and a zero.
    std::vector<char> out(4 * length / 3 + 4 + 4, '\0');
    Base64_Encode(reinterpret_cast<const uint8_t*>(text), int32_t(length), out.data(), int32_t(out.size()));
    RValue_SetString(&result, out.data());
}

DIGEST_BUILTIN(F_Base64Decode) {
    (void)self, (void)other, (void)argc;
    const char* text = Arg_GetString(args, 0);
    const size_t length = std::strlen(text);
    // Zeroed and terminated: the result is read as text and ends at the first zero byte.
    std::vector<uint8_t> out(length * 3 / 4 + 4, 0);
    // 8 characters give a 10-byte buffer of which at most 6 are decoded data, so zeros are left to
    // end the text.
    Base64_Decode(text, int32_t(out.size()), out.data(), true);
    RValue_SetString(&result, reinterpret_cast<const char*>(out.data()));
}

DIGEST_BUILTIN(F_CloudFileSave) {
    (void)self, (void)other;
    // Set before the checks, so each early return answers 0, which tells the script that no
    // request was made.
    result.SetReal(0);
    if (!digest_cloud_builtins::CloudArguments(argc, args)) return;
    const char* name = Arg_GetString(args, 0);
    std::vector<uint8_t> bytes;
    if (!digest_cloud_builtins::ReadFile(name, &bytes)) {
        DebugConsole.Output("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    // The platform's cloud save would take the bytes here; this platform has none.
    result.SetReal(AsyncRequests_PeekNextId());
}

DIGEST_BUILTIN(F_CloudStringSave) {
    (void)self, (void)other;
    result.SetReal(0);
    if (!digest_cloud_builtins::CloudArguments(argc, args)) return;
    // Nothing is stored or queued here; the text in the second argument is not read beyond the
    // checks.
    result.SetReal(AsyncRequests_PeekNextId());
}

DIGEST_BUILTIN(F_CloudSynchronise) {
    (void)self, (void)other, (void)argc, (void)args;
    result.SetReal(AsyncRequests_PeekNextId());
}

#undef DIGEST_BUILTIN
