// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace card::written_elsewhere {

// The hand (oHand): its cards, its selector and the selector's discard, the pet card's place.
const zvs::WrittenElsewhere kByHand{"Selector", "GetCards", "AddPetCardToHand"};
// The run's item pool (the global StaffControl): taking an entry out, a pet's card.
const zvs::WrittenElsewhere kByPool{"StaffControl", "RemoveCard", "GetPetCard"};
// The pets' asset binds the pet type by name.
const zvs::WrittenElsewhere kByPets{"StructPet"};

}  // namespace card::written_elsewhere

namespace card::written_elsewhere {

// The enemy stocks bind the enemies that summon cards make; the summons' stock, the squirrel.
const zvs::WrittenElsewhere kByEnemies{"EnemyBat", "EnemyTrashSlime", "EnemyGobbo", "EnemyGobbo2", "EnemyGobboAxe",
                                       "EnemyGobboHealer", "EnemyGobboPickaxe"};
const zvs::WrittenElsewhere kBySummons{"MobSquirrel"};
// The run controller makes the change manager the hex changes its target's look through.
const zvs::WrittenElsewhere kByRunControl{"ChangeVar"};

}  // namespace card::written_elsewhere
