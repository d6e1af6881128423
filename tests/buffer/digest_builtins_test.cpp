// Digest and base64 built-ins over strings and files; files come from the save area when it
// holds them, else from the bundle, through the buffers' file services.
#include "runner/buffer/digest_builtins.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "runner/buffer/buffer_services.h"
#include "runner/script/memory/memory.h"
#include "tests/support/builtin_call.h"
#include "tests/support/platform_test_support.h"
#include "tests/support/runtime_harness.h"

namespace digest_builtins_test {

// The file services over two folders of the test's own: <temp>/save/ and <temp>/bundle/.
std::string& Root() {
    // The lambdas set up by the fixture capture nothing and find the test's folder through this
    // shared string, so SetUp has to fill it before a built-in asks for a file.
    static std::string root;
    return root;
}

bool IsFile(const std::string& path) { return std::filesystem::is_regular_file(path); }

// Null means the file could not be opened, and size is then left untouched. An empty file still
// gives a block, with size 0.
uint8_t* ReadIn(const std::string& path, size_t* size) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The block comes from MemoryManager and passes to the caller. It has one byte more than the
    // file for a closing zero, which size does not count.
    auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(bytes.size() + 1, __FILE__, __LINE__, false));
    std::copy(bytes.begin(), bytes.end(), block);
    block[bytes.size()] = 0;
    *size = bytes.size();
    return block;
}

// Swaps the global g_BufferFiles for services over temporary folders during each test and puts the
// old set back afterwards.
class DigestBuiltinsTest : public testing::Test, protected BuiltinCaller {
protected:
    void SetUp() override {
        runtime.emplace(&clock);
        Builtins_Register(kDigestBuiltins);
        Root() = temp.Dir();
        bundle = temp.Dir() + "bundle/";
        save = temp.Dir() + "save/";
        std::filesystem::create_directories(bundle);
        std::filesystem::create_directories(save);
        saved_ = g_BufferFiles;
        // Starting from a fresh set leaves every service not assigned below at its default, so
        // nothing from the earlier set leaks into the test.
        g_BufferFiles = BufferFileServices{};
        g_BufferFiles.saveFileExists = [](const char* name) { return IsFile(Root() + "save/" + name); };
        g_BufferFiles.bundleFileExists = [](const char* name) { return IsFile(Root() + "bundle/" + name); };
        g_BufferFiles.readSaveFile = [](const char* name, size_t* size) { return ReadIn(Root() + "save/" + name, size); };
        g_BufferFiles.readBundleFile = [](const char* name, size_t* size) {
            return ReadIn(Root() + "bundle/" + name, size);
        };
    }
    void TearDown() override {
        // Values held by the caller helper go first, while the runtime still exists; the harness
        // is destroyed last.
        Release();
        g_BufferFiles = saved_;
        runtime.reset();
    }

    platform_test::TempFolder temp;
    std::string bundle, save;
    // Declared before the runtime, which receives its address, so the clock is destroyed after it.
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    FunctionTableScope table_;
    BufferFileServices saved_;
};

TEST_F(DigestBuiltinsTest, StringDigestsMatchTheTestVectors) {
    struct Case {
        const char* builtin;
        const char* text;
        const char* digest;
    } cases[] = {
        {"md5_string_utf8", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"md5_string_utf8", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"sha1_string_utf8", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"sha1_string_utf8", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        // The wide forms hash 61 00 62 00 63 00.
        {"md5_string_unicode", "abc", "ce1473cf80c6b3fda8e3dfc006adc315"},
        {"sha1_string_unicode", "abc", "9f04f41a848514162050e3d68c1a7abb441dc2b5"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.builtin, {Str(c.text)}), c.digest) << c.builtin << " " << c.text;
}

TEST_F(DigestBuiltinsTest, WideFormSplitsCodePointsAboveTheBasicPlane) {
    struct Case {
        const char* utf8;
        // These are std::string with explicit lengths because the units contain zero bytes, at
        // which a plain C string would end.
        std::string units;
    } cases[] = {
        {"a", std::string("a\0", 2)},
        {"\xC3\xA9", std::string("\xE9\x00", 2)},
        // U+1F600: its low 16 bits, then the bits above (0x0001).
        {"\xF0\x9F\x98\x80", std::string("\x00\xF6\x01\x00", 4)},
    };
    // Each unit is written low byte first: U+00E9 gives E9 00. For U+1F600 the low half F600 gives
    // 00 F6 and the rest 01 00, which is not a UTF-16 surrogate pair.
    for (const Case& c : cases) EXPECT_EQ(Digest_WideBytes(c.utf8), c.units) << c.utf8;
}

TEST_F(DigestBuiltinsTest, FileDigestsPreferTheSaveAreaAndAnswerEmptyWhenMissing) {
    std::ofstream(bundle + "both.txt") << "bundle copy";
    std::ofstream(bundle + "bundled.txt") << "abc";
    std::ofstream(save + "both.txt") << "abc";
    // The two copies differ, so the digest of "abc" proves that the save area's file was read.
    EXPECT_EQ(Text("md5_file", {Str("both.txt")}), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Text("sha1_file", {Str("bundled.txt")}), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // A missing file gives empty text, not the digest of empty input, so scripts can tell the two
    // apart.
    EXPECT_EQ(Text("md5_file", {Str("missing.txt")}), "");
    EXPECT_EQ(Text("sha1_file", {Str("missing.txt")}), "");
}

TEST_F(DigestBuiltinsTest, Base64RoundTripsAndDecodingStopsAtAZero) {
    struct Case {
        const char* text;
        const char* encoded;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"h\xC3\xA9llo", "aMOpbGxv"}};
    // The rows cover both paddings and none: one byte needs "==", two need "=". The last text has
    // five characters but six bytes, so it fills eight digits exactly.
    for (const Case& c : cases) {
        EXPECT_EQ(Text("base64_encode", {Str(c.text)}), c.encoded) << c.text;
        EXPECT_EQ(Text("base64_decode", {Str(c.encoded)}), c.text) << c.encoded;
    }
    // The four digits decode to 61 00 62, and the text result ends at the zero.
    EXPECT_EQ(Text("base64_decode", {Str("YQBi")}), "a");  // "a", zero, "b"
}

}  // namespace digest_builtins_test
