// Zip archives: archives scripts build (checked by the system's unzip), extraction at once and
// through the async chain, and hostile archives (paths out of the destination, declared sizes
// past the caps, forged headers, truncation) refused without harm to the save area.
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "runner/buffer/buffer_async.h"
#include "runner/buffer/buffer_services.h"
#include "runner/buffer/buffer_table.h"
#include "runner/ds/ds_map.h"
#include "runner/file/zip_archive.h"
#include "runner/file/zip_builtins.h"
#include "runner/net/async_requests.h"
#include "runner/host/buffer_host.h"
#include "runner/instance/frame_passes.h"
#include "runner/platform/sanitizers.h"
#include "runner/script/jobs/job_manager.h"
#include "tests/file/file_fixture.h"
#include "tests/support/address_space.h"
#include "tests/support/platform_test_support.h"

namespace zip_test {

struct Seen {
    int32_t subtype;
    double id;
    double status;
};

std::vector<Seen>& Events() {
    static std::vector<Seen> events;
    return events;
}

double Real(int32_t map, const char* key) {
    CDS_Map* m = DsMap_Get(map);
    if (!m) return -99;
    RValue k;
    RValue_InitString(&k, key);
    DsMapNode* n = m->Find(k);
    k.Free();
    return n ? n->value.real : -99;
}

std::vector<uint8_t> Archive(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<ZipEntryBytes> entries;
    for (const auto& f : files)
        entries.push_back({f.first, reinterpret_cast<const uint8_t*>(f.second.data()), f.second.size()});
    std::vector<uint8_t> out;
    EXPECT_TRUE(Zip_WriteArchive(entries, &out));
    return out;
}

// Expects `holds` to be true in a fresh copy of this program whose address space may grow by only
// `extra` bytes past what it holds when it starts the check.
void ExpectUnderAddressSpaceLimit(size_t extra, const std::function<bool()>& holds) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test_support::LimitAddressSpace(extra);
            std::_Exit(holds() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

class ZipTest : public FileAreaTest {
protected:
    void SetUp() override {
        FileAreaTest::SetUp();
        BufferHost_Install();
        AsyncRequests_Reset();
        Events().clear();
        Zip_Limits() = ZipLimits{};
        g_AsyncPassHooks.deliverRequests = AsyncRequests_Deliver;
        g_AsyncPassHooks.sequenceRoomEvent = [](int32_t, int32_t subtype) {
            Events().push_back({subtype, Real(g_DsAsyncEventMap, "id"), Real(g_DsAsyncEventMap, "status")});
        };
        std::filesystem::create_directories(save);
    }
    void TearDown() override {
        LoadSave_SetJobManager(nullptr);
        jobs.reset();
        AsyncRequests_Reset();
        BufferAsync_Reset();
        g_AsyncPassHooks = AsyncPassHooks{};
        g_BufferAsyncServices = BufferAsyncServices{};
        g_BufferFiles = BufferFileServices{};
        Zip_Limits() = ZipLimits{};
        Buffer_DestroyAll();
        FileAreaTest::TearDown();
    }

    void Put(const std::string& name, const std::string& bytes) {
        const std::string path = save + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void PutArchive(const std::string& name, const std::vector<uint8_t>& bytes) {
        Put(name, std::string(bytes.begin(), bytes.end()));
    }

    // Runs async passes (and the main worker's jobs, when a test uses the job manager) until the
    // event of that id has come, for a bounded number of passes.
    std::optional<Seen> Await(double id) {
        for (int pass = 0; pass < (jobs ? 5000 : 20); ++pass) {
            if (jobs) {
                jobs->RunMainWorkerFor(1000);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            Run_AsyncEvents();
            for (const Seen& s : Events())
                if (s.id == id) return s;
        }
        return std::nullopt;
    }

    // Every regular file under the temporary folder, relative to it.
    std::vector<std::string> AllFiles() {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(temp.Dir()))
            if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), temp.Dir()).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::unique_ptr<JobManager> jobs;
};

TEST_F(ZipTest, SavedArchivePassesUnzipAndExtractsBack) {
    Put("a.txt", "alpha");
    Put("sub/b.bin", std::string(10000, 'b') + "end");
    Put("empty.txt", "");
    const RValue zip = Call("zip_create", {Num(12)});  // out of range: level 0, still deflated
    ASSERT_EQ(zip.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(Number("zip_add_file", {zip, Str("first.txt"), Str("a.txt")}), 0);
    EXPECT_EQ(Number("zip_add_file", {zip, Str("nested/second.bin"), Str("sub/b.bin"), Num(7)}), 0);
    EXPECT_EQ(Number("zip_add_file", {zip, Str("empty.txt"), Str("empty.txt")}), 0);
    const double id = Number("zip_save", {zip, Str("out.zip")});
    ASSERT_GE(id, 0);
    const auto event = Await(id);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->subtype, 72);
    EXPECT_EQ(event->status, 0);
    ASSERT_TRUE(Exists(save + "out.zip"));
    EXPECT_EQ(std::system(("unzip -tqq '" + save + "out.zip' >/dev/null 2>&1").c_str()), 0);
    // Deflated: the 10 KB run of one letter shrinks.
    EXPECT_LT(std::filesystem::file_size(save + "out.zip"), 1000u);

    // Every entry counts; the empty one writes no file.
    EXPECT_EQ(Number("zip_unzip", {Str("out.zip"), Str("back")}), 3);
    EXPECT_FALSE(Exists(save + "back/empty.txt"));
    EXPECT_EQ(Read(save + "back/first.txt"), "alpha");
    EXPECT_EQ(Read(save + "back/nested/second.bin"), std::string(10000, 'b') + "end");
}

TEST_F(ZipTest, JobManagerWorkersDeflateAndInflate) {
    jobs = std::make_unique<JobManager>();
    jobs->Init(4);
    jobs->StartWorkers();
    LoadSave_SetJobManager(jobs.get());
    Put("a.txt", std::string(5000, 'a'));
    Put("b.txt", "bee");
    const RValue zip = Call("zip_create");
    Number("zip_add_file", {zip, Str("a.txt"), Str("a.txt")});
    Number("zip_add_file", {zip, Str("dir/b.txt"), Str("b.txt")});
    const auto saved = Await(Number("zip_save", {zip, Str("worked.zip")}));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, 0);
    EXPECT_EQ(std::system(("unzip -tqq '" + save + "worked.zip' >/dev/null 2>&1").c_str()), 0);
    const auto unpacked = Await(Number("zip_unzip_async", {Str("worked.zip"), Str("out")}));
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(unpacked->status, 0);
    EXPECT_EQ(Read(save + "out/a.txt"), std::string(5000, 'a'));
    EXPECT_EQ(Read(save + "out/dir/b.txt"), "bee");
}

TEST_F(ZipTest, SaveWithoutEntriesReturnsMinusOneAndPostsNothing) {
    const RValue zip = Call("zip_create");
    EXPECT_EQ(Number("zip_save", {zip, Str("none.zip")}), -1);
    Run_AsyncEvents();
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(Exists(save + "none.zip"));
}

TEST_F(ZipTest, AddingDuringASaveIsRefusedUntilItsEvent) {
    Put("a.txt", "alpha");
    const RValue zip = Call("zip_create");
    Number("zip_add_file", {zip, Str("a.txt"), Str("a.txt")});
    const double id = Number("zip_save", {zip, Str("out.zip")});
    EXPECT_EQ(Error("zip_add_file", {zip, Str("b.txt"), Str("a.txt")}),
              "zip_add_file() - can't add new file as specified zip file is currently being saved");
    EXPECT_EQ(Error("zip_save", {zip, Str("again.zip")}),
              "zip_save() - can't trigger save as a save of the specified zip file is currently in progress");
    ASSERT_TRUE(Await(id));
    EXPECT_EQ(Number("zip_add_file", {zip, Str("b.txt"), Str("a.txt")}), 0);
}

TEST_F(ZipTest, MissingSourceFailsTheWholeSave) {
    Put("a.txt", "alpha");
    const RValue zip = Call("zip_create");
    Number("zip_add_file", {zip, Str("a.txt"), Str("a.txt")});
    Number("zip_add_file", {zip, Str("gone.txt"), Str("no-such-file.txt")});
    const auto event = Await(Number("zip_save", {zip, Str("out.zip")}));
    ASSERT_TRUE(event);
    EXPECT_EQ(event->status, -1);
    EXPECT_FALSE(Exists(save + "out.zip"));
}

TEST_F(ZipTest, ArgumentErrors) {
    const RValue zip = Call("zip_create");
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* message;
    } cases[] = {
        {"zip_add_file", {zip, Str("a")}, "zip_add_file() - wrong number of arguments passed to function"},
        {"zip_add_file", {Num(3), Str("a"), Str("b")}, "zip_add_file() - first argument should be zip file object"},
        {"zip_add_file", {zip, Num(1), Str("b")},
         "zip_add_file() - second argument should be path to destination location in zip file"},
        {"zip_add_file", {zip, Str("a"), Num(2)}, "zip_add_file() - third argument should be path to source file"},
        {"zip_save", {zip}, "zip_save() - wrong number of arguments passed to function"},
        {"zip_save", {Str("x"), Str("y")}, "zip_save() - first argument should be zip file object"},
        {"zip_save", {zip, Num(4)}, "zip_save() - second argument should be output path"},
    };
    for (Case& c : cases) EXPECT_EQ(Error(c.name, c.args), c.message) << c.name;
}

