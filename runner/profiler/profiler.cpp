/*
 * Measures where a frame's time goes as a tree of nested sections, and gives it out as a binary
 * report or a text dump. Push and Pop walk down and up the tree between BeginFrame and EndFrame,
 * adding time to nodes that live on from frame to frame. The cost of Push is gathered in
 * `overhead` and subtracted from the times of sections, steps and frames. WriteReport empties the
 * tree and totals once it has written them, while a dump leaves them to grow. Init must run before
 * the first Push, since it makes the root node and the stack of marks.
 */
#include "runner/profiler/profiler.h"

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "runner/platform/file_open.h"
#include "runner/platform/number_text.h"
#include "runner/platform/console/output_write.h"
#include "runner/platform/timing.h"

Profiler g_Profiler;
ProfilerServices g_ProfilerServices;
bool Profiler_IsActive = false;
// BeginFrame copies the finished frame's overhead here before it restarts the count.
int64_t Profiler_LastFrameOverhead = 0;

namespace profiler_cpp {

// Indexed by section number, so the order here must follow the section constants; a name out of
// place would mislabel its times and mislead the lookup by name.
constexpr const char* kSectionNames[kProfSectionCount] = {
    "HandleCollision", "Collision_Instance", "Compute_BoundingBox", "PreciseCollision", "HandleStep",
    "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists", "HandleAlarm", "HandleMouse",
    "HandleOther", "ParticleSystem_UpdateAll", "DrawRoom", "DrawTheRoom", "GraphicsFlush", "SpriteDraw",
    "SpriteDrawSimple", "SoundTick", "ProcessMessages", "Mainloop_Process", "RoomSpeedSync", "DoAStep",
    "RoundTrip", "ProfileCode", "TickDebugger", "Start_Frame", "End_Frame",
};

// The names of the system type codes, as the dump's first line gives them.
constexpr const char* kOsNames[] = {
    "Win32", "MacOSX", "PSP", "iOS", "Android", "Symbian", "Linux", "WindowsPhone", "Tizen", "Windows8Native",
    "WiiU", "3DS", "PSVita", "BB10", "PS4", "XboxOne", "PS3", "Xbox360", "Windows UWP",
};

// Starting room, not limits: nodes and stream entries grow as they are added, and Push widens the
// marks by 10 when they are full.
constexpr size_t kInitialNodes = 128;
constexpr size_t kInitialMarks = 10;
constexpr size_t kInitialStream = 32768;

// The category takes the top 4 bits and the id the lower 28: category 2 with id 5 is 0x20000005,
// which ReportKey turns into 200,005. Only categories 0 to 15 come back whole from KeyCategory.
uint32_t MakeKey(int32_t category, int32_t id) { return (uint32_t(category) << 28) | (uint32_t(id) & 0x0FFFFFFFu); }
int32_t KeyCategory(uint32_t key) { return int32_t(key >> 28); }
int32_t KeyId(uint32_t key) { return int32_t(key & 0x0FFFFFFFu); }
// The key as the debugger reads it: id + 100,000 x category.
uint32_t ReportKey(uint32_t key) { return uint32_t(KeyId(key)) + 100000u * uint32_t(KeyCategory(key)); }

template <typename T>
void Put(std::vector<uint8_t>* out, T value) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));  // little-endian machines only, as the runner is
    out->insert(out->end(), bytes, bytes + sizeof(T));
}

// One line of at most 1,022 characters and its new line.
template <typename... Args>
void Line(std::string* text, const char* format, Args... args) {
    char buffer[1023];
    NumberText_Print(buffer, sizeof buffer, format, args...);
    *text += buffer;
    *text += '\n';
}

void Print(const char* text) {
    if (g_ProfilerServices.print) g_ProfilerServices.print(text);
}

}  // namespace profiler_cpp

using namespace profiler_cpp;

const char* Profiler_SectionName(int32_t section) {
    return section >= 0 && section < kProfSectionCount ? kSectionNames[section] : nullptr;
}

// Compares exactly, case included; -1 stands for a null name as well as an unknown one.
int32_t Profiler_SectionByName(const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < kProfSectionCount; ++i)
        if (std::strcmp(kSectionNames[i], name) == 0) return i;
    return -1;
}

// Node 0 is the root and stands for no section. Nodes are linked by index, so any mark left from
// the old tree would point at the wrong node; the depth therefore goes back to 0 along with it.
void Profiler::ResetTree() {
    nodes_.clear();
    nodes_.reserve(kInitialNodes);
    nodes_.push_back(ProfilerNode{});
    depth_ = 0;
    currentNode = 0;
}

