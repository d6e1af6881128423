// Feeds one input as a JSON text to what reads it beside json-c, and checks each against json-c:
// - the tokener the read weighs a text by (json_lexer.h) ends where json-c ends, with its error,
//   and tells a text cut short inside a container, which json-c takes for its last value;
// - a read (json_decode into maps and lists, json_parse into structs and arrays) takes no more
//   memory at its peak than it was weighed at: every allocation of the process is counted while
//   it runs (the memory manager's pools as the elements they hand out), on the first read of the
//   text and on a second; before each, the structs and arrays an earlier read let go of, which
//   the runtime keeps aside for its next ones uncounted, are freed, so that a read is counted as
//   in a process that has made none before. The text's member names are made before (the table
//   of every name the process knows grows with them all, tens of thousands in a long run of the
//   target, where a game holds its own few hundred);
// - the save-text scanner (game/meta/read_values.cpp) finds, for each member json-c keeps of a
//   plain name and each element, the bytes that json-c reads as that member or element.
#include <json-c/json.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/quiet_streams.h"
#include "game/meta/read_values.h"
#include "runner/ds/ds_core.h"
#include "runner/file/file_builtins_internal.h"
#include "runner/file/json_convert.h"
#include "runner/platform/json_lexer.h"
#include "runner/platform/console/output_write.h"
#include "runner/platform/sanitizers.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

int64_t RValuePool_FreeBytes();
int64_t BucketPools_FreeBytes();

namespace {

// The bytes of the system heap's chunk for a block of n (its header, 16-byte steps, 32 at least).
int64_t Chunk(size_t n) { return int64_t(std::max<size_t>(32, (n + 8 + 15) & ~size_t(15))); }

// While counting: the heap's chunks taken since it began (the collector's threads take some too),
// and the most of them in use at once, the pools' free elements left out.
// Only the reading thread's blocks count: the console's writer thread may take and give its own
// as a read's lines go.
std::atomic<bool> g_counting{false};
thread_local bool t_reading = false;
std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};

void Note() {
    const int64_t used = g_live.load(std::memory_order_relaxed) - BucketPools_FreeBytes() - RValuePool_FreeBytes();
    for (int64_t peak = g_peak.load(std::memory_order_relaxed); used > peak && !g_peak.compare_exchange_weak(peak, used);) {
    }
}
// Each block's state is looked at as the next one is taken or given (and at the read's end), not
// as it is taken: a pool's new page is taken before the pool counts its elements free, and looked
// at in between it would count as a page of elements in use.
void Took(int64_t bytes) {
    if (!t_reading || !g_counting.load(std::memory_order_relaxed)) return;
    Note();
    g_live.fetch_add(bytes, std::memory_order_relaxed);
}
void Gave(int64_t bytes) {
    if (!t_reading || !g_counting.load(std::memory_order_relaxed)) return;
    Note();
    g_live.fetch_sub(bytes, std::memory_order_relaxed);
}

}  // namespace

#if RUNNER_SANITIZED()
// The sanitizers' own allocator tells of every block (declared here: GCC ships no header of them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t), void (*)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void*);
namespace {
void OnMalloc(const volatile void*, size_t size) { Took(Chunk(size)); }
void OnFree(const volatile void* block) {
    if (block) Gave(Chunk(__sanitizer_get_allocated_size(block)));
}
const bool g_hooked = (__sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree), true);
}  // namespace
#else
// Every block of the process goes through these, json-c's and the standard library's included.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
    void* block = __libc_malloc(n);
    if (block) Took(Chunk(malloc_usable_size(block)));
    return block;
}
void* calloc(size_t count, size_t n) {
    void* block = __libc_calloc(count, n);
    if (block) Took(Chunk(malloc_usable_size(block)));
    return block;
}
void* realloc(void* old, size_t n) {
    const int64_t was = old ? Chunk(malloc_usable_size(old)) : 0;
    void* block = __libc_realloc(old, n);
    if (!block) return block;
    const int64_t now = Chunk(malloc_usable_size(block));
    // A block shrunk where it stands leaves the rest as a hole that a larger block cannot take
    // (json-c shrinks each array it closes from its first 32 slots): still counted. One that moves
    // is held twice while it copies.
    if (block == old && now < was) return block;
    Took(now);
    Gave(was);
    return block;
}
void* memalign(size_t alignment, size_t n) {
    void* block = __libc_memalign(alignment, n);
    if (block) Took(Chunk(malloc_usable_size(block)));
    return block;
}
void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }
int posix_memalign(void** out, size_t alignment, size_t n) {
    *out = memalign(alignment, n);
    return *out ? 0 : 12;
}
void free(void* block) {
    if (!block) return;
    Gave(Chunk(malloc_usable_size(block)));
    __libc_free(block);
}
}
#endif

