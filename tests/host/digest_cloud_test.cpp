// Digest and base64 built-ins over strings and files, the cloud-save request ids, and the cloud
// completion map.
#include "runner/ds/ds_map.h"
#include "runner/host/async_requests.h"
#include "runner/host/digest_cloud_builtins.h"
#include "runner/host/system_builtins.h"
#include "tests/file/file_fixture.h"

namespace digest_cloud_test {

// The tests write files straight into the save and bundle folders and then call the built-ins by
// name through the helpers inherited from FileAreaTest.
class DigestCloudTest : public FileAreaTest {
protected:
    void SetUp() override {
        FileAreaTest::SetUp();
        AsyncRequests_Reset();
        SystemFunctions_Register();
        // An ofstream does not create missing folders, so without this the writes into the save
        // area would fail silently and the file tests would see missing files.
        std::filesystem::create_directories(save);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, so that request state does not reach the next
        // test.
        AsyncRequests_Reset();
        FileAreaTest::TearDown();
    }
};

TEST_F(DigestCloudTest, StringDigestsMatchTheTestVectors) {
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
    // The empty text has a digest of its own, unlike a missing file, which answers an empty
    // string.
    for (const Case& c : cases) EXPECT_EQ(Text(c.builtin, {Str(c.text)}), c.digest) << c.builtin << " " << c.text;
}

TEST_F(DigestCloudTest, WideFormSplitsCodePointsAboveTheBasicPlane) {
    struct Case {
        const char* utf8;
        // A std::string with an explicit length, since the units contain zero bytes at which a
        // plain C string would end.
        std::string units;
    } cases[] = {
        {"a", std::string("a\0", 2)},
        {"\xC3\xA9", std::string("\xE9\x00", 2)},
        // U+1F600: its low 16 bits, then the bits above (0x0001).
        {"\xF0\x9F\x98\x80", std::string("\x00\xF6\x01\x00", 4)},
    };
    // U+1F600 gives F600 and then 0001, each low byte first: 00 F6 01 00. This is not UTF-16,
    // whose surrogate pair would be D83D DE00, so a standard converter cannot replace the routine.
    for (const Case& c : cases) EXPECT_EQ(Digest_WideBytes(c.utf8), c.units) << c.utf8;
}

TEST_F(DigestCloudTest, FileDigestsPreferTheSaveAreaAndAnswerEmptyWhenMissing) {
    // The two copies differ, so the digest of "abc" below can only come from the save area's copy;
    // bundled.txt exists in the bundle alone and shows the fallback.
    std::ofstream(bundle + "both.txt") << "bundle copy";
    std::ofstream(bundle + "bundled.txt") << "abc";
    std::ofstream(save + "both.txt") << "abc";
    EXPECT_EQ(Text("md5_file", {Str("both.txt")}), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Text("sha1_file", {Str("bundled.txt")}), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Text("md5_file", {Str("missing.txt")}), "");
    EXPECT_EQ(Text("sha1_file", {Str("missing.txt")}), "");
}

TEST_F(DigestCloudTest, Base64RoundTripsAndDecodingStopsAtAZero) {
    struct Case {
        const char* text;
        const char* encoded;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"h\xC3\xA9llo", "aMOpbGxv"}};
    // One, two and three bytes cover both padding lengths and none. The last text is six bytes in
    // UTF-8, hence eight characters without padding.
    for (const Case& c : cases) {
        EXPECT_EQ(Text("base64_encode", {Str(c.text)}), c.encoded) << c.text;
        EXPECT_EQ(Text("base64_decode", {Str(c.encoded)}), c.text) << c.encoded;
    }
    // The encoded bytes are 61 00 62; the answer ends before the zero, so binary data does not
    // survive decoding to a string.
    EXPECT_EQ(Text("base64_decode", {Str("YQBi")}), "a");  // "a", zero, "b"
}

TEST_F(DigestCloudTest, CloudSavesAnswerTheNextRequestIdAndCheckArguments) {
    std::ofstream(save + "slot.sav") << "data";
    // Peeked before any save. All three calls below answer this same id, so none of them uses it
    // up.
    const double next = AsyncRequests_PeekNextId();
    EXPECT_EQ(Number("cloud_string_save", {Str("data"), Str("desc")}), next);
    EXPECT_EQ(Number("cloud_file_save", {Str("slot.sav"), Str("desc")}), next);
    EXPECT_EQ(Number("cloud_synchronise"), next);
    // A missing file is no script error: the call answers 0 in place of a request id.
    EXPECT_EQ(Number("cloud_file_save", {Str("missing.sav"), Str("desc")}), 0);
    EXPECT_EQ(Error("cloud_string_save", {Str("only")}), "Illegal argument count");
    EXPECT_EQ(Error("cloud_string_save", {Num(1), Num(2)}), "Illegal argument type");
    EXPECT_EQ(Error("cloud_file_save", {Num(1), Num(2)}), "Illegal argument type");
}

// Reads a map entry as text, so that strings and numbers compare alike: the real 5.0 reads "5",
// and a number 0 cannot be told from the string "0". An unknown map or key reads "<absent>", which
// keeps it apart from an empty string.
std::string TextOf(int32_t map, const char* key) {
    CDS_Map* m = DsMap_Get(map);
    RValue k;
    RValue_InitString(&k, key);
    DsMapNode* n = m ? m->Find(k) : nullptr;
    // The key is only needed for the lookup and is freed before the early return, so no path leaks
    // it.
    k.Free();
    if (!n) return "<absent>";
    if (n->value.Kind() == VALUE_STRING) return RValue_StringText(n->value);
    return std::to_string(int(n->value.real));
}

TEST_F(DigestCloudTest, CompletionMapSplitsDescriptionAndRest) {
    struct Case {
        int32_t status;
        const char* errorString;
        const char* resultString;
        const char* description;
    } cases[] = {
        {-1, "567890", "0", "0"},
        {0, "0", "567890", "1234"},
        {2, "0", "0", "1234"},
    };
    // The offset of 4 cuts "1234567890" into the description "1234" and the rest "567890". Status
    // 0 puts the rest in resultString; -1 puts it in errorString and gives no description; 2 keeps
    // only the description. Fields left out read "0".
    for (const Case& c : cases) {
        CloudCompletion done;
        done.id = 5;
        done.status = c.status;
        done.data = "1234567890";
        done.size = 10;
        done.offset = 4;
        int32_t map = -1;
        EXPECT_EQ(Cloud_BuildAsyncResult(done, &map), 67);
        EXPECT_EQ(TextOf(map, "id"), "5");
        EXPECT_EQ(TextOf(map, "status"), std::to_string(c.status));
        EXPECT_EQ(TextOf(map, "errorString"), c.errorString) << c.status;
        EXPECT_EQ(TextOf(map, "resultString"), c.resultString) << c.status;
        EXPECT_EQ(TextOf(map, "description"), c.description) << c.status;
        // A new map is built in each round, so each round destroys its own.
        DsMap_Destroy(map);
    }
}

}  // namespace digest_cloud_test
