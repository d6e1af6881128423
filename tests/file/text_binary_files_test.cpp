/*
 * Drives the script-level text and binary file functions by name and compares what they return,
 * the errors they raise and the bytes left on disk. The fixture supplies a read-only side
 * (`bundle`) and a writable side (`save`, which is `xdg/demo/` under the temporary folder). Tests
 * seed either side with `temp.Write`, open a file to get a numeric handle, pass that number to
 * later calls, and read the result back from `save`. Handles buffer their contents, so the order
 * matters: bytes written reach disk at close or, for binary files, also at `File_Shutdown`.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/file/file_fixture.h"
#include "tests/support/file_overrides.h"
#include "tests/support/user_locale.h"

namespace text_binary_files_test {

using platform_test::ConsoleCapture;

class TextFilesTest : public FileAreaTest {};

// Text and binary handles are numbered separately: the second pass gets 1 to 31 again while all 31
// text files from the first pass are still open.
TEST_F(TextFilesTest, EachTableHoldsThirtyOneFiles) {
    temp.Write("bundle/a.txt", "x");
    for (const char* open : {"file_text_open_read", "file_bin_open"}) {
        std::vector<double> numbers;
        for (int i = 0; i < 31; ++i) numbers.push_back(Number(open, {Str("a.txt"), Num(0)}));
        EXPECT_EQ(numbers.front(), 1) << open;
        EXPECT_EQ(numbers.back(), 31) << open;
        // Running out of numbers raises a script error, unlike a file that can't be opened, which
        // gives -1.
        EXPECT_EQ(Error(open, {Str("a.txt"), Num(0)}), "Cannot open another file (maximum exceeded).") << open;
    }
    // A freed number is handed out again, lowest first.
    Call("file_text_close", {Num(7)});
    EXPECT_EQ(Number("file_text_open_read", {Str("a.txt")}), 7);
}

TEST_F(TextFilesTest, ReadsLinesStringsNumbersAndLineEnds) {
    // The literal is split after the byte order mark because a hex escape takes every hex digit
    // that follows: `\xBFab` would be read as one escape.
    temp.Write("bundle/lines.txt", "\xEF\xBB\xBF" "ab\r\n  12.5e1x\r\nlast");
    const double f = Number("file_text_open_read", {Str("lines.txt")});
    ASSERT_GT(f, 0);
    // The byte order mark is not part of the text, and reading a string stops in front of the line
    // end without consuming it. That is why the next `file_text_readln` still returns "\r\n".
    EXPECT_EQ(Text("file_text_read_string", {Num(f)}), "ab");
    EXPECT_EQ(Number("file_text_eoln", {Num(f)}), 1);
    EXPECT_EQ(Text("file_text_readln", {Num(f)}), "\r\n");
    // Leading blanks are skipped and the number ends at the first character that can't belong to
    // it: "12.5e1" gives 125 and "x" stays for the next read.
    EXPECT_EQ(Number("file_text_read_real", {Num(f)}), 125);
    EXPECT_EQ(Text("file_text_read_string", {Num(f)}), "x");
    EXPECT_EQ(Text("file_text_readln", {Num(f)}), "\r\n");
    // A failed number read gives 0 and consumes none of the word, so the following line read still
    // returns "last" whole.
    EXPECT_EQ(Number("file_text_read_real", {Num(f)}), 0);  // "last" is no number
    EXPECT_EQ(Text("file_text_readln", {Num(f)}), "last");
    EXPECT_EQ(Number("file_text_eof", {Num(f)}), 1);
    EXPECT_EQ(Number("file_text_eoln", {Num(f)}), 1);
    EXPECT_EQ(Text("file_text_readln", {Num(f)}), "");
    EXPECT_EQ(Error("file_text_write_string", {Num(f), Str("no")}), "File not opened for writing.");
    Call("file_text_close", {Num(f)});
    EXPECT_EQ(Error("file_text_readln", {Num(f)}), "File is not opened for reading.");
}

TEST_F(TextFilesTest, WritesReachTheSaveAreaOnlyWhenClosed) {
    const double f = Number("file_text_open_write", {Str("saves/log.txt")});
    ASSERT_GT(f, 0);
    // Both kinds of line end are stored as "\r\n": the lone "\n" after "a" gains a "\r", while the
    // "\r\n" after "b" is not doubled.
    Call("file_text_write_string", {Num(f), Str("a\nb\r\nc")});
    Call("file_text_writeln", {Num(f)});
    // Each real is followed by one space, which separates consecutive numbers and also leaves a
    // space before the line end: "0.1 1e+20 \r\n".
    Call("file_text_write_real", {Num(f), Num(0.1)});
    Call("file_text_write_real", {Num(f), Num(1e20)});
    Call("file_text_writeln", {Num(f)});
    EXPECT_FALSE(Exists(save + "saves/log.txt"));
    EXPECT_EQ(Error("file_text_read_string", {Num(f)}), "File is not opened for reading.");
    Call("file_text_close", {Num(f)});
    EXPECT_EQ(Read(save + "saves/log.txt"), "a\r\nb\r\nc\r\n0.1 1e+20 \r\n");
    EXPECT_FALSE(Exists(bundle + "saves/log.txt"));
}

// With the user's locale taken by a library while the game runs, numbers are written and read
// with the decimal point as ever.
TEST_F(TextFilesTest, NumbersKeepTheirDecimalPointInTheUsersLocale) {
    temp.Write("bundle/read.txt", "0.25 1.5e1\r\n");
    const test_support::UserLocale german;
    // Without this check the test would pass on a system lacking the locale, having shown nothing.
    ASSERT_TRUE(german.Taken());
    const double out = Number("file_text_open_write", {Str("written.txt")});
    Call("file_text_write_real", {Num(out), Num(0.1)});
    Call("file_text_write_real", {Num(out), Num(2.5)});
    Call("file_text_close", {Num(out)});
    EXPECT_EQ(Read(save + "written.txt"), "0.1 2.5 ");
    const double in = Number("file_text_open_read", {Str("read.txt")});
    ASSERT_GT(in, 0);
    // A reader that followed a decimal-comma locale would stop at the point and return 0 here.
    EXPECT_EQ(Number("file_text_read_real", {Num(in)}), 0.25);
    EXPECT_EQ(Number("file_text_read_real", {Num(in)}), 15);
    Call("file_text_close", {Num(in)});
}

TEST_F(TextFilesTest, AppendCopiesABundleFileIntoTheSaveArea) {
    temp.Write("bundle/notes.txt", "first\r\n");
    const double f = Number("file_text_open_append", {Str("notes.txt")});
    Call("file_text_write_string", {Num(f), Str("second")});
    Call("file_text_close", {Num(f)});
    // The appended text follows the copied bytes directly; no line end is added between them.
    EXPECT_EQ(Read(save + "notes.txt"), "first\r\nsecond");
    EXPECT_EQ(Read(bundle + "notes.txt"), "first\r\n");
    // Read back from the save area now, not the bundle.
    const double g = Number("file_text_open_read", {Str("notes.txt")});
    EXPECT_EQ(Text("file_text_readln", {Num(g)}), "first\r\n");
    EXPECT_EQ(Text("file_text_readln", {Num(g)}), "second");
}

// Whatever stands under the name in the save area is never written over by the bundle's file of
// that name: a file too large for its kind to read, one that may not be read, a folder. Opened to
// append, such a file is refused (its whole would be written back without what it holds), and it
// stays as it was.
TEST_F(TextFilesTest, AppendNeverCopiesOverOrEmptiesWhatTheSaveAreaHolds) {
    // `make` receives the full path in the save area and puts the obstacle there; the same name
    // also exists in the bundle, so a wrong fallback would have something to copy.
    struct Case {
        const char* what;
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a file past its kind's bound", "huge.ini", [](const std::string& path) {
             std::ofstream(path) << "";
             // Extends the empty file to 1,048,577 bytes, one more than 1 MiB, without writing
             // that much data.
             ASSERT_EQ(::truncate(path.c_str(), (off_t(1) << 20) + 1), 0);
         }},
        {"a file that may not be read", "locked.ini", [](const std::string& path) {
             std::ofstream(path) << "kept";
             ASSERT_EQ(::chmod(path.c_str(), 0), 0);
         }},
        {"a folder", "folder.ini", [](const std::string& path) { std::filesystem::create_directories(path + "/inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        temp.Write(std::string("bundle/") + c.name, "from the bundle");
        const std::string path = save + c.name;
        // The folder has to exist before `make` runs, since an `ofstream` does not create missing
        // directories.
        std::filesystem::create_directories(save);
        c.make(path);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        {
            // A process allowed to override file permissions could read the mode 0 file, so the
            // open runs within this guard's scope.
            const WithoutFileOverrides asAPlayer;
            EXPECT_EQ(Number("file_text_open_append", {Str(c.name)}), -1);
        }
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        // The same inode shows the entry was not replaced by a new file; the size and mode checks
        // below show it was neither emptied nor had its permissions changed.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(Read(bundle + c.name), "from the bundle");
    }
}

TEST_F(TextFilesTest, OpenFailuresAndCloseErrors) {
    ConsoleCapture console;
    EXPECT_EQ(Number("file_text_open_read", {Str("missing.txt")}), -1);
    EXPECT_NE(console.Text().find("ERROR!!! :: Failed to open file: missing.txt"), std::string::npos);
    // A filename of the wrong type is reported on the console and gives -1, rather than raising a
    // script error.
    EXPECT_EQ(Number("file_text_open_from_string", {Num(3)}), -1);
    EXPECT_NE(console.Text().find("ERROR!!! :: wrong type for filename"), std::string::npos);
    // The values just outside the valid range of 1 to 31.
    for (double bad : {0.0, 32.0})
        EXPECT_EQ(Error("file_text_close", {Num(bad)}), "Trying to close text file that has not been opened.");
    EXPECT_EQ(Error("file_text_close", {Num(5)}), "");  // free but in range: accepted
}

TEST_F(TextFilesTest, FromStringReadsUpToTheFirstNul) {
    // The explicit length of 13 keeps the NUL and "three" in the argument; built from the bare
    // literal, the string would already end at "two".
    const double f = Number("file_text_open_from_string", {Str(std::string("one\ntwo\0three", 13))});
    // Reading leaves a lone "\n" as it is; only writing turns it into "\r\n".
    EXPECT_EQ(Text("file_text_readln", {Num(f)}), "one\n");
    EXPECT_EQ(Text("file_text_readln", {Num(f)}), "two");
    EXPECT_EQ(Number("file_text_eof", {Num(f)}), 1);
}

class BinaryFilesTest : public FileAreaTest {};

TEST_F(BinaryFilesTest, ReadWriteModeChangesBytesInPlace) {
    temp.Write("xdg/demo/ten.bin", "0123456789");
    const double f = Number("file_bin_open", {Str("ten.bin"), Num(2)});
    EXPECT_EQ(Number("file_bin_size", {Num(f)}), 10);
    // 0x141 is 321; its low 8 bits are 0x41, the letter 'A'.
    Call("file_bin_write_byte", {Num(f), Num(0x141)});  // the low 8 bits
    EXPECT_EQ(Number("file_bin_position", {Num(f)}), 1);
    // Reads and writes share one position: the write at 0 moved it to 1, so the read returns the
    // second byte.
    EXPECT_EQ(Number("file_bin_read_byte", {Num(f)}), '1');
    Call("file_bin_close", {Num(f)});
    EXPECT_EQ(Read(save + "ten.bin"), "A123456789");
    EXPECT_EQ(Error("file_bin_close", {Num(f)}), "Trying to close unopened file.");
}

TEST_F(BinaryFilesTest, WritingPastTheEndZeroFillsTheGap) {
    temp.Write("xdg/demo/ten.bin", "0123456789");
    const double f = Number("file_bin_open", {Str("ten.bin"), Num(1)});  // starts empty
    for (int i = 0; i < 10; ++i) Call("file_bin_write_byte", {Num(f), Num('a' + i)});
    // Seeking past the end does not grow the file by itself; the write does. With 10 bytes
    // present, 'z' lands at offset 20, offsets 10 to 19 become zero and the size is 21.
    Call("file_bin_seek", {Num(f), Num(20)});
    Call("file_bin_write_byte", {Num(f), Num('z')});
    EXPECT_EQ(Number("file_bin_size", {Num(f)}), 21);
    EXPECT_EQ(Error("file_bin_read_byte", {Num(f)}), "Error reading byte.");
    Call("file_bin_close", {Num(f)});
    EXPECT_EQ(Read(save + "ten.bin"), std::string("abcdefghij") + std::string(10, '\0') + "z");
}

TEST_F(BinaryFilesTest, HugeOffsetsNeitherWrapNorExhaustMemory) {
    const double f = Number("file_bin_open", {Str("big.bin"), Num(1)});
    // 1e18 fits a signed 64-bit integer but not memory, 9.3e18 is just above that type's maximum
    // of about 9.22e18, 1e300 is far beyond it, and -5 is treated as 0.
    for (double offset : {1e18, 9.3e18, 1e300, -5.0}) {
        Call("file_bin_seek", {Num(f), Num(offset)});
        Call("file_bin_write_byte", {Num(f), Num(1)});
        EXPECT_GE(Number("file_bin_position", {Num(f)}), 0) << offset;
    }
    // Only the write at 0 (the negative offset) happened.
    EXPECT_EQ(Number("file_bin_size", {Num(f)}), 1);
    Call("file_bin_close", {Num(f)});
    EXPECT_EQ(Read(save + "big.bin"), std::string(1, '\1'));
}

TEST_F(BinaryFilesTest, RewriteEmptiesAndShutdownWritesBack) {
    temp.Write("xdg/demo/r.bin", "old");
    const double f = Number("file_bin_open", {Str("r.bin"), Num(0)});
    EXPECT_EQ(Number("file_bin_read_byte", {Num(f)}), 'o');
    Call("file_bin_write_byte", {Num(f), Num('x')});  // read-only: nothing happens
    // Rewriting drops the contents, returns the position to 0 and makes the handle writable, even
    // though it was opened read-only. Had the position stayed at 1 after the read, a zero byte
    // would precede the 'n'.
    Call("file_bin_rewrite", {Num(f)});
    Call("file_bin_write_byte", {Num(f), Num('n')});
    EXPECT_EQ(Read(save + "r.bin"), "old");  // a read-only handle is not written back
    // Writes back the rewritten handle and frees its number, so the calls below find it unopened.
    File_Shutdown();
    EXPECT_EQ(Read(save + "r.bin"), "n");
    EXPECT_EQ(Error("file_bin_close", {Num(f)}), "Trying to close unopened file.");
    EXPECT_EQ(Error("file_bin_rewrite", {Num(f)}), "Trying to rewrite unopened file.");
    EXPECT_EQ(Error("file_bin_position", {Num(99)}), "File is not opened.");
}

TEST_F(BinaryFilesTest, ModeZeroOnAMissingFileFails) {
    ConsoleCapture console;
    // Mode 0 needs an existing file, whereas mode 1 also opens a name that does not exist yet.
    EXPECT_EQ(Number("file_bin_open", {Str("none.bin"), Num(0)}), -1);
    EXPECT_NE(console.Text().find("Error opening binary file none.bin"), std::string::npos);
}

TEST_F(TextFilesTest, ShutdownLetsOpenTextFilesGoUnwritten) {
    const double f = Number("file_text_open_write", {Str("unsaved.txt")});
    Call("file_text_write_string", {Num(f), Str("lost")});
    // Unlike binary handles, text handles are discarded here: only `file_text_close` puts their
    // contents on disk.
    File_Shutdown();
    EXPECT_FALSE(Exists(save + "unsaved.txt"));
    EXPECT_EQ(Error("file_text_write_string", {Num(f), Str("x")}), "File not opened for writing.");
}

}  // namespace text_binary_files_test
