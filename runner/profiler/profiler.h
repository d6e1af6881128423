// The profiler: where frame time goes, as a call tree. Each profiled section (a runner pass, a
// code entry, a built-in function) is a node under the section open when it started, with its
// call count and total time; the profiler's own bookkeeping is measured and taken out of every
// time. Two outputs: a text dump ("-profiledump", every N seconds and at exit) and a binary
// report for the debugger link. Main thread only.
//
// Call sites test Profiler_IsActive before every push and pop (ProfileSection does it): a frame
// is measured only when it began active, and switching the profiler off takes effect at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The top 4 bits of a section key.
enum ProfilerCategory : int32_t {
    kProfileBuiltin = 0,  // id: index in the built-in function table
    kProfileCode = 1,     // id: code index
    kProfileRunner = 6,   // id: a ProfilerSection below
};

// The runner's own sections; the names are those of the dump.
enum ProfilerSection : int32_t {
    kProfHandleCollision, kProfCollisionInstance, kProfComputeBoundingBox, kProfPreciseCollision,
    kProfHandleStep, kProfHandleInstanceMovement, kProfPhysicsWorldUpdate, kProfUpdateActiveLists,
    kProfHandleAlarm, kProfHandleMouse, kProfHandleOther, kProfParticleSystemUpdateAll, kProfDrawRoom,
    kProfDrawTheRoom, kProfGraphicsFlush, kProfSpriteDraw, kProfSpriteDrawSimple, kProfSoundTick,
    kProfProcessMessages, kProfMainloopProcess, kProfRoomSpeedSync, kProfDoAStep, kProfRoundTrip,
    kProfProfileCode, kProfTickDebugger, kProfStartFrame, kProfEndFrame,
    kProfSectionCount
};
const char* Profiler_SectionName(int32_t section);
// The section of a name ("DrawRoom"), or -1.
int32_t Profiler_SectionByName(const char* name);

// What the profiler needs of the layers above it, filled by the host: names for the dump, the
// table sizes it notes at start, and the debug console.
struct ProfilerServices {
    const char* (*builtinName)(int32_t index) = nullptr;  // null when none
    int32_t (*builtinCount)() = nullptr;
    // Every code entry's (index, name), for the dump's name table.
    void (*codeNames)(std::vector<std::string>* byIndex) = nullptr;
    int32_t (*codeCount)() = nullptr;
    const char* (*gameFilePath)() = nullptr;
    int32_t (*osType)() = nullptr;
    void (*print)(const char* text) = nullptr;  // the debug console
};
extern ProfilerServices g_ProfilerServices;

struct ProfilerNode {
    uint32_t key = 0;  // category << 28 | id
    int64_t calls = 0;
    int64_t total = 0;  // microseconds
    int32_t firstChild = -1;
    int32_t nextSibling = -1;
    int32_t frameTime = 0;  // microseconds in this frame
};

class Profiler {
public:
    // fileName: the full path of the dump file, or empty for none (the host resolves a bare name
    // into the save area). streamMode: keep per-frame records for the debugger.
    void Init(const std::string& fileName, int32_t intervalSeconds, bool streamMode);
    void BeginFrame();
    void EndFrame();
    void BeginStep();
    void EndStep();
    void Push(int32_t category, int32_t id);
    void Pop();
    // Switching off, or a pause by the debugger, stops profiling at once; on takes effect at the
    // next frame.
    void SetEnabled(bool enabled);
    void SetDebugFlag(bool pausedByDebugger);
    // The debugger's report, appended little-endian; resets the totals when one was written.
    void WriteReport(std::vector<uint8_t>* out);
    // The dump's text (the file's contents).
    std::string DumpText();
    // Writes the dump file; false when it could not be opened (said on the console).
    bool Dump();
    void DumpAtExit();
    void Shutdown();

    bool initialised = false, enabled = false, paused = false, inFrame = false, streamMode = false,
         fileMode = false;
    int64_t overhead = 0;  // microseconds inside Push since the frame began
    std::string dumpFile;
    int64_t lastDumpTime = 0;
    int32_t dumpInterval = 0;
    int32_t frameCount = 0;
    int32_t builtinCount = 0, codeCount = 0;
    int64_t frameStart = 0;
    int64_t totalFrameTime = 0, totalFramePeriod = 0;
    int64_t stepStart = 0, totalStepTime = 0, lastStepTime = 0;
    int32_t currentNode = 0;
    const std::vector<ProfilerNode>& Nodes() const { return nodes_; }
    const std::vector<int32_t>& Stream() const { return stream_; }

private:
    struct Mark {
        int32_t category = 0, id = 0, node = 0;
        int64_t start = 0;
    };
    void ResetTree();
    std::vector<Mark> marks_;
    int32_t depth_ = 0;
    std::vector<ProfilerNode> nodes_;
    std::vector<int32_t> stream_;
    std::vector<std::string> codeNames_;
    bool codeNamesBuilt_ = false;
};

extern Profiler g_Profiler;
// Set by BeginFrame when this frame is measured; every call site tests it.
extern bool Profiler_IsActive;
// The overhead of the frame that ended, which the main loop's pacing takes out.
extern int64_t Profiler_LastFrameOverhead;

// A section open for a scope, when the profiler is active.
class ProfileScope {
public:
    ProfileScope(int32_t category, int32_t id) : pushed_(Profiler_IsActive) {
        if (pushed_) g_Profiler.Push(category, id);
    }
    explicit ProfileScope(ProfilerSection section) : ProfileScope(kProfileRunner, section) {}
    ~ProfileScope() {
        if (pushed_ && Profiler_IsActive) g_Profiler.Pop();
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    bool pushed_;
};
