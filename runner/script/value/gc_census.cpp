// The collector's census, a tool for finding what keeps objects alive: the objects in the table
// counted by the first path from a root that reaches each. With RUNNER_GC_CENSUS naming a file,
// every complete collection appends one. The paths come from a marking of the census's own,
// which leaves the collector as it was (no sweep, no promotion, no generation changed). Its roots
// are the objects of generation 4 (the game data's, the global struct and container among them),
// the scratch instances and the root cells; an object none of them reaches but a remembered set
// holds is a root after them ("remembered"): a young collection keeps it, an older one may not.
// What nothing reaches is "unreached": garbage the next collection frees (one that ran dispose
// handlers frees nothing).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/platform/file_open.h"
#include "runner/platform/console/output_write.h"
#include "runner/script/error/console.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/value/instance_seam.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/registry/variable_names.h"
#include "runner/script/value/variable_map.h"

namespace {

const char* CensusPath() {
    static const char* path = std::getenv("RUNNER_GC_CENSUS");
    return path && *path ? path : nullptr;
}

std::string Label(QZObjectBase* o) {
    switch (o->objectKind) {
    case OBJECT_KIND_STRUCT: {
        const char* name = o->className ? o->className : o->prototype ? o->prototype->className : nullptr;
        if (o == GC_GlobalStruct()) return "global";
        return name ? name : "struct";
    }
    case OBJECT_KIND_INSTANCE:
        if (g_InstanceSeam && g_InstanceSeam->objectName)
            if (const char* name = g_InstanceSeam->objectName(g_InstanceSeam->objectIndex(o))) return std::string("instance ") + name;
        return "instance";
    case OBJECT_KIND_METHOD: {
        const auto* method = static_cast<CScriptRef*>(o);
        std::string text = std::string("method ") + (method->name ? method->name : "?");
        if (method->boundSelf.Kind() == VALUE_OBJECT && method->boundSelf.obj) text += " bound";
        return text;
    }
    case OBJECT_KIND_ARRAY: return "array";
    case OBJECT_KIND_WEAKREF: return "weakref";
    case OBJECT_KIND_CONTAINER: return o == GC_GlobalContainer() ? "global container" : o->className ? o->className : "container";
    default: return (o->className ? std::string(o->className) : std::string("object")) + " kind " + std::to_string(o->objectKind);
    }
}

// The object a value names for the collector (an array's holder), or null.
QZObjectBase* Named(const RValue& v) {
    if (v.Kind() == VALUE_OBJECT || v.Kind() == VALUE_ACCESSOR) return v.obj;
    if (v.Kind() == VALUE_ARRAY && v.arr) return v.arr->holder;
    return nullptr;
}

// The id of the first member whose object (Named) passes the test, or -1.
template <class Test>
int32_t FindMember(const QZObjectBase* object, Test test) {
    const VariableMap* map = object->variables;
    if (!map) return -1;
    const VariableMap::Entry* entries = map->Entries();
    for (int32_t i = 0; i < map->Capacity(); ++i)
        if (entries[i].hash != 0 && entries[i].cell && test(Named(*entries[i].cell))) return entries[i].id;
    return -1;
}

// How the holder names the object: a member's name, "[]" for an array's element, else nothing.
std::string Edge(QZObjectBase* holder, QZObjectBase* o) {
    if (holder->objectKind == OBJECT_KIND_ARRAY) return "[]";
    const int32_t member = FindMember(holder, [o](const QZObjectBase* named) { return named == o; });
    if (member >= 0) return std::string(".") + Variable_GetName(0, member);
    if (holder->objectKind == OBJECT_KIND_METHOD) {
        const auto* method = static_cast<CScriptRef*>(holder);
        if (method->boundSelf.Kind() == VALUE_OBJECT && method->boundSelf.obj == o) return ".self";
    }
    if (holder->prototype == o) return ".prototype";
    return " >";
}

struct Census {
    std::unordered_map<QZObjectBase*, QZObjectBase*> holder;  // null: a root
    std::unordered_map<QZObjectBase*, std::string> rootKind;
    std::unordered_map<QZObjectBase*, std::string> path;
    std::vector<uint32_t> bitmap;

    void Root(QZObjectBase* o, const char* kind) {
        if (!o || holder.count(o)) return;
        holder.emplace(o, nullptr);
        rootKind.emplace(o, kind);
        GC_QueueForMarking(o, true);
    }

