// Members the rock area's enemies read that areas not built yet write: declared once here, so that
// the start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace enemy::rock_written_elsewhere {

// The keys of the parameter structs the rock area's levels give its enemies.
const zvs::WrittenElsewhere kByLevels{"confusion"};

}  // namespace enemy::rock_written_elsewhere
