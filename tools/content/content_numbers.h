// Every number the content builder reads from content/ comes through here, so that a bad one fails
// the build by its place instead of reaching the game wrapped, cut or as 0: an integer is a whole
// number (not text, a truth value or 1.5) within its field's range; a real is a finite number
// within its field's range. A field's range is what the runner reads of it, or what the builder
// can make of it (a count of frames, a length of sound), never more than its type holds. A
// refusal is a std::runtime_error naming the value's place, its key and what it should be
// ("content/sprites.json: sprite sHero: xorigin is 1e12, not an integer from -2147483648 to
// 2147483647"). A number too long for the parser to hold (json-c saturates an integer past 64
// bits) is read as written: a real field takes it when it holds it, a refusal quotes its first
// characters and its length.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct json_object;

// A text of a content file as a message quotes it: whole up to `longest` bytes, else its first
// characters and its length ("saaaaaaaaaaaaaaa... (10000001 characters)"), so that a refusal stays
// a line to read.
std::string ContentQuote(std::string_view text, size_t longest = 100);

// A content file read as JSON, with the texts of the numbers in it that overflow; they are
// forgotten with the file. Throws std::runtime_error for a file that is not there, that holds
// another value than one object (an array, a string, a number, true, false or null, refused where
// it begins: "<path>:1:1: the file holds an array; ..."), that is not JSON
// ("<path>:<line>:<column>: cannot parse: <why>"), or that holds what json-c takes beyond
// plain JSON (RFC 8259), each at its place ("<path>:<line>:<column>: the key "plate" is written
// twice ..."): a string in single quotes, a key written twice in one object, a comment, a comma
// after the last member, NaN, Infinity or a leading zero, a raw control character, bytes that are
// no UTF-8, a lone surrogate or \u0000 inside a string.
class ContentFile {
public:
    explicit ContentFile(const std::string& path);
    ~ContentFile();
    ContentFile(const ContentFile&) = delete;
    ContentFile& operator=(const ContentFile&) = delete;

    json_object* root = nullptr;
    std::string file;

private:
    std::vector<const json_object*> overflowing_;
};

// The values a field takes: [low, high], or (low, high] with above.
template <typename T>
struct Within {
    T low = std::numeric_limits<T>::lowest(), high = std::numeric_limits<T>::max();
    bool above = false;
};

namespace content_numbers {

// Whether the value is an integer of [low, high] (a whole real such as 2.0 is one), kept in *out.
bool WholeIn(json_object* value, int64_t low, int64_t high, int64_t* out);
// Whether the value is a number of the range, kept in *out.
bool FiniteIn(json_object* value, double low, double high, bool above, double* out);
[[noreturn]] void RefuseInteger(json_object* value, const std::string& place, std::string_view key, int64_t low, int64_t high);
[[noreturn]] void RefuseReal(json_object* value, const std::string& place, std::string_view key, double low, double high, bool above);
// A refusal of a value that is a number of its field but cannot be had, for the reason given
// ("<place>: <key> is <value>, <why>").
[[noreturn]] void Refuse(json_object* value, const std::string& place, std::string_view key, const std::string& why);

}  // namespace content_numbers

// value: the key's value (an absent key keeps its default where it is read). place: called only
// for a refusal, it gives "<file>" or "<file>: <item>". range: what the field takes, within its
// type.
template <typename T, typename Place>
T ContentNumber(json_object* value, std::string_view key, const Place& place, Within<T> range = {}) {
    if constexpr (std::is_integral_v<T>) {
        static_assert(sizeof(T) < 8 || std::is_signed_v<T>, "an unsigned 64-bit field needs a wider reader");
        int64_t whole = 0;
        if (!content_numbers::WholeIn(value, int64_t(range.low) + (range.above ? 1 : 0), int64_t(range.high), &whole))
            content_numbers::RefuseInteger(value, place(), key, int64_t(range.low) + (range.above ? 1 : 0), int64_t(range.high));
        return T(whole);
    } else {
        double real = 0;
        if (!content_numbers::FiniteIn(value, double(range.low), double(range.high), range.above, &real))
            content_numbers::RefuseReal(value, place(), key, double(range.low), double(range.high), range.above);
        return T(real);
    }
}
