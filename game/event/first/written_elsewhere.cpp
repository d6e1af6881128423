// Members these events read that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace event::written_elsewhere {

// The enemy stocks bind the enemies the events put in the fights they add.
const zvs::WrittenElsewhere kByEnemies{"EnemyRat", "EnemyTrashSlime", "EnemyTurtle1"};

}  // namespace event::written_elsewhere
