// Members this area reads that no area writes yet: declared once here, so that the start-up name
// check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace reward::written_elsewhere {

// The take button's sprite, set by whatever places the button in a room.
const zvs::WrittenElsewhere kByRoomLayout{"sBtnLoot"};

}  // namespace reward::written_elsewhere
