/*
 * Queues buffer saves and loads as requests, runs them later and reports each finished request as
 * an event. A queue function makes an entry, which joins the open group or becomes a request at
 * once; MakeRequest hands the request to the submit service or puts it on the local list that
 * BufferAsync_ProcessRequests works off. Saves copy their bytes when queued, while loads hold
 * their buffer through userCount until the request completes. The group, the options and the list
 * are plain globals without a lock.
 */
#include "runner/buffer/buffer_async.h"

#include <cstring>
#include <new>

#include "runner/buffer/buffer_services.h"
#include "runner/buffer/buffer_table.h"
#include "runner/platform/ascii.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/conversions.h"

// Each hook may be left unset; the code here tests it before the call.
BufferAsyncServices g_BufferAsyncServices;

namespace buffer_async {

// At most one of the two lists holds entries, because the queue functions refuse to mix saves and
// loads.
struct GroupState {
    bool open = false;
    std::string name;
    BufferAsyncEntry* loads = nullptr;
    BufferAsyncEntry* saves = nullptr;
};
GroupState g_group;
BufferAsyncRequest* g_requests = nullptr;  // newest first
int32_t g_localIds = 0;

struct Options {
    std::string subtitle, slotTitle, ps4TitleId, ps4Fingerprint, ps5TitleId, ps5Fingerprint;
    bool showDialog = false;
    int32_t savePadIndex = 0, saveSlotSize = 0, vitaOutOfSpace = 0, accountIndex = -1, psCreateBackup = 0;
    bool ps5NoSpaceDialog = false, ps5RetryWhenNoSpace = false;
};
Options g_options;

void FreeEntries(BufferAsyncEntry* e) {
    while (e) {
        BufferAsyncEntry* next = e->next;
        delete e;
        e = next;
    }
}

// Gives back the hold that BufferAsync_QueueLoad took. A buffer that is gone by now brings only a
// console message.
void ReleaseHold(int32_t index) {
    if (index < 0 || index >= Buffer_TableLength()) {
        DebugConsole.Output("Attempting to dec buffer ref count on buffer with invalid index %d\n", index);
        return;
    }
    ByteBuffer* b = Buffer_Get(index);
    if (!b) {
        DebugConsole.Output("Attempting to dec buffer ref count on buffer that doesn't exist index: %d\n", index);
        return;
    }
    if (--b->userCount < 0) DebugConsole.Output("Decrementing buffer ref count to less than zero\n");
}

// For loads that will not reach a completion: their holds go first, while the entries still name
// the buffers.
void DropLoads(BufferAsyncEntry* e) {
    for (BufferAsyncEntry* p = e; p; p = p->next) ReleaseHold(p->bufferIndex);
    FreeEntries(e);
}

int32_t NextId() { return g_localIds++; }

// Takes over the entries, which the request's destructor frees. Without a completion the request
// ends in BufferAsync_Finish.
int32_t MakeRequest(BufferAsyncEntry* entries, const char* name, bool saving, BufferAsyncCompletion completion) {
    auto* r = new BufferAsyncRequest;
    r->entries = entries;
    r->groupName = name ? name : "";
    // An empty group name means that files are used by their bare names, without a folder.
    r->noFolder = !name || !*name;
    r->saving = saving;
    r->completion = completion ? completion : BufferAsync_Finish;
    // With a submit service the request goes to it and does not enter the local list; the id
    // returned is the service's own.
    if (g_BufferAsyncServices.submit) {
        r->id = -1;
        return g_BufferAsyncServices.submit(r);
    }
    r->id = NextId();
    r->next = g_requests;
    g_requests = r;
    return r->id;
}

// A drive letter, a colon and a separator; a leading separator; or the "\\?\" prefix.
bool IsAbsolute(const std::string& name) {
    if (name.size() >= 3 && Ascii_IsAlpha(name[0]) && name[1] == ':' && (name[2] == '\\' || name[2] == '/'))
        return true;
    // A leading backslash also covers the "\\?\" prefix. A name such as "C:a", with no separator
    // after the colon, is not absolute and gets the group folder.
    return !name.empty() && (name[0] == '\\' || name[0] == '/');
}

}  // namespace buffer_async

using namespace buffer_async;

// Frees the entries only; the holds of a load are given back earlier, in BufferAsync_Finish.
BufferAsyncRequest::~BufferAsyncRequest() { FreeEntries(entries); }

