// Members this area reads that no area of the game writes: declared once here, so that the
// start-up name check knows them; a line goes when a writer lands.
#include "runner/script/game_api/game_api.h"

namespace spell::written_elsewhere {

// The fields of a "RotIncreaseDamage" buff on a rot's caster, which no item of the game makes.
const zvs::WrittenElsewhere kByItems{"TimeIncrease", "DamageIncrease"};

}  // namespace spell::written_elsewhere
