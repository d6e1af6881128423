/*
 * Holds the table of timelines and edits the moments inside them. The table is one file-wide store
 * of two parallel vectors, a timeline and a name per slot, which loading, creating and deleting
 * change together. Inside a timeline, steps and actions are parallel as well, and the edits rely
 * on the steps being in order. Loaded timelines come in through TimeLine_SetLoaded, and
 * TimeLine_Prepare readies their events through g_CurrentEvent, which it borrows and gives back.
 * An even, non-zero action is a CEvent the timeline owns, so the low bit is tested before an
 * action is deleted.
 */
#include "runner/sequence/timeline.h"

#include <algorithm>
#include <memory>
#include <string>

#include "runner/instance/event_dispatch.h"
#include "runner/instance/object_type.h"

namespace timeline_cpp {

// A slot's name; a timeline read without one has none, which no name finds.
struct Name {
    std::string text;
    bool present = false;
};

struct Store {
    std::vector<std::unique_ptr<CTimeLine>> timelines;
    std::vector<Name> names;
};
Store g_store;

}  // namespace timeline_cpp
using namespace timeline_cpp;

CTimeLine::~CTimeLine() { Clear(); }

void CTimeLine::Clear() {
    // Odd entries are script numbers, not pointers, so they are zeroed before the delete loop;
    // deleting a null pointer does nothing.
    for (size_t i = actions.size(); i-- > 0;)
        if (actions[i] & 1) actions[i] = 0;
    for (uintptr_t entry : actions) delete reinterpret_cast<CEvent*>(entry);
    actions.clear();
    steps.clear();
}

// 0 is also a possible step, so a caller that must tell a missing moment from one at step 0 checks
// the index against GetMomentCount.
int32_t CTimeLine::GetMomentTime(int32_t moment) const {
    return moment >= 0 && size_t(moment) < steps.size() ? steps[size_t(moment)] : 0;
}

uintptr_t CTimeLine::MomentEntry(int32_t moment) const {
    return moment >= 0 && size_t(moment) < actions.size() ? actions[size_t(moment)] : 0;
}

int32_t CTimeLine::FindMoment(int32_t step) const {
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i] == step) return int32_t(i);
    return -1;
}

void CTimeLine::SetScriptMoment(int32_t step, int32_t script) {
    // The last moment at or before the step: a cleared moment leaves its old last step twice, and
    // the later of the two is the one a script takes.
    const int32_t k = LastMomentAtOrBefore(double(step));
    if (k >= 0 && steps[size_t(k)] == step) {
        // The new script takes the place of whatever ran there.
        if (!(actions[size_t(k)] & 1)) delete reinterpret_cast<CEvent*>(actions[size_t(k)]);
        actions[size_t(k)] = TimeLine_ScriptEntry(script);
        return;
    }
    // k is the last moment before the step, or -1, so k + 1 keeps the order: step 15 into 10, 20,
    // 30 gives k = 0 and goes in at 1.
    steps.insert(steps.begin() + (k + 1), step);
    actions.insert(actions.begin() + (k + 1), TimeLine_ScriptEntry(script));
}

void CTimeLine::ClearMoment(int32_t step) {
    if (steps.empty()) return;
    int32_t k = FirstMomentAtOrAfter(double(step));
    // A step past the last moment gives the count; the last moment stands in to keep the index in
    // range, and the test below then returns.
    if (k == GetMomentCount()) k = GetMomentCount() - 1;
    if (steps[size_t(k)] != step) return;
    const size_t m = size_t(k);
    if (!(actions[m] & 1)) delete reinterpret_cast<CEvent*>(actions[m]);
    // The count stays: later moments move down one place, and the last keeps its step with no
    // action.
    std::move(actions.begin() + k + 1, actions.end(), actions.begin() + k);
    // Clearing 10 from steps 10, 20, 30 leaves 20, 30, 30. The last action was copied down or just
    // deleted, so without this zero its event would be deleted twice.
    actions.back() = 0;
    std::move(steps.begin() + k + 1, steps.end(), steps.begin() + k);
}

