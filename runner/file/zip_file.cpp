// Archives that scripts build: the collected object that lists the entries, and the save chain
// (each source loaded by the async buffer loads, the archive built once all have arrived, then
// saved by an async buffer save), which ends in exactly one event, or none when nothing started.
#include <atomic>
#include <string>
#include <vector>

#include "runner/buffer/buffer_async.h"
#include "runner/buffer/buffer_table.h"
#include "runner/ds/ds_map.h"
#include "runner/file/zip_archive.h"
#include "runner/file/zip_builtins.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"

// Both hooks start out null, and the code here copes with that: Zip_QueueTask runs the routine in
// place, and PostResult destroys the map it has just made.
ZipServices g_ZipServices;

bool Zip_QueueTask(ZipTaskRoutine routine, void* argument, bool onMainWorker) {
    // Without a job manager the routine has finished, and may have deleted its argument, by the
    // time this returns true. Callers must therefore leave the argument alone after a true result.
    if (!g_ZipServices.queueTask) {
        routine(argument);
        return true;
    }
    return g_ZipServices.queueTask(routine, argument, onMainWorker);
}

namespace zip_file_object {

struct ZipEntry {
    std::string name;
    std::string source;
    int32_t extra = 0;
    // Index of the buffer the source is loaded into; -1 while there is none.
    int32_t buffer = -1;
};

// Gives back one use of a buffer. An index with no live buffer behind it is passed over, so a
// buffer freed during a save does no harm here.
void ReleaseHold(int32_t index) {
    if (ByteBuffer* b = Buffer_Get(index); b && --b->userCount < 0)
        DebugConsole.Output("Decrementing buffer ref count to less than zero\n");
}

// Leaves -1 behind in the caller's index, so calling it again on the same field does nothing.
void DeleteBuffer(int32_t& index) {
    if (index >= 0 && Buffer_Get(index)) Buffer_Free(index);
    index = -1;
}

}  // namespace zip_file_object

// The object behind a script's zip: it gathers entries between saves and carries the state of the
// one save that may run at a time. Buffers of a finished save stay until the next save or the
// destructor.
class QZZipFile final : public QZObjectBase {
public:
    QZZipFile(int32_t level) : QZObjectBase(0, VALUE_UNSET), compressionLevel(level) {
        // ArchiveArg casts on the strength of this kind alone, so no other class may carry it.
        objectKind = OBJECT_KIND_ZIP_FILE;
        GC_RegisterObject(this);
    }
    ~QZZipFile() override {
        for (auto& e : entries) zip_file_object::DeleteBuffer(e.buffer);
        zip_file_object::DeleteBuffer(archiveBuffer);
        zip_file_object::DeleteBuffer(scratchBuffer);
    }
    void Free(bool keepSmallMap) override {
        DetachWeakRefs();
        FreeVariables(keepSmallMap, nullptr);
        // The object ends itself here, so it must have come from new, and the caller may not use
        // it afterwards.
        delete this;
    }
    void FreeDeferred(bool keepSmallMap, GCReleaseList* list) override {
        FreeVariables(keepSmallMap, list);
        delete this;
    }

    // Id of the first load that started in the latest save: what zip_save returns and what the
    // event carries as "id".
    int32_t saveId = -1;
    int32_t compressionLevel = 0;
    // Loads of the current save that have yet to report; the one that brings it to 0 moves the
    // save on.
    std::atomic<int32_t> pendingLoads{0};
    std::atomic<bool> saving{false};
    std::string outputPath;
    int32_t archiveBuffer = -1;
    int32_t scratchBuffer = -1;
    // 0 while the save goes well. A failure makes it -1, and it stays so until the next zip_save
    // resets it.
    int32_t status = 0;
    int32_t asyncGroup = 0;
    // Whether the scratch buffer's hold is still owed. StartArchiveSave may give it back early,
    // and a second release in EndSave would take the count from 0 to -1.
    bool scratchHeld = false;
    std::vector<zip_file_object::ZipEntry> entries;
};