TEST_F(ZipTest, EntryPathsAreCanonicalOrRefused) {
    struct Case {
        const char* name;
        const char* canonical;  // null: refused
    } cases[] = {
        {"a.txt", "a.txt"},
        {"dir/sub/a.txt", "dir/sub/a.txt"},
        {"dir\\sub\\a.txt", "dir/sub/a.txt"},
        {"./dir//a.txt", "dir/a.txt"},
        {"../evil.txt", nullptr},
        {"..\\evil.txt", nullptr},
        {"a/../../evil.txt", nullptr},
        {"a/..\\../evil.txt", nullptr},
        {"a/b/..", nullptr},
        {"/etc/passwd", nullptr},
        {"\\server\\share", nullptr},
        {"C:/windows/x", nullptr},
        {"file.txt:stream", nullptr},
        {"", nullptr},
        {"./", nullptr},
    };
    for (const Case& c : cases) {
        std::string out;
        const bool ok = Zip_CanonicalEntryPath(c.name, &out);
        EXPECT_EQ(ok, c.canonical != nullptr) << c.name;
        if (c.canonical) {
            EXPECT_EQ(out, c.canonical) << c.name;
        }
    }
}

TEST_F(ZipTest, PathInsideTheDirectory) {
    struct Case {
        const char* directory;
        const char* path;
        bool inside;
    } cases[] = {
        {"/save/out", "/save/out/a.txt", true},
        {"/save/out", "/SAVE/Out\\a.txt", true},  // letters compared without case
        {"/save/out", "/save/outside/a.txt", false},
        {"/save/out", "/save/out/", false},
        {"/save/out", "/save/out/../x", false},
        {"/save/out", "/save/out/a/..\\..\\x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Unzip_IsPathInside(c.directory, c.path), c.inside) << c.path;
}

TEST_F(ZipTest, SlipEntriesAreSkippedAndTheRestExtracted) {
    PutArchive("slip.zip", Archive({{"../escaped.txt", "x"},
                                    {"a/..\\..\\..\\escaped2.txt", "x"},
                                    {"..\\escaped3.txt", "x"},
                                    {"/abs.txt", "x"},
                                    {"good/ok.txt", "fine"}}));
    EXPECT_EQ(Number("zip_unzip", {Str("slip.zip"), Str("dest")}), 5);
    EXPECT_EQ(Read(save + "dest/good/ok.txt"), "fine");
    const std::vector<std::string> expected = {"xdg/demo/dest/good/ok.txt", "xdg/demo/slip.zip"};
    EXPECT_EQ(AllFiles(), expected);
}

TEST_F(ZipTest, NameBufferTakesTheOutputNamesOfTheFirstSoundEntries) {
    PutArchive("named.zip", Archive({{"first.txt", "1"},
                                     {"../slip.txt", "x"},
                                     {"empty.txt", ""},
                                     {"a/very/long/entry/name.txt", "2"},
                                     {"past/capacity.txt", "3"}}));
    constexpr int32_t kStride = 16;
    char names[5 * kStride];
    std::memset(names, '#', sizeof names);
    EXPECT_EQ(Zip_Unzip("named.zip", "out", 4, kStride, names), 5);
    EXPECT_STREQ(names, "out/first.txt");
    EXPECT_EQ(names[kStride], '#');                      // the refused entry's row is left alone
    EXPECT_STREQ(names + 2 * kStride, "out/empty.txt");  // written name, no file
    EXPECT_STREQ(names + 3 * kStride, "out/a/very/long");  // cut to the row, terminated
    EXPECT_EQ(names[4 * kStride], '#');                  // past the capacity
    EXPECT_EQ(Read(save + "out/past/capacity.txt"), "3");
    EXPECT_FALSE(Exists(save + "out/empty.txt"));
}

TEST_F(ZipTest, DeclaredSizesPastTheCapAreNotInflated) {
    Zip_Limits().maxEntryBytes = 4096;
    PutArchive("bomb.zip", Archive({{"huge.bin", std::string(1 << 20, '\0')}, {"small.txt", "tiny"}}));
    EXPECT_LT(std::filesystem::file_size(save + "bomb.zip"), 4096u);
    EXPECT_EQ(Number("zip_unzip", {Str("bomb.zip"), Str("dest")}), 2);
    EXPECT_FALSE(Exists(save + "dest/huge.bin"));
    EXPECT_EQ(Read(save + "dest/small.txt"), "tiny");

    Zip_Limits() = ZipLimits{};
    Zip_Limits().maxTotalBytes = 100;
    PutArchive("many.zip", Archive({{"one.txt", std::string(80, '1')}, {"two.txt", std::string(80, '2')}}));
    Number("zip_unzip", {Str("many.zip"), Str("many")});
    EXPECT_TRUE(Exists(save + "many/one.txt"));
    EXPECT_FALSE(Exists(save + "many/two.txt"));
}

// Byte offsets of the first local and central headers.
size_t Find(const std::vector<uint8_t>& bytes, const char* signature) {
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], signature, 4) == 0) return i;
    return std::string::npos;
}

