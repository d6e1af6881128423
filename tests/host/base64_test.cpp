/*
 * Checks Base64_Encode, Base64_Decode and their two size functions against fixed vectors, a round
 * trip of all byte values, malformed text and buffers that are too small. The local Encode and
 * Decode helpers own the buffers and turn results into strings, so most tests compare plain text.
 * The bounds tests call the functions directly and put a marker byte behind the stated size.
 */
#include "runner/host/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/script/error/error.h"

namespace {

// The size function counts the terminating NUL and the returned length does not: four bytes need
// 9, and the call returns 8.
std::string Encode(const std::string& data) {
    std::vector<char> buffer(Base64_EncodedBufferSize(data.size()));
    const int64_t n = Base64_Encode(reinterpret_cast<const uint8_t*>(data.data()), data.size(), buffer.data(),
                                    buffer.size());
    EXPECT_EQ(n, static_cast<int64_t>(buffer.size() - 1));
    return buffer.data();
}

// Text that decodes to more than `room` bytes comes back cut short, hence the 300 for the 256-byte
// round trip.
std::string Decode(const char* text, size_t room = 64) {
    std::vector<uint8_t> buffer(room);
    const size_t n = Base64_Decode(text, buffer.data(), buffer.size());
    return std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
}

TEST(Base64Test, EncodesTheStandardVectors) {
    struct Case {
        const char* data;
        const char* text;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
                 {"abc", "YWJj"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},  {"foobar", "Zm9vYmFy"},
                 {"\xff\xfe\x3f", "//4/"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Encode(c.data), c.text) << c.data;
        EXPECT_EQ(Decode(c.text), c.data) << c.text;
        EXPECT_EQ(Base64_DecodedSize(c.text), std::string(c.data).size()) << c.text;
    }
}

TEST(Base64Test, AllByteValuesRoundTrip) {
    std::string data;
    // Appended one by one because the first byte is NUL, which would end a C string. 256 is 3 * 85
    // + 1, so the last group holds a single byte.
    for (int i = 0; i < 256; ++i) data += static_cast<char>(i);
    EXPECT_EQ(Decode(Encode(data).c_str(), 300), data);
}

TEST(Base64Test, DecodingStopsAtFillOrForeignCharacter) {
    struct Case {
        const char* text;
        const char* data;
        size_t size;
    } cases[] = {
        {"YWJj*YWJj", "abc", 3},   // stops at the first character outside the alphabet
        {"YWJjYW=Jj", "abca", 4},  // stops at the first "="
        {"YWJjY", "abc", 3},       // a lone character of a last group gives no byte
        {"YWJjYWI", "abcab", 5},   // an incomplete group keeps its whole bytes
        {"\nYWJj", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.text), c.data) << c.text;
        EXPECT_EQ(Base64_DecodedSize(c.text), c.size) << c.text;
    }
}

TEST(Base64Test, DecodingNeverWritesPastTheBuffer) {
    // The text holds six bytes and the room is three, so 0xEE must survive in the fourth.
    uint8_t buffer[4] = {0, 0, 0, 0xEE};
    EXPECT_EQ(Base64_Decode("Zm9vYmFy", buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, buffer + 3), "foo");
    EXPECT_EQ(buffer[3], 0xEE);
    EXPECT_EQ(Base64_Decode("Zm9v", buffer, 0), 0u);
}

TEST(Base64Test, TooSmallAnEncodeBufferIsReportedAndNotOverrun) {
    char buffer[6];
    std::memset(buffer, 'x', sizeof buffer);
    ScriptErrorSuppressor suppress;
    Script_ClearErrorRaised();
    // Size 5 is passed for a six-byte array, which leaves buffer[5] as the marker. A refused call
    // still leaves an empty string in the buffer.
    EXPECT_EQ(Base64_Encode(reinterpret_cast<const uint8_t*>("abcd"), 4, buffer, 5), -1);
    EXPECT_TRUE(Script_ErrorRaised());
    EXPECT_STREQ(Script_LastErrorText(),
                 "base64_encode:: error too small a buffer passed in to base64_encode, encoded size 9, buffer size 5\n");
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[5], 'x');
}

}  // namespace
