#include "runner/sequence/timeline.h"

#include <algorithm>
#include <memory>
#include <string>

#include "runner/instance/object_type.h"

namespace timeline_cpp {

struct Store {
    std::vector<std::unique_ptr<CTimeLine>> timelines;
    std::vector<std::string> names;
};
Store g_store;

}  // namespace timeline_cpp
using namespace timeline_cpp;

CTimeLine::~CTimeLine() { Clear(); }

void CTimeLine::Clear() {
    for (size_t i = actions.size(); i-- > 0;)
        if (actions[i] & 1) actions[i] = 0;
    for (uintptr_t entry : actions) delete reinterpret_cast<CEvent*>(entry);
    actions.clear();
    steps.clear();
}

int32_t CTimeLine::GetMomentTime(int32_t moment) const {
    return moment >= 0 && size_t(moment) < steps.size() ? steps[size_t(moment)] : 0;
}

uintptr_t CTimeLine::MomentEntry(int32_t moment) const {
    return moment >= 0 && size_t(moment) < actions.size() ? actions[size_t(moment)] : 0;
}

int32_t CTimeLine::FindMoment(int32_t step) const {
    const auto at = std::lower_bound(steps.begin(), steps.end(), step);
    return at != steps.end() && *at == step ? int32_t(at - steps.begin()) : -1;
}

void CTimeLine::SetScriptMoment(int32_t step, int32_t script) {
    const auto at = std::lower_bound(steps.begin(), steps.end(), step);
    const size_t i = size_t(at - steps.begin());
    if (at != steps.end() && *at == step) {
        // The new script takes the place of whatever ran there.
        if (!(actions[i] & 1)) delete reinterpret_cast<CEvent*>(actions[i]);
        actions[i] = TimeLine_ScriptEntry(script);
        return;
    }
    steps.insert(at, step);
    actions.insert(actions.begin() + std::ptrdiff_t(i), TimeLine_ScriptEntry(script));
}

void CTimeLine::ClearMoment(int32_t step) {
    const int32_t m = FindMoment(step);
    if (m < 0) return;
    if (!(actions[size_t(m)] & 1)) delete reinterpret_cast<CEvent*>(actions[size_t(m)]);
    actions.erase(actions.begin() + m);
    steps.erase(steps.begin() + m);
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

const char* TimeLine_GetName(int32_t index) {
    return TimeLine_IsDefined(index) ? g_store.names[size_t(index)].c_str() : "<undefined>";
}

int32_t TimeLine_FindByName(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_store.timelines.size(); ++i)
        if (g_store.timelines[i] && g_store.names[i] == name) return int32_t(i);
    return -1;
}

int32_t TimeLine_CreateNew() {
    const int32_t index = TimeLine_Count();
    g_store.timelines.push_back(std::make_unique<CTimeLine>());
    g_store.names.push_back("__newtimeline" + std::to_string(index));
    return index;
}

bool TimeLine_Delete(int32_t index) {
    if (!TimeLine_IsDefined(index)) return false;
    g_store.timelines[size_t(index)].reset();
    g_store.names[size_t(index)].clear();
    return true;
}

void TimeLine_ReleaseAll() { g_store = Store{}; }