bool BufferAsync_GroupIsOpen() { return g_group.open; }

int32_t BufferAsync_QueueSave(int32_t bufferIndex, const char* fileName, int32_t offset, int32_t size,
                              BufferAsyncCompletion completion, void* context, bool groupMode, const char* groupName) {
    if (groupMode && g_group.loads) {
        Script_RuntimeError("mixing async save and loads in the same group");
        return -1;
    }
    ByteBuffer* b = Buffer_Get(bufferIndex);
    if (!b) {
        Script_RuntimeError("Illegal Buffer Index %d", bufferIndex);
        return -1;
    }
    // The range is cut to the used part of the buffer: with 100 bytes used, offset 80 and size 50
    // save 20 bytes, and a negative size saves all from the offset on.
    offset = offset < 0 ? 0 : (offset > b->usedSize ? b->usedSize : offset);
    if (size < 0 || int64_t(offset) + size > b->usedSize) size = b->usedSize - offset;
    auto* e = new BufferAsyncEntry;
    e->bufferIndex = bufferIndex;
    e->fileName = fileName ? fileName : "";
    // Copied now, so the script may change or delete the buffer before the request runs, and no
    // hold is needed.
    if (size > 0) e->bytes.assign(reinterpret_cast<const char*>(b->data + offset), size_t(size));
    e->size = size;
    e->offset = offset;
    e->context = context;
    const char* name = groupName ? groupName : "default";
    if (!groupMode) return MakeRequest(e, name, true, completion);
    // Entries go in at the front, so the files of a group are handled in reverse order of
    // queueing.
    e->next = g_group.saves;
    g_group.saves = e;
    // In an open group there is no id yet; it comes from the end of the group, which submits with
    // the default completion and not with the one given here.
    if (g_group.open) return -1;
    // No group is open, so the list holds just this entry and is submitted on its own.
    BufferAsyncEntry* entries = g_group.saves;
    g_group.saves = nullptr;
    return MakeRequest(entries, name, true, completion);
}

int32_t BufferAsync_QueueLoad(int32_t bufferIndex, const char* fileName, int32_t offset, int32_t size,
                              BufferAsyncCompletion completion, void* context, bool groupMode, const char* groupName) {
    if (groupMode && g_group.saves) {
        Script_RuntimeError("mixing async save and loads in the same group");
        return -1;
    }
    ByteBuffer* b = Buffer_Get(bufferIndex);
    if (!b) {
        Script_RuntimeError("Illegal Buffer Index %d", bufferIndex);
        return -1;
    }
    // Keeps a hold on the buffer until the load completes. It is taken after the last check, so
    // the error returns above have nothing to give back.
    ++b->userCount;
    auto* e = new BufferAsyncEntry;
    e->bufferIndex = bufferIndex;
    e->fileName = fileName ? fileName : "";
    // Size and offset are kept as given; they are applied when the file's bytes are copied in.
    e->size = size;
    e->offset = offset;
    e->context = context;
    const char* name = groupName ? groupName : "default";
    if (!groupMode) return BufferAsync_SubmitLoads(e, name, completion, false);
    e->next = g_group.loads;
    g_group.loads = e;
    if (g_group.open) return -1;
    return BufferAsync_SubmitLoads(g_group.loads, name, completion, true);
}

int32_t BufferAsync_SubmitLoads(BufferAsyncEntry* entries, const char* groupName, BufferAsyncCompletion completion,
                                bool clearGroup) {
    // The group lets go of the list first. If the loads are dropped below, the group would
    // otherwise keep pointers to freed entries.
    if (clearGroup) {
        g_group.loads = nullptr;
        g_group.saves = nullptr;
    }
    int32_t count = 0;
    for (BufferAsyncEntry* e = entries; e; e = e->next) ++count;
    // A single file cannot be a mixture, so the check is for two or more.
    if (count >= 2) {
        bool bundle = false;
        for (BufferAsyncEntry* e = entries; e; e = e->next) {
            DebugConsole.Output("LOAD: checking file %s\n", e->fileName.c_str());
            if (g_BufferFiles.bundleFileExists && g_BufferFiles.bundleFileExists(e->fileName.c_str())) bundle = true;
        }
        if (bundle) {
            DebugConsole.Output("LOAD: numFiles %d, numBundleFiles %d\n", count, 1);
            DropLoads(entries);
            Script_RuntimeError("Do not mix buffer loads from bundle and savedata in one group.");
            return -1;
        }
    }
    DebugConsole.Output("LOAD: numFiles %d, numBundleFiles %d\n", count, 0);
    return MakeRequest(entries, groupName, false, completion);
}

