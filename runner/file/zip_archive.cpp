#include "runner/file/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <new>

#include "runner/platform/ascii.h"

namespace zip_archive {

// How much more an entry's read asks for at a time.
constexpr zip_uint64_t kReadStep = zip_uint64_t(1) << 20;

// Reads the whole of a source that holds a finished archive.
bool ReadSource(zip_source_t* source, std::vector<uint8_t>* out) {
    if (zip_source_open(source) < 0) return false;
    bool ok = zip_source_seek(source, 0, SEEK_END) == 0;
    const zip_int64_t size = ok ? zip_source_tell(source) : -1;
    ok = ok && size >= 0 && zip_source_seek(source, 0, SEEK_SET) == 0;
    if (ok) {
        out->resize(size_t(size));
        ok = size == 0 || zip_source_read(source, out->data(), zip_uint64_t(size)) == size;
    }
    zip_source_close(source);
    return ok;
}

// The central directory's entry records the bytes could hold: each begins with this signature,
// so no archive lists more entries than the bytes hold signatures.
int64_t EntryRecords(const uint8_t* bytes, size_t length) {
    static constexpr uint8_t kSignature[4] = {'P', 'K', 1, 2};
    int64_t records = 0;
    for (const uint8_t* at = bytes, *end = bytes + length; end - at >= 4; ++at) {
        at = static_cast<const uint8_t*>(std::memchr(at, 'P', size_t(end - at) - 3));
        if (!at) break;
        if (std::memcmp(at, kSignature, 4) == 0) ++records;
    }
    return records;
}

}  // namespace zip_archive

ZipLimits& Zip_Limits() {
    static ZipLimits limits;
    return limits;
}

bool Zip_WriteArchive(const std::vector<ZipEntryBytes>& entries, std::vector<uint8_t>* out) {
    out->clear();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) return false;
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(target);
        zip_error_fini(&error);
        return false;
    }
    // The archive lets go of its target when closed; the finished bytes are read from it after.
    zip_source_keep(target);
    for (const ZipEntryBytes& e : entries) {
        zip_source_t* source = zip_source_buffer(archive, e.bytes, e.length, 0);
        if (!source) continue;
        // Names go in as their bytes: one that is no UTF-8 (an old code page) is still added.
        const zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(source);
            continue;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    }
    bool ok = zip_close(archive) == 0;
    if (!ok) zip_discard(archive);
    ok = ok && zip_archive::ReadSource(target, out);
    zip_source_free(target);
    zip_error_fini(&error);
    return ok;
}

bool Zip_CanonicalEntryPath(const std::string& name, std::string* out) {
    out->clear();
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    std::string part;
    auto flush = [&]() {
        if (part == "..") return false;
        if (!part.empty() && part != ".") {
            if (!out->empty()) *out += '/';
            *out += part;
        }
        part.clear();
        return true;
    };
    for (char c : name) {
        // A colon names a drive or a stream elsewhere; a control character has no business here.
        if (c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
        if (c == '/' || c == '\\') {
            if (!flush()) return false;
        } else {
            part += c;
        }
    }
    return flush() && !out->empty();
}

bool Unzip_IsPathInside(const std::string& directory, const std::string& path) {
    if (path.size() <= directory.size() + 1) return false;
    if (!Ascii_StartsWithNoCase(path, directory)) return false;
    const char separator = path[directory.size()];
    if (separator != '/' && separator != '\\') return false;
    std::string rest;
    return Zip_CanonicalEntryPath(path.substr(directory.size() + 1), &rest);
}

int64_t Zip_ReadArchive(const uint8_t* bytes, size_t length, const std::function<void(ZipEntryRead&)>& visit,
                        std::string* error) {
    if (const int64_t records = zip_archive::EntryRecords(bytes, length); records > kZipMostEntries) {
        if (error)
            *error = "the archive may list " + std::to_string(records) + " entries, more than the " +
                     std::to_string(kZipMostEntries) + " one archive may";
        return kZipTooManyEntries;
    }
    zip_error_t zerror;
    zip_error_init(&zerror);
    zip_source_t* source = zip_source_buffer_create(bytes, length, 0, &zerror);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerror) : nullptr;
    if (!archive) {
        if (error) *error = zip_error_strerror(&zerror);
        if (source) zip_source_free(source);
        zip_error_fini(&zerror);
        return -1;
    }
    zip_error_fini(&zerror);
    const ZipLimits& limits = Zip_Limits();
    int64_t total = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        ZipEntryRead entry;
        entry.index = i;
        zip_stat_t stat;
        zip_stat_init(&stat);
        const char* name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        entry.storedName = name ? name : "";
        if (!Zip_CanonicalEntryPath(entry.storedName, &entry.path)) {
            entry.verdict = ZipEntryVerdict::Suspicious;
        } else if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE)) {
            entry.verdict = ZipEntryVerdict::Unreadable;
        } else if (stat.size == 0) {
            entry.verdict = ZipEntryVerdict::Empty;
        } else if (int64_t(stat.size) > limits.maxEntryBytes || total + int64_t(stat.size) > limits.maxTotalBytes) {
            entry.verdict = ZipEntryVerdict::TooLarge;
        } else {
            // The declared size bounds the read; libzip checks the CRC once the entry is read
            // through, so a forged size or body fails the read instead of passing on bad bytes.
            entry.verdict = ZipEntryVerdict::Unreadable;
            if (zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0)) {
                // The entry grows as its bytes come, never past its declared size: a size claimed
                // by a few bytes of archive costs what those bytes inflate to, not what they claim.
                zip_int64_t got = 0;
                bool whole = false;
                try {
                    while (got < zip_int64_t(stat.size)) {
                        const size_t step = size_t(std::min<zip_uint64_t>(stat.size - zip_uint64_t(got), zip_archive::kReadStep));
                        const size_t want = size_t(got) + step;
                        // Doubling, but never past the declared size: the growth to 256 MiB
                        // for a 192 MiB entry held 384 MiB while it copied and 256 after.
                        if (want > entry.bytes.capacity())
                            entry.bytes.reserve(std::min(std::max(want, entry.bytes.capacity() * 2), size_t(stat.size)));
                        entry.bytes.resize(want);
                        const zip_int64_t n = zip_fread(file, entry.bytes.data() + got, step);
                        if (n <= 0) break;
                        got += n;
                    }
                    entry.bytes.resize(size_t(got));
                    char probe = 0;
                    whole = got == zip_int64_t(stat.size) && zip_fread(file, &probe, 1) == 0;
                } catch (const std::bad_alloc&) {
                    // An entry that does not fit in what memory is left is not read.
                    std::vector<uint8_t>().swap(entry.bytes);
                    got = 0;
                }
                zip_fclose(file);
                if (whole) {
                    entry.verdict = ZipEntryVerdict::Read;
                    total += got;
                } else {
                    entry.bytes.clear();
                }
            }
        }
        visit(entry);
    }
    zip_discard(archive);
    return count;
}