TEST_F(ZipTest, ForgedOrTruncatedArchivesAreRefused) {
    const std::vector<uint8_t> good = Archive({{"data.txt", std::string(300, 'q') + "z"}});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        auto b = good;  // the central directory claims a smaller size than was stored
        b[Find(b, "PK\1\2") + 24] ^= 0x40;
        cases.push_back({"central size", b});
    }
    {
        auto b = good;  // the CRC no longer matches the data
        b[Find(b, "PK\1\2") + 16] ^= 0x01;
        b[Find(b, "PK\3\4") + 14] ^= 0x01;
        cases.push_back({"crc", b});
    }
    {
        auto b = good;  // the local header names a different entry than the directory
        b[Find(b, "PK\3\4") + 30] = 'X';
        cases.push_back({"local name", b});
    }
    {
        auto b = good;  // the directory points past the end
        b[Find(b, "PK\1\2") + 42] = 0xF0;
        cases.push_back({"offset", b});
    }
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))});
    cases.push_back({"not an archive", std::vector<uint8_t>(100, 'A')});
    for (const Case& c : cases) {
        PutArchive("forged.zip", c.bytes);
        Number("zip_unzip", {Str("forged.zip"), Str("dest")});
        EXPECT_FALSE(Exists(save + "dest/data.txt")) << c.what;
    }
    EXPECT_EQ(Number("zip_unzip", {Str("missing.zip"), Str("dest")}), 0);
}

