// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace spell::written_elsewhere {

// The run controller (oControl): its state machine's level-change state.
const zvs::WrittenElsewhere kByRunControl{"ChangeLevel"};
// The items that lend spells a bonus: "MarkBuff" and "AccurateBuff" (ExtraBuff), and
// "RotIncreaseDamage" (TimeIncrease, DamageIncrease).
const zvs::WrittenElsewhere kByItems{"ExtraBuff", "TimeIncrease", "DamageIncrease"};
// The run's item pool (StaffControl): its draws, its exhausted entries and putting one back.
const zvs::WrittenElsewhere kByPool{"StaffControl", "GetCard", "GetTagCard", "AddCard", "RemoveCard", "Exhausted",
                                   "HyperExhausted"};
// The hand (oHand): a dealt card joins it.
const zvs::WrittenElsewhere kByHand{"AddToHand"};
// A pet (StructPet): the entry of its own card.
const zvs::WrittenElsewhere kByPets{"PetCard"};

}  // namespace spell::written_elsewhere
