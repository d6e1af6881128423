// Zip archives in memory, through libzip: writing a set of named byte blocks as one archive
// (deflate, level 9) and reading an archive's entries back with every name checked and every
// size capped. Archives come from outside, so reading refuses rather than trusts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ZipEntryBytes {
    std::string name;
    const uint8_t* bytes = nullptr;
    size_t length = 0;
};

// The archive of the entries, in order; false when libzip could not build it, or when no entry
// was added (libzip writes no archive without entries). An entry whose name libzip refuses (a
// repeat) is skipped.
bool Zip_WriteArchive(const std::vector<ZipEntryBytes>& entries, std::vector<uint8_t>* out);

// The most entries one archive may list: libzip keeps an archive's names in a table of its own
// when it opens it, and names made to land in one place of that table cost it time in the
// square of their count (65,535 of them held an open 6.5 s, where names of no such making took
// 0.26 s). An archive that may list more is refused before it is opened.
constexpr int64_t kZipMostEntries = 16384;
constexpr int64_t kZipTooManyEntries = -2;

struct ZipLimits {
    // Entries declaring more than this are refused unread: a small archive cannot claim gigabytes.
    int64_t maxEntryBytes = int64_t(256) << 20;
    // Inflated bytes of one archive, all entries together.
    int64_t maxTotalBytes = int64_t(1) << 30;
};
ZipLimits& Zip_Limits();

// The entry name as a relative path of plain parts joined by "/" (either separator accepted;
// "." parts dropped); false for an empty name, an absolute one, a drive or stream colon, or any
// ".." part.
bool Zip_CanonicalEntryPath(const std::string& name, std::string* out);
// Whether path is directory, a separator, and a rest that canonicalises (the directory's letters
// compared without case).
bool Unzip_IsPathInside(const std::string& directory, const std::string& path);

enum class ZipEntryVerdict { Read, Empty, Suspicious, TooLarge, Unreadable };

// One entry met while reading: its index, its name as stored, its canonical path (when the name
// is sound), what became of it, and its bytes when read.
struct ZipEntryRead {
    int64_t index = 0;
    std::string storedName;
    std::string path;
    ZipEntryVerdict verdict = ZipEntryVerdict::Read;
    std::vector<uint8_t> bytes;
};

// Opens the archive over the bytes and hands every entry, in order, to visit. Returns the number
// of entries, or -1 when the bytes are no archive (libzip's message in error), or
// kZipTooManyEntries when they may list more than kZipMostEntries (why in error).
int64_t Zip_ReadArchive(const uint8_t* bytes, size_t length, const std::function<void(ZipEntryRead&)>& visit,
                        std::string* error);
