// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "game/buff/fight_events.h"
#include "runner/script/game_api/game_api.h"

namespace buff::written_elsewhere {

// The fight controller (Fight): the run-wide lists of the event table, the clear queue and the
// run-wide watchers' list.
#define RUN_EVENT_LIST(Handler, Sub, List, Kind) #List,
const zvs::WrittenElsewhere kByFight{RUN_EVENTS(RUN_EVENT_LIST) "ListBuffClear", "ListActiveEvent"};
#undef RUN_EVENT_LIST
// The artifact buff "CardsUniversal": how many cards make a universal one.
const zvs::WrittenElsewhere kByArtifacts{"CardGoal"};

}  // namespace buff::written_elsewhere