// Entries whose headers claim far more than their few bytes inflate to (each just under the cap
// an entry may have): the read asks for what the bytes give, not what the headers claim, so the
// archive unzips under a limit on the address space far below one claim (in a fresh copy of this
// program), and no forged entry is written.
TEST_F(ZipTest, ClaimedSizesCostOnlyWhatTheBytesGive) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 16; ++i) files.push_back({"f" + std::to_string(i) + ".txt", std::string(300, 'q')});
    std::vector<uint8_t> bytes = Archive(files);
    const uint32_t claimed = uint32_t(Zip_Limits().maxEntryBytes - 1);
    for (size_t at = 0; at + 4 <= bytes.size(); ++at) {
        // The uncompressed size in every local (offset 22) and central (offset 24) header.
        size_t field = std::string::npos;
        if (std::memcmp(&bytes[at], "PK\3\4", 4) == 0) field = at + 22;
        if (std::memcmp(&bytes[at], "PK\1\2", 4) == 0) field = at + 24;
        if (field != std::string::npos) std::memcpy(&bytes[field], &claimed, 4);
    }
    PutArchive("claims.zip", bytes);
    ExpectUnderAddressSpaceLimit(size_t(64) << 20, [this] {
        const double count = Number("zip_unzip", {Str("claims.zip"), Str("dest")});
        return count == 16 && !Exists(save + "dest/f0.txt");
    });
#endif
}

