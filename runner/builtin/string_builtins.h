// The string built-ins: measuring, indexing, searching, cutting, case and trimming; conversion of
// values to text, "{n}" placeholders, formatting, joining, concatenation, splitting and the
// per-character walk. Positions count characters (code points) from 1; the byte functions count
// bytes from 1. Every text result is a new counted string.
#pragma once

#include <cstdint>
#include <string>

struct RValue;
class QZObjectBase;

#define STRING_BUILTIN(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)

// --- measuring and indexing ---
STRING_BUILTIN(F_StringLength);
STRING_BUILTIN(F_StringByteLength);
STRING_BUILTIN(F_StringCharAt);
STRING_BUILTIN(F_StringOrdAt);
STRING_BUILTIN(F_StringByteAt);
STRING_BUILTIN(F_StringSetByteAt);
STRING_BUILTIN(F_Ord);
STRING_BUILTIN(F_Chr);
STRING_BUILTIN(F_AnsiChar);

// --- searching ---
STRING_BUILTIN(F_StringPos);
STRING_BUILTIN(F_StringPosExt);
STRING_BUILTIN(F_StringLastPos);
STRING_BUILTIN(F_StringLastPosExt);
STRING_BUILTIN(F_StringCount);
STRING_BUILTIN(F_StringStartsWith);
STRING_BUILTIN(F_StringEndsWith);

// --- cutting and rebuilding ---
STRING_BUILTIN(F_StringCopy);
STRING_BUILTIN(F_StringDelete);
STRING_BUILTIN(F_StringInsert);
STRING_BUILTIN(F_StringReplace);
STRING_BUILTIN(F_StringReplaceAll);
STRING_BUILTIN(F_StringRepeat);
STRING_BUILTIN(F_StringHashToNewline);

// --- case and character classes ---
STRING_BUILTIN(F_StringLower);
STRING_BUILTIN(F_StringUpper);
STRING_BUILTIN(F_StringLetters);
STRING_BUILTIN(F_StringDigits);
STRING_BUILTIN(F_StringLettersdigits);

// --- trimming (one or two arguments: the text, and an optional array of strings) ---
STRING_BUILTIN(F_StringTrim);
STRING_BUILTIN(F_StringTrimStart);
STRING_BUILTIN(F_StringTrimEnd);

// --- conversion, placeholders and formatting (string_format.cpp) ---
STRING_BUILTIN(F_String);
STRING_BUILTIN(F_StringExt);
STRING_BUILTIN(F_StringFormat);

// --- joining, concatenation, splitting and the character walk (string_format.cpp) ---
STRING_BUILTIN(F_StringConcat);
STRING_BUILTIN(F_StringConcatExt);
STRING_BUILTIN(F_StringJoin);
STRING_BUILTIN(F_StringJoinExt);
STRING_BUILTIN(F_StringSplit);
STRING_BUILTIN(F_StringSplitExt);
STRING_BUILTIN(F_StringForeach);

#undef STRING_BUILTIN

// The format with "{0}" .. "{count-1}" replaced by the argument texts (the debug-output
// built-ins use it too). No argument texts: the format unchanged.
std::string String_FormatPlaceholders(const char* format, const char* const* texts, int32_t count);

// str with the first (or every) occurrence of substr replaced by newstr; an empty substr gives
// a copy.
std::string String_Replace(const char* str, const char* substr, const char* newstr, bool all);