void Profiler::Init(const std::string& fileName, int32_t intervalSeconds, bool stream) {
    initialised = true;
    fileMode = !fileName.empty();
    // A file name wins: when both are asked for, no stream is kept.
    streamMode = stream && !fileMode;
    lastDumpTime = 0;
    dumpInterval = intervalSeconds;
    frameCount = 0;
    frameStart = 0;
    totalFrameTime = totalFramePeriod = 0;
    stepStart = totalStepTime = lastStepTime = 0;
    overhead = 0;
    marks_.assign(kInitialMarks, Mark{});
    ResetTree();
    builtinCount = g_ProfilerServices.builtinCount ? g_ProfilerServices.builtinCount() : 0;
    codeCount = g_ProfilerServices.codeCount ? g_ProfilerServices.codeCount() : 0;
    codeNames_.clear();
    codeNamesBuilt_ = false;
    Profiler_IsActive = false;
    stream_.clear();
    if (streamMode) stream_.reserve(kInitialStream);
    if (fileMode) {
        // File mode starts measuring by itself. Without a file, `enabled` stays as it was, and
        // SetEnabled decides.
        enabled = true;
        dumpFile = fileName;
    }
}

void Profiler::BeginFrame() {
    if (!enabled || paused) {
        Profiler_IsActive = false;
        // Zero marks a break: the next measured frame then adds no period, so the time spent off
        // or paused is not counted as one long frame.
        frameStart = 0;
        return;
    }
    Profiler_IsActive = true;
    inFrame = true;
    Profiler_LastFrameOverhead = overhead;
    overhead = 0;
    // Sections left open by the frame before (an early return, an exception) are dropped.
    depth_ = 0;
    currentNode = 0;
    const int64_t now = Timing_Time();
    // The period runs from start to start, idle wait included: frames begun at 1,000 and 17,667
    // add 16,667. The first frame after a break has nothing to measure from.
    if (frameStart != 0) totalFramePeriod += now - frameStart;
    frameStart = now;
}

void Profiler::Push(int32_t category, int32_t id) {
    const int64_t t0 = Timing_Time();
    const uint32_t key = MakeKey(category, id);
    // Children stay in the order they first appeared.
    int32_t last = -1;
    int32_t found = -1;
    // Only the current node's children are searched, so the same section under two parents gets
    // two nodes, and one that calls itself becomes its own child.
    for (int32_t child = nodes_[size_t(currentNode)].firstChild; child >= 0; child = nodes_[size_t(child)].nextSibling) {
        if (nodes_[size_t(child)].key == key) {
            found = child;
            break;
        }
        last = child;
    }
    if (found < 0) {
        found = int32_t(nodes_.size());
        ProfilerNode node;
        node.key = key;
        // This may move the whole array, so the code around it holds indexes and no references to
        // nodes.
        nodes_.push_back(node);
        if (last < 0)
            nodes_[size_t(currentNode)].firstChild = found;
        else
            nodes_[size_t(last)].nextSibling = found;
    }
    currentNode = found;
    if (size_t(depth_) == marks_.size()) marks_.resize(marks_.size() + 10);
    // The start is kept on a clock with the overhead taken out. With t0 at 1,000, overhead at 40
    // and this Push costing 4, a Pop at 1,300 gets 1,300 - 44 - 960 = 296: the 300 that passed
    // less the 4 spent here. Pushes nested inside drop out the same way.
    marks_[size_t(depth_++)] = Mark{category, id, found, t0 - overhead};
    overhead += Timing_Time() - t0;
}

void Profiler::Pop() {
    // Correct call sites never pop more than they pushed; one that does changes nothing.
    if (depth_ == 0) return;
    const int64_t t = Timing_Time();
    const Mark& mark = marks_[size_t(--depth_)];
    const uint32_t elapsed = uint32_t(t - overhead - mark.start);
    ProfilerNode& node = nodes_[size_t(mark.node)];
    node.calls += 1;
    // The time includes that of the sections nested inside, so a parent's total is not its own
    // work alone.
    node.total += elapsed;
    node.frameTime += int32_t(elapsed);
    // Back to the section that encloses this one, or to the root when none is open.
    currentNode = depth_ > 0 ? marks_[size_t(depth_ - 1)].node : 0;
}

// Must be paired with EndStep, whose Pop closes the innermost open section; one left open within
// the step would be closed in place of the step's own.
void Profiler::BeginStep() {
    stepStart = Timing_Time() - overhead;
    lastStepTime = 0;
    Push(kProfileRunner, kProfDoAStep);
}