// An entry that inflates to 192 MiB is read into at most twice its size while it grows: read in
// a fresh copy of this program whose address space may grow by 352 MiB (it grew its bytes by
// doubling to 256 MiB, 384 MiB at once while it copied).
TEST_F(ZipTest, AnEntryGrowsToItsDeclaredSizeAndNoFurther) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    constexpr size_t kEntry = size_t(192) << 20;
    const std::vector<uint8_t> bytes = Archive({{"zeros.bin", std::string(kEntry, '\0')}});
    // The entry read whole into exactly its size.
    ExpectUnderAddressSpaceLimit(size_t(352) << 20, [&bytes] {
        bool whole = false;
        std::string error;
        Zip_ReadArchive(bytes.data(), bytes.size(), [&whole](ZipEntryRead& entry) {
            whole = entry.verdict == ZipEntryVerdict::Read && entry.bytes.size() == kEntry && entry.bytes.capacity() == kEntry;
        }, &error);
        return whole;
    });
#endif
}

TEST_F(ZipTest, UnzipAsyncWritesTheFilesThenPostsOneEvent) {
    PutArchive("pack.zip", Archive({{"one.txt", "1"}, {"dir/two.txt", "22"}, {"empty.txt", ""}, {"../x.txt", "x"}}));
    const double id = Number("zip_unzip_async", {Str("pack.zip"), Str("unpacked")});
    ASSERT_GE(id, 0);
    const auto event = Await(id);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->subtype, 72);
    EXPECT_EQ(event->status, 0);
    EXPECT_EQ(Read(save + "unpacked/one.txt"), "1");
    EXPECT_EQ(Read(save + "unpacked/dir/two.txt"), "22");
    EXPECT_FALSE(Exists(save + "unpacked/empty.txt"));
    EXPECT_FALSE(Exists(save + "x.txt"));
    size_t seen = 0;
    for (const Seen& s : Events()) seen += s.id == id;
    EXPECT_EQ(seen, 1u);
}

TEST_F(ZipTest, UnzipAsyncCompletesAlsoWithNothingToWriteOrNoArchive) {
    PutArchive("hollow.zip", Archive({{"empty.txt", ""}, {"../out.txt", "x"}}));
    struct Case {
        const char* zip;
        double status;
    } cases[] = {{"hollow.zip", 0}, {"no-such.zip", -1}};
    for (const Case& c : cases) {
        const auto event = Await(Number("zip_unzip_async", {Str(c.zip), Str("dest")}));
        ASSERT_TRUE(event) << c.zip;
        EXPECT_EQ(event->status, c.status) << c.zip;
    }
}

// An archive may list up to kZipMostEntries entries, each of them written; one that may list more
// is refused unopened in one line, at once and through the async chain alike (libzip's table of an
// archive's names, which it fills as it opens one, takes time in the square of how many names meet
// in one place of it: 65,535 made to do so held an open 6.5 s).
TEST_F(ZipTest, AnArchiveThatMayListMoreEntriesThanOneMayIsRefusedUnopened) {
    struct Case {
        int64_t entries;
        bool written;
    } cases[] = {{kZipMostEntries, true}, {kZipMostEntries + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        std::vector<std::pair<std::string, std::string>> files;
        for (int64_t i = 0; i < c.entries; ++i) files.push_back({"e" + std::to_string(i), "x"});
        PutArchive("many.zip", Archive(files));
        const std::string refused = "Unable to open many.zip for decompression: the archive may list " + std::to_string(c.entries) +
                                    " entries, more than the " + std::to_string(kZipMostEntries) + " one archive may\n";
        for (const bool async : {false, true}) {
            SCOPED_TRACE(async ? "zip_unzip_async" : "zip_unzip");
            const std::string folder = async ? "async" : "now";
            std::error_code error;
            std::filesystem::remove_all(save + folder, error);
            platform_test::ConsoleCapture console;
            if (async) {
                const auto event = Await(Number("zip_unzip_async", {Str("many.zip"), Str(folder.c_str())}));
                ASSERT_TRUE(event);
                EXPECT_EQ(event->status, c.written ? 0 : -1);
            } else {
                EXPECT_EQ(Number("zip_unzip", {Str("many.zip"), Str(folder.c_str())}), c.written ? double(c.entries) : 0);
            }
            int64_t written = 0;
            for (const auto& e : std::filesystem::directory_iterator(save + folder, error)) written += e.is_regular_file();
            EXPECT_EQ(written, c.written ? c.entries : 0);
            if (c.written) {
                EXPECT_EQ(Read(save + folder + "/e" + std::to_string(c.entries - 1)), "x");
            }
            const std::string said = console.Text();
            const size_t line = said.find("many.zip");
            EXPECT_EQ(line == std::string::npos ? "" : said.substr(said.rfind('\n', line) + 1), c.written ? "" : refused);
        }
    }
}

}  // namespace zip_test
