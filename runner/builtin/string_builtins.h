// The string built-ins: measuring, indexing, searching, cutting, case and trimming; conversion of
// values to text, "{n}" placeholders, formatting, joining, concatenation, splitting and the
// per-character walk. Positions count characters (code points) from 1; the byte functions count
// bytes from 1. Every text result is a new counted string.
#pragma once

#include <cstdint>
#include <string>

#include "runner/script/code/builtin_kit.h"

// --- measuring and indexing ---
BUILTIN(F_StringLength);
BUILTIN(F_StringByteLength);
BUILTIN(F_StringCharAt);
BUILTIN(F_StringOrdAt);
BUILTIN(F_StringByteAt);
BUILTIN(F_StringSetByteAt);
BUILTIN(F_Ord);
BUILTIN(F_Chr);
BUILTIN(F_AnsiChar);

// --- searching ---
BUILTIN(F_StringPos);
BUILTIN(F_StringPosExt);
BUILTIN(F_StringLastPos);
BUILTIN(F_StringLastPosExt);
BUILTIN(F_StringCount);
BUILTIN(F_StringStartsWith);
BUILTIN(F_StringEndsWith);

// --- cutting and rebuilding ---
BUILTIN(F_StringCopy);
BUILTIN(F_StringDelete);
BUILTIN(F_StringInsert);
BUILTIN(F_StringReplace);
BUILTIN(F_StringReplaceAll);
BUILTIN(F_StringRepeat);
BUILTIN(F_StringHashToNewline);

// --- case and character classes ---
BUILTIN(F_StringLower);
BUILTIN(F_StringUpper);
BUILTIN(F_StringLetters);
BUILTIN(F_StringDigits);
BUILTIN(F_StringLettersdigits);

// --- trimming (one or two arguments: the text, and an optional array of strings) ---
BUILTIN(F_StringTrim);
BUILTIN(F_StringTrimStart);
BUILTIN(F_StringTrimEnd);

// --- conversion, placeholders and formatting (string_format.cpp) ---
BUILTIN(F_String);
BUILTIN(F_StringExt);
BUILTIN(F_StringFormat);

// --- joining, concatenation, splitting and the character walk (string_format.cpp) ---
BUILTIN(F_StringConcat);
BUILTIN(F_StringConcatExt);
BUILTIN(F_StringJoin);
BUILTIN(F_StringJoinExt);
BUILTIN(F_StringSplit);
BUILTIN(F_StringSplitExt);
BUILTIN(F_StringForeach);

// The format with "{0}" .. "{count-1}" replaced by the argument texts (the debug-output
// built-ins use it too). No argument texts: the format unchanged.
std::string String_FormatPlaceholders(const char* format, const char* const* texts, int32_t count);

// str with the first (or every) occurrence of substr replaced by newstr; an empty substr gives
// a copy.
std::string String_Replace(const char* str, const char* substr, const char* newstr, bool all);
