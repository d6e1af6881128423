// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace card::written_elsewhere {

// The pets' asset binds the pet type by name.
const zvs::WrittenElsewhere kByPets{"StructPet"};

}  // namespace card::written_elsewhere

namespace card::written_elsewhere {

// The enemy stocks bind the enemies that summon cards make; the summons' stock, the squirrel.
const zvs::WrittenElsewhere kByEnemies{"EnemyBat", "EnemyTrashSlime", "EnemyGobbo", "EnemyGobbo2", "EnemyGobboAxe",
                                       "EnemyGobboHealer", "EnemyGobboPickaxe"};
const zvs::WrittenElsewhere kBySummons{"MobSquirrel"};

}  // namespace card::written_elsewhere

namespace card::written_elsewhere {

// The summons' stock binds the mage's summons; the enemy stocks, the barricade.
const zvs::WrittenElsewhere kByMageSummons{"MobScarecrow", "MobStool", "MobSmokeBomb", "EnemyBarricade"};

}  // namespace card::written_elsewhere
