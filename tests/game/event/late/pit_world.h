// The meat pit's events' world: the late events' world with what the last events reach beyond it:
// - the artifact catalogue's entries they name: test items holding their names, but for the three
//   whose numbers the events change, made by their real constructors (BowDodgeByCard, CastForCard
//   and EventCardBack); EventMeteorLoadBullets and ShotGainManaKillGainBullet note, as they come,
//   how many bullets the hero has loaded ("EventMeteorLoadBullets 30;");
// - the quest RebornPotionSecondUpgrade, noting "quest <name> <value>;" when set;
// - the developer panel (oDebug: Event false at first), the run controller's win noted ("win;"),
//   the store's achievements noted ("unlock <name>;", a name unlocked once), the level builder's
//   insertions noted ("floor +<offset> <page>;", "level <floor> <stage> <type> <page>;") and the
//   offsets irandom_range gives scripted (the range last asked for in the global test_range, "1-3").
// The run's event table is built again once these entries are in the catalogue.
#pragma once

#include <initializer_list>
#include <string>

#include "tests/game/event/late/late_world.h"

namespace game_test {

class PitEventWorld : public LateEventWorld {
protected:
    void SetUp() override;

    // The hand by the catalogue members its cards were made from, "," between.
    std::string HandMembers();
    // The artifact of the hero's of the entry (noone when he holds none).
    zvs::Value Held(const char* entry);
    // The next values irandom_range gives (its low end once they run out).
    static void Offsets(std::initializer_list<int32_t> offsets);
    // The store already holds the achievement.
    static void Unlocked(const char* name);
};

}  // namespace game_test
