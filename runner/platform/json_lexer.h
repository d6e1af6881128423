// json-c 0.16's tokener as this runner calls it (json_tokener_parse_ex over a text and the NUL
// after it, with no flags: comments, strings in single quotes, NaN and Infinity, literals in any
// case, a comma before a closing bracket; no check of UTF-8), followed state for state without
// making anything. Each node json-c would make is told to a handler, in json-c's order, and the
// lexer ends where json-c ends, with its error and offset. The read weighs a text by what it
// tells before json-c parses the text, and the content builder finds the texts of its numbers by
// it, so that no text is taken otherwise than json-c takes it (fuzz/json_read_fuzz.cpp checks
// both against json-c itself).
//   Handler: any class with the members below (derive from json_lexer::Handler for the no-ops).
//     Open(bool object, size_t at)            an object or array made at its bracket
//     Close(bool object, size_t at)           ... and closed at its bracket
//     Key(size_t begin, size_t end, size_t held)  a member's name, its quotes included; held:
//                                             the bytes json-c keeps of it (up to a \u0000)
//     Value(Kind, size_t begin, size_t end, size_t held)  a scalar made; held: a string's bytes
//     Comment(size_t begin, size_t end)       a comment json-c skipped (to the text's end when open)
//     Comma(size_t at)                        a comma between members or elements
#pragma once

#include <json-c/json_c_version.h>
#include <json-c/json_tokener.h>
#include <locale.h>

// The lexer follows this json-c's tokener state for state. Another version may read a text
// otherwise: run fuzz/json_read_fuzz.cpp over its corpus against the new json-c (docs/testing.md
// tells how), mend what it finds, then name the version here.
#if JSON_C_VERSION_NUM != ((0 << 16) | (16 << 8) | 0)
#error "json-c is not 0.16: run fuzz/json_read_fuzz.cpp against it before the lexer is trusted to read as it reads"
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace json_lexer {

// What a scalar json-c makes is. kNull makes no node in json-c (a null member or element).
enum class Kind : uint8_t { kString, kInteger, kReal, kTrue, kFalse, kNull, kNaN, kInfinity };

struct Handler {
    void Open(bool, size_t) {}
    void Close(bool, size_t) {}
    void Key(size_t, size_t, size_t) {}
    void Value(Kind, size_t, size_t, size_t) {}
    void Comment(size_t, size_t) {}
    void Comma(size_t) {}
};

// How json-c's parse of the text ends.
struct Outcome {
    json_tokener_error error = json_tokener_success;
    size_t offset = 0;  // json_tokener_get_parse_end: the byte it stopped at (past the NUL: length + 1)
    // json-c answers success with the last value it completed where the text ends inside a
    // container: the NUL ends a comment or a value, and json-c takes it as the end of its work.
    // The error then is json_tokener_error_parse_eof; the top value never completed.
    bool endedOpen = false;
    size_t levels = 0;  // the most values open at once, the top one included (json-c's depth + 1)
    // The bytes of the string, number or comment json-c was reading where it stopped (its
    // buffer holds them; a token it completed is told to the handler).
    size_t unfinished = 0;
};

// A real's text read as json-c reads it: strtod in the "C" numeric locale, whatever the process's
// is (*end, when given, where the number ended).
inline double ReadReal(const char* text, char** end = nullptr) {
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    return strtod_l(text, end, c);
}

// Where a comment that begins at `at` ("//" or "/*") ends as json-c reads it: a line comment at
// its newline, which json-c takes with it; a block comment past the "*/" that closes it, where a
// star closes only with the slash right after it and the byte after a star that does not close
// is passed over (so "**/" closes nothing). One that does not close ends at the text's first NUL
// or its end (closed false).
struct Comment {
    size_t end;
    bool closed;
};
inline Comment CommentEnd(const char* text, size_t length, size_t at) {
    size_t i = at + 2;
    if (text[at + 1] == '/') {
        for (; i < length && text[i]; ++i)
            if (text[i] == '\n') return {i, true};
        return {i, false};
    }
    for (; i < length && text[i]; ++i) {
        if (text[i] != '*') continue;
        if (++i < length && text[i] == '/') return {i + 1, true};
        if (i >= length || !text[i]) break;
    }
    return {std::min(i, length), false};
}

namespace detail {

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
inline unsigned HexDigit(char c) { return c <= '9' ? unsigned(c - '0') : unsigned((c & 7) + 9); }
inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }
// strncasecmp of json-c's literal against what it gathered (a NUL in it never matches).
inline bool SameStart(const char* literal, const char* gathered, size_t n) {
    for (size_t k = 0; k < n; ++k)
        if (Lower(gathered[k]) != Lower(literal[k])) return false;
    return true;
}
inline bool WholeReal(const std::string& text) {
    char* end = nullptr;
    ReadReal(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

// The most levels open at once from `at` on, counted by brackets outside strings and comments (as
// json-c skips them), a value that is no container counting one: the depth a text nested past
// json-c's limit reaches, which json-c itself never reads to.
inline size_t LevelsFrom(const char* text, size_t length, size_t at) {
    size_t open = 0, most = 0;
    for (size_t i = at; i < length && text[i];) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            most = std::max(most, open + 1);
            for (++i; i < length && text[i] && text[i] != c; ++i)
                if (text[i] == '\\' && i + 1 < length) ++i;
            ++i;
        } else if (c == '/' && i + 1 < length && (text[i + 1] == '/' || text[i + 1] == '*')) {
            i = CommentEnd(text, length, i).end;
        } else if (c == '[' || c == '{') {
            most = std::max(most, ++open);
            ++i;
        } else if (c == ']' || c == '}') {
            if (open == 0) break;
            --open;
            ++i;
        } else if (IsSpace(c) || c == ',' || c == ':') {
            ++i;
        } else {
            most = std::max(most, open + 1);
            ++i;
        }
    }
    return most;
}

}  // namespace detail