// Runs the entries one after another. A file that fails sets the status to 0, but the rest are
// still handled.
void BufferAsync_Perform(BufferAsyncRequest* r) {
    for (BufferAsyncEntry* e = r->entries; e; e = e->next) {
        // The group folder lives in the save area; the save area's own rules resolve the whole
        // path, so no name reaches outside it.
        std::string path = e->fileName;
        if (!IsAbsolute(e->fileName) && !r->noFolder) path = r->groupName + "/" + e->fileName;
        if (r->saving) {
            const bool written = g_BufferFiles.writeSaveFile &&
                                 g_BufferFiles.writeSaveFile(path.c_str(), e->bytes.data(), e->bytes.size());
            if (!written) r->status = 0;
            continue;
        }
        size_t length = 0;
        uint8_t* block = nullptr;
        // A load tries the path with the group folder first and then the bare name, each in the
        // save area before the bundle: for "a.txt" in group "default", first "default/a.txt" and
        // then "a.txt". A name that exists in the save area is not looked up in the bundle in the
        // same attempt, even if reading it fails.
        for (int attempt = 0; attempt < 2 && !block; ++attempt) {
            const char* name = attempt == 0 ? path.c_str() : e->fileName.c_str();
            if (g_BufferFiles.saveFileExists && g_BufferFiles.saveFileExists(name)) {
                if (g_BufferFiles.readSaveFile) block = g_BufferFiles.readSaveFile(name, &length);
            } else if (g_BufferFiles.readBundleFile) {
                block = g_BufferFiles.readBundleFile(name, &length);
            }
        }
        if (!block) {
            r->status = 0;
            continue;
        }
        // If the buffer no longer exists, the data is skipped and only the block is freed.
        if (ByteBuffer* b = Buffer_Get(e->bufferIndex)) {
            // The copy takes a 32-bit length, so a longer file is cut to INT32_MAX.
            const int32_t n = length > size_t(INT32_MAX) ? INT32_MAX : int32_t(length);
            try {
                if (n > 0) Buffer_CopyMemory(b, block, n, 0, e->size, e->offset, true, false, false);
            } catch (const std::bad_alloc&) {
                // The buffer could not grow to hold it: the game ends for want of memory.
                Mem_Free(block);
                throw;
            }
        }
        Mem_Free(block);
    }
    r->done = true;
}

int32_t BufferAsync_Finish(BufferAsyncRequest* r, int32_t* mapIndex) {
    // Only loads took a hold on their buffers, so only they give one back.
    if (!r->saving)
        for (BufferAsyncEntry* e = r->entries; e; e = e->next) ReleaseHold(e->bufferIndex);
    *mapIndex = g_BufferAsyncServices.makeEventMap ? g_BufferAsyncServices.makeEventMap(r->id, r->status, r->error) : -1;
    return 72;
}

void BufferAsync_ProcessRequests() {
    // Requests queued by event code during this pass wait for the next one.
    BufferAsyncRequest* list = g_requests;
    // The list is worked through from its head, so the newest request runs first.
    g_requests = nullptr;
    while (list) {
        BufferAsyncRequest* r = list;
        list = r->next;
        BufferAsync_Perform(r);
        int32_t map = -1;
        // The completion reads the request and may create the event map. The map has to live until
        // the event is delivered and is destroyed after that; a negative index means there is
        // none.
        const int32_t subtype = r->completion(r, &map);
        if (g_BufferAsyncServices.deliver) g_BufferAsyncServices.deliver(subtype, map);
        if (map >= 0 && g_BufferAsyncServices.destroyMap) g_BufferAsyncServices.destroyMap(map);
        delete r;
    }
}

// Throws away waiting requests without running or reporting them, and starts the ids at 0 again.
void BufferAsync_Reset() {
    while (g_requests) {
        BufferAsyncRequest* r = g_requests;
        g_requests = r->next;
        delete r;
    }
    // Freed before the group is overwritten, since that clears the only pointers to these entries.
    FreeEntries(g_group.loads);
    FreeEntries(g_group.saves);
    g_group = GroupState{};
    g_options = Options{};
    g_localIds = 0;
}