namespace zip_file_object {

QZZipFile* ArchiveArg(const RValue& value) {
    if (value.Kind() != VALUE_OBJECT || !value.obj || value.obj->objectKind != OBJECT_KIND_ZIP_FILE)
        return nullptr;
    return static_cast<QZZipFile*>(value.obj);
}

void PostResult(QZZipFile* zip) {
    const char* keys[2] = {"id", "status"};
    const double reals[2] = {double(zip->saveId), double(zip->status)};
    const int32_t map = DsMap_CreateFromPairs(2, keys, reals, nullptr);
    if (g_ZipServices.postMapEvent) g_ZipServices.postMapEvent(map, 72);
    else DsMap_Destroy(map);
}

// The end of a save, good or bad: holds let go, the object free to change and to die again.
void EndSave(QZZipFile* zip, bool post) {
    // The event is made first, while saveId and status still belong to this save.
    if (post) PostResult(zip);
    ReleaseHold(zip->archiveBuffer);
    if (zip->scratchHeld) ReleaseHold(zip->scratchBuffer);
    zip->scratchHeld = false;
    zip->saving.store(false);
    // Comes last: the container keeps the object alive during a save, so nothing may touch zip
    // after this.
    ObjectContainer_Remove(zip);
}

int32_t SaveWritten(BufferAsyncRequest* request, int32_t* map) {
    *map = -1;
    auto* zip = static_cast<QZZipFile*>(request->entries ? request->entries->context : nullptr);
    if (!zip) return -1;
    // The two statuses run opposite ways: 0 in the request means failure, while 0 in the zip means
    // success.
    if (request->status == 0) {
        DebugConsole.Output("Couldn't write file: %s\n", zip->outputPath.c_str());
        zip->status = -1;
    } else if (!Buffer_Get(zip->archiveBuffer)) {
        DebugConsole.Output("File %s written, but buffer %d no longer exists\n", zip->outputPath.c_str(),
                            zip->archiveBuffer);
        zip->status = -1;
    }
    EndSave(zip, true);
    return -1;
}

// The build's hand-over between threads: the sources as the main thread found them, and the
// archive the worker made of them.
struct BuildJob {
    QZZipFile* zip = nullptr;
    // Names are copied, but the bytes are only pointers into the source buffers, so those buffers
    // must stay held and unchanged until the archive is built.
    std::vector<ZipEntryBytes> sources;
    std::vector<uint8_t> bytes;
    bool built = false;
};

// Main worker: the archive into its buffer and the save started, or the failure posted.
void StartArchiveSave(void* argument) {
    auto* job = static_cast<BuildJob*>(argument);
    QZZipFile* zip = job->zip;
    ByteBuffer* archive = Buffer_Get(zip->archiveBuffer);
    // Buffer sizes are int32_t, so a larger archive cannot be copied over. An archive without
    // entries also lands here, as Zip_WriteArchive returns false for it.
    if (!job->built || job->bytes.size() > size_t(INT32_MAX)) {
        DebugConsole.Output("Couldn't finish creation of zip: %s\n", zip->outputPath.c_str());
        zip->status = -1;
    } else if (!archive || !Buffer_Get(zip->scratchBuffer)) {
        DebugConsole.Output("Couldn't save buffers for zip: %s\n", zip->outputPath.c_str());
        zip->status = -1;
    } else {
        // Emptied first, so that the buffer holds the new archive from offset 0 and nothing before
        // it.
        archive->usedSize = 0;
        archive->position = 0;
        const int32_t n = int32_t(job->bytes.size());
        if (Buffer_CopyMemory(archive, job->bytes.data(), n, 0, n, 0, true, false, false) != n) zip->status = -1;
    }
    delete job;
    // Deflating is over and the job with its pointers is gone, so the sources no longer need their
    // holds.
    for (ZipEntry& e : zip->entries) ReleaseHold(e.buffer);
    if (zip->status == 0 &&
        BufferAsync_QueueSave(zip->archiveBuffer, zip->outputPath.c_str(), 0, -1, SaveWritten, zip, false, "") >= 0) {
        ReleaseHold(zip->scratchBuffer);
        zip->scratchHeld = false;
        // SaveWritten now ends the save and posts the event. Going on to EndSave here would post a
        // second one and drop the archive's hold while it is being written.
        return;
    }
    // Status can still be 0 here only when the save could not be queued.
    if (zip->status == 0) DebugConsole.Output("Unable to start job to write zip file %s\n", zip->outputPath.c_str());
    zip->status = -1;
    EndSave(zip, true);
}

// Worker: deflates the sources; touches nothing but the job (the sources' buffers are held).
void BuildArchive(void* argument) {
    auto* job = static_cast<BuildJob*>(argument);
    job->built = Zip_WriteArchive(job->sources, &job->bytes);
    if (!Zip_QueueTask(StartArchiveSave, job, true)) {
        // Nothing will run on the main thread for this save: it stays marked as saving.
        DebugConsole.Output("Unable to start job to write zip file %s\n", job->zip->outputPath.c_str());
        delete job;
    }
}

// Runs for each source's load, all of them sharing the zip as context.
int32_t SaveLoadDone(BufferAsyncRequest* request, int32_t* map) {
    *map = -1;
    for (BufferAsyncEntry* e = request->entries; e; e = e->next) {
        auto* zip = static_cast<QZZipFile*>(e->context);
        if (!zip) continue;
        if (request->status == 0) {
            DebugConsole.Output("Couldn't load file: %s to add to zip: %s\n", e->fileName.c_str(),
                                zip->outputPath.c_str());
            zip->status = -1;
        } else if (!Buffer_Get(e->bufferIndex)) {
            DebugConsole.Output("Couldn't load file: %s, as buffer %d no longer exists\n", e->fileName.c_str(),
                                e->bufferIndex);
            zip->status = -1;
        }
        // Failed loads count down too, so the save never ends while another load is still to
        // report. With three sources, the first two stop here at 2 and 1, and the third goes on at
        // 0.
        if (--zip->pendingLoads > 0) continue;
        // The last source is in: a worker deflates them while the sources stay held.
        if (zip->status == 0) {
            auto* job = new BuildJob;
            job->zip = zip;
            // Entries keep the order in which they were added; one whose buffer is gone is left
            // out.
            for (const ZipEntry& entry : zip->entries)
                if (ByteBuffer* b = Buffer_Get(entry.buffer))
                    job->sources.push_back({entry.name, b->data, size_t(b->usedSize)});
            // Once queued, the job belongs to the worker, and StartArchiveSave releases the
            // sources and sees to the end of the save.
            if (Zip_QueueTask(BuildArchive, job, false)) continue;
            delete job;
            DebugConsole.Output("Couldn't start creation of zip: %s\n", zip->outputPath.c_str());
            zip->status = -1;
        }
        // No build was queued, so the holds that StartArchiveSave would have released are let go
        // here.
        for (ZipEntry& entry : zip->entries) ReleaseHold(entry.buffer);
        EndSave(zip, true);
    }
    return -1;
}

}  // namespace zip_file_object

