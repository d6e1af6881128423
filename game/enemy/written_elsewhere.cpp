// Members the enemies read that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace enemy::written_elsewhere {

// The keys of the parameter structs the nursery's and the meat pit's levels and events give
// their enemies.
const zvs::WrittenElsewhere kByLevels{"attack_up_max", "dodge", "ef_power", "hp_reduce", "load_bullet", "lvl", "meta_card", "multy", "reborn"};

}  // namespace enemy::written_elsewhere
