// Members the enemies read that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace enemy::written_elsewhere {

// The keys of the parameter structs the nursery's, the meat pit's and the town's levels and events
// give their enemies.
const zvs::WrittenElsewhere kByLevels{"attack_up_max", "bandit", "dodge", "ef_power", "hp_reduce", "load_bullet", "lvl",
                                      "meta_card", "multy", "poison", "reborn", "sheep"};
// The keys the church's, the graveyard's and the sewers' levels and events give their enemies.
const zvs::WrittenElsewhere kByLaterLevels{"attack_up", "change_attack", "gold", "hp_reborn", "speed_up", "steal", "vampire"};

}  // namespace enemy::written_elsewhere
