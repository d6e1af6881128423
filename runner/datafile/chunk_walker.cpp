/*
 * Loads a game data file in two walks over the same image. LoadGame_PrePass checks the container
 * size and reads the chunks that later work leans on, such as strings, variables and the header.
 * LoadGame_ProcessChunks must follow it: it resolves globals, sets up the global object, hands the
 * remaining chunks to their readers and links functions by name last. Both walks publish the image
 * through g_loaded, and other subsystems plug in their readers with LoadGame_SetChunkReader.
 */
#include "runner/datafile/chunk_walker.h"

#include <map>

#include "runner/datafile/chunk_reading.h"
#include "runner/datafile/code_chunks.h"
#include "runner/datafile/data_file.h"
#include "runner/platform/runner_options.h"
#include "runner/script/code/code.h"
#include "runner/script/code/code_link.h"
#include "runner/script/code/compiled_code.h"
#include "runner/script/code/script.h"
#include "runner/script/error/console.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/object_base.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/variable_registry.h"

QZObjectBase* GlobalStruct_Get();

using namespace datafile;

namespace {

struct ReaderTable {
    std::map<uint32_t, ChunkReader> readers;  // every known tag that goes to another subsystem
    std::map<uint32_t, ChunkReader> table;    // the tags of the dispatch table, with no reader
    ReaderTable() {
        for (const char* tag : {"OPTN", "LANG", "SOND", "AGRP", "AUDO", "SPRT", "BGND", "PATH", "SCPT", "SHDR",
                                "FONT", "TMLN", "OBJT", "FEDS", "ACRV", "SEQN", "TAGS", "ROOM", "EMBI", "TGIN",
                                "PSYS", "PSEM"})
            table[Rd32(reinterpret_cast<const uint8_t*>(tag))] = nullptr;
        // Copying the null entries makes these tags known before a subsystem registers, so their
        // chunks are skipped quietly instead of being reported as unknown.
        readers = table;
        readers[ChunkTag("SCPT")] = SCPT_Read;
    }
};
ReaderTable& Readers() {
    // Built on first use, so a reader registered during static initialisation still finds the
    // table filled.
    static ReaderTable table;
    return table;
}

void TakeImage(const uint8_t* image, uint32_t size) {
    // The const is cast away because readers patch the image in place, so the caller has to pass
    // writable memory.
    g_loaded.bytes = const_cast<uint8_t*>(image);
    g_loaded.size = image ? size : 0;
}

// Generation 4 while the file is read, 0 after, however the walk ends.
class LoadGenerationScope {
public:
    LoadGenerationScope() { GC_SetAllocGeneration(4); }
    ~LoadGenerationScope() { GC_SetAllocGeneration(0); }
    // A copy's destructor would set the generation back to 0 while the file is still being read.
    LoadGenerationScope(const LoadGenerationScope&) = delete;
    LoadGenerationScope& operator=(const LoadGenerationScope&) = delete;
};

// Prefers the record already registered, else fills one from the compiled code's tables. With no
// functions, variable names or function names it returns null, and the caller skips linking.
CodeLinkRecord* LinkRecord() {
    if (CodeLinkRecord* record = Code_LinkRecord()) return record;
    if (CompiledCode_FunctionCount() + CompiledCode_VariableNameCount() + CompiledCode_FunctionNameCount() == 0)
        return nullptr;
    // Static because the pointer outlives this call; it is filled again on each call that gets
    // here.
    static CodeLinkRecord record;
    Code_FillLinkRecord(&record);
    return &record;
}

void MakeGlobalObject() {
    if (!GC_GlobalContainer()) GC_SetGlobalContainer(new GCObjectContainer());
    QZObjectBase* prototype = ObjectPrototype_Get();
    // On a later load the global object already exists, so the container is not added to it twice
    // and the collector is not started again from here.
    if (g_GlobalObject) return;
    QZObjectBase* global = GlobalStruct_Get();
    global->prototype = prototype;
    global->AddNamedObject("@@ObjectContainer@@", GC_GlobalContainer(), 0);
    // No extension can install a start-up callback to be given the global object here: the
    // runner interface offers none, and the extensions' own initialisers run at game start.
    if (g_DataFileServices.startCollector && GC_IsEnabled()) GC_StartThread();
}

}  // namespace

