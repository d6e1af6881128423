// The test level's two paths onto its second floor. The first puts the giant hand with the gun at
// the floor's end and equips two artifacts of the run's pool at once; the second puts the giant
// hand with eyes there, and from then on every enemy present as a fight starts leaves a flesh
// enemy on its side when it dies and draws the hero a card.
#include "game/level/path_gifts.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;

ZVS_DECLARE_METHOD(LevelTest, FleshDeathActivate);
ZVS_DECLARE_METHOD(LevelTest, FleshDeath);

namespace test_level_path_cpp {
constexpr int32_t kArtifactsGiven = 2;
}  // namespace test_level_path_cpp

// The second path's buff: as each fight starts, a death buff on every enemy then in the fight.
ZVS_FUNCTION_OF(LevelTest, FleshActivate) { self.Call(v<"SubEventFightStart">); }
ZVS_FUNCTION_OF(LevelTest, FleshFightStart) {
    const Value enemies = Value(Fight[v<"Enemies">]).Call(v<"GetArray">);
    for (Value enemy : enemies.Elements()) {
        const Value death = New(script<"Buff">);
        const Obj bound = death.Object();
        death[v<"Activate">] = Method(m::LevelTest::FleshDeathActivate, bound);
        death[v<"Die">] = Method(m::LevelTest::FleshDeath, bound);
        death.Call(v<"Init">, Value(self), enemy);
    }
}
ZVS_FUNCTION_OF(LevelTest, FleshDeathActivate) { self.Call(v<"SubDie">); }
// The dying enemy brings in a flesh enemy and draws a card.
ZVS_FUNCTION_OF(LevelTest, FleshDeath) { path_gifts::FleshFromTheFallen(*this, self[v<"Owner">]); }

// ChangePathFunc(path) on reaching the second floor: the floor's boss stage emptied, then the
// path's hand put in it; any other path leaves it empty, any other floor changes nothing.
ZVS_FUNCTION_OF(LevelTest, TakePath) {
    using namespace test_level_path_cpp;
    const Value path = Arg(0);
    if (!(Value(self[v<"Floor">]) == 1)) return;
    const Value boss = path_gifts::EmptiedBossStage(*this);
    if (path == 1) {
        boss[v<"Enemies">].Call(v<"Add">, New(script<"EnemyGiantHandGun">));
        path_gifts::EquipRunArtifacts(*this, kArtifactsGiven);
        // The floor's fights stay as they were dealt: this level keeps no alternative pool to
        // refill them from.
    } else if (path == 2) {
        boss[v<"Enemies">].Call(v<"Add">, New(script<"EnemyGiantHandEyes">));
        const Value buff = New(script<"Buff">);
        const Obj bound = buff.Object();
        buff[v<"Activate">] = Method(m::LevelTest::FleshActivate, bound);
        buff[v<"EventFightStart">] = Method(m::LevelTest::FleshFightStart, bound);
        buff.Call(v<"InitEvent">, Value(self));
    }
}

}  // namespace level
