// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace meta::written_elsewhere {

// The run's gamepad handling: whether the player uses a gamepad.
const zvs::WrittenElsewhere kByGamepad{"Gamepad"};

}  // namespace meta::written_elsewhere
