// The bridge's events, each ending on a bargain with a curse in it: AAAAA (a parasite card with
// one of three gifts), BoundlessEmptiness (the worn gear for a random artifact, or the curse
// bargain), BeforeDeath and ComicGuys (the curse bargain: three curses and an artifact that turns
// them into attack).
#include "game/event/third/third_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace bridge_events_cpp {
constexpr int32_t kAAAAAId = 79;
constexpr int32_t kBoundlessEmptinessId = 80;
constexpr int32_t kBeforeDeathId = 81;
constexpr int32_t kComicGuysId = 82;
constexpr int32_t kGearSlots = 3;
}  // namespace bridge_events_cpp

// Three curses, then the artifact that adds attack for each curse held.
ZVS_FUNCTION_OF(EventStock, ThirdCurseBargain) {
    third::Curses(3);
    kit::EquipArtifact(*this, "EventAttackUpForCurse");
}

// --- AAAAA ---

ZVS_FUNCTION_OF(EventStock, AAAAABargain) {
    switch (Call(fn<"irandom">, 2).AsInt32()) {
        case 0: kit::EquipArtifact(*this, "EventTripleOrNonePlayCard"); break;
        case 1: kit::GiveCard(*this, "AttackSelfKillEnemies"); break;
        default: kit::EquipArtifact(*this, "EventAttackUpForCurse");
    }
    kit::GiveCard(*this, "Parasite");
}

ZVS_FUNCTION_OF(EventStock, BuildAAAAA) {
    using namespace third;
    const Value pages = third::Pages(*this, "AAAAA", 9, bridge_events_cpp::kAAAAAId);
    Links(*this, pages, 0, {{"AAAAA0_A1", 1}, {"AAAAA0_A2", 1}});
    Links(*this, pages, 1, {{"AAAAA1_A1", 2}, {"AAAAA1_A2", 2}});
    Links(*this, pages, 2, {{"KeepRunning", kEnd}}, Method(m::EventStock::AAAAABargain));
    self[v<"AAAAA">] = pages;
}

// --- BoundlessEmptiness ---

// Every slot given its empty placeholder (what it held is lost), then an artifact of the pool.
ZVS_FUNCTION_OF(EventStock, EmptinessGearForArtifact) {
    for (int32_t slot = 0; slot < bridge_events_cpp::kGearSlots; ++slot) {
        const Value empty = New(script<"StructGearTemplate">, slot);
        empty[v<"Hero">] = kit::Hero();
        empty.Call(v<"Equip">);
    }
    const Value entry = Value(kit::Pool()[v<"Artifacts">]).Call(v<"FindRandom">);
    // An empty pool has no artifact to give.
    if (entry == Value(noone)) return;
    Call(script<"CreateArtifact">, entry).Call(v<"Equip">);
}

ZVS_FUNCTION_OF(EventStock, BuildBoundlessEmptiness) {
    using namespace third;
    const Value pages = third::Pages(*this, "BoundlessEmptiness", 9, bridge_events_cpp::kBoundlessEmptinessId);
    Links(*this, pages, 0, {{"BoundlessEmptiness0_A1", 1}, {"BoundlessEmptiness0_A2", 1}});
    Links(*this, pages, 1, {{"BoundlessEmptiness1_A1", 2}, {"BoundlessEmptiness1_A2", 2}, {"BoundlessEmptiness1_A3", kEnd}});
    Click(pages, 1, 2, Method(m::EventStock::EmptinessGearForArtifact));
    Links(*this, pages, 2, {{"BoundlessEmptiness2_A1", 3}, {"BoundlessEmptiness2_A2", 4}});
    Links(*this, pages, 3, {{"KeepRunning", kEnd}}, Method(m::EventStock::ThirdCurseBargain));
    Links(*this, pages, 4, {{"KeepRunning", kEnd}}, Method(m::EventStock::ThirdCurseBargain));
    self[v<"BoundlessEmptiness">] = pages;
}

// --- BeforeDeath ---

ZVS_FUNCTION_OF(EventStock, BuildBeforeDeath) {
    using namespace third;
    const Value pages = third::Pages(*this, "BeforeDeath", 9, bridge_events_cpp::kBeforeDeathId);
    Links(*this, pages, 0, {{"BeforeDeath0_A1", 1}, {"BeforeDeath0_A2", 1}});
    Links(*this, pages, 1, {{"BeforeDeath1_A1", 2}, {"BeforeDeath1_A2", 2}});
    Links(*this, pages, 2, {{"BeforeDeath2_A1", 3}, {"...", 3}});
    Links(*this, pages, 3, {{"KeepRunning", kEnd}}, Method(m::EventStock::ThirdCurseBargain));
    self[v<"BeforeDeath">] = pages;
}

// --- ComicGuys: its pages and answers are keyed FunnyGuys ---

ZVS_FUNCTION_OF(EventStock, BuildComicGuys) {
    using namespace third;
    const Value pages = third::Pages(*this, "FunnyGuys", 9, bridge_events_cpp::kComicGuysId);
    Links(*this, pages, 0, {{"FunnyGuys0_A1", 1}});
    Links(*this, pages, 1, {{"FunnyGuys1_A1", 2}, {"FunnyGuys1_A2", 3}});
    Links(*this, pages, 2, {{"KeepRunning", kEnd}}, Method(m::EventStock::ThirdCurseBargain));
    Links(*this, pages, 3, {{"KeepRunning", kEnd}}, Method(m::EventStock::ThirdCurseBargain));
    self[v<"ComicGuys">] = pages;
}

}  // namespace event