void Profiler::EndStep() {
    Pop();
    // Both ends have the overhead taken off, so what the Pushes inside the step cost cancels out.
    const int64_t step = Timing_Time() - overhead - stepStart;
    totalStepTime += step;
    lastStepTime = step;
}

void Profiler::EndFrame() {
    inFrame = false;
    // A frame switched off or paused midway ends here and is left out of the count and the totals.
    if (!Profiler_IsActive) return;
    const int64_t now = Timing_Time();
    ++frameCount;
    // BeginFrame set the overhead to 0, so `frameStart` needs no correction of its own.
    const int64_t frameTime = now - overhead - frameStart;
    totalFrameTime += frameTime;
    if (streamMode) {
        // One record per frame: three numbers, then three for each node, so a tree of 5 nodes adds
        // 18. The node count inside it tells a reader where the next record starts.
        stream_.push_back(int32_t(frameTime));
        stream_.push_back(int32_t(lastStepTime));
        stream_.push_back(int32_t(nodes_.size()));
        for (ProfilerNode& node : nodes_) {
            stream_.push_back(int32_t(ReportKey(node.key)));
            stream_.push_back(node.frameTime);
            // Two links in one number, the sibling times 65,536 plus the child: 3 and 7 give
            // 196,615. The sum is unsigned because a negative link, meaning none, would overflow a
            // signed one.
            stream_.push_back(int32_t(uint32_t(node.nextSibling) * 65536u + uint32_t(node.firstChild)));
        }
    }
    // The time in this frame restarts every frame, also when no stream keeps it.
    for (ProfilerNode& node : nodes_) node.frameTime = 0;
    if (fileMode && dumpInterval > 0) {
        // The first measured frame only starts the interval. With 10 seconds, the first dump comes
        // at the end of a frame more than 10,000,000 microseconds later; an interval of 0 or less
        // leaves only the dump at exit.
        if (lastDumpTime == 0) {
            lastDumpTime = now;
        } else if (now - lastDumpTime > int64_t(dumpInterval) * 1000000) {
            Dump();
            lastDumpTime = now;
        }
    }
}

// Off takes hold at once, while on waits for the next BeginFrame, so that no frame is measured
// from its middle.
void Profiler::SetEnabled(bool on) {
    enabled = on;
    if (!on) Profiler_IsActive = false;
}

void Profiler::SetDebugFlag(bool pausedByDebugger) {
    // Kept apart from `enabled`, so that lifting the pause brings back whatever was set before it.
    paused = pausedByDebugger;
    if (pausedByDebugger) Profiler_IsActive = false;
}

void Profiler::WriteReport(std::vector<uint8_t>* out) {
    // Within a frame the marks still point into the tree that the end of this method resets, so
    // the report is then a lone 0 and everything is kept for a later call.
    if (inFrame || frameCount == 0) {
        Put<int32_t>(out, 0);
        return;
    }
    Put<int32_t>(out, frameCount);
    Put<float>(out, float(double(totalFrameTime) / 1000.0));
    Put<float>(out, float(double(totalStepTime) / 1000.0));
    Put<float>(out, float(double(totalFramePeriod) / 1000.0));
    Put<int32_t>(out, int32_t(nodes_.size()));
    // A tree with only its root writes the count 1 and no node after it, which a reader has to
    // allow for.
    if (nodes_.size() > 1) {
        for (const ProfilerNode& node : nodes_) {
            Put<uint32_t>(out, ReportKey(node.key));
            Put<uint32_t>(out, uint32_t(node.calls));
            Put<uint32_t>(out, uint32_t(node.total));
            Put<int32_t>(out, node.firstChild);
            Put<int32_t>(out, node.nextSibling);
        }
    }
    if (streamMode) {
        Put<uint32_t>(out, 1);
        for (int32_t entry : stream_) Put<int32_t>(out, entry);
    } else {
        Put<uint32_t>(out, 0);
    }
    // The next report covers only the frames after this one, and so do later dumps, which read the
    // same totals.
    frameCount = 0;
    totalFrameTime = totalFramePeriod = totalStepTime = 0;
    stream_.clear();
    ResetTree();
}