BUILTIN(F_ZipCreate) {
    ArgView a(argc, args);
    int32_t level = 0;
    if (argc > 0) {
        level = a.Int32(0);
        if (level < 0 || level > 9) {
            DebugConsole.Output(
                "zip_create() - compression level must be between 0 and 9 but specified value was %d - reverting to "
                "default\n",
                level);
            level = 0;
        }
    }
    result.InitObject(new QZZipFile(level));
}

BUILTIN(F_ZipAddFile) {
    ArgView a(argc, args);
    // Set beforehand, so that every early return below reports failure.
    result.SetReal(-1);
    if (argc < 3) {
        Script_RuntimeError("zip_add_file() - wrong number of arguments passed to function");
        return;
    }
    QZZipFile* zip = zip_file_object::ArchiveArg(a[0]);
    if (!zip) {
        Script_RuntimeError("zip_add_file() - first argument should be zip file object");
        return;
    }
    if (a[1].Kind() != VALUE_STRING) {
        Script_RuntimeError("zip_add_file() - second argument should be path to destination location in zip file");
        return;
    }
    if (a[2].Kind() != VALUE_STRING) {
        Script_RuntimeError("zip_add_file() - third argument should be path to source file");
        return;
    }
    // The later steps of a save walk the entry list again to release holds, so it must not change
    // until EndSave clears the flag.
    if (zip->saving.load()) {
        Script_RuntimeError("zip_add_file() - can't add new file as specified zip file is currently being saved");
        return;
    }
    zip_file_object::ZipEntry entry;
    entry.name = RValue_StringText(a[1]) ? RValue_StringText(a[1]) : "";
    entry.source = RValue_StringText(a[2]) ? RValue_StringText(a[2]) : "";
    entry.extra = argc > 3 ? a.Int32(3) : 0;
    // The source is only noted, not opened: a missing file does not show until zip_save tries to
    // load it.
    zip->entries.push_back(std::move(entry));
    result.SetReal(0);
}

