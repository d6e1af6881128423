/*
 * Keeps the source trees and turns the indexes scripts hold into checked operations on them. A
 * call usually goes from index to map entry, then through a test of the source's kind, and only
 * then to a method of the source. Parents own their children, while the map holds plain pointers,
 * so an entry has to leave the map no later than its source is deleted. Sources made by call_later
 * never enter the map and are reached only through their own root. Each frame's pass ticks all
 * three trees before it processes any of them.
 */
#include "runner/timesource/time_source_manager.h"

#include <limits>
#include <memory>
#include <unordered_map>

#include "runner/script/error/error.h"

namespace time_source_manager_cpp {

// The three pointers own the roots. The map owns nothing and lists the global and game roots but
// not callLater, so index 2 is refused as a parent for script-made sources.
struct Roots {
    std::unique_ptr<CTimeSource> global;
    std::unique_ptr<CStatefulTimeSource> game;
    std::unique_ptr<CTimeSource> callLater;
    std::unordered_map<int32_t, CTimeSource*> map;
};

Roots& State() {
    // Allocated once and never deleted, so the state stays usable during static destruction at
    // exit.
    static auto* roots = new Roots();
    return *roots;
}

void NoSuchIndex(int32_t index) {
    DebugConsole_Output("Error: Index %d does not correspond to an existing time source\n", index);
}

bool IsUser(const CTimeSource* source) {
    // Both kinds are handled as CConfigurableTimeSource, and the cast in User rests on this test.
    return source->Kind() == TS_KIND_CONFIGURABLE || source->Kind() == TS_KIND_SELF_DESTRUCTING;
}

// The source of a user kind, or null (no message).
CConfigurableTimeSource* User(CTimeSource* source) {
    return source && IsUser(source) ? static_cast<CConfigurableTimeSource*>(source) : nullptr;
}

// Kinds 1 and 2: the sources with a state that scripts may change.
CStatefulTimeSource* WithState(CTimeSource* source) {
    // A self-destructing source is left out here although User accepts it, so the two filters are
    // not interchangeable.
    if (!source || (source->Kind() != TS_KIND_STATEFUL_BUILTIN && source->Kind() != TS_KIND_CONFIGURABLE))
        return nullptr;
    return static_cast<CStatefulTimeSource*>(source);
}

// The source in the map, or null after the index message.
CTimeSource* Mapped(int32_t index) {
    CTimeSource* source = TimeSource_Find(index);
    if (!source) NoSuchIndex(index);
    return source;
}

// The mapped source with a state scripts may change; a stateless built-in one is reported.
CStatefulTimeSource* StatefulOrReport(int32_t index) {
    CTimeSource* source = Mapped(index);
    if (!source) return nullptr;
    CStatefulTimeSource* stateful = WithState(source);
    if (!stateful) DebugConsole_Output("Error: Cannot change the state of a stateless built-in time source\n");
    return stateful;
}

// The mapped source of a user kind; a built-in one is reported with the refusal given.
CConfigurableTimeSource* UserOrReport(int32_t index, const char* refusal) {
    CTimeSource* source = Mapped(index);
    if (!source) return nullptr;
    CConfigurableTimeSource* user = User(source);
    if (!user) DebugConsole_Output("%s", refusal);
    return user;
}

// The source itself is not counted. With two children, one of which has a child of its own, the
// sum is (1 + 1) + (1 + 0) = 3.
int32_t CountDescendants(const CTimeSource* source) {
    int32_t n = 0;
    for (const auto& child : source->Children()) n += 1 + CountDescendants(child.get());
    return n;
}

}  // namespace time_source_manager_cpp

using namespace time_source_manager_cpp;

void TimeSource_Init() {
    Roots& r = State();
    // The global root stands for all three: they are built together and reset together, so testing
    // one is enough.
    if (r.global) return;
    r.global = std::make_unique<CTimeSource>(kTimeSourceGlobal);
    r.game = std::make_unique<CStatefulTimeSource>(kTimeSourceGame);
    r.callLater = std::make_unique<CTimeSource>(kTimeSourceCallLater);
    r.map.clear();
    r.map[kTimeSourceGlobal] = r.global.get();
    r.map[kTimeSourceGame] = r.game.get();
}

void TimeSource_Shutdown() {
    Roots& r = State();
    // The map is emptied before the trees go, so it never points at deleted sources. Any pointer
    // taken earlier from TimeSource_Root or TimeSource_Find is invalid afterwards.
    r.map.clear();
    r.global.reset();
    r.game.reset();
    r.callLater.reset();
    TimeSource_Init();
}

