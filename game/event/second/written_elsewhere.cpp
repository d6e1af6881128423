// Members these events read that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace event::second_written_elsewhere {

// The enemy stocks bind the fighters the events put in fights or summon.
const zvs::WrittenElsewhere kByEnemies{"EnemyBum"};

}  // namespace event::second_written_elsewhere
