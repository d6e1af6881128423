// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace spell::written_elsewhere {

// The fighter area, while it is kept out of the runner.
const zvs::WrittenElsewhere kByFighter{"Stat", "Side", "Spell", "GetCalculated"};

}  // namespace spell::written_elsewhere
