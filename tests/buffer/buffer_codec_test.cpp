// Base64, MD5 and SHA-1 against their RFC vectors; CStream and its hexadecimal text; zlib round
// trips with a capped inflate; the buffer digests over wrap-around ranges.
#include <zlib.h>

#include "runner/buffer/base64_codec.h"
#include "runner/buffer/cstream.h"
#include "runner/buffer/digests.h"
#include "tests/buffer/buffer_fixture.h"

namespace buffer_codec_test {

std::string Md5(const std::string& s) {
    MD5Context c;
    MD5_Init(&c);
    MD5_Update(&c, s.data(), s.size());
    MD5_Final(&c);
    char text[33];
    MD5_ToText(c, text);
    return text;
}

std::string Sha1(const std::string& s) {
    Sha1Context c;
    Sha1_Init(&c);
    Sha1_Update(&c, s.data(), s.size());
    EXPECT_TRUE(Sha1_Final(&c));
    char text[41];
    Sha1_ToText(c, text);
    return text;
}

TEST(Digests, RfcVectors) {
    const struct {
        std::string input, md5, sha1;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", "c12252ceda8be8994d5fa0290a47231c1d16aae3"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21", "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Md5(c.input), c.md5) << c.input.size();
        EXPECT_EQ(Sha1(c.input), c.sha1) << c.input.size();
    }
}

TEST(Digests, Sha1RefusesUpdatesAfterItsEnd) {
    Sha1Context c;
    Sha1_Init(&c);
    Sha1_Update(&c, "abc", 3);
    EXPECT_TRUE(Sha1_Final(&c));
    EXPECT_TRUE(Sha1_Final(&c));
    Sha1_Update(&c, "d", 1);
    EXPECT_FALSE(Sha1_Final(&c));
}

TEST(Base64, RfcVectorsAndTheirSizes) {
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        char text[16];
        Base64_Encode(reinterpret_cast<const uint8_t*>(c.bytes), int32_t(std::strlen(c.bytes)), text, sizeof text);
        EXPECT_STREQ(text, c.text);
        if (!*c.text) continue;
        EXPECT_EQ(Base64_DecodedSize(c.text), int32_t(std::strlen(c.bytes))) << c.text;
        uint8_t out[16] = {};
        EXPECT_EQ(Base64_Decode(c.text, sizeof out, out, false), int32_t(std::strlen(c.bytes)));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), c.bytes);
    }
    EXPECT_EQ(Base64_DecodedSize(""), -3);
    EXPECT_EQ(Base64_DecodedSize("YWJjZA"), 4);
}

TEST(Base64, DecodingStopsAtTheFirstStrangerAndHonoursItsLimit) {
    uint8_t out[8] = {};
    EXPECT_EQ(Base64_Decode("YW\nJj", 8, out, false), 1);
    EXPECT_EQ(Base64_Decode("YQ", 8, out, false), 1);
    EXPECT_EQ(out[0], 0x61);
    EXPECT_EQ(Base64_Decode("Y", 8, out, false), 0);
    uint8_t four[4] = {9, 9, 9, 9};
    EXPECT_EQ(Base64_Decode("YWJj", 4, four, true), 3);
    EXPECT_EQ(four[3], 0);
    uint8_t three[3] = {9, 9, 9};
    EXPECT_EQ(Base64_Decode("YWJj", 3, three, true), 2);
    EXPECT_EQ(three[2], 0);
}

TEST(Streams, HexadecimalTextAndReadsPastTheEnd) {
    CStream s(0);
    s.WriteInteger(303);
    EXPECT_EQ(s.GetSize(), 4);
    s.WriteInteger(0);
    EXPECT_EQ(s.GetSize(), 8);
    char* text = s.ConvertToString();
    EXPECT_STREQ(text, "2F01000000000000");
    delete[] text;

    CStream r(0);
    r.ConvertFromString("2f01zz");
    EXPECT_EQ(r.GetSize(), 2);
    EXPECT_EQ(r.ReadInteger(), 303);
    EXPECT_EQ(r.ReadInteger(), 0);
    EXPECT_EQ(r.Position(), 4);
    r.ConvertFromString("ABC");
    EXPECT_EQ(r.GetSize(), 1);

    CStream w(4);
    w.Seek(4, 0);
    w.WriteInt64(1);
    EXPECT_EQ(w.GetSize(), 12);
    EXPECT_EQ(w.Seek(-4, 2), 8);

    CStream e(0);
    e.WriteString("");
    EXPECT_EQ(e.Position(), 4);
    e.Seek(0, 0);
    EXPECT_EQ(e.ReadString(), nullptr);
    CStream hostile(0);
    hostile.ConvertFromString("FFFFFF7F6162");  // a length far past the bytes present
    int64_t length = 0;
    char* got = hostile.ReadString(&length);
    EXPECT_EQ(length, 2);
    EXPECT_STREQ(got, "ab");
    delete[] got;
}

TEST(Streams, ZlibStreamsInflateAndBrokenOnesFail) {
    const std::string plain(100000, 'q');
    uLongf packedLength = compressBound(uLong(plain.size()));
    std::vector<uint8_t> packed(packedLength);
    ASSERT_EQ(compress(packed.data(), &packedLength, reinterpret_cast<const Bytef*>(plain.data()), uLong(plain.size())), Z_OK);
    CStream in(0);
    in.WriteInteger(int32_t(packedLength));
    in.WriteBytes(packed.data(), int64_t(packedLength));
    in.Seek(0, 0);
    CStream* out = ZDecompressStream(&in);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out->Data()), plain.size()), plain);
    delete out;
    CStream junk(0);
    junk.WriteInteger(4);
    junk.WriteInteger(0x12345678);
    junk.Seek(0, 0);
    EXPECT_EQ(ZDecompressStream(&junk), nullptr);
}

