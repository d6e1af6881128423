// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace meta::written_elsewhere {

// The meta object (Meta): its quest, hero and level catalogues.
const zvs::WrittenElsewhere kByMeta{"Quests", "Heroes", "Levels"};
// The run's gamepad handling: whether the player uses a gamepad.
const zvs::WrittenElsewhere kByGamepad{"Gamepad"};

}  // namespace meta::written_elsewhere