namespace {

const bool g_ready = [] {
    // The collector on this thread alone: a thread of its own allocating while a read is counted
    // would count for the read.
    GC_StopThread();
    GC_SetThreadedSweep(false);
    MemoryManager::Init();
    JsonDs_InstallTables();
    (void)RValuePool_FreeBytes();
    t_reading = true;
    return true;
}();

// What the read adds at its peak.
template <class Read>
int64_t PeakOf(Read read) {
    g_live.store(0);
    g_peak.store(INT64_MIN);
    g_counting.store(true);
    Note();
    const int64_t before = g_peak.load();
    read();
    Note();
    g_counting.store(false);
    return g_peak.load() - before;
}

void Fail(const char* what, size_t size, long long a, long long b) {
    dprintf(2, "json_read_fuzz: %s (a text of %zu bytes: %lld, %lld)\n", what, size, a, b);
    std::abort();
}

// json_decode itself (a text that is not JSON kept whole under "default" too), its maps let go of.
void Decode(RValue& text) {
    RValue result;
    result.InitUndefined();
    F_JsonDecode(result, nullptr, nullptr, 1, &text);
    Ds_DestroyAll();
}

// json_parse's read as F_JsonParse makes it (which raises a script error where this one stops),
// its value let go of.
void Parse(const std::string& text, bool* parsed) {
    bool ok = false;
    json_object* tree = Json_Parse(text.c_str(), text.size(), &ok, nullptr, "json_parse");
    *parsed = ok;
    RValue value;
    value.InitUndefined();
    if (ok) Json_ObjectToValue(&value, tree);
    Json_Put(tree);
    value.Free();
}

// The names of the members of every object the tree holds, made as a read into structs makes them.
void MakeNames(json_object* tree) {
    if (json_object_get_type(tree) == json_type_object) {
        json_object_object_foreach(tree, name, member) {
            Variable_GetIdForName(name);
            MakeNames(member);
        }
    } else if (json_object_get_type(tree) == json_type_array) {
        for (size_t i = 0; i < json_object_array_length(tree); ++i) MakeNames(json_object_array_get_idx(tree, i));
    }
}

// The tokener against json-c's own parse of the text and its NUL.
void CheckTokener(const std::string& text) {
    json_lexer::Handler none;
    const json_lexer::Outcome lexed = json_lexer::Lex(text.c_str(), text.size(), none, kJsonMostNesting);
    json_tokener* tokener = json_tokener_new_ex(kJsonMostNesting);
    json_object* tree = json_tokener_parse_ex(tokener, text.c_str(), int(text.size() + 1));
    json_tokener_error error = json_tokener_get_error(tokener);
    // json-c's depth is read where it stopped only to see the lexer tell an open end as json-c
    // left it (the field is json-c's own, public in 0.16).
    const bool open = error == json_tokener_success && tokener->depth > 0;
    if (open) error = json_tokener_error_parse_eof;
    if (lexed.error != error) Fail("the tokener's error is not json-c's", text.size(), lexed.error, error);
    if (lexed.offset != json_tokener_get_parse_end(tokener))
        Fail("the tokener stops elsewhere than json-c", text.size(), (long long)lexed.offset, (long long)json_tokener_get_parse_end(tokener));
    if (lexed.endedOpen != open) Fail("the tokener tells an open end otherwise than json-c", text.size(), lexed.endedOpen, open);
    MakeNames(tree);
    json_object_put(tree);
    json_tokener_free(tokener);
}

// A name a save's member could have: printable ASCII.
bool Plain(const char* key) {
    for (const char* c = key; *c; ++c)
        if (*c < 0x20 || *c > 0x7E) return false;
    return true;
}

// The value's text as json-c prints it (a real keeps its own text; NaN prints as itself).
std::string Printed(json_object* value) { return json_object_to_json_string_ext(value, JSON_C_TO_STRING_PLAIN); }

// The scanner's span of each member and element, read alone, is the value json-c keeps there.
void CheckSpans(const meta::read_values::JsonSpans& spans, const meta::read_values::JsonSpans::Span& span, json_object* value,
                size_t depth, size_t* budget) {
    using meta::read_values::JsonSpans;
    if (*budget == 0) return;
    --*budget;
    const std::string_view held = spans.Of(span);
    bool ok = false;
    json_object* alone = Json_Parse(std::string(held).c_str(), held.size(), &ok);
    if (!ok || Printed(alone) != Printed(value)) {
        dprintf(2, "json_read_fuzz: the scanner's bytes \"%.*s\" are not json-c's %s\n", int(std::min<size_t>(held.size(), 200)),
                     held.data(), Printed(value).substr(0, 200).c_str());
        std::abort();
    }
    json_object_put(alone);
    if (depth >= 8) return;
    size_t checked = 0;
    if (json_object_get_type(value) == json_type_object) {
        json_object_object_foreach(value, key, member) {
            if (++checked > 16) break;
            if (!Plain(key)) continue;
            const std::string name = key;
            const JsonSpans::Span found = spans.Member(span, [&](std::string_view token) { return JsonSpans::Names(token, name); });
            if (!found.Found()) {
                dprintf(2, "json_read_fuzz: the scanner finds no member \"%s\"\n", key);
                std::abort();
            }
            CheckSpans(spans, found, member, depth + 1, budget);
        }
    } else if (json_object_get_type(value) == json_type_array) {
        for (size_t i = 0; i < json_object_array_length(value) && i < 16; ++i)
            CheckSpans(spans, spans.Element(span, i), json_object_array_get_idx(value, i), depth + 1, budget);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20) return 0;
    const QuietStreams quietStreams;
    // The console's writer started (where a stream is a reader) before any read is counted; at the
    // first input, not at start-up, where the writer's own state may not be made yet.
    static const bool writerStarted = (Output_Write(STDOUT_FILENO, "", 0), Output_Write(STDERR_FILENO, "", 0), true);
    (void)writerStarted;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckTokener(text);

    // Each read twice, the second counted.
    bool parsed = false;
    RValue argument;
    argument.InitUndefined();
    RValue_SetString(&argument, text.c_str(), text.size());
    for (const JsonInto into : {JsonInto::kMaps, JsonInto::kValues}) {
        auto read = [&] {
            if (into == JsonInto::kMaps) Decode(argument);
            else Parse(text, &parsed);
        };
        const int64_t weighed = int64_t(Json_Cost(text.c_str(), text.size(), into));
        for (const char* which : {"its first", "a second"}) {
            GC_CollectFull();
            QZObjectBase::PurgeFreeLists();
            const int64_t peak = PeakOf(read);
            if (peak > weighed)
                Fail((std::string(into == JsonInto::kMaps ? "json_decode" : "json_parse") + " took more than its weight on " + which + " read").c_str(),
                     size, peak, weighed);
        }
        GC_CollectFull();
    }
    argument.Free();

    if (parsed) {
        bool ok = false;
        json_object* tree = Json_Parse(text.c_str(), text.size(), &ok);
        const meta::read_values::JsonSpans spans(text.c_str());
        size_t budget = 256;
        if (ok && tree && std::string_view(text.c_str()).size() == text.size()) CheckSpans(spans, spans.Top(), tree, 0, &budget);
        Json_Put(tree);
    }
    return 0;
}
