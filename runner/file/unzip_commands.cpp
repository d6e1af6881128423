// Extraction into the save area, at once or through the async buffer load and a worker that
// inflates and writes. Every entry
// name is canonicalised and must stay inside the destination; every entry is written through the
// save area's resolver, so its rules (no "..", no symbolic link out) apply once more.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runner/buffer/buffer_async.h"
#include "runner/buffer/buffer_table.h"
#include "runner/ds/ds_map.h"
#include "runner/file/file_areas.h"
#include "runner/file/zip_archive.h"
#include "runner/file/zip_builtins.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"

namespace unzip_commands {

// Reports an entry that is not extracted; true for one that is to be written.
bool Accept(const std::string& directory, const ZipEntryRead& entry) {
    switch (entry.verdict) {
    case ZipEntryVerdict::Read:
        return true;
    case ZipEntryVerdict::Empty:
        return false;
    case ZipEntryVerdict::Suspicious:
        DebugConsole.Output("UNZIP: Suspicious zip entry file will be ignored: %s/%s\n", directory.c_str(),
                            entry.storedName.c_str());
        return false;
    case ZipEntryVerdict::TooLarge:
        DebugConsole.Output("UNZIP: Zip entry larger than allowed will be ignored: %s/%s\n", directory.c_str(),
                            entry.storedName.c_str());
        return false;
    case ZipEntryVerdict::Unreadable:
        DebugConsole.Output("UNZIP: Failed to read compressed file entry: %s/%s\n", directory.c_str(),
                            entry.storedName.c_str());
        return false;
    }
    return false;
}

std::string OutputName(const std::string& directory, const std::string& path) {
    return directory.empty() ? path : directory + "/" + path;
}

// One row of a caller's name buffer: the text cut to the row, always terminated.
void NameRow(char* row, int32_t stride, const std::string& text) {
    const size_t n = std::min(text.size(), size_t(stride - 1));
    std::memcpy(row, text.data(), n);
    row[n] = '\0';
}

// An archive that could not be opened, with the reason when it is the runner's own refusal.
void SayUnopened(const char* name, int64_t count, const std::string& why) {
    if (count == kZipTooManyEntries) DebugConsole.Output("Unable to open %s for decompression: %s\n", name, why.c_str());
    else DebugConsole.Output("Unable to open %s for decompression\n", name);
}

// Writes an accepted entry into the save area through the set (committed once the archive is
// read); false, said, when it cannot be.
bool WriteEntry(AtomicFileSet& files, const std::string& directory, const ZipEntryRead& entry) {
    const std::string path = FileArea_SavePath(OutputName(directory, entry.path).c_str());
    if (!path.empty() && files.Add(path, entry.bytes.data(), entry.bytes.size())) return true;
    DebugConsole.Output("UNZIP: Failed to write compressed file entry :o\n");
    return false;
}

struct UnzipJob {
    int32_t id = -1;
    std::string zipPath;
    std::string directory;
    int32_t zipBuffer = -1;
    int32_t status = 0;
    std::vector<uint8_t> archive;  // the archive's bytes, while the worker reads them
};

void Destroy(UnzipJob* job) {
    if (job->zipBuffer >= 0 && Buffer_Get(job->zipBuffer)) Buffer_Free(job->zipBuffer);
    delete job;
}

void ReleaseHold(int32_t index) {
    if (ByteBuffer* b = Buffer_Get(index); b && --b->userCount < 0)
        DebugConsole.Output("Decrementing buffer ref count to less than zero\n");
}

// The one completion event, posted on the main worker.
void Finish(void* argument) {
    auto* job = static_cast<UnzipJob*>(argument);
    const char* keys[2] = {"id", "status"};
    const double reals[2] = {double(job->id), double(job->status)};
    const int32_t map = DsMap_CreateFromPairs(2, keys, reals, nullptr);
    if (g_ZipServices.postMapEvent) g_ZipServices.postMapEvent(map, 72);
    else DsMap_Destroy(map);
    Destroy(job);
}

void Fail(UnzipJob* job) {
    job->status = -1;
    Finish(job);
}

// Worker: inflates every accepted entry of the archive bytes and writes it as it comes (the
// archive's entries are never held together), then hands the job to the main worker, which
// posts the event.
void Extract(void* argument) {
    auto* job = static_cast<UnzipJob*>(argument);
    std::string error;
    AtomicFileSet files;
    const int64_t count = Zip_ReadArchive(job->archive.data(), job->archive.size(), [&](ZipEntryRead& entry) {
        if (Accept(job->directory, entry) && !WriteEntry(files, job->directory, entry)) job->status = -1;
    }, &error);
    std::vector<uint8_t>().swap(job->archive);
    if (count < 0) {
        SayUnopened(job->zipPath.c_str(), count, error);
        job->status = -1;
    } else if (!files.Commit()) {
        job->status = -1;
    }
    if (Zip_QueueTask(Finish, job, true)) return;
    DebugConsole.Output("Unable to start job to write files from zip %s\n", job->zipPath.c_str());
}

int32_t OnArchiveLoaded(BufferAsyncRequest* request, int32_t* map) {
    *map = -1;
    BufferAsyncEntry* e = request->entries;
    auto* job = static_cast<UnzipJob*>(e ? e->context : nullptr);
    if (!job) return -1;
    job->id = request->id;
    ReleaseHold(job->zipBuffer);
    ByteBuffer* zipBytes = Buffer_Get(job->zipBuffer);
    if (request->status == 0 || !zipBytes) {
        DebugConsole.Output("Couldn't load zip file: %s\n", job->zipPath.c_str());
        Fail(job);
        return -1;
    }
    job->archive.assign(zipBytes->data, zipBytes->data + zipBytes->usedSize);
    Buffer_Free(job->zipBuffer);
    job->zipBuffer = -1;
    if (!Zip_QueueTask(Extract, job, false)) {
        DebugConsole.Output("Unable to start job to write files from zip %s\n", job->zipPath.c_str());
        Fail(job);
    }
    return -1;
}

}  // namespace unzip_commands

