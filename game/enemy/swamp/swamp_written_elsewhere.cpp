// Members the swamp's enemies read that areas not built yet write: declared once here, so that
// the start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace enemy::swamp_written_elsewhere {

// The keys of the parameter structs the swamp's level gives its enemies.
const zvs::WrittenElsewhere kByLevels{"summon"};

}  // namespace enemy::swamp_written_elsewhere