// A null reader for a tag of the table means "known but skipped", and for SCPT it also drops the
// built-in reader. Tags with their own case in LoadGame_ProcessChunks, such as GEN8, never reach a
// reader set here.
void LoadGame_SetChunkReader(uint32_t tag, ChunkReader reader) {
    ReaderTable& table = Readers();
    if (reader || table.table.count(tag))
        table.readers[tag] = reader;
    else
        table.readers.erase(tag);  // a tag outside the table is unknown again
}

bool LoadGame_PrePass(const uint8_t* image, uint32_t size) {
    // Emptied before any check, so a refused image does not leave the previous file's tables
    // behind.
    ForgetTables();
    TakeImage(image, size);
    if (!image || size < 8) {
        DebugConsole.Output("Data file is malformed: %u bytes cannot hold the container header\n", size);
        return false;
    }
    const uint32_t formLength = Rd32(image + 4);
    // The stored length leaves out the eight bytes of tag and length: a 1000-byte file must say
    // 992. Extra bytes at the end are refused just like missing ones.
    if (uint64_t(formLength) + 8 != size) {
        DebugConsole.Output("Error attempting to load wad file with unexpected size %u szFORM %u\n", size, formLength);
        // The line above is for the engine's developers; this one is for whoever chose the file.
        DebugConsole.Output("The file is not a game data file (or it was cut short): its size does not match "
                            "the size its header gives.\n");
        return false;
    }
    // Has to precede the walk, which takes chunks in file order and may meet other readers before
    // CODE.
    Code_LocateBody();
    return WalkChunks("Data file", image, size, [](uint32_t tag, uint32_t, const uint8_t* body, uint32_t length) {
        bool ok = true;
        switch (tag) {
            case ChunkTag("STRG"):
                VerboseLog->Output("ID_STRG\n");
                ok = STRG_Load(body, length);
                break;
            case ChunkTag("CODE"):
                VerboseLog->Output("Code_Load()\n");
                ok = CODE_PrePass(body, length);
                break;
            case ChunkTag("VARI"): {
                // VARI_Load stands first in the condition so that it runs whatever the length: if
                // it refuses 20 bytes the walk goes on, if it refuses 40 the walk stops.
                VerboseLog->Output("VARI_Load()\n");
                // A short table only empties the variable tables; a broken one stops the walk.
                ok = VARI_Load(body, length, g_loaded.bytes) || length < 32;
                break;
            }
            case ChunkTag("EXTN"):
                if (g_DataFileServices.readExtensions) ok = g_DataFileServices.readExtensions(body, length);
                break;
            case ChunkTag("GEN7"):
            case ChunkTag("GEN8"):
            case ChunkTag("GENL"): {
                VerboseLog->Output("Get Header Information\n");
                ok = Header_PrePass(tag, body, length);
                // A refused header leaves the options and the variable layout untouched.
                if (!ok) break;
                const GameHeader& header = DataFile_Header();
                // The option is only ever switched on here; a header without the bit keeps the
                // value it had.
                if (header.displayFlags & 0x1000u) g_RunnerOptions.steam = true;
                Variable_SetNewLayout(header.newLayout);
                VerboseLog->Output("InitZVSFunctions\n");
                InitZVSFunctions();
                break;
            }
            default: break;
        }
        return ok ? Step::Next : Step::Stop;
    });
}