BUILTIN(F_ZipSave) {
    ArgView a(argc, args);
    using namespace zip_file_object;
    result.SetReal(-1);
    if (BufferAsync_GroupIsOpen()) {
        Script_RuntimeError(
            "zip_save() not supported within buffer_async_group_begin()/buffer_async_group_end() block");
        return;
    }
    if (argc != 2) {
        Script_RuntimeError("zip_save() - wrong number of arguments passed to function");
        return;
    }
    QZZipFile* zip = ArchiveArg(a[0]);
    if (!zip) {
        Script_RuntimeError("zip_save() - first argument should be zip file object");
        return;
    }
    if (a[1].Kind() != VALUE_STRING) {
        Script_RuntimeError("zip_save() - second argument should be output path");
        return;
    }
    if (zip->saving.load()) {
        Script_RuntimeError("zip_save() - can't trigger save as a save of the specified zip file is currently in progress");
        return;
    }
    zip->asyncGroup = 0;
    // The pending requests carry only a bare pointer to the zip, so the container keeps it alive.
    // Every way out from here must remove it again.
    ObjectContainer_Add(zip);
    zip->outputPath = RValue_StringText(a[1]) ? RValue_StringText(a[1]) : "";
    zip->saving.store(true);
    zip->status = 0;
    DeleteBuffer(zip->archiveBuffer);
    DeleteBuffer(zip->scratchBuffer);
    zip->archiveBuffer = Buffer_Create(0, BUFFER_GROW, 1);
    zip->scratchBuffer = Buffer_Create(0, BUFFER_GROW, 1);
    if (!Buffer_Get(zip->archiveBuffer) || !Buffer_Get(zip->scratchBuffer)) {
        // Undone by hand, because EndSave would release holds that have not been taken yet.
        zip->saving.store(false);
        ObjectContainer_Remove(zip);
        Script_RuntimeError("zip_save() - couldn't create buffer for output zip");
        return;
    }
    for (ZipEntry& e : zip->entries) DeleteBuffer(e.buffer);
    // This hold lasts until EndSave.
    ++Buffer_Get(zip->archiveBuffer)->userCount;
    ++Buffer_Get(zip->scratchBuffer)->userCount;
    zip->scratchHeld = true;
    // Set to the full count before the first load is queued, so an early completion cannot bring
    // it to 0 while other sources wait to be queued.
    zip->pendingLoads.store(int32_t(zip->entries.size()));
    zip->saveId = -1;
    int32_t started = 0;
    for (ZipEntry& e : zip->entries) {
        e.buffer = Buffer_Create(0, BUFFER_GROW, 1);
        // An empty group name: the source is read at the name the script gave.
        const int32_t id =
            Buffer_Get(e.buffer) ? BufferAsync_QueueLoad(e.buffer, e.source.c_str(), 0, -1, SaveLoadDone, zip, false, "")
                                 : -1;
        if (id < 0) {
            // A load that never started will not report, so its share is taken back here. Status
            // stays as it is, and the save goes on with the other sources.
            --zip->pendingLoads;
            DeleteBuffer(e.buffer);
            continue;
        }
        // One id stands for the whole save: if the loads get 7, 8 and 9, the script sees 7.
        if (started++ == 0) zip->saveId = id;
    }
    // Also the way out for a zip without entries: no event follows, and the result stays -1.
    if (started == 0) {
        EndSave(zip, false);
        return;
    }
    result.SetReal(zip->saveId);
}

