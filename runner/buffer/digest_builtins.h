// Digests and base64 of strings and files: md5_* and sha1_* of a text (its UTF-8 bytes, or its
// wide form) or of a file (from the save area when it is there, else from the bundle, through
// the buffers' file services), base64_encode and base64_decode. The system family registers the
// rows in its order.
#pragma once

#include <string>

#include "runner/script/code/builtin_kit.h"

// The wide form of UTF-8 text: 16-bit units, little-endian (code points from 0x10000 take two
// units, the low 16 bits and then the bits above).
std::string Digest_WideBytes(const char* text);

BUILTIN(F_Md5StringUtf8);
BUILTIN(F_Md5StringUnicode);
BUILTIN(F_Md5File);
BUILTIN(F_Sha1StringUtf8);
BUILTIN(F_Sha1StringUnicode);
BUILTIN(F_Sha1File);
BUILTIN(F_Base64Encode);
BUILTIN(F_Base64Decode);

// The rows, in registration order.
extern const BuiltinFunctionEntry kDigestBuiltins[8];
