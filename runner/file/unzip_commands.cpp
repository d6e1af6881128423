// Extraction into the save area, at once or through the async buffer load, a worker that
// inflates, and the async buffer saves. Every entry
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

struct UnzipFile {
    std::string path;  // save-area name of the output
    int32_t buffer = -1;
};

struct UnzipJob {
    int32_t id = -1;
    std::string zipPath;
    std::string directory;
    int32_t zipBuffer = -1;
    int32_t pendingWrites = 0;
    int32_t status = 0;
    std::vector<UnzipFile> files;
    std::vector<std::vector<uint8_t>> contents;  // each file's bytes, until its buffer is made
    std::vector<uint8_t> archive;                // the archive's bytes, while the worker reads them
};

void ReleaseHold(int32_t index) {
    if (ByteBuffer* b = Buffer_Get(index); b && --b->userCount < 0)
        DebugConsole.Output("Decrementing buffer ref count to less than zero\n");
}

void Destroy(UnzipJob* job) {
    for (UnzipFile& f : job->files)
        if (f.buffer >= 0 && Buffer_Get(f.buffer)) Buffer_Free(f.buffer);
    if (job->zipBuffer >= 0 && Buffer_Get(job->zipBuffer)) Buffer_Free(job->zipBuffer);
    delete job;
}

void Post(UnzipJob* job) {
    const char* keys[2] = {"id", "status"};
    const double reals[2] = {double(job->id), double(job->status)};
    const int32_t map = DsMap_CreateFromPairs(2, keys, reals, nullptr);
    if (g_ZipServices.postMapEvent) g_ZipServices.postMapEvent(map, 72);
    else DsMap_Destroy(map);
}

int32_t OnFileWritten(BufferAsyncRequest* request, int32_t* map) {
    *map = -1;
    for (BufferAsyncEntry* e = request->entries; e; e = e->next) {
        auto* job = static_cast<UnzipJob*>(e->context);
        if (!job) continue;
        if (request->status == 0) {
            DebugConsole.Output("Couldn't write file: %s\n", e->fileName.c_str());
            job->status = -1;
        }
        if (--job->pendingWrites == 0) {
            Post(job);
            Destroy(job);
        }
    }
    return -1;
}

// Main worker: every extracted file saved through the async buffer saves; the last save to
// finish (or this, when there is nothing to save) posts the one completion event.
void WriteFiles(void* argument) {
    auto* job = static_cast<UnzipJob*>(argument);
    job->pendingWrites = 1;  // the walk's own count: no save can finish the job before it ends
    for (size_t i = 0; i < job->files.size(); ++i) {
        UnzipFile& file = job->files[i];
        std::vector<uint8_t>& bytes = job->contents[i];
        file.buffer = Buffer_Create(int32_t(bytes.size()), BUFFER_FIXED, 1);
        ByteBuffer* b = Buffer_Get(file.buffer);
        if (!b) {
            DebugConsole.Output("Couldn't allocate buffer for file %s in zip %s\n", file.path.c_str(),
                                job->zipPath.c_str());
            file.buffer = -1;
            job->status = -1;
            continue;
        }
        const int32_t n = int32_t(bytes.size());
        Buffer_CopyMemory(b, bytes.data(), n, 0, n, 0, false, false, false);
        b->usedSize = n;
        std::vector<uint8_t>().swap(bytes);
        ++job->pendingWrites;
        if (BufferAsync_QueueSave(file.buffer, file.path.c_str(), 0, -1, OnFileWritten, job, false, "") < 0) {
            --job->pendingWrites;
            job->status = -1;
        }
    }
    // An archive with nothing to write still completes.
    if (--job->pendingWrites == 0) {
        Post(job);
        Destroy(job);
    }
}

void Fail(UnzipJob* job) {
    job->status = -1;
    Post(job);
    Destroy(job);
}

// Failures seen on a worker are reported by the main worker (events are posted there).
void FailOnMainThread(void* argument) { Fail(static_cast<UnzipJob*>(argument)); }

// Worker: inflates every accepted entry of the archive bytes; touches nothing but the job.
void Extract(void* argument) {
    auto* job = static_cast<UnzipJob*>(argument);
    std::string error;
    const int64_t count = Zip_ReadArchive(job->archive.data(), job->archive.size(), [&](ZipEntryRead& entry) {
        if (!Accept(job->directory, entry)) return;
        job->files.push_back({OutputName(job->directory, entry.path), -1});
        job->contents.push_back(std::move(entry.bytes));
    }, &error);
    std::vector<uint8_t>().swap(job->archive);
    const bool opened = count >= 0;
    if (!opened) DebugConsole.Output("Unable to open %s for decompression\n", job->zipPath.c_str());
    if (Zip_QueueTask(opened ? WriteFiles : FailOnMainThread, job, true)) return;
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
    const int64_t count = Zip_ReadArchive(bytes.data(), bytes.size(), [&](ZipEntryRead& entry) {
        if (names && stride > 0 && entry.index < capacity && entry.verdict != ZipEntryVerdict::Suspicious)
            NameRow(names + entry.index * stride, stride, OutputName(dir, entry.path));
        if (!Accept(dir, entry)) return;
        const std::string path = FileArea_SavePath(OutputName(dir, entry.path).c_str());
        if (path.empty() || !File_WriteAtomic(path, entry.bytes.data(), entry.bytes.size()))
            DebugConsole.Output("UNZIP: Failed to write compressed file entry :o\n");
    }, &error);
    if (count < 0) {
        DebugConsole.Output("Unable to open %s for decompression\n", zipName);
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
