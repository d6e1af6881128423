// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace card::written_elsewhere {

// The enemy stocks bind the enemies that summon cards make.
const zvs::WrittenElsewhere kByEnemies{"EnemyBat", "EnemyTrashSlime"};

}  // namespace card::written_elsewhere
