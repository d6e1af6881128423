// Members the enemies read that no area writes yet: declared once here, so that the start-up name
// check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace enemy::written_elsewhere {

// The keys of the parameter structs of two meat-pit enemies that no level or event puts in yet.
const zvs::WrittenElsewhere kByLevels{"hp_reduce", "multy"};

}  // namespace enemy::written_elsewhere