CTimeSource* TimeSource_Root(int32_t index) {
    TimeSource_Init();
    Roots& r = State();
    switch (index) {
    case kTimeSourceGlobal: return r.global.get();
    case kTimeSourceGame: return r.game.get();
    case kTimeSourceCallLater: return r.callLater.get();
    default: return nullptr;
    }
}

// The game root is absent because it gets its time from the frame's deltaTime in
// TimeSource_RunPass.
void TimeSource_TickRoots(int64_t microseconds) {
    TimeSource_Root(kTimeSourceGlobal)->Tick(microseconds);
    TimeSource_Root(kTimeSourceCallLater)->Tick(microseconds);
}

void TimeSource_RunPass(int64_t deltaTime) {
    CTimeSource* global = TimeSource_Root(kTimeSourceGlobal);
    CTimeSource* callLater = TimeSource_Root(kTimeSourceCallLater);
    CTimeSource* game = TimeSource_Root(kTimeSourceGame);
    // Time reaches all three trees before the first ProcessChildren, so a callback in one tree
    // sees the others already advanced for this frame. The game root must be ticked before its
    // children, since its own time is what it hands down.
    global->TickChildren();
    callLater->TickChildren();
    game->Tick(deltaTime);
    game->TickChildren();
    global->ProcessChildren();
    callLater->ProcessChildren();
    game->ProcessChildren();
}

CTimeSource* TimeSource_Find(int32_t index) {
    TimeSource_Init();
    auto& map = State().map;
    const auto it = map.find(index);
    return it == map.end() ? nullptr : it->second;
}

int32_t TimeSource_Create(int32_t parentIndex, double period, int32_t units, const RValue& callback,
                          const RValue* arguments, int64_t repetitions, int32_t expiryType) {
    // The parent has to be in the map, so it is the global root, the game root or an earlier
    // source made here.
    CTimeSource* parent = Mapped(parentIndex);
    if (!parent) return -1;
    CTimeSource* source = parent->CreateChild(period, units, callback, arguments, repetitions, expiryType);
    if (!source) {
        DebugConsole_Output("Error: Failed to create the time source\n");
        return -1;
    }
    // The parent already owns the new source; this entry only makes it reachable by index.
    State().map[source->Index()] = source;
    return source->Index();
}

int32_t TimeSource_CallLater(double period, int32_t units, const RValue& callback, bool repeat) {
    // The source is not put in the map, so time_source_exists is false for its handle and the
    // time_source_* operations report no such index. TimeSource_Cancel is the way to reach it.
    CTimeSource* source = TimeSource_Root(kTimeSourceCallLater)->CreateSelfDestructingChild(period, units, callback, repeat);
    if (!source) {
        DebugConsole_Output("Error: Failed to create the time source\n");
        return -1;
    }
    return source->Index();
}

void TimeSource_Cancel(int32_t index) {
    CTimeSource* source = TimeSource_Root(kTimeSourceCallLater)->FindDescendant(index);
    if (!source) return NoSuchIndex(index);
    CConfigurableTimeSource* user = User(source);
    if (!user) {
        DebugConsole_Output("Error: Cannot destroy a built-in time source\n");
        return;
    }
    // A source whose callback is running cannot be deleted beneath that call, so it is only
    // marked. Otherwise its parent, the owner, deletes it at once.
    if (user->executing) user->MarkForDestruction(false);
    else user->GetParent()->DestroyChild(user);
}

void TimeSource_Destroy(int32_t index) {
    CTimeSource* source = Mapped(index);
    if (!source) return;
    CConfigurableTimeSource* user = User(source);
    if (!user) {
        DebugConsole_Output("Error: Cannot destroy a built-in time source\n");
        return;
    }
    // Children belong to their parent and would be deleted with it, leaving their map entries
    // pointing at freed memory.
    if (!user->Children().empty()) {
        DebugConsole_Output("Error: Cannot destroy the time source (index %d) until its children have been destroyed\n",
                            index);
        return;
    }
    // The index is dropped before the source is deleted or marked, so a script that destroys a
    // source from its own callback finds the handle dead immediately.
    State().map.erase(index);
    if (user->executing) user->MarkForDestruction(false);
    else user->GetParent()->DestroyChild(user);
}

void TimeSource_DestroyTree(int32_t index) {
    CTimeSource* source = Mapped(index);
    if (!source) return;
    // The indexes are removed while the tree is still whole, because the walk needs the children
    // to find them.
    TimeSource_UnregisterTree(index);
    // A built-in root keeps its place in the map: it stays a parent scripts can name.
    if (!IsUser(source)) State().map[index] = source;
    // One running source anywhere in the tree postpones deletion of all of it, since deleting an
    // ancestor would delete the running one too.
    if (source->FindRunning()) {
        source->MarkForDestruction(true);
        return;
    }
    // On a built-in root GetParent is the root itself, whose DestroyChild empties its children.
    source->GetParent()->DestroyChild(source);
}

