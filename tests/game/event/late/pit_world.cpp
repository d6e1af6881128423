#include "tests/game/event/late/pit_world.h"

#include <deque>
#include <set>
#include <string>

#include "game/objects.h"

namespace pit_event_world {

using namespace zvs;

// Appends to the log rather than replacing it, closing each entry with ";", so two notes read as
// "win;quest X 1;" and tests can check order as well as content.
void Note(const Value& what) {
    Obj global(GlobalStruct_Get());
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + what + Value(";");
}

std::deque<int32_t>& OffsetQueue() {
    static std::deque<int32_t> offsets;
    return offsets;
}
std::set<std::string>& Achievements() {
    static std::set<std::string> unlocked;
    return unlocked;
}
// The count is checked first, so a call without arguments never reads args[0].
std::string Named(int32_t argc, RValue* args) { return argc > 0 ? std::string(RValue_StringText(args[0])) : ""; }

void FakeRange(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    Obj global(GlobalStruct_Get());
    // Overwritten on each call, so test_range holds only the latest request.
    global[v<"test_range">] = Value(args[0].AsReal()).String() + Value("-") + Value(args[1].AsReal()).String();
    double offset = args[0].AsReal();
    // Scripted values are used in order and not checked against the asked range. After Offsets({2,
    // 2, 1}), three calls for 1 to 3 give 2, 2 and 1, and a fourth gives the low end, 1.
    if (!OffsetQueue().empty()) {
        offset = OffsetQueue().front();
        OffsetQueue().pop_front();
    }
    result.InitReal(offset);
}
void FakeGetAchievement(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    Note(Value("ask ") + Value(Named(argc, args).c_str()));
    result.InitBool(Achievements().count(Named(argc, args)) > 0);
}
void FakeSetAchievement(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    Achievements().insert(Named(argc, args));
    // Noted on each call, even when the set already held the name.
    Note(Value("unlock ") + Value(Named(argc, args).c_str()));
    result.InitUndefined();
}

ZVS_FUNCTION_OF(PitTestQuest, Set) { Note(Value("quest ") + Value(self[v<"Name">]) + Value(" ") + Value(Arg(0)).String()); }
ZVS_FUNCTION_OF(PitTestControl, WinLevel) { Note("win"); }
ZVS_FUNCTION_OF(PitTestBuilder, AddEventToFloor) {
    Note(Value("floor +") + Value(Arg(0)).String() + Value(" ") + Value(Arg(1)[v<"Text">]));
}
ZVS_FUNCTION_OF(PitTestBuilder, AddEncounterToLevel) {
    Note(Value("level ") + Value(Arg(0)).String() + Value(" ") + Value(Arg(1)).String() + Value(" ") + Value(Arg(2)).String() +
         Value(" ") + Value(Arg(3)[v<"Text">]));
}
ZVS_EVENT(PitTestPanel, Create, 0) { self[v<"Event">] = false; }

ZVS_CONSTRUCTOR(PitTestItem) { Inherit(script<"StructArtifact">); }
// An item that notes, as its buff comes on, the bullets its hero holds loaded.
ZVS_FUNCTION_OF(PitTestCounter, Activate) {
    // Counted at the moment the buff activates, so the note shows whether the bullets were loaded
    // before or after this artifact's buff came on.
    int32_t bullets = 0;
    for (Value buff : Value(Value(self[v<"Owner">][v<"Buffs">][v<"ListActive">]).Call(v<"GetArray">)).Elements())
        if (Value(buff[v<"Name">]) == Value("Bullet")) ++bullets;
    Note(Value(self[v<"Creator">][v<"Name">]) + Value(" ") + Value(bullets).String());
}
ZVS_CONSTRUCTOR(PitTestCounter) {
    Inherit(script<"StructArtifact">);
    const Value buff = New(script<"Buff">);
    // The method is bound to the buff, not to the artifact, because Activate reads Owner and
    // Creator from self.
    buff[v<"Activate">] = Method(m::PitTestCounter::Activate, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

}  // namespace pit_event_world

namespace game_test {

using namespace zvs;

namespace pit_world_cpp {
const char* const kItems[] = {"NeutralAllMarks",
                              "NeutralDrawMore",
                              "Reroll",
                              "EventDefenseForCard",
                              "AttacksMaim",
                              "GiveSteroids",
                              "EnemiesGetBombDeathrattle",
                              "EventAttackUpForCard",
                              "EventJoker",
                              "EventLeftCardMultyPlayExhaust",
                              "EventAttackForSound",
                              "EventSummonRobot",
                              "EventTakeDamageGiveMana",
                              "EventGetRandomClassCard",
                              "DynamiteForKill",
                              "EventKillConfusion"};
// Catalogue entry name first, then the name of the script that constructs the artifact.
const std::pair<const char*, const char*> kReal[] = {
    {"BowDodgeByCard", "ArtifactDodgeByCard"}, {"CastForCard", "ArtifactCastForCard"}, {"EventCardBack", "ArtifactCardBack"}};
const char* const kCounters[] = {"EventMeteorLoadBullets", "ShotGainManaKillGainBullet"};
}  // namespace pit_world_cpp

void PitEventWorld::SetUp() {
    LateEventWorld::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so this one has to stop
    // by itself.
    if (HasFatalFailure()) return;
    using namespace pit_world_cpp;
    const Value artifacts = Meta()[v<"Artifacts">];
    // Each added entry takes the next id: the 16 plain items get 200 to 215, the real ones 216 to
    // 218 and the counters 219 and 220.
    int32_t id = 200;
    auto add = [&](const char* name, const Value& maker) {
        top->Call(fn<"variable_struct_set">, artifacts, name,
                  top->Struct({{v<"Artifact">, maker}, {v<"Name">, name}, {v<"Sprite">, 0}, {v<"Index">, 0}, {v<"Id">, id++},
                               {v<"Curse">, false}, {v<"Available">, 3}, {v<"Class">, noone}}));
    };
    for (const char* name : kItems) add(name, top->Method(script<"PitTestItem">, Obj()));
    for (const auto& [name, maker] : kReal) add(name, ScriptByName(maker));
    for (const char* name : kCounters) add(name, top->Method(script<"PitTestCounter">, Obj()));

    const Value quest = top->Struct({{v<"Name">, "RebornPotionSecondUpgrade"}});
    // Bound to the quest struct so that the note can read its Name from self.
    quest[v<"Set">] = top->Method(pit_event_world::m::PitTestQuest::Set, quest.Object());
    Meta()[v<"Quests">][v<"RebornPotionSecondUpgrade">] = quest;

    // The Create event must be registered, linked and put in the event lists before the instance
    // is made, since that event is what sets Event to false.
    Object(objects::oDebug.Index(), "oDebug", {{EVENT_CREATE, 0, "zvs_Object_PitTestPanel_Create_0"}});
    ASSERT_TRUE(Object_Link());
    Object_BuildEventLists();
    top->Call(fn<"instance_create_depth">, 0, 0, 0, objects::oDebug.Index());
    objects::oControl[v<"WinLevel">] = top->Method(pit_event_world::m::PitTestControl::WinLevel);
    objects::LevelControl[v<"AddEventToFloor">] = top->Method(pit_event_world::m::PitTestBuilder::AddEventToFloor);
    objects::LevelControl[v<"AddEncounterToLevel">] = top->Method(pit_event_world::m::PitTestBuilder::AddEncounterToLevel);
    Function_Replace("irandom_range", pit_event_world::FakeRange);
    Function_Replace("steam_get_achievement", pit_event_world::FakeGetAchievement);
    Function_Replace("steam_set_achievement", pit_event_world::FakeSetAchievement);
    // The table again, now that the entries its pages start with are in the catalogue.
    table = New(script<"EventStock">);
    // The level control must point at the new table too, or it would go on using the one built
    // before the entries existed.
    objects::LevelControl[v<"EventFactory">] = table.Get();
    Offsets({});
    pit_event_world::Achievements().clear();
    // Comes last so that anything noted during the setup is dropped and a test starts with an
    // empty log.
    ClearCalls();
}

// Replaces the whole queue, so values left over from an earlier script are discarded.
void PitEventWorld::Offsets(std::initializer_list<int32_t> offsets) { pit_event_world::OffsetQueue().assign(offsets); }
// Fills the set directly, so no "unlock" note appears in the log.
void PitEventWorld::Unlocked(const char* name) { pit_event_world::Achievements().insert(name); }

std::string PitEventWorld::HandMembers() {
    const Value catalogue = Meta()[v<"Cards">];
    const Value members = top->Call(fn<"variable_struct_get_names">, catalogue);
    std::string out;
    for (Value card : Value(HandCards().Call(v<"GetArray">)).Elements()) {
        // The card's own name is the fallback, kept when no catalogue member equals its MetaCard.
        // The search doesn't stop at a match, so if several members hold the same entry the last
        // one listed wins.
        std::string name = Text(card[v<"Name">]);
        for (Value member : members.Elements())
            if (Value(top->Call(fn<"variable_struct_get">, catalogue, member)) == Value(card[v<"MetaCard">])) name = Text(member);
        out += (out.empty() ? "" : ",") + name;
    }
    return out;
}

Value PitEventWorld::Held(const char* entry) {
    // Artifacts are matched by the catalogue entry they were made from, not by name, and the first
    // match in the hero's list is returned.
    const Value wanted = top->Call(fn<"variable_struct_get">, Meta()[v<"Artifacts">], entry);
    for (Value artifact : Value(Value(Fight()[v<"Hero">][v<"ListArtifacts">]).Call(v<"GetArray">)).Elements())
        if (Value(artifact[v<"MetaArtifact">]) == wanted) return artifact;
    return Value(noone);
}

}  // namespace game_test