    // Works the queue off; what an entry's mark queues is held by the entry's object.
    void Walk() {
        GCState& s = g_GC;
        while (s.queuePosition < s.queueCount) {
            const GCMarkEntry entry = s.queue[s.queuePosition++];
            const int32_t before = s.queueCount;
            GC_MarkQueueEntry(entry, bitmap.data());
            QZObjectBase* from = entry.object;
            for (int32_t i = before; i < s.queueCount; ++i)
                if (QZObjectBase* o = s.queue[i].object; o && o != from) holder.emplace(o, from);
            // A method member is marked at once rather than queued (what it holds was queued, as
            // held by the member's owner).
            if (from)
                FindMember(from, [&](QZObjectBase* named) {
                    if (named && named->objectKind == OBJECT_KIND_METHOD && named->markStamp == s.stamp)
                        holder.emplace(named, from);
                    return false;
                });
        }
        GC_ClearMarkQueue();
    }

    const std::string& PathOf(QZObjectBase* o) {
        if (auto found = path.find(o); found != path.end()) return found->second;
        // Walked up iteratively: the chains are long (lists of lists).
        std::vector<QZObjectBase*> chain;
        for (QZObjectBase* at = o; at && !path.count(at); ) {
            chain.push_back(at);
            auto h = holder.find(at);
            at = h == holder.end() ? nullptr : h->second;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            QZObjectBase* at = *it;
            auto h = holder.find(at);
            QZObjectBase* up = h == holder.end() ? nullptr : h->second;
            std::string text;
            if (h == holder.end()) text = "(unreached) " + Label(at);
            else if (!up) text = "(" + rootKind[at] + ") " + Label(at);
            else text = path[up] + Edge(up, at) + " " + Label(at);
            path.emplace(at, std::move(text));
        }
        return path[o];
    }
};

int32_t g_censusCount = 0;

}  // namespace

void GC_WriteCensus(std::FILE* out, int32_t number) {
    GCState& s = g_GC;
    if (s.inProgress) return;
    Census census;
    census.bitmap.assign(size_t(g_GCTable.capacity + 31) / 32, 0);
    const int32_t savedMarked = s.markedCount, savedFilter = s.generationMarked;
    // A mark clears the flag that an object's dispose handler has run: kept, so that the
    // collection that frees a disposed object does not run its handler again.
    std::vector<QZObjectBase*> disposed;
    for (int32_t i = 0; i < g_GCTable.capacity; ++i)
        if (QZObjectBase* o = g_GCTable.entries[i]; o && (o->flags & OBJECT_DISPOSED)) disposed.push_back(o);
    ++s.stamp;
    s.generationMarked = GC_NO_FILTER_GENERATION;
    GC_ClearMarkQueue();
    for (int32_t i = 0; i < g_GCTable.capacity; ++i)
        if (QZObjectBase* o = g_GCTable.entries[i]; o && o->generation == GC_GENERATION_COUNT - 1) census.Root(o, "old");
    for (QZObjectBase* instance : g_GCScratchInstances) census.Root(instance, "scratch");
    for (const GCRootCell* cell = GC_RootCells(); cell; cell = cell->next) census.Root(Named(*cell->value), "root cell");
    census.Walk();
    for (int32_t i = 0; i < g_GCTable.capacity; ++i)
        if (QZObjectBase* o = g_GCTable.entries[i]; o && (o->flags & OBJECT_REMEMBERED) && o->markStamp != s.stamp)
            census.Root(o, "remembered");
    census.Walk();
    s.generationMarked = savedFilter;
    s.markedCount = savedMarked;
    for (QZObjectBase* o : disposed) o->flags |= OBJECT_DISPOSED;

    std::map<std::string, int32_t> counts;
    int32_t live = 0;
    for (int32_t i = 0; i < g_GCTable.capacity; ++i)
        if (QZObjectBase* o = g_GCTable.entries[i]) {
            ++live;
            ++counts["g" + std::to_string(o->generation) + " " + census.PathOf(o)];
        }
    std::fprintf(out, "census %d: %d objects\n", number, live);
    for (const auto& [line, count] : counts) std::fprintf(out, "%6d %s\n", count, line.c_str());
}

void GC_WriteCensusIfAsked() {
    const char* file = CensusPath();
    if (!file || g_GC.inProgress) return;
    // Opened as every file the runner writes: a regular file, a device or a new file, never
    // waiting (a FIFO with no reader would hold the collection, and the runner's end, for ever).
    std::string why;
    const int fd = File_CanWrite(file, &why) ? File_OpenToWrite(file, &why, g_censusCount > 0) : -1;
    // Made whole first, then written as the console writes: the file may be the runner's own
    // output pipe, whose reader may have stopped reading.
    char* text = nullptr;
    size_t length = 0;
    std::FILE* out = fd >= 0 ? open_memstream(&text, &length) : nullptr;
    if (!out) {
        if (fd >= 0) close(fd);
        static bool said = false;
        if (!said) DebugConsole.Output("RUNNER_GC_CENSUS: %s cannot be written (%s); no census is written\n", file, why.c_str());
        said = true;
        return;
    }
    GC_WriteCensus(out, g_censusCount++);
    std::fclose(out);
    Output_Write(fd, text, length);
    std::free(text);
    close(fd);
}