int32_t Zip_Unzip(const char* zipName, const char* directory, int32_t capacity, int32_t stride, char* names) {
    using namespace unzip_commands;
    const std::string zipPath = FileArea_FindOrSavePath(zipName);
    std::vector<uint8_t> bytes;
    if (zipPath.empty() || !File_ReadWholeOrRefuse(zipPath, bytes)) {
        DebugConsole.Output("Unable to open %s for decompression\n", zipName);
        return 0;
    }
    const std::string dir = directory ? directory : "";
    std::string error;
    AtomicFileSet files;
    const int64_t count = Zip_ReadArchive(bytes.data(), bytes.size(), [&](ZipEntryRead& entry) {
        if (names && stride > 0 && entry.index < capacity && entry.verdict != ZipEntryVerdict::Suspicious)
            NameRow(names + entry.index * stride, stride, OutputName(dir, entry.path));
        if (Accept(dir, entry)) WriteEntry(files, dir, entry);
    }, &error);
    files.Commit();
    if (count < 0) {
        SayUnopened(zipName, count, error);
        return 0;
    }
    return int32_t(count);
}

int32_t Zip_UnzipAsync(const char* zipName, const char* directory) {
    using namespace unzip_commands;
    if (BufferAsync_GroupIsOpen()) {
        Script_RuntimeError(
            "zip_unzip_async() not supported within buffer_async_group_begin()/buffer_async_group_end() block");
        return -1;
    }
    auto* job = new UnzipJob;
    job->zipPath = zipName ? zipName : "";
    job->directory = directory ? directory : "";
    job->zipBuffer = Buffer_Create(0, BUFFER_GROW, 1);
    const int32_t id = BufferAsync_QueueLoad(job->zipBuffer, job->zipPath.c_str(), 0, -1, OnArchiveLoaded, job, false, "");
    if (id < 0) {
        Destroy(job);
        return -1;
    }
    job->id = id;
    return id;
}

BUILTIN(F_ZipUnzip) {
    ArgView a(argc, args);
    const char* zip = a.String(0);
    const char* dir = a.String(1);
    result.SetReal(Zip_Unzip(zip, dir));
}

BUILTIN(F_ZipUnzipAsync) {
    ArgView a(argc, args);
    const char* zip = a.String(0);
    const char* dir = a.String(1);
    result.SetReal(Zip_UnzipAsync(zip, dir));
}
