/*
 * Checks a file handle that works on bytes held in memory, filled from disk by Open or from a
 * block by FromBytes. Reads, writes and seeks share one position, which many of the checks follow
 * through Tell or Seek's answer. Changes to a named file are looked for on disk only after Close,
 * which writes them out.
 */
#include "runner/file/file_handle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "runner/script/value/rvalue.h"
#include "tests/support/platform_test_support.h"

namespace file_handle_test {

using platform_test::TempFolder;

// Reads past FileHandle, so the check does not rest on the code under test. A missing file gives
// an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Bytes(const FileHandle* h) { return std::string(h->Data().begin(), h->Data().end()); }

TEST(FileHandleTest, ByteOrderMarkIsSkippedInTextModeOnly) {
    TempFolder temp;
    const std::string bom = temp.Write("bom.txt", "\xEF\xBB\xBF");
    FileHandle* text = FileHandle::Open(bom, "rt");
    ASSERT_NE(text, nullptr);
    // The mark is the whole file, so skipping its three bytes already puts the handle at the end.
    EXPECT_EQ(text->Tell(), 3);
    EXPECT_TRUE(text->Eof());
    FileHandle::Close(text);
    FileHandle* binary = FileHandle::Open(bom, "rb");
    EXPECT_EQ(binary->Tell(), 0);
    // The byte comes back as 239, not as a negative char.
    EXPECT_EQ(binary->GetChar(), 0xEF);
    FileHandle::Close(binary);
    EXPECT_EQ(FileHandle::Open(temp.Dir() + "missing", "rb"), nullptr);
    EXPECT_EQ(FileHandle::Open(temp.Path(), "rb"), nullptr);  // a directory
}

TEST(FileHandleTest, ReadWriteKeepsWhatIsNotWritten) {
    TempFolder temp;
    const std::string path = temp.Write("ten.bin", "0123456789");
    // Opening to write and closing again must not empty the file.
    FileHandle::Close(FileHandle::Open(path, "rw"));
    EXPECT_EQ(ReadFile(temp.Dir() + "ten.bin"), "0123456789");
    FileHandle* h = FileHandle::Open(path, "rw");
    EXPECT_EQ(h->Write("ab", 1, 2), 2u);
    EXPECT_TRUE(FileHandle::Close(h));
    EXPECT_EQ(ReadFile(temp.Dir() + "ten.bin"), "ab23456789");
    // Append on a missing file starts empty and writes on close.
    FileHandle* a = FileHandle::Open(temp.Dir() + "new/log.txt", "a+");
    // The folder "new" does not exist yet either.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Size(), 0);
    a->WriteString("x");
    FileHandle::Close(a);
    EXPECT_EQ(ReadFile(temp.Dir() + "new/log.txt"), "x");
}

// A line feed already after a carriage return is left alone. The answer counts the bytes written,
// not those given: "\r\n\n" is three characters and gives 4.
TEST(FileHandleTest, WriteStringMakesBareLineFeedsCrLf) {
    struct Case {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"a\nb\r\nc", "a\r\nb\r\nc"},
        {"\nx", "\r\nx"},
        {"\r\n\n", "\r\n\r\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        FileHandle* h = FileHandle::FromBytes(nullptr, 0);
        EXPECT_EQ(h->WriteString(c.text), std::string(c.bytes).size()) << c.text;
        EXPECT_EQ(Bytes(h), c.bytes);
        FileHandle::Close(h);
    }
}

// In the first case five blanks and the six characters of 12.5e1 bring the position to 11, leaving
// the x unread. Blanks are consumed even when no number follows, but "abc" does not move the
// position.
TEST(FileHandleTest, ReadRealSkipsSpacesAndStopsAfterTheNumber) {
    struct Case {
        const char* text;
        double value;
        int64_t position;
    } cases[] = {
        {"  \r\n 12.5e1x", 125, 11},
        {"abc", 0, 0},
        {" -0x10 ", -16, 6},
        {"7", 7, 1},
        {"   ", 0, 3},
    };
    for (const Case& c : cases) {
        FileHandle* h = FileHandle::FromBytes(c.text, std::string(c.text).size());
        RValue v;
        v.InitUndefined();
        h->ReadReal(&v);
        EXPECT_EQ(v.real, c.value) << c.text;
        EXPECT_EQ(h->Tell(), c.position) << c.text;
        FileHandle::Close(h);
    }
}

// Origin 0 counts from the start, 1 from the position and 2 backwards from the end: with ten
// bytes, 3 gives 7 and 50 would give -40, so 0. Seeking past the end is allowed and leaves the
// size alone.
TEST(FileHandleTest, SeekClampsBelowZeroOnly) {
    FileHandle* h = FileHandle::FromBytes("0123456789", 10);
    h->Seek(2, 0);
    EXPECT_EQ(h->Seek(-5, 1), 0);
    EXPECT_EQ(h->Seek(100, 0), 100);
    EXPECT_TRUE(h->Eof());
    EXPECT_EQ(h->GetChar(), FileHandle::kEnd);
    EXPECT_EQ(h->Seek(3, 2), 7);
    EXPECT_EQ(h->Seek(50, 2), 0);
    EXPECT_EQ(h->Seek(INT64_MAX, 0), INT64_MAX);
    EXPECT_EQ(h->Seek(INT64_MAX, 1), INT64_MAX);  // saturates rather than wrapping
    EXPECT_EQ(h->Write("x", 1, 1), 0u);
    EXPECT_EQ(h->Seek(FileHandle::kMaxSize - 1, 0), FileHandle::kMaxSize - 1);
    // Nothing is written in part: the first byte alone would have fitted.
    EXPECT_EQ(h->Write("xy", 1, 2), 0u);  // would pass the limit
    EXPECT_EQ(h->Size(), 10);
    char out[4];
    h->Seek(8, 0);
    // Four bytes are asked for and two are left, so the answer is 2 where a count of items would
    // be 1.
    EXPECT_EQ(h->Read(out, 2, 2), 2u);  // bytes, not items
    EXPECT_EQ(h->Read(out, 1, 1), 0u);
    FileHandle::Close(h);
}

}  // namespace file_handle_test
