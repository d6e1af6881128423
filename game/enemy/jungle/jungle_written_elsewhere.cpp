// Members the jungle's enemies read that areas not built yet write: declared once here, so that
// the start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace enemy::jungle_written_elsewhere {

// The keys of the parameter structs the jungle's levels give its enemies.
const zvs::WrittenElsewhere kByLevels{"attack_slow", "attack_up", "time_bash"};

}  // namespace enemy::jungle_written_elsewhere