// The deepest json-c's tokener goes: json_tokener_new_ex's depth, at most this.
constexpr int kMostDepth = 128;

template <class H>
Outcome Lex(const char* text, size_t length, H& handler, int maxDepth = kMostDepth) {
    using namespace detail;
    enum State : uint8_t {
        kEatWs, kStart, kFinish, kNull, kCommentStart, kComment, kCommentEol, kCommentEnd, kString, kStringEscape,
        kEscapeUnicode, kNeedEscape, kNeedU, kBoolean, kNumber, kArray, kArrayAdd, kArraySep, kFieldStart, kField,
        kFieldEnd, kObjectValue, kObjectValueAdd, kObjectSep, kArrayAfterSep, kFieldStartAfterSep, kInf
    };
    struct Level {
        State state = kEatWs, saved = kStart;
    };
    maxDepth = std::clamp(maxDepth, 1, kMostDepth);
    Level stack[kMostDepth];
    int depth = 0;
    Outcome outcome;
    outcome.levels = 1;
    // The tokener's own fields: the quote of the string it reads, its place in a literal, whether
    // a number is a real, the \u escape it gathers, and its buffer (only its length matters here,
    // and a literal's first bytes).
    char quote = 0;
    int stPos = 0;
    bool isDouble = false;
    unsigned ucs = 0, high = 0;
    size_t held = 0, keyHeld = 0;  // the buffer's length; a name's up to its first NUL
    char literal[8] = {};
    size_t begin = 0;   // where the token being read began
    std::string number;  // a number's text, as json-c's strtod sees it
    json_tokener_error error = json_tokener_success;
    size_t i = 0;
    char c = '\1';
    auto at = [&](size_t k) { return k < length ? text[k] : '\0'; };
    auto bytes = [&](size_t n) {
        // A \u0000 ends the name json-c keeps (strdup of its buffer).
        if (keyHeld == SIZE_MAX && n == 0) keyHeld = held;
        held += n == 0 ? 1 : n;
    };
    auto reset = [&](int d) { stack[d] = Level{}; };
#define JSON_LEXER_STATE stack[depth].state
#define JSON_LEXER_SAVED stack[depth].saved
    for (;;) {
        c = at(i);
    redo:
        switch (JSON_LEXER_STATE) {
        case kEatWs:
            while (IsSpace(c)) c = at(++i);
            if (c == '/') {
                begin = i;
                JSON_LEXER_STATE = kCommentStart;
            } else {
                JSON_LEXER_STATE = JSON_LEXER_SAVED;
                goto redo;
            }
            break;
        case kStart:
            switch (c) {
            case '{':
                JSON_LEXER_STATE = kEatWs;
                JSON_LEXER_SAVED = kFieldStart;
                handler.Open(true, i);
                break;
            case '[':
                JSON_LEXER_STATE = kEatWs;
                JSON_LEXER_SAVED = kArray;
                handler.Open(false, i);
                break;
            case 'I':
            case 'i':
                JSON_LEXER_STATE = kInf;
                begin = i;
                stPos = 0;
                goto redo;
            case 'N':
            case 'n':
                JSON_LEXER_STATE = kNull;
                begin = i;
                held = 0;
                stPos = 0;
                goto redo;
            case '\'':
            case '"':
                JSON_LEXER_STATE = kString;
                begin = i;
                held = 0;
                keyHeld = 0;
                quote = c;
                break;
            case 'T':
            case 't':
            case 'F':
            case 'f':
                JSON_LEXER_STATE = kBoolean;
                begin = i;
                held = 0;
                stPos = 0;
                goto redo;
            case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9': case '-':
                JSON_LEXER_STATE = kNumber;
                begin = i;
                isDouble = false;
                goto redo;
            default:
                error = json_tokener_error_parse_unexpected;
                goto out;
            }
            break;
        case kFinish:
            if (depth == 0) goto out;
            reset(depth);
            --depth;
            goto redo;
        case kInf:
            while (stPos < 8) {
                const char k = at(i);
                if (k != "Infinity"[stPos] && k != "iNFINITY"[stPos]) {
                    error = json_tokener_error_parse_unexpected;
                    goto out;
                }
                ++stPos;
                c = at(++i);
            }
            handler.Value(Kind::kInfinity, begin, i, 0);
            JSON_LEXER_SAVED = kFinish;
            JSON_LEXER_STATE = kEatWs;
            goto redo;
        case kNull: {
            literal[held++] = c;
            literal[held] = 0;
            const size_t size = std::min<size_t>(size_t(stPos) + 1, 4), sizeNan = std::min<size_t>(size_t(stPos) + 1, 3);
            if (SameStart("null", literal, size)) {
                if (stPos == 4) {
                    handler.Value(Kind::kNull, begin, i, 0);
                    JSON_LEXER_SAVED = kFinish;
                    JSON_LEXER_STATE = kEatWs;
                    goto redo;
                }
            } else if (SameStart("NaN", literal, sizeNan)) {
                if (stPos == 3) {
                    handler.Value(Kind::kNaN, begin, i, 0);
                    JSON_LEXER_SAVED = kFinish;
                    JSON_LEXER_STATE = kEatWs;
                    goto redo;
                }
            } else {
                error = json_tokener_error_parse_null;
                goto out;
            }
            ++stPos;
            break;
        }
        case kCommentStart: {
            if (c != '*' && c != '/') {
                error = json_tokener_error_parse_comment;
                goto out;
            }
            const Comment comment = CommentEnd(text, length, begin);
            if (!comment.closed) {
                // json-c reads the NUL that ends it and stops past it.
                JSON_LEXER_STATE = c == '*' ? kComment : kCommentEol;
                i = comment.end + 1;
                c = '\0';
                handler.Comment(begin, std::min(i, length));
                goto out;
            }
            handler.Comment(begin, comment.end);
            JSON_LEXER_STATE = kEatWs;
            // Past the comment (a line comment's newline too, at the loop's step).
            i = c == '*' ? comment.end - 1 : comment.end;
            break;
        }
        case kComment:
        case kCommentEol:
        case kCommentEnd:
            // Read whole where it starts.
            break;
        case kString:
        case kField:
            for (;;) {
                // Past the bytes that neither end the string nor begin an escape.
                if (c != quote && c != '\\' && c) {
                    size_t k = i + 1;
                    while (k < length && text[k] != quote && text[k] != '\\' && text[k]) ++k;
                    held += k - i;
                    i = k;
                    c = at(i);
                }
                if (c == quote) {
                    if (JSON_LEXER_STATE == kString) {
                        handler.Value(Kind::kString, begin, i + 1, held);
                        JSON_LEXER_SAVED = kFinish;
                    } else {
                        handler.Key(begin, i + 1, keyHeld == SIZE_MAX ? held : keyHeld);
                        JSON_LEXER_SAVED = kFieldEnd;
                    }
                    JSON_LEXER_STATE = kEatWs;
                    break;
                }
                if (c == '\\') {
                    JSON_LEXER_SAVED = JSON_LEXER_STATE;
                    JSON_LEXER_STATE = kStringEscape;
                    break;
                }
                const char was = c;
                ++i;
                if (!was) goto out;
                ++held;
                c = at(i);
            }
            break;
        case kStringEscape:
            switch (c) {
            case '"': case '\\': case '/': case 'b': case 'n': case 'r': case 't': case 'f':
                ++held;
                JSON_LEXER_STATE = JSON_LEXER_SAVED;
                break;
            case 'u':
                ucs = 0;
                stPos = 0;
                JSON_LEXER_STATE = kEscapeUnicode;
                break;
            default:
                error = json_tokener_error_parse_string;
                goto out;
            }
            break;
        case kEscapeUnicode: {
            for (;;) {
                if (!c || !IsHex(c)) {
                    error = json_tokener_error_parse_string;
                    goto out;
                }
                ucs |= HexDigit(c) << ((3 - stPos) * 4);
                if (++stPos >= 4) break;
                c = at(++i);
            }
            stPos = 0;
            auto isHigh = [](unsigned u) { return (u & 0xFC00) == 0xD800; };
            auto isLow = [](unsigned u) { return (u & 0xFC00) == 0xDC00; };
            if (high) {
                if (isLow(ucs)) ucs = ((high & 0x3FF) << 10) + (ucs & 0x3FF) + 0x10000;
                else bytes(3);
                high = 0;
            }
            if (ucs < 0x80) {
                bytes(ucs == 0 ? 0 : 1);
            } else if (ucs < 0x800) {
                bytes(2);
            } else if (isHigh(ucs)) {
                high = ucs;
                ucs = 0;
                JSON_LEXER_STATE = kNeedEscape;
                break;
            } else if (isLow(ucs) || ucs >= 0x110000) {
                bytes(3);
            } else {
                bytes(ucs < 0x10000 ? 3 : 4);
            }
            JSON_LEXER_STATE = JSON_LEXER_SAVED;
            break;
        }
        case kNeedEscape:
            if (c != '\\') {
                bytes(3);
                high = ucs = 0;
                stPos = 0;
                JSON_LEXER_STATE = JSON_LEXER_SAVED;
                goto redo;
            }
            JSON_LEXER_STATE = kNeedU;
            break;
        case kNeedU:
            if (c != 'u') {
                bytes(3);
                high = ucs = 0;
                stPos = 0;
                JSON_LEXER_STATE = kStringEscape;
                goto redo;
            }
            JSON_LEXER_STATE = kEscapeUnicode;
            break;
        case kBoolean: {
            literal[held++] = c;
            literal[held] = 0;
            const size_t size1 = std::min<size_t>(size_t(stPos) + 1, 4), size2 = std::min<size_t>(size_t(stPos) + 1, 5);
            if (SameStart("true", literal, size1)) {
                if (stPos == 4) {
                    handler.Value(Kind::kTrue, begin, i, 0);
                    JSON_LEXER_SAVED = kFinish;
                    JSON_LEXER_STATE = kEatWs;
                    goto redo;
                }
            } else if (SameStart("false", literal, size2)) {
                if (stPos == 5) {
                    handler.Value(Kind::kFalse, begin, i, 0);
                    JSON_LEXER_SAVED = kFinish;
                    JSON_LEXER_STATE = kEatWs;
                    goto redo;
                }
            } else {
                error = json_tokener_error_parse_boolean;
                goto out;
            }
            ++stPos;
            break;
        }
        case kNumber: {
            const size_t start = i;
            bool isExponent = false, negOk = true, posOk = false;
            while (c && ((c >= '0' && c <= '9') || (!isExponent && (c == 'e' || c == 'E')) || (negOk && c == '-') ||
                         (posOk && c == '+') || (!isDouble && c == '.'))) {
                negOk = posOk = false;
                if (c == '.') {
                    isDouble = true;
                    negOk = posOk = true;
                } else if (c == 'e' || c == 'E') {
                    isExponent = isDouble = true;
                    negOk = posOk = true;
                }
                c = at(++i);
            }
            if (depth > 0 && c != ',' && c != ']' && c != '}' && c != '/' && c != 'I' && c != 'i' && !IsSpace(c)) {
                error = json_tokener_error_parse_number;
                goto out;
            }
            size_t n = i - start;
            if (text[start] == '-' && n <= 1 && (c == 'i' || c == 'I')) {
                JSON_LEXER_STATE = kInf;
                stPos = 0;
                goto redo;
            }
            // A real's trailing exponent marks and signs are dropped ("123e+" reads as 123).
            if (isDouble)
                while (n > 1 && (text[start + n - 1] == 'e' || text[start + n - 1] == 'E' || text[start + n - 1] == '-' ||
                                 text[start + n - 1] == '+'))
                    --n;
            Kind kind = Kind::kInteger;
            if (isDouble) {
                number.assign(text + start, n);
                if (!WholeReal(number)) {
                    error = json_tokener_error_parse_number;
                    goto out;
                }
                kind = Kind::kReal;
            } else if (n == 1 && text[start] == '-') {
                error = json_tokener_error_parse_number;
                goto out;
            }
            handler.Value(kind, start, i, n);
            JSON_LEXER_SAVED = kFinish;
            JSON_LEXER_STATE = kEatWs;
            goto redo;
        }
        case kArrayAfterSep:
        case kArray:
            if (c == ']') {
                handler.Close(false, i);
                JSON_LEXER_SAVED = kFinish;
                JSON_LEXER_STATE = kEatWs;
            } else {
                if (depth >= maxDepth - 1) {
                    error = json_tokener_error_depth;
                    goto out;
                }
                JSON_LEXER_STATE = kArrayAdd;
                reset(++depth);
                outcome.levels = std::max(outcome.levels, size_t(depth) + 1);
                goto redo;
            }
            break;
        case kArrayAdd:
            JSON_LEXER_SAVED = kArraySep;
            JSON_LEXER_STATE = kEatWs;
            goto redo;
        case kArraySep:
            if (c == ']') {
                handler.Close(false, i);
                JSON_LEXER_SAVED = kFinish;
                JSON_LEXER_STATE = kEatWs;
            } else if (c == ',') {
                handler.Comma(i);
                JSON_LEXER_SAVED = kArrayAfterSep;
                JSON_LEXER_STATE = kEatWs;
            } else {
                error = json_tokener_error_parse_array;
                goto out;
            }
            break;
        case kFieldStart:
        case kFieldStartAfterSep:
            if (c == '}') {
                handler.Close(true, i);
                JSON_LEXER_SAVED = kFinish;
                JSON_LEXER_STATE = kEatWs;
            } else if (c == '"' || c == '\'') {
                quote = c;
                begin = i;
                held = 0;
                keyHeld = SIZE_MAX;
                JSON_LEXER_STATE = kField;
            } else {
                error = json_tokener_error_parse_object_key_name;
                goto out;
            }
            break;
        case kFieldEnd:
            if (c == ':') {
                JSON_LEXER_SAVED = kObjectValue;
                JSON_LEXER_STATE = kEatWs;
            } else {
                error = json_tokener_error_parse_object_key_sep;
                goto out;
            }
            break;
        case kObjectValue:
            if (depth >= maxDepth - 1) {
                error = json_tokener_error_depth;
                goto out;
            }
            JSON_LEXER_STATE = kObjectValueAdd;
            reset(++depth);
            outcome.levels = std::max(outcome.levels, size_t(depth) + 1);
            goto redo;
        case kObjectValueAdd:
            JSON_LEXER_SAVED = kObjectSep;
            JSON_LEXER_STATE = kEatWs;
            goto redo;
        case kObjectSep:
            if (c == '}') {
                handler.Close(true, i);
                JSON_LEXER_SAVED = kFinish;
                JSON_LEXER_STATE = kEatWs;
            } else if (c == ',') {
                handler.Comma(i);
                JSON_LEXER_SAVED = kFieldStartAfterSep;
                JSON_LEXER_STATE = kEatWs;
            } else {
                error = json_tokener_error_parse_object_value_sep;
                goto out;
            }
            break;
        }
        ++i;
        if (!c) break;
    }
out:
    switch (JSON_LEXER_STATE) {
    case kString: case kField: case kStringEscape: case kEscapeUnicode: case kNeedEscape: case kNeedU: case kNumber:
    case kNull: case kBoolean: case kInf: case kCommentStart: case kComment: case kCommentEol: case kCommentEnd:
        outcome.unfinished = std::min(i, length) - std::min(begin, length);
        break;
    default:
        break;
    }
    // At the NUL: whatever else went wrong, a value not complete is an end of data.
    if (!c && JSON_LEXER_STATE != kFinish && JSON_LEXER_SAVED != kFinish) error = json_tokener_error_parse_eof;
#undef JSON_LEXER_STATE
#undef JSON_LEXER_SAVED
    if (error == json_tokener_error_depth) outcome.levels = size_t(depth) + 1 + detail::LevelsFrom(text, length, i);
    if (error == json_tokener_success && depth > 0) {
        outcome.endedOpen = true;
        error = json_tokener_error_parse_eof;
    }
    outcome.error = error;
    outcome.offset = i;
    return outcome;
}

}  // namespace json_lexer
