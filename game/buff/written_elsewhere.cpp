// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace buff::written_elsewhere {

// The artifact buff "CardsUniversal": how many cards make a universal one.
const zvs::WrittenElsewhere kByArtifacts{"CardGoal"};

}  // namespace buff::written_elsewhere