bool LoadGame_ProcessChunks(const uint8_t* image, uint32_t size) {
    VerboseLog->Output("initialise everything! %p, %u\n", static_cast<const void*>(image), size);
    TakeImage(image, size);
    Script_Init();
    if (g_DataFileServices.resetForLoad) g_DataFileServices.resetForLoad(DataFile_Header().version2);
    // Declared ahead of the global object and the walk so that it covers both, the name linking
    // and the early return below.
    LoadGenerationScope generation;

    CodeLinkRecord* record = LinkRecord();
    if (record) {
        CodeLink_ResolveGlobals(record);
        VARI_RestoreNames();
    }
    MakeGlobalObject();

    bool ok = true;
    // The size is tested before Rd32 reads bytes 4 to 7, so a null or tiny image is never touched.
    const bool sizeMatches = image && size >= 8 && uint64_t(Rd32(image + 4)) + 8 == size;
    if (!sizeMatches) {
        // The pre-pass said why; an image that cannot be read is no game.
        DebugConsole.Output("Data file was not read: its size does not match its container\n");
        return false;
    }
    // A bare 8-byte container has no chunks and still counts as read.
    if (size > 8) {
        Code_LocateBody();
        // Kept apart from the walk's result: an unknown chunk does not stop the walk, so later
        // ones are still read and reported, but the load fails in the end.
        bool known = true;
        ok = WalkChunks("Data file", image, size, [&known](uint32_t tag, uint32_t, const uint8_t* body, uint32_t length) {
            VerboseLog->Output("Process Chunk: %s   %u  (%4.2fMB)\n", TagText(tag).text, length,
                               double(length) / 1048576.0);
            // Comes before the switch, so an empty chunk passes even when its tag is unknown.
            if (length == 0) return Step::Next;
            bool read = true;
            switch (tag) {
                case ChunkTag("GEN8"): read = GEN8_Load(body, length); break;
                // The pre-pass has dealt with EXTN, STRG and VARI; the other tags of this group
                // are accepted unread so that they do not count as unknown.
                case ChunkTag("EXTN"):
                case ChunkTag("STRG"):
                case ChunkTag("VARI"):
                case ChunkTag("DAFL"):
                case ChunkTag("HELP"):
                case ChunkTag("RASP"):
                case ChunkTag("PSPS"):
                case ChunkTag("STAT"): break;
                case ChunkTag("GLOB"): read = GLOB_Load(body, length); break;
                case ChunkTag("ZVEN"): read = ZVEN_Load(body, length); break;
                case ChunkTag("TPAG"): read = TPAG_Load(body, length); break;
                case ChunkTag("CODE"): read = CODE_Load(body, length); break;
                case ChunkTag("FUNC"): read = FUNC_Load(body, length, g_loaded.bytes); break;
                case ChunkTag("TXTR"): read = TXTR_Load(body, length); break;
                case ChunkTag("FEAT"): read = FEAT_Load(body, length); break;
                case ChunkTag("NINE"): DebugConsole.Output("Nine-slice resource type not handled yet\n"); break;
                default: {
                    const auto& readers = Readers().readers;
                    const auto found = readers.find(tag);
                    // Three outcomes: a missing entry is an unknown chunk, a null reader skips the
                    // chunk, and a set reader decides whether the walk goes on.
                    if (found == readers.end()) {
                        DebugConsole.Output("unknown Chunk %s:%u\n", TagText(tag).text, tag);
                        known = false;
                    } else if (found->second) {
                        read = found->second(body, length);
                    }
                    break;
                }
            }
            return read ? Step::Next : Step::Stop;
        });
        ok = ok && known;
    }
    // Also reached after a stopped walk, so the callback can run with only some of the chunks
    // read.
    if (g_DataFileServices.afterChunks) g_DataFileServices.afterChunks();
    if (record) {
        // Names are resolved only now, after the walk and the callback, whereas globals were
        // resolved before the first chunk. An unresolved function fails the load even if each
        // chunk was read.
        const CodeLinkResult linked = CodeLink_ResolveNames(record);
        if (!linked.ok) {
            DebugConsole.Output("Error on load\nUnable to find function %.990s\n",
                                linked.unresolvedFunction ? linked.unresolvedFunction : "");
            ok = false;
        }
    }
    return ok;
}
