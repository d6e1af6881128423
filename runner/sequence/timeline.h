// Timelines: assets listing moments, each a step and an action that an instance running the
// timeline performs when its position passes the step. An action is an owned event (even entry),
// a script (its index doubled plus 1) or nothing (0). The store keeps timelines by index with
// their names; deleting a timeline moves the later ones down one index and leaves the last slot
// empty.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CTimeLine {
public:
    CTimeLine() = default;
    virtual ~CTimeLine();
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    // Every moment gone: script entries dropped first, events deleted once.
    void Clear();
    int32_t GetMomentCount() const { return int32_t(steps.size()); }
    // 0 out of range.
    int32_t GetMomentTime(int32_t moment) const;
    uintptr_t MomentEntry(int32_t moment) const;
    // The first moment with exactly that step, or -1.
    int32_t FindMoment(int32_t step) const;
    // Inserts a script moment in step order, or replaces the action of the last moment at that step.
    void SetScriptMoment(int32_t step, int32_t script);
    // Drops the action of the moment at step (nothing when there is none): the later moments move
    // down one place and the count stays, the last moment keeping its step with no action.
    void ClearMoment(int32_t step);
    // Every moment's event readied, the current event naming the moment; false stops the game.
    bool Prepare(int32_t index);
    // The first moment at or after t (the count past the last); the last at or before t (-1).
    int32_t FirstMomentAtOrAfter(double t) const;
    int32_t LastMomentAtOrBefore(double t) const;

    std::vector<uintptr_t> actions;
    std::vector<int32_t> steps;  // ascending, each once
};

// Tagged form of a script action.
constexpr uintptr_t TimeLine_ScriptEntry(int32_t script) { return uintptr_t(intptr_t(script) * 2 + 1); }

CTimeLine* TimeLine_FromIndex(int32_t index);
bool TimeLine_IsDefined(int32_t index);
int32_t TimeLine_Count();
int32_t TimeLine_CountExisting();
// "<undefined>" for an empty or out-of-range slot, "" for a timeline without a name.
const char* TimeLine_GetName(int32_t index);
// The first timeline of that name; one without a name is found by none (not by "").
int32_t TimeLine_FindByName(const char* name);
// Appends an empty timeline named "__newtimeline<index>"; its index.
int32_t TimeLine_CreateNew();
// Deletes the timeline; later timelines move down one index, the last slot is left empty. False
// for no timeline there.
bool TimeLine_Delete(int32_t index);
// The end of a run: every timeline and name freed.
void TimeLine_ReleaseAll();
// The start of a game data load: an empty store (what an earlier game left goes).
void TimeLine_Init();
// The "TMLN" reader: the timelines of the game data, in their slots (empty slots stay empty).
// False, with the store unchanged and a message on the debug console, for a record that does not
// fit the game data.
bool TimeLine_Load(const uint8_t* body, uint32_t length);
// Puts the loaded timelines and their names (texts inside the game data) in the store.
void TimeLine_SetLoaded(std::vector<std::unique_ptr<CTimeLine>> timelines, const std::vector<const char*>& names);
// Prepares every timeline in slot order (the current event names each moment while it is
// prepared); false at the first that fails.
bool TimeLine_Prepare();
