// Digests and base64 of strings and files, and the cloud-save built-ins. The cloud service does
// nothing on this platform: the built-ins answer request ids, and the completion map is built by
// Cloud_BuildAsyncResult for whatever service calls it.
#pragma once

#include <cstdint>
#include <string>

struct RValue;
class QZObjectBase;

// What a cloud service reports when a request completes.
struct CloudCompletion {
    int32_t id = 0;
    int32_t status = 0;  // negative error, 0 success, positive other
    const char* data = nullptr;
    int32_t size = 0;    // of data
    int32_t offset = 0;  // where the result text starts in data
};
// A new ds_map for the completion in *asyncLoad; answers 67 (the cloud async event).
int32_t Cloud_BuildAsyncResult(const CloudCompletion& completion, int32_t* asyncLoad);

// The wide form of UTF-8 text: 16-bit units, little-endian (code points from 0x10000 take two
// units, the low 16 bits and then the bits above).
std::string Digest_WideBytes(const char* text);

// The system family registers these routines in its own order: the cloud rows, and the digest
// and base64 rows.
#define DIGEST_BUILTIN(name) void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
DIGEST_BUILTIN(F_Md5StringUtf8);
DIGEST_BUILTIN(F_Md5StringUnicode);
DIGEST_BUILTIN(F_Md5File);
DIGEST_BUILTIN(F_Sha1StringUtf8);
DIGEST_BUILTIN(F_Sha1StringUnicode);
DIGEST_BUILTIN(F_Sha1File);
DIGEST_BUILTIN(F_Base64Encode);
DIGEST_BUILTIN(F_Base64Decode);
DIGEST_BUILTIN(F_CloudFileSave);
DIGEST_BUILTIN(F_CloudStringSave);
DIGEST_BUILTIN(F_CloudSynchronise);
#undef DIGEST_BUILTIN
