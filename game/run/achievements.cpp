// oAchivment: the store platform's achievements. It keeps nothing of its own: before each unlock
// it asks the platform, and it unlocks when the answer is no and the game meets the condition.
// Once after creation (the game opened), every step from the meta state and the fight, and
// through a buff on three run-wide events (a card played, a fighter dead, the level won).
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace run {

using namespace zvs;
using namespace objects;

namespace achievements_cpp {
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kRunRoom = 2;
constexpr int32_t kOpened = 3;
constexpr int32_t kOpenDelay = 10;
constexpr int32_t kTestedHeroes = 13;
constexpr int32_t kBombGuy = 11;
constexpr int32_t kVidezariViv = 3;
constexpr double kLowFps = 30;

template <class F>
bool Unlocked(F& f, const char* id) {
    return f.Call(fn<"steam_get_achievement">, id).AsBool();
}
// The query first: asked every time, unlocked when the condition then holds.
template <class F>
void QueryFirst(F& f, const char* id, bool condition) {
    if (!Unlocked(f, id) && condition) f.Call(fn<"steam_set_achievement">, id);
}
// The condition first: the platform is asked only when it holds.
template <class F>
void ConditionFirst(F& f, const char* id, bool condition) {
    if (condition && !Unlocked(f, id)) f.Call(fn<"steam_set_achievement">, id);
}
}  // namespace achievements_cpp

ZVS_EVENT(oAchivment, Create, 0) {
    Call(fn<"alarm_set">, 0, achievements_cpp::kOpenDelay);
    self[v<"EventBuff">] = New(script<"Buff">);
}

ZVS_EVENT(oAchivment, Alarm, 0) { achievements_cpp::QueryFirst(*this, "GAME_OPEN", true); }

ZVS_EVENT(oAchivment, Step, 0) {
    using namespace achievements_cpp;
    const Value heroes = Meta[v<"Heroes">];
    ConditionFirst(*this, "BOWGUY_FREE", heroes[v<"BowGuy">][v<"Available">] == kOpened);
    ConditionFirst(*this, "OPEN_GUNGUY", heroes[v<"GunGuy">][v<"Available">] == kOpened);
    ConditionFirst(*this, "WIN_TRUE_TUTORIAL", Value(Meta[v<"Levels">][v<"DarkTutorial">][v<"Completed">]).AsBool());
    const Value room = g<"room">;
    if (room == kRunRoom) {
        if (!Unlocked(*this, "MANY_CARDS") && Value(oHand.Call(v<"GetLen">)) >= 100) Call(fn<"steam_set_achievement">, "MANY_CARDS");
        if (!Unlocked(*this, "DRILL") && Value(Fight[v<"Hero">][v<"Stat">][v<"AttackTime">].Call(v<"Get">)) < 0.1)
            Call(fn<"steam_set_achievement">, "DRILL");
        if (!Unlocked(*this, "MANY_SUMMONS") && Value(Fight[v<"Buddies">].Call(v<"Length">)) >= 100)
            Call(fn<"steam_set_achievement">, "MANY_SUMMONS");
        QueryFirst(*this, "NG+", Value(Meta[v<"PlusMode">]).AsBool());
    }
    if (room == kMenuRoom) {
        if (!Unlocked(*this, "ALL_HERO")) {
            bool all = true;
            const Value list = heroes[v<"Save">];
            for (int32_t i = 0; i < kTestedHeroes; ++i)
                if (!(Value(list.Call(v<"Find">, i)[v<"Available">]) == kOpened)) all = false;
            if (all) Call(fn<"steam_set_achievement">, "ALL_HERO");
        }
        QueryFirst(*this, "BUY_KEYBOARD", Value(Meta[v<"PlayCardsByNum">]).AsBool());
        QueryFirst(*this, "COMMUNISM", Value(Meta[v<"Communism">]).AsBool());
        QueryFirst(*this, "DUNMARCH_GOD", Value(Meta[v<"Tickets">]) >= 195);
    }
}

// The run's watcher buff: a card played, the level won, a fighter dead.
ZVS_FUNCTION_OF(oAchivment, BuffActivate) {
    self.Call(v<"SubDeadInBattle">);
    self[v<"CardPlayed">] = false;
    if (!achievements_cpp::Unlocked(*this, "NO_CARDS")) self.Call(v<"SubCardPlay">);
    self.Call(v<"SubLevelWin">);
}
ZVS_FUNCTION_OF(oAchivment, BuffCardPlay) { self[v<"CardPlayed">] = true; }
ZVS_FUNCTION_OF(oAchivment, BuffLevelWin) {
    using namespace achievements_cpp;
    const Value chosen = Meta[v<"LevelStructChosen">];
    const Value levels = Meta[v<"Levels">];
    QueryFirst(*this, "NO_CARDS", !Value(self[v<"CardPlayed">]).AsBool());
    QueryFirst(*this, "BOMBGUY_COMPLETE", Value(Meta[v<"HeroChosen">]) == kBombGuy);
    QueryFirst(*this, "COMPLETE_GAME", chosen == Value(levels[v<"MeatPit">]));
    QueryFirst(*this, "KILL_TRUE_TUTORIAL",
               chosen == Value(levels[v<"DarkTutorial">]) && Value(Meta[v<"HeroChosen">]) == kVidezariViv);
}
ZVS_FUNCTION_OF(oAchivment, BuffDeadInBattle) {
    using namespace achievements_cpp;
    const Value fighter = Arg(0);
    if (fighter[v<"Type">] == text<"Boss">) {
        QueryFirst(*this, "1HP_KILL", Value(Fight[v<"Hero">][v<"Stat">][v<"Hp">].Call(v<"Get">)) == 1);
        QueryFirst(*this, "KILL_BOSS_LOW_FPS", Value(g<"fps">) < kLowFps || Value(g<"fps_real">) < kLowFps);
    }
    const Value name = fighter[v<"Name">];
    QueryFirst(*this, "KILL_TOXICGUY", name == text<"NegativeGuy">);
    QueryFirst(*this, "FRACTAL_KILL", name == text<"BigFractal">);
    QueryFirst(*this, "FROG", name == text<"Frog">);
}

// Room start: in the run room a new watcher on the new fight controller's lists.
ZVS_EVENT(oAchivment, Other, 4) {
    if (!(g<"room"> == achievements_cpp::kRunRoom)) return;
    const Value buff = New(script<"Buff">);
    self[v<"EventBuff">] = buff;
    const Obj bound = buff.Object();
    buff[v<"Activate">] = Method(m::oAchivment::BuffActivate, bound);
    buff[v<"CardPlay">] = Method(m::oAchivment::BuffCardPlay, bound);
    buff[v<"LevelWin">] = Method(m::oAchivment::BuffLevelWin, bound);
    buff[v<"DeadInBattle">] = Method(m::oAchivment::BuffDeadInBattle, bound);
    buff.Call(v<"InitEvent">, Value(self));
}

}  // namespace run