class BufferCodecs : public BufferTest {};

TEST_F(BufferCodecs, DigestsOfABufferUseItsSizeAndWrap) {
    const RValue b = Call("buffer_create", {Num(3), Num(BUFFER_FIXED), Num(1)});
    for (int c : {0x61, 0x62, 0x63}) Call("buffer_write", {b, Num(1), Num(c)});
    EXPECT_EQ(Text("buffer_md5", {b, Num(0), Num(-1)}), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Text("buffer_sha1", {b, Num(0), Num(-1)}), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Number("buffer_crc32", {b, Num(0), Num(-1)}), double(0xCADBBE3Du));
    EXPECT_EQ(Text("buffer_base64_encode", {b, Num(0), Num(-1)}), "YWJj");

    const RValue big = Call("buffer_create", {Num(16), Num(BUFFER_FIXED), Num(1)});
    for (int c : {0x61, 0x62, 0x63}) Call("buffer_write", {big, Num(1), Num(c)});
    EXPECT_EQ(Text("buffer_md5", {big, Num(0), Num(-1)}), Md5(std::string("abc") + std::string(13, '\0')));
    EXPECT_EQ(Text("buffer_base64_encode", {Call("buffer_create", {Num(4), Num(0), Num(1)}), Num(0), Num(-1)}), "");

    // A wrap range starting at 2 of "abc" takes "c", "a", "b".
    const RValue w = Call("buffer_create", {Num(3), Num(BUFFER_WRAP), Num(1)});
    for (int c : {0x61, 0x62, 0x63}) Call("buffer_write", {w, Num(1), Num(c)});
    EXPECT_EQ(Text("buffer_sha1", {w, Num(2), Num(3)}), Sha1("cab"));
}

TEST_F(BufferCodecs, Base64DecodingMakesAGrowBuffer) {
    const RValue b = Call("buffer_base64_decode", {Str("YWJj")});
    ASSERT_EQ(b.Kind(), uint32_t(VALUE_REF));
    EXPECT_EQ(Of(b)->kind, BUFFER_GROW);
    EXPECT_EQ(Of(b)->size, 3);
    EXPECT_EQ(Of(b)->usedSize, 3);
    EXPECT_EQ(Of(b)->position, 0);
    EXPECT_EQ(Bytes(Of(b), 0, 3), "616263");
    EXPECT_EQ(Number("buffer_base64_decode", {Str("")}), -1);
}

TEST_F(BufferCodecs, CompressedRangesComeBackWhole) {
    const RValue src = Call("buffer_create", {Num(0), Num(BUFFER_GROW), Num(1)});
    for (int i = 0; i < 5000; ++i) Call("buffer_write", {src, Num(6), Num(i % 97)});
    const RValue packed = Call("buffer_compress", {src, Num(100), Num(-1)});
    ASSERT_EQ(packed.Kind(), uint32_t(VALUE_REF));
    EXPECT_EQ(Of(packed)->position, 0);
    const RValue unpacked = Call("buffer_decompress", {packed});
    ASSERT_EQ(unpacked.Kind(), uint32_t(VALUE_REF));
    ASSERT_EQ(Of(unpacked)->size, 20000 - 100);
    EXPECT_EQ(std::memcmp(Of(unpacked)->data, Of(src)->data + 100, 19900), 0);

    const RValue fast = Call("buffer_create", {Num(64), Num(BUFFER_FAST), Num(1)});
    for (int i = 0; i < 64; ++i) Call("buffer_write", {fast, Num(1), Num(i)});
    const RValue fastPacked = Call("buffer_compress", {fast, Num(0), Num(-1)});
    EXPECT_EQ(Of(fastPacked)->kind, BUFFER_FAST);
    EXPECT_EQ(Of(fastPacked)->position, Of(fastPacked)->size);

    EXPECT_EQ(Number("buffer_decompress", {src}), -1);
    EXPECT_TRUE(Logged("inflate failed with error:"));
}

TEST_F(BufferCodecs, InflateStopsAtItsLimit) {
    // 64 MB of zeros packs into some 64 KB; with the limit at 1 MB it is refused, not inflated.
    const int64_t saved = g_BufferInflateLimit;
    g_BufferInflateLimit = 1 << 20;
    std::vector<uint8_t> zeros(size_t(64) << 20);
    uLongf packedLength = compressBound(uLong(zeros.size()));
    std::vector<uint8_t> packed(packedLength);
    ASSERT_EQ(compress(packed.data(), &packedLength, zeros.data(), uLong(zeros.size())), Z_OK);
    ByteBuffer b(int32_t(packedLength), BUFFER_FIXED, 1);
    std::memcpy(b.data, packed.data(), packedLength);
    b.usedSize = int32_t(packedLength);
    int32_t length = 0;
    EXPECT_EQ(b.Decompress(&length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(Logged("inflate failed with error:-4 output limit exceeded"));
    g_BufferInflateLimit = saved;
}

}  // namespace buffer_codec_test