std::string Profiler::DumpText() {
    // The names are fetched at the first dump and kept until Init or Shutdown clears them.
    if (!codeNamesBuilt_ && g_ProfilerServices.codeNames) {
        g_ProfilerServices.codeNames(&codeNames_);
        codeNamesBuilt_ = true;
    }
    // Every node but the root, merged by key wherever it sits in the tree.
    struct Merged {
        uint32_t key;
        int64_t calls, total;
    };
    std::vector<Merged> merged;
    for (size_t i = 1; i < nodes_.size(); ++i) {
        const ProfilerNode& node = nodes_[i];
        auto same = std::find_if(merged.begin(), merged.end(), [&](const Merged& m) { return m.key == node.key; });
        if (same == merged.end())
            merged.push_back({node.key, node.calls, node.total});
        else
            same->calls += node.calls, same->total += node.total;
    }
    // The costliest come first; being stable, the sort leaves equal totals in the order they were
    // found.
    std::stable_sort(merged.begin(), merged.end(), [](const Merged& a, const Merged& b) { return a.total > b.total; });

    const int32_t os = g_ProfilerServices.osType ? g_ProfilerServices.osType() : 0;
    const char* osName = os >= 0 && size_t(os) < std::size(kOsNames) ? kOsNames[os] : "?";
    const char* game = g_ProfilerServices.gameFilePath ? g_ProfilerServices.gameFilePath() : "";
    std::string text;
    Line(&text, "%s (%s)", game ? game : "", osName);
    const int64_t frameMs = totalFrameTime / 1000;
    // Before any measured frame the averages are 0 rather than a division by zero.
    const double frames = frameCount > 0 ? double(frameCount) : 1.0;
    Line(&text, "%-30s %d", "Frame Count:", frameCount);
    Line(&text, "%-30s %d", "Frame total ms:", int32_t(frameMs));
    Line(&text, "%-30s %.2f", "Average frame time(ms):", double(totalFrameTime) / 1000.0 / frames);
    Line(&text, "%-30s %.2f", "Average step time(ms):", double(totalStepTime) / 1000.0 / frames);
    text += '\n';
    Line(&text, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
    for (const Merged& m : merged) {
        const int32_t category = KeyCategory(m.key);
        const int32_t id = KeyId(m.key);
        // This stays when the category is none of the three below or no name is found for the id.
        std::string name = "<?>";
        if (category == kProfileRunner) {
            if (const char* section = Profiler_SectionName(id)) name = std::string("[") + section + "]";
        } else if (category == kProfileCode) {
            if (size_t(id) < codeNames_.size() && !codeNames_[size_t(id)].empty()) name = codeNames_[size_t(id)];
        } else if (category == kProfileBuiltin) {
            const char* builtin = g_ProfilerServices.builtinName ? g_ProfilerServices.builtinName(id) : nullptr;
            if (builtin) name = builtin;
        }
        // A node can have no calls: Push makes it, but only Pop counts, and BeginFrame drops
        // sections left open.
        const double calls = m.calls > 0 ? double(m.calls) : 1.0;
        // Totals are in microseconds, hence the 0.001: 48,000 over 60 frames and 120 calls prints
        // 0.800 ms a frame, 0.400 ms a call and 2.000 calls a frame.
        Line(&text, "%-50s %-12.3f %-12.3f %.3f", name.c_str(), double(m.total) / frames * 0.001,
             double(m.total) / calls * 0.001, double(m.calls) / frames);
    }
    return text;
}

bool Profiler::Dump() {
    char line[1100];
    std::snprintf(line, sizeof line, "Dumping profile data to %s\n", dumpFile.c_str());
    Print(line);
    // Opened without waiting and written as the console writes: the file may be the runner's own
    // output pipe ("/dev/stdout"), whose reader may have stopped reading.
    std::string why;
    const int fd = File_OpenToWrite(dumpFile, &why);
    if (fd < 0) {
        Print("...FAILED to open file\n");
        return false;
    }
    const std::string text = DumpText();
    Output_Write(fd, text.data(), text.size());
    close(fd);
    return true;
}

// Has to run before Shutdown, which clears the file name and the flags tested here.
void Profiler::DumpAtExit() {
    if (initialised && fileMode && !dumpFile.empty()) Dump();
}

// A second call does nothing. The root goes too, so Push must not be called again until Init has
// made a new one.
void Profiler::Shutdown() {
    if (!initialised) return;
    marks_.clear();
    marks_.shrink_to_fit();
    nodes_.clear();
    nodes_.shrink_to_fit();
    stream_.clear();
    stream_.shrink_to_fit();
    codeNames_.clear();
    codeNamesBuilt_ = false;
    dumpFile.clear();
    initialised = enabled = paused = inFrame = streamMode = fileMode = false;
    depth_ = 0;
    currentNode = 0;
    Profiler_IsActive = false;
}
