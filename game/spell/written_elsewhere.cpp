// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace spell::written_elsewhere {

// The items that lend spells a bonus: "MarkBuff" and "AccurateBuff" (ExtraBuff), and
// "RotIncreaseDamage" (TimeIncrease, DamageIncrease).
const zvs::WrittenElsewhere kByItems{"TimeIncrease", "DamageIncrease"};

}  // namespace spell::written_elsewhere