BUILTIN(F_BufferSaveAsync) {
    ArgView a(argc, args);
    // Set first, so an error on the way leaves -1 as the result.
    result.SetReal(-1);
    const int32_t index = a.RefBounded(0, REFTYPE_BUFFER, Buffer_TableLength(), nullptr, false);
    const char* name = a.String(1);
    const int32_t offset = a.Int32(2);
    const int32_t size = a.Int32(3);
    // Always in group mode: with no group open, the save becomes a request of its own at once, in
    // the folder "default".
    result.SetReal(BufferAsync_QueueSave(index, name, offset, size, nullptr, nullptr, true, nullptr));
}

BUILTIN(F_BufferLoadAsync) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const int32_t index = a.RefBounded(0, REFTYPE_BUFFER, Buffer_TableLength(), nullptr, false);
    const char* name = a.String(1);
    const int32_t offset = a.Int32(2);
    const int32_t size = a.Int32(3);
    // Within a group this is -1, as for a save; the id comes when the group ends.
    result.SetReal(BufferAsync_QueueLoad(index, name, offset, size, nullptr, nullptr, true, nullptr));
}

BUILTIN(F_BufferAsyncGroupBegin) {
    ArgView a(argc, args);
    const char* name = a.String(0);
    if (g_group.open) {
        Script_RuntimeError("only one buffer group at a time");
        return;
    }
    // The name becomes a folder in the path of each relative file, so separators are refused.
    if (std::strpbrk(name, " \t\r\n\\/")) {
        Script_RuntimeError("Group name should not contain whitespace or slash characters.");
        return;
    }
    g_group.open = true;
    g_group.name = name;
}

// Turns the collected entries into one request and returns its id, which stands for all files of
// the group.
BUILTIN(F_BufferAsyncGroupEnd) {
    result.SetReal(-1);
    if (!g_group.open) {
        Script_RuntimeError("no matching buffer_group_begin");
        return;
    }
    int32_t id;
    if (g_group.loads) {
        id = BufferAsync_SubmitLoads(g_group.loads, g_group.name.c_str(), nullptr, true);
    } else if (g_group.saves) {
        BufferAsyncEntry* saves = g_group.saves;
        // The request owns the entries from here on, so the group must not keep them.
        g_group.saves = g_group.loads = nullptr;
        id = MakeRequest(saves, g_group.name.c_str(), true, nullptr);
    } else {
        Script_RuntimeError("no content in group to save");
        return;
    }
    // The account is set back after each group; the other options are left as they are.
    g_options.accountIndex = -1;
    g_group.open = false;
    // Cleared after the submit, which has made its own copy of the name.
    g_group.name.clear();
    result.SetReal(id);
}

BUILTIN(F_BUFFER_Async_Group_Option) {
    ArgView a(argc, args);
    // Becomes 1 for the text options and showdialog; the other keys, known or not, leave 0.
    result.SetReal(0);
    const std::string key = a.String(0);
    Options& o = g_options;
    auto text = [&](std::string& field, bool keepEmpty) {
        const char* v = a.String(1);
        field = (keepEmpty || *v) ? v : "";
        result.SetReal(1);
    };
    if (key == "subtitle") text(o.subtitle, true);
    else if (key == "slottitle") text(o.slotTitle, true);
    else if (key == "ps4_titleid") text(o.ps4TitleId, false);
    else if (key == "ps4_fingerprint") text(o.ps4Fingerprint, false);
    else if (key == "ps5_titleid") text(o.ps5TitleId, false);
    else if (key == "ps5_fingerprint") text(o.ps5Fingerprint, false);
    else if (key == "showdialog") {
        o.showDialog = a.Bool(1);
        result.SetReal(1);
    } else if (key == "temprloc") {
        if (g_BufferFiles.allowPrefix) g_BufferFiles.allowPrefix(a.String(1));
    } else if (key == "savepadindex") o.savePadIndex = a.Int32(1);
    else if (key == "saveslotsize") o.saveSlotSize = a.Int32(1);
    else if (key == "vita_outofspace_msg") o.vitaOutOfSpace = a.Int32(1);
    else if (key == "accountindex") o.accountIndex = a.Int32(1);
    else if (key == "ps_create_backup") o.psCreateBackup = a.Int32(1);
    else if (key == "ps5_nospace_dialog") o.ps5NoSpaceDialog = a.Int32(1) != 0;
    else if (key == "ps5_retrysavewhennospace") o.ps5RetryWhenNoSpace = a.Int32(1) != 0;
    else DebugConsole.Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", key.c_str());
}
