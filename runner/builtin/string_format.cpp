// Conversion of values to text, "{n}" placeholders, string_format, joining, concatenation,
// splitting and the per-character walk.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>
#include <string_view>
#include <vector>

#include "runner/builtin/string_builtins.h"
#include "runner/builtin/string_internal.h"
#include "runner/builtin/utf8_text.h"
#include "runner/script/conversions.h"
#include "runner/script/entry_points.h"
#include "runner/script/error.h"
#include "runner/script/memory.h"
#include "runner/script/ref_array.h"
#include "runner/script/ref_string.h"

using namespace string_builtin;

namespace {

void SetText(RValue& result, std::string_view text) { RValue_SetString(&result, text.data(), text.size()); }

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
void ForEachInRange(RValue* args, int32_t argc, int32_t offsetArg, RefArray* array, Visit visit) {
    const int32_t length = array->length;
    const double offset = argc > offsetArg ? RealArg(args, argc, offsetArg) : 0.0;
    const double count = argc > offsetArg + 1 ? RealArg(args, argc, offsetArg + 1) : double(length);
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

void F_String(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    RValue* first = ArgsFor(args, argc, 0);
    if (first[0].Kind() != VALUE_STRING || argc < 2) {
        SetText(result, ValueText(first[0]));
        return;
    }
    const std::string format = Arg_GetString(args, 0);
    std::vector<std::string> texts;
    texts.reserve(size_t(argc - 1));
    for (int32_t i = 1; i < argc; ++i) texts.emplace_back(Arg_GetString(args, i));
    SetText(result, FormatWithTexts(format.c_str(), texts));
}

void F_StringExt(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    RValue* values = ArgsFor(args, argc, 0);
    if (values[0].Kind() != VALUE_STRING) {
        Script_RuntimeError("string_ext :: argument 0 is not a string");
        return;
    }
    values = ArgsFor(args, argc, 1);
    if (values[1].Kind() != VALUE_ARRAY || !values[1].arr) {
        Script_RuntimeError("string_ext :: argument 1 is not an array");
        return;
    }
    const std::string format = Arg_GetString(args, 0);
    RefArray* array = args[1].arr;
    std::vector<std::string> texts;
    texts.reserve(size_t(array->length));
    for (int32_t i = 0; i < array->length; ++i) texts.emplace_back(Arg_GetString(array->elements, i));
    SetText(result, FormatWithTexts(format.c_str(), texts));
}

void F_StringFormat(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    RValue* value = ArgsFor(args, argc, 0);
    if (value[0].Kind() == VALUE_STRING) {
        RValue_SetString(&result, RValue_StringText(value[0]) ? RValue_StringText(value[0]) : "");
        return;
    }
    const double number = RealArg(args, argc, 0);
    const int64_t total = std::max(IntArg(args, argc, 1), 0);
    const int64_t decimals = std::max(IntArg(args, argc, 2), 0);
    const int64_t width = total + decimals + (decimals > 0 ? 1 : 0);
    // printf takes int width and precision; a text of 2 GB cannot be a counted string anyway.
    if (width > INT32_MAX - 1) {
        RValue_SetString(&result, "");
        return;
    }
    // The decimal point of the "C" locale whatever the process locale is, set for this thread
    // alone and only for the call.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    const locale_t previous = uselocale(cLocale);
    char small[64];
    const int needed = std::snprintf(small, sizeof small, "%*.*f", int(width), int(decimals), number);
    std::string out;
    if (needed > 0 && size_t(needed) < sizeof small) {
        out.assign(small, size_t(needed));
    } else if (needed > 0) {
        out.resize(size_t(needed));
        std::snprintf(out.data(), size_t(needed) + 1, "%*.*f", int(width), int(decimals), number);
    }
    uselocale(previous);
    SetText(result, out);
}

void F_StringConcat(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    if (argc < 1) {
        Script_RuntimeError("string_concat :: needs at least 1 argument to operate on");
        return;
    }
    std::string out;
    for (int32_t i = 0; i < argc; ++i) out.append(Arg_GetString(args, i));
    SetText(result, out);
}

void F_StringConcatExt(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    RValue* values = ArgsFor(args, argc, 0);
    if (values[0].Kind() != VALUE_ARRAY || !values[0].arr) {
        Script_RuntimeError("string_build_ext :: argument 0 is not an array");
        return;
    }
    RefArray* array = args[0].arr;
    std::string out;
    ForEachInRange(args, argc, 1, array,
                   [&](int32_t index) { out.append(Arg_GetString(array->elements, index)); });
    SetText(result, out);
}

void F_StringJoin(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    std::string out;
    if (argc >= 2) {
        const std::string delimiter = Arg_GetString(args, 0);
        for (int32_t i = 1; i < argc; ++i) {
            out.append(Arg_GetString(args, i));
            out.append(delimiter);
        }
        out.resize(out.size() - delimiter.size());
    }
    SetText(result, out);
}

void F_StringJoinExt(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    if (argc < 2) {
        RValue_SetString(&result, "");
        return;
    }
    if (args[1].Kind() != VALUE_ARRAY || !args[1].arr) {
        Script_RuntimeError("string_build_ext :: argument 1 is not an array");
        return;
    }
    const std::string delimiter = Arg_GetString(args, 0);
    RefArray* array = args[1].arr;
    std::string out;
    bool any = false;
    ForEachInRange(args, argc, 2, array, [&](int32_t index) {
        out.append(Arg_GetString(array->elements, index));
        out.append(delimiter);
        any = true;
    });
    if (any) out.resize(out.size() - delimiter.size());
    SetText(result, out);
}

void F_StringSplit(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    RValue* first = ArgsFor(args, argc, 0);
    const std::string text = StringArg(args, argc, 0);
    const std::string delimiter = StringArg(args, argc, 1);
    const bool removeEmpty = argc > 2 && Arg_GetBool(args, 2);
    const int32_t maxSplits = argc > 3 ? Arg_GetInt32(args, 3) : INT32_MAX;
    if (maxSplits <= 0 || delimiter.empty()) {
        SetSingleValueArray(result, first[0]);
        return;
    }
    std::vector<std::string> pieces;
    const char* p = text.c_str();
    const char* end = p + text.size();
    const char* pieceStart = p;
    for (int32_t consumed = 0; consumed < maxSplits && size_t(end - p) >= delimiter.size();) {
        if (std::memcmp(p, delimiter.data(), delimiter.size()) == 0) {
            AppendPiece(pieces, pieceStart, p, removeEmpty);
            p += delimiter.size();
            pieceStart = p;
            ++consumed;
        } else {
            p = Utf8_Next(p);
        }
    }
    AppendPiece(pieces, pieceStart, end, removeEmpty);
    SetStringArray(result, pieces);
}

void F_StringSplitExt(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    RValue* first = ArgsFor(args, argc, 0);
    RValue* second = ArgsFor(args, argc, 1);
    if (second[1].Kind() != VALUE_ARRAY || !second[1].arr) {
        Script_RuntimeError("string_split_ext :: argument 1 is not an array");
        SetEmptyArray(result);
        return;
    }
    const bool removeEmpty = argc > 2 && Arg_GetBool(args, 2);
    const int32_t maxSplits = argc > 3 ? Arg_GetInt32(args, 3) : INT32_MAX;
    if (maxSplits <= 0) {
        SetSingleValueArray(result, first[0]);
        return;
    }
    const std::string text = StringArg(args, argc, 0);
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

void F_StringForeach(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args) {
    const std::string text = StringArg(args, argc, 0);
    RValue* callable = Arg_GetCallable(ArgsFor(args, argc, 1), 1);
    if (!callable) return;
    // Kept: the nursery copy may be reused by the calls.
    RValue callee;
    callee.CopyInto(*callable);
    const int32_t length = Utf8_Length(text.c_str());
    double position = argc > 2 ? RealArg(args, argc, 2) : 1.0;
    if (position > 0) position -= 1;
    const double count = argc > 3 ? RealArg(args, argc, 3) : double(length);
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