int32_t CTimeLine::FirstMomentAtOrAfter(double t) const {
    for (size_t i = 0; i < steps.size(); ++i)
        if (double(steps[i]) >= t) return int32_t(i);
    return int32_t(steps.size());
}

int32_t CTimeLine::LastMomentAtOrBefore(double t) const {
    for (size_t i = steps.size(); i-- > 0;)
        if (double(steps[i]) <= t) return int32_t(i);
    return -1;
}

CTimeLine* TimeLine_FromIndex(int32_t index) {
    return index >= 0 && size_t(index) < g_store.timelines.size() ? g_store.timelines[size_t(index)].get() : nullptr;
}

bool TimeLine_IsDefined(int32_t index) { return TimeLine_FromIndex(index) != nullptr; }
int32_t TimeLine_Count() { return int32_t(g_store.timelines.size()); }

int32_t TimeLine_CountExisting() {
    return int32_t(std::count_if(g_store.timelines.begin(), g_store.timelines.end(), [](const auto& t) { return t != nullptr; }));
}

// The text belongs to the store: the pointer holds only until the table or that name changes.
const char* TimeLine_GetName(int32_t index) {
    return TimeLine_IsDefined(index) ? g_store.names[size_t(index)].text.c_str() : "<undefined>";
}

int32_t TimeLine_FindByName(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_store.timelines.size(); ++i)
        if (g_store.timelines[i] && g_store.names[i].present && g_store.names[i].text == name) return int32_t(i);
    return -1;
}

int32_t TimeLine_CreateNew() {
    const int32_t index = TimeLine_Count();
    g_store.timelines.push_back(std::make_unique<CTimeLine>());
    g_store.names.push_back({"__newtimeline" + std::to_string(index), true});
    return index;
}

bool TimeLine_Delete(int32_t index) {
    if (!TimeLine_IsDefined(index)) return false;
    // Later timelines move down one place with their names; the last slot is left empty and the
    // table keeps its length.
    auto& timelines = g_store.timelines;
    auto& names = g_store.names;
    timelines[size_t(index)].reset();
    std::move(timelines.begin() + index + 1, timelines.end(), timelines.begin() + index);
    std::move(names.begin() + index + 1, names.end(), names.begin() + index);
    // A moved-from string has no defined content and the present flag is merely copied, so the
    // freed slot's name is reset outright.
    names.back() = Name{};
    return true;
}

void TimeLine_ReleaseAll() { g_store = Store{}; }

void TimeLine_Init() { g_store = Store{}; }

void TimeLine_SetLoaded(std::vector<std::unique_ptr<CTimeLine>> timelines, const std::vector<const char*>& names) {
    g_store.timelines = std::move(timelines);
    // One name per timeline, even when fewer names are given; the texts are copied into the store.
    g_store.names.assign(g_store.timelines.size(), Name{});
    for (size_t i = 0; i < g_store.timelines.size() && i < names.size(); ++i)
        if (names[i]) g_store.names[i] = {names[i], true};
}

bool CTimeLine::Prepare(int32_t index) {
    g_CurrentEvent.type = kTimelineEventType;
    g_CurrentEvent.object = index;
    for (size_t m = 0; m < steps.size(); ++m) {
        g_CurrentEvent.subtype = steps[m];
        if (!(actions[m] & 1) && actions[m] && !reinterpret_cast<CEvent*>(actions[m])->Prepare()) return false;
    }
    return true;
}

bool TimeLine_Prepare() {
    const CurrentEvent saved = g_CurrentEvent;
    bool ok = true;
    for (size_t i = 0; ok && i < g_store.timelines.size(); ++i)
        if (g_store.timelines[i]) ok = g_store.timelines[i]->Prepare(int32_t(i));
    // Runs after a failure too, so the caller's current event comes back either way.
    g_CurrentEvent = saved;
    return ok;
}
