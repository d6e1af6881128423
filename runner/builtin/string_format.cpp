// Conversion of values to text, "{n}" placeholders, string_format, joining, concatenation,
// splitting and the per-character walk.
#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "runner/builtin/string_builtins.h"
#include "runner/builtin/string_internal.h"
#include "runner/builtin/utf8_text.h"
#include "runner/platform/number_text.h"
#include "runner/script/value/conversions.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"

using namespace string_builtin;

namespace {

// The RValue_ToString text of a value (structs through their toString, unset values raise).
std::string ValueText(const RValue& value) {
    char* text = RValue_ToNewString(value);
    std::string out(text ? text : "");
    if (text) Mem_Free(text);
    return out;
}

// The elements [start, start + count) or, walking down, [start - count + 1, start], of an array
// of length L, by the range rule shared with the array built-ins.
struct Range {
    int64_t start;
    int64_t count;
    int32_t step;
};

Range RangeRule(int32_t length, double offset, double count) {
    if (std::isnan(offset)) offset = 0;
    if (std::isnan(count)) count = 0;
    const double L = length;
    const double start = std::trunc(offset >= 0 ? std::min(offset, L) : std::max(offset + L, 0.0));
    const double limit = count >= 0 ? L - start : start + 1;
    return {int64_t(start), int64_t(std::trunc(std::min(std::fabs(count), limit))), count >= 0 ? 1 : -1};
}

// Calls visit(index) for each element index the range visits that lies inside the array (a
// downward walk from one past the end starts outside it).
template <typename Visit>
void ForEachInRange(const ArgView& a, int32_t offsetArg, RefArray* array, Visit visit) {
    const int32_t length = array->length;
    const double offset = a.Has(offsetArg) ? a.Real(offsetArg) : 0.0;
    const double count = a.Has(offsetArg + 1) ? a.Real(offsetArg + 1) : double(length);
    const Range range = RangeRule(length, offset, count);
    for (int64_t i = 0, index = range.start; i < range.count; ++i, index += range.step)
        if (index >= 0 && index < array->length) visit(int32_t(index));
}

// A new array holding the texts, its owner the current array-owner token.
void SetStringArray(RValue& result, const std::vector<std::string>& pieces) {
    RefArray* array = RefArray_NewSized(int32_t(pieces.size()));
    array->owner = g_CurrentArrayOwner;
    // Filled from the last element to the first, as the record was sized once up front.
    for (size_t i = pieces.size(); i-- > 0;)
        RValue_SetString(&array->elements[i], pieces[i].data(), pieces[i].size());
    result.Free();
    RValue_InitArray(&result, array);
}

// A one-element array holding the value as it was passed.
void SetSingleValueArray(RValue& result, const RValue& value) {
    RefArray* array = RefArray_NewSized(1);
    array->owner = g_CurrentArrayOwner;
    array->elements[0].CopyInto(value);
    result.Free();
    RValue_InitArray(&result, array);
}

void SetEmptyArray(RValue& result) {
    RefArray* array = RefArray_New();
    array->owner = g_CurrentArrayOwner;
    result.Free();
    RValue_InitArray(&result, array);
}

// The index of the placeholder "{digits}" at p when it is one of "{0}" .. "{count-1}" (decimal
// without leading zeros), with its length; -1 otherwise.
int64_t PlaceholderAt(const char* p, int32_t count, size_t* length) {
    const char* q = p + 1;
    if (*q < '0' || *q > '9') return -1;
    if (*q == '0' && q[1] != '}') return -1;
    int64_t index = 0;
    for (; *q >= '0' && *q <= '9'; ++q) {
        index = index * 10 + (*q - '0');
        if (index >= count) return -1;
    }
    if (*q != '}') return -1;
    *length = size_t(q + 1 - p);
    return index;
}

void AppendPiece(std::vector<std::string>& pieces, const char* from, const char* to, bool removeEmpty) {
    if (from != to || !removeEmpty) pieces.emplace_back(from, size_t(to - from));
}

// The text "%.*f" gives for x (the process rounding mode being the usual nearest, ties to
// even), worked out exactly in 128-bit integers: x is m * 2^e, so x * 10^places rounds to an
// integer whose digits are the answer. False when x is not finite or the numbers leave that
// range; the caller then asks the general formatter.
bool FixedDigitsExactly(double x, int places, char* out, size_t* size) {
    static constexpr uint64_t kPowersOfTen[20] = {1ull,
                                                  10ull,
                                                  100ull,
                                                  1000ull,
                                                  10000ull,
                                                  100000ull,
                                                  1000000ull,
                                                  10000000ull,
                                                  100000000ull,
                                                  1000000000ull,
                                                  10000000000ull,
                                                  100000000000ull,
                                                  1000000000000ull,
                                                  10000000000000ull,
                                                  100000000000000ull,
                                                  1000000000000000ull,
                                                  10000000000000000ull,
                                                  100000000000000000ull,
                                                  1000000000000000000ull,
                                                  10000000000000000000ull};
    if (places < 0 || places > 19) return false;
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const bool negative = bits >> 63;
    const int field = int((bits >> 52) & 0x7ff);
    if (field == 0x7ff) return false;  // infinite or NaN
    uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
    int exponent = -1074;  // subnormal
    if (field != 0) {
        mantissa |= uint64_t(1) << 52;
        exponent = field - 1075;
    }
    __extension__ typedef unsigned __int128 U128;
    const U128 scaled = U128(mantissa) * kPowersOfTen[places];  // below 2^117
    U128 digits;
    if (exponent >= 0) {
        if (exponent > 10) return false;
        digits = scaled << exponent;
    } else if (-exponent >= 128) {
        digits = 0;  // below half a unit of the last place
    } else {
        const int shift = -exponent;
        digits = scaled >> shift;
        const U128 rest = scaled - (digits << shift);
        const U128 half = U128(1) << (shift - 1);
        if (rest > half || (rest == half && (digits & 1))) ++digits;
    }
    if (digits >> 64) return false;
    uint64_t whole = uint64_t(digits);
    char reversed[24];
    int n = 0;
    do {
        reversed[n++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    while (n < places + 1) reversed[n++] = '0';
    char* p = out;
    if (negative) *p++ = '-';
    for (int i = n - 1; i >= places; --i) *p++ = reversed[i];
    if (places > 0) {
        *p++ = '.';
        for (int i = places - 1; i >= 0; --i) *p++ = reversed[i];
    }
    *size = size_t(p - out);
    return true;
}

}  // namespace

std::string String_FormatPlaceholders(const char* format, const char* const* texts, int32_t count) {
    if (count <= 0) return format;
    std::string out;
    out.reserve(std::strlen(format));
    const char* cut = format;
    const char* p = format;
    while (*p) {
        if (*p == '{') {
            size_t length;
            const int64_t index = PlaceholderAt(p, count, &length);
            if (index >= 0) {
                out.append(cut, size_t(p - cut));
                out.append(texts[index]);
                p += length;
                cut = p;
                continue;
            }
        }
        p = Utf8_Next(p);
        while (*p && *p != '{') p = Utf8_Next(p);
    }
    out.append(cut);
    return out;
}

namespace {

// The texts are kept in their own storage: the nursery copies of converted arguments may be
// reused once a struct's toString runs script code.
std::string FormatWithTexts(const char* format, const std::vector<std::string>& texts) {
    std::vector<const char*> pointers;
    pointers.reserve(texts.size());
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    return String_FormatPlaceholders(format, pointers.data(), int32_t(pointers.size()));
}

}  // namespace

BUILTIN(F_String) {
    ArgView a(argc, args);
    if (a.Kind(0) != VALUE_STRING || argc < 2) {
        SetText(result, ValueText(a[0]));
        return;
    }
    const std::string format = a.String(0);
    std::vector<std::string> texts;
    texts.reserve(size_t(argc - 1));
    for (int32_t i = 1; i < argc; ++i) texts.emplace_back(a.String(i));
    SetText(result, FormatWithTexts(format.c_str(), texts));
}

BUILTIN(F_StringExt) {
    ArgView a(argc, args);
    if (a.Kind(0) != VALUE_STRING) {
        Script_RuntimeError("string_ext :: argument 0 is not a string");
        return;
    }
    if (a.Kind(1) != VALUE_ARRAY || !a[1].arr) {
        Script_RuntimeError("string_ext :: argument 1 is not an array");
        return;
    }
    const std::string format = a.String(0);
    RefArray* array = a[1].arr;
    std::vector<std::string> texts;
    texts.reserve(size_t(array->length));
    for (int32_t i = 0; i < array->length; ++i) texts.emplace_back(Arg_GetString(array->elements, i));
    SetText(result, FormatWithTexts(format.c_str(), texts));
}

BUILTIN(F_StringFormat) {
    ArgView a(argc, args);
    const RValue& value = a[0];
    if (value.Kind() == VALUE_STRING) {
        RValue_SetString(&result, RValue_StringText(value) ? RValue_StringText(value) : "");
        return;
    }
    const double number = a.Real(0);
    const int64_t total = std::max(a.Int32(1), 0);
    const int64_t decimals = std::max(a.Int32(2), 0);
    const int64_t width = total + decimals + (decimals > 0 ? 1 : 0);
    // printf takes int width and precision; a text of 2 GB cannot be a counted string anyway.
    if (width > INT32_MAX - 1) {
        RValue_SetString(&result, "");
        return;
    }
    // A finite number is written exactly in integers, or else by to_chars: both give printf's
    // digits with the "C" locale's point and need no locale switch; the spaces in front are ours.
    if (std::isfinite(number)) {
        char digits[128];
        size_t size = 0;
        bool written = FixedDigitsExactly(number, int(decimals), digits, &size);
        if (!written) {
            const std::to_chars_result general =
                std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed, int(decimals));
            written = general.ec == std::errc();
            size = size_t(general.ptr - digits);
        }
        if (written) {
            const size_t pad = size < size_t(width) ? size_t(width) - size : 0;
            RefString* record = RefString::NewWithLength(int32_t(size + pad));
            std::memset(record->text, ' ', pad);
            std::memcpy(record->text + pad, digits, size);
            Result_SetStringRecord(result, record);
            return;
        }
    }
    SetText(result, NumberText_Format("%*.*f", int(width), int(decimals), number));
}

BUILTIN(F_StringConcat) {
    ArgView a(argc, args);
    if (argc < 1) {
        Script_RuntimeError("string_concat :: needs at least 1 argument to operate on");
        return;
    }
    // The pieces are read first (texts bring their lengths, other values are rendered once), so
    // the result is one block written in place.
    constexpr int32_t kInline = 16;
    ArgText inlinePieces[kInline];
    std::vector<ArgText> manyPieces;
    ArgText* pieces = inlinePieces;
    if (argc > kInline) {
        manyPieces.resize(size_t(argc));
        pieces = manyPieces.data();
    }
    // Numbers are written here rather than through the frame's temporary memory.
    char scratch[4 * SCALAR_TEXT_SIZE];
    size_t scratchUsed = 0;
    size_t total = 0;
    for (int32_t i = 0; i < argc; ++i) {
        const uint32_t kind = args[i].Kind();
        if ((kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64) &&
            scratchUsed + SCALAR_TEXT_SIZE <= sizeof scratch) {
            char* text = scratch + scratchUsed;
            const int32_t length = Value_FormatScalar(args[i], text, SCALAR_TEXT_SIZE);
            pieces[i] = {text, size_t(length > 0 ? length : 0)};
            scratchUsed += pieces[i].size;
        } else {
            pieces[i] = a.Text(i);
        }
        total += pieces[i].size;
    }
    if (total > size_t(INT32_MAX - 1)) {
        RValue_SetString(&result, "");
        return;
    }
    RefString* record = RefString::NewWithLength(int32_t(total));
    char* at = record->text;
    for (int32_t i = 0; i < argc; ++i) {
        std::memcpy(at, pieces[i].data, pieces[i].size);
        at += pieces[i].size;
    }
    Result_SetStringRecord(result, record);
}

BUILTIN(F_StringConcatExt) {
    ArgView a(argc, args);
    if (a.Kind(0) != VALUE_ARRAY || !a[0].arr) {
        Script_RuntimeError("string_build_ext :: argument 0 is not an array");
        return;
    }
    RefArray* array = a[0].arr;
    std::string out;
    ForEachInRange(a, 1, array,
                   [&](int32_t index) { out.append(Arg_GetString(array->elements, index)); });
    SetText(result, out);
}

BUILTIN(F_StringJoin) {
    ArgView a(argc, args);
    std::string out;
    if (argc >= 2) {
        const std::string delimiter = a.String(0);
        for (int32_t i = 1; i < argc; ++i) {
            out.append(a.String(i));
            out.append(delimiter);
        }
        out.resize(out.size() - delimiter.size());
    }
    SetText(result, out);
}

BUILTIN(F_StringJoinExt) {
    ArgView a(argc, args);
    if (argc < 2) {
        RValue_SetString(&result, "");
        return;
    }
    if (args[1].Kind() != VALUE_ARRAY || !args[1].arr) {
        Script_RuntimeError("string_build_ext :: argument 1 is not an array");
        return;
    }
    const std::string delimiter = a.String(0);
    RefArray* array = args[1].arr;
    std::string out;
    bool any = false;
    ForEachInRange(a, 2, array, [&](int32_t index) {
        out.append(Arg_GetString(array->elements, index));
        out.append(delimiter);
        any = true;
    });
    if (any) out.resize(out.size() - delimiter.size());
    SetText(result, out);
}

BUILTIN(F_StringSplit) {
    ArgView a(argc, args);
    const ArgText text = a.Text(0);
    const ArgText delimiter = a.Text(1);
    const bool removeEmpty = argc > 2 && a.Bool(2);
    const int32_t maxSplits = argc > 3 ? a.Int32(3) : INT32_MAX;
    if (maxSplits <= 0 || delimiter.size == 0) {
        SetSingleValueArray(result, a[0]);
        return;
    }
    // The pieces as places in the text, which no script code can change during the walk; a
    // short list stays on the stack.
    struct Piece {
        const char* start;
        size_t size;
    };
    Piece few[16];
    std::vector<Piece> many;
    size_t count = 0;
    auto add = [&](const char* from, const char* to) {
        if (from == to && removeEmpty) return;
        const Piece piece{from, size_t(to - from)};
        if (count < std::size(few)) {
            few[count++] = piece;
            return;
        }
        if (many.empty()) many.assign(few, few + count);
        many.push_back(piece);
        ++count;
    };
    const char* p = text.data;
    const char* end = p + text.size;
    const char* pieceStart = p;
    for (int32_t consumed = 0; consumed < maxSplits && size_t(end - p) >= delimiter.size;) {
        if (*p == delimiter.data[0] &&
            (delimiter.size == 1 || std::memcmp(p + 1, delimiter.data + 1, delimiter.size - 1) == 0)) {
            add(pieceStart, p);
            p += delimiter.size;
            pieceStart = p;
            ++consumed;
        } else {
            p = Utf8_Next(p);
        }
    }
    add(pieceStart, end);
    const Piece* pieces = many.empty() ? few : many.data();
    RefArray* array = RefArray_NewSized(int32_t(count));
    array->owner = g_CurrentArrayOwner;
    for (size_t i = 0; i < count; ++i) {
        RValue& element = array->elements[i];
        element.str = RefString::New(pieces[i].start, pieces[i].size);
        element.flags = 0;
        element.kind = VALUE_STRING;
    }
    result.Free();
    RValue_InitArray(&result, array);
}

BUILTIN(F_StringSplitExt) {
    ArgView a(argc, args);
    if (a.Kind(1) != VALUE_ARRAY || !a[1].arr) {
        Script_RuntimeError("string_split_ext :: argument 1 is not an array");
        SetEmptyArray(result);
        return;
    }
    const bool removeEmpty = argc > 2 && a.Bool(2);
    const int32_t maxSplits = argc > 3 ? a.Int32(3) : INT32_MAX;
    if (maxSplits <= 0) {
        SetSingleValueArray(result, a[0]);
        return;
    }
    const std::string text = a.String(0);
    RefArray* array = args[1].arr;
    std::vector<std::string> delimiters;
    delimiters.reserve(size_t(array->length));
    size_t shortest = SIZE_MAX;
    for (int32_t i = 0; i < array->length; ++i) {
        delimiters.emplace_back(Arg_GetString(array->elements, i));
        if (!delimiters.back().empty()) shortest = std::min(shortest, delimiters.back().size());
    }
    std::vector<std::string> pieces;
    const char* p = text.c_str();
    const char* end = p + text.size();
    const char* pieceStart = p;
    for (int32_t consumed = 0; consumed < maxSplits && shortest != SIZE_MAX && size_t(end - p) >= shortest;) {
        const std::string* match = nullptr;
        for (const std::string& d : delimiters) {
            if (!d.empty() && size_t(end - p) >= d.size() && std::memcmp(p, d.data(), d.size()) == 0) {
                match = &d;
                break;
            }
        }
        if (match) {
            AppendPiece(pieces, pieceStart, p, removeEmpty);
            p += match->size();
            pieceStart = p;
            ++consumed;
        } else {
            p = Utf8_Next(p);
        }
    }
    AppendPiece(pieces, pieceStart, end, removeEmpty);
    SetStringArray(result, pieces);
}

BUILTIN(F_StringForeach) {
    ArgView a(argc, args);
    const std::string text = a.String(0);
    RValue* callable = a.Callable(1);
    if (!callable) return;
    // Kept: the nursery copy may be reused by the calls.
    RValue callee;
    callee.CopyInto(*callable);
    const int32_t length = Utf8_Length(text.c_str());
    double position = argc > 2 ? a.Real(2) : 1.0;
    if (position > 0) position -= 1;
    const double count = argc > 3 ? a.Real(3) : double(length);
    const Range range = RangeRule(length, position, count);

    // Byte offsets of the characters visited, in visiting order. A downward walk from one past
    // the end visits the terminator first, as the empty text at position length + 1.
    std::vector<std::pair<size_t, size_t>> visits;  // offset, byte length
    visits.reserve(size_t(range.count));
    const int64_t first = range.step > 0 ? range.start : range.start - range.count + 1;
    const char* base = text.c_str();
    const char* p = base;
    for (int64_t i = 0; i < first && *p; ++i) p = Utf8_Next(p);
    for (int64_t i = 0; i < range.count; ++i) {
        const char* next = *p ? Utf8_Next(p) : p;
        visits.emplace_back(size_t(p - base), size_t(next - p));
        p = next;
    }
    if (range.step < 0) std::reverse(visits.begin(), visits.end());

    struct Guard {
        RValue& value;
        ~Guard() { value.Free(); }
    } calleeGuard{callee};
    for (size_t i = 0; i < visits.size(); ++i) {
        const int64_t index = range.step > 0 ? range.start + int64_t(i) : range.start - int64_t(i);
        RValue call[2];
        RValue_InitString(&call[0], text.substr(visits[i].first, visits[i].second).c_str());
        call[1].InitReal(double(index + 1));
        RValue answer;
        answer.InitUndefined();
        struct CallGuard {
            RValue* call;
            RValue* answer;
            ~CallGuard() {
                call[0].Free();
                answer->Free();
            }
        } guard{call, &answer};
        if (Method_CallIfMethod(self, other, &answer, callee, 2, call) == 2) break;
    }
    (void)result;
}
