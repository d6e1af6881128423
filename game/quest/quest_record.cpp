// A meta quest: progress towards a goal that outlives a run, completion when the goal is
// reached (saved at once), and the award (the reward, the awarded mark, an unlock banner entry,
// a save). What differs between quests are callback members that the catalogue binds; a quest
// left with the defaults is always shown, gains no progress by itself and grants nothing.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace quest {

using namespace zvs;
using namespace objects;

namespace quest_record_cpp {
constexpr int32_t kRoomRun = 2;
constexpr int32_t kUnlockSprite = 240;
constexpr int32_t kIndefinite = 3;
}  // namespace quest_record_cpp

// The callbacks' defaults, bound before the record's methods.
ZVS_FUNCTION_OF(StructMetaQuest, ShowFunc) { return Value(true); }
ZVS_FUNCTION_OF(StructMetaQuest, ActivateCheckFunc) { return Value(true); }
ZVS_FUNCTION_OF(StructMetaQuest, CompleteFunc) {}
ZVS_FUNCTION_OF(StructMetaQuest, HubFunc) {}
ZVS_FUNCTION_OF(StructMetaQuest, AwardFunc) {}

// function StructMetaQuest(_name, _num_goal) constructor
ZVS_CONSTRUCTOR(StructMetaQuest) {
    using namespace quest_record_cpp;
    const Obj factory = other;
    self[v<"Factory">] = Value(factory);
    self[v<"Name">] = Arg(0);
    self[v<"ShowFunc">] = Method(m::StructMetaQuest::ShowFunc);
    self[v<"ActivateCheckFunc">] = Method(m::StructMetaQuest::ActivateCheckFunc);
    self[v<"CompleteFunc">] = Method(m::StructMetaQuest::CompleteFunc);
    self[v<"HubFunc">] = Method(m::StructMetaQuest::HubFunc);
    self[v<"AwardFunc">] = Method(m::StructMetaQuest::AwardFunc);
    self[v<"Sprite">] = Value(factory[v<"QuestSprite">]);
    self[v<"ShowNum">] = noone;
    self[v<"Available">] = kIndefinite;
    self[v<"Showed">] = false;
    self[v<"Hidden">] = false;
    self[v<"unlockSprite">] = kUnlockSprite;
    self[v<"unlockUndex">] = 0;
    self[v<"unlockTitle">] = text<"">;
    self[v<"unlockName">] = text<"">;
    BindMethods();
    self[v<"CompleteBuff">] = New(script<"Buff">);
    self[v<"NumStart">] = 0;
    self[v<"NumCurrent">] = 0;
    self[v<"NumGoal">] = Arg(1);
    self[v<"num_current_start">] = 0;
    self[v<"Completed">] = false;
    self[v<"Awarded">] = false;
    self[v<"Index">] = Value(factory[v<"QuestIndex">]);
    factory[v<"All">].Call(v<"Add">, Value(self));
    factory[v<"QuestIndex">] += 1;
}

// Add(n): progress raised by n, never below NumStart nor past the goal.
ZVS_METHOD(StructMetaQuest, Add) {
    const Value raised = Call(fn<"max">, Value(self[v<"NumCurrent">]) + Arg(0), self[v<"NumStart">]);
    self.Call(v<"CheckAward">, Call(fn<"min">, raised, self[v<"NumGoal">]));
}
// Set(x): progress raised to x, never lowered nor past the goal.
ZVS_METHOD(StructMetaQuest, Set) {
    const Value raised = Call(fn<"max">, Arg(0), self[v<"NumCurrent">]);
    self.Call(v<"CheckAward">, Call(fn<"min">, raised, self[v<"NumGoal">]));
}
// Text(): the "Quest" sheet's description with the numbers of GetNum (none, one or two).
ZVS_METHOD(StructMetaQuest, Text) {
    Value nums = self.Call(v<"GetNum">);
    if (nums.Kind() != VALUE_ARRAY) {
        const Value one = nums;
        nums = Call(fn<"array_create">, 1, one);
    }
    const Value name = self[v<"Name">];
    const Value list = nums;
    if (list.Length() == 0) return Call(script<"GetTextQuest">, name);
    if (list.Length() == 1) return Call(script<"GetTextQuest">, name, list[0]);
    if (list.Length() == 2) return Call(script<"GetTextQuest">, name, list[0], list[1]);
    return Value();
}
ZVS_METHOD(StructMetaQuest, GetNum) { return Call(fn<"array_create">, 0); }
// CheckAward([value]): progress that only rises; at the goal the quest completes (each time it
// is asked), ends its run hook in the run room and saves.
ZVS_METHOD(StructMetaQuest, CheckAward) {
    Value value = Arg(0);
    if (value.IsUndefined()) value = Value(self[v<"NumCurrent">]);
    // Only a greater number moves the progress: anything that does not compare leaves it. A flag
    // compares as a number (a level won counts 1), whether it is live or read back from a save.
    if (value.Kind() == VALUE_BOOL) value = Value(value.AsBool() ? 1 : 0);
    if (value.IsNumber() && value > Value(self[v<"NumCurrent">])) self[v<"NumCurrent">] = value;
    if (self[v<"NumCurrent">] >= Value(self[v<"NumGoal">])) {
        self[v<"Completed">] = true;
        if (g<"room">.AsReal() == quest_record_cpp::kRoomRun) self[v<"CompleteBuff">].Call(v<"End">);
        Meta.Call(v<"SaveData">);
    }
}
// Award(): the reward, the mark, the banner entry, a save.
ZVS_METHOD(StructMetaQuest, Award) {
    self.Call(v<"AwardFunc">);
    self[v<"Awarded">] = true;
    self.Call(v<"Unlock">);
    Meta.Call(v<"SaveData">);
}
// Unlock(): the quest's banner queued on the unlock banner object.
ZVS_METHOD(StructMetaQuest, Unlock) {
    const Value entry = Struct({{v<"Sprite">, self[v<"unlockSprite">]},
                                {v<"Index">, self[v<"unlockUndex">]},
                                {v<"Title">, self[v<"unlockTitle">]},
                                {v<"Name">, self[v<"unlockName">]}});
    oUnlocks[v<"Unlocks">].Call(v<"Add">, entry);
}
ZVS_METHOD(StructMetaQuest, SetUnlock) {
    self[v<"unlockSprite">] = Arg(0);
    self[v<"unlockUndex">] = Arg(1);
    self[v<"unlockTitle">] = Arg(2);
    self[v<"unlockName">] = Arg(3);
}
// Locked(): an open quest locks what it would unlock (after every load).
ZVS_METHOD(StructMetaQuest, Locked) {
    if (!Value(self[v<"Completed">]).AsBool()) self.Call(v<"SetLock">);
}
ZVS_METHOD(StructMetaQuest, SetLock) {}
ZVS_METHOD(StructMetaQuest, ConditionAward) { return Value(true); }
// IsAwarded(): an award whose reward has gone is no award.
ZVS_METHOD(StructMetaQuest, IsAwarded) {
    if (Value(self[v<"Awarded">]).AsBool() && !self.Call(v<"ConditionAward">).AsBool()) self[v<"Awarded">] = false;
    return Value(self[v<"Awarded">]);
}

}  // namespace quest