void TimeSource_UnregisterTree(int32_t index) {
    CTimeSource* source = TimeSource_Find(index);
    if (!source) return;
    // Children are unregistered before their parent's entry goes. An index that is not in the map
    // ends that branch silently.
    for (const auto& child : source->Children()) TimeSource_UnregisterTree(child->Index());
    State().map.erase(index);
}

// Start, pause and resume accept a stateful built-in source as well as a configurable one. Stop,
// reset and reconfigure require a user kind, so a built-in source that can be paused still cannot
// be stopped.
void TimeSource_Start(int32_t index) {
    if (CStatefulTimeSource* stateful = StatefulOrReport(index)) stateful->Start();
}

void TimeSource_Pause(int32_t index) {
    if (CStatefulTimeSource* stateful = StatefulOrReport(index)) stateful->PauseTree();
}

void TimeSource_Resume(int32_t index) {
    if (CStatefulTimeSource* stateful = StatefulOrReport(index)) stateful->ResumeTree();
}

void TimeSource_Stop(int32_t index) {
    CConfigurableTimeSource* user = UserOrReport(index, "Error: Cannot stop a built-in time source\n");
    if (user) user->StopTree();
}

void TimeSource_Reset(int32_t index) {
    CConfigurableTimeSource* user = UserOrReport(index, "Error: Cannot reset a built-in time source\n");
    if (user) user->Reset();
}

void TimeSource_Reconfigure(int32_t index, double period, int32_t units, const RValue& callback,
                            const RValue* arguments, int64_t repetitions, int32_t expiryType) {
    CConfigurableTimeSource* user = UserOrReport(index, "Error: Cannot reset a built-in time source\n");
    // The same object is configured again, so its index, parent and map entry stay as they were.
    if (user) user->Configure(period, units, callback, arguments, repetitions, expiryType);
}

double TimeSource_GetPeriod(int32_t index) {
    CTimeSource* source = Mapped(index);
    const CConfigurableTimeSource* user = User(source);
    // User passes null through, so a missing index and a built-in source both end in -1, but only
    // the missing index prints a message.
    return user ? user->PeriodInUnits() : -1;
}

int64_t TimeSource_GetRepsCompleted(int32_t index) {
    const CConfigurableTimeSource* user = User(Mapped(index));
    return user ? user->completed : -1;
}

int64_t TimeSource_GetRepsRemaining(int32_t index) {
    const CConfigurableTimeSource* user = User(Mapped(index));
    return user ? user->remaining : -1;
}

int32_t TimeSource_GetUnits(int32_t index) {
    const CConfigurableTimeSource* user = User(Mapped(index));
    return user ? user->units : -1;
}

double TimeSource_GetTimeRemaining(int32_t index) {
    const CConfigurableTimeSource* user = User(Mapped(index));
    return user ? user->TimeRemainingInUnits() : -1;
}

int32_t TimeSource_GetState(int32_t index) {
    // The filter differs from the other queries: a stateful built-in source has a state to report
    // even though it has no period or repetitions.
    const CStatefulTimeSource* stateful = WithState(Mapped(index));
    return stateful ? stateful->state : -1;
}

int32_t TimeSource_GetParent(int32_t index) {
    CConfigurableTimeSource* user = User(Mapped(index));
    // A source directly under a root answers with that root's index, 0 or 1; a built-in source
    // answers -1.
    return user ? user->GetParent()->Index() : -1;
}

bool TimeSource_GetChildren(int32_t index, std::vector<int32_t>* children) {
    const CTimeSource* source = Mapped(index);
    if (!source) return false;
    // Only direct children are listed, and they are appended to whatever the vector already holds.
    for (const auto& child : source->Children()) children->push_back(child->Index());
    return true;
}

bool TimeSource_Exists(int32_t index) { return TimeSource_Find(index) != nullptr; }

int32_t TimeSource_Count() {
    TimeSource_Init();
    const Roots& r = State();
    // The roots are subtracted only if present. Five map entries including both roots, plus two
    // call_later sources, give 2 + (5 - 1 - 1) = 5. A source marked for destruction has already
    // left the map and is not counted there, while a call_later one counts until it is deleted.
    const int32_t mapped = int32_t(r.map.size()) - (r.map.count(kTimeSourceGlobal) ? 1 : 0) -
                           (r.map.count(kTimeSourceGame) ? 1 : 0);
    return CountDescendants(r.callLater.get()) + mapped;
}

double Time_BpmToSeconds(double x) { return x > 0 ? 60 / x : std::numeric_limits<double>::infinity(); }
double Time_SecondsToBpm(double x) { return x > 0 ? 60 / x : std::numeric_limits<double>::infinity(); }
