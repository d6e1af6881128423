// Members the tower's enemies read that areas not built yet write: declared once here, so that
// the start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace enemy::tower_written_elsewhere {

// The keys of the parameter structs the tower's level gives its enemies.
const zvs::WrittenElsewhere kByLevels{"hex"};

}  // namespace enemy::tower_written_elsewhere
