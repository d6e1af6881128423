// The instance commands behind the instance, room and game built-ins: create, destroy, change and
// count instances, change rooms, end or restart the game. The built-ins convert script arguments
// and results; these do the work. Room changes and the game's end are never done on the spot:
// they leave a request in PendingRoom, which the frame loop acts on after the current pass.
#pragma once

#include <cstdint>

class CInstance;
class QZObjectBase;

// --- creating ---
// A new instance of the object in the running room, with its pre-create event, the create
// variables (a struct, may be null) and its create event. Null without a running room, or after
// the error "Creating instance for non-existing object: " for an unknown object. With a sequence
// owner the instance is marked as made by a sequence.
CInstance* Command_InstanceCreateDepth(int32_t object, float x, float y, float depth, void* sequenceOwner,
                                       QZObjectBase* variables);
// The same on the layer with that id; a missing layer prints "Specified layer does not exist" on
// the debug console and gives null without an error.
CInstance* Command_InstanceCreateLayer(int32_t object, float x, float y, int32_t layerId, void* sequenceOwner,
                                       QZObjectBase* variables);
// The same on the layer of that name (letter case ignored); a missing layer is an error.
CInstance* Command_InstanceCreateLayerNamed(int32_t object, float x, float y, const char* layerName,
                                            void* sequenceOwner, QZObjectBase* variables);
// Copies every variable of the struct onto the instance; a method bound to the struct is rebound
// to the instance (a copy in the instance, the struct's own too).
void Instance_ApplyCreateVariables(CInstance* instance, QZObjectBase* variables);

// --- destroying ---
// Destroy and clean-up events once per instance, then the destroyed flag; the instance leaves the
// room at the end of the step. Error "not an instance" for anything else.
void Command_InstanceDestroy(QZObjectBase* object);
// Every live instance of the running room whose mask holds the point (g_CollisionCommands).
void Command_PositionDestroy(float x, float y);

// --- changing ---
// Changes self into the object; with perform, the destroy and clean-up events run before (unless
// its destroy event already began) and the pre-create and create events after. The instance joins
// the new object's lists at the flush after the pass.
void Command_InstanceChange(QZObjectBase* self, int32_t object, bool perform);
void Command_PositionChange(float x, float y, int32_t object, bool perform);

// --- counting ---
// -3: the live instances of the running room; an id (> 99999): 1 when it is live; an object: its
// live instances and its descendants', those changed into it this pass included.
int32_t Command_InstanceNumber(int32_t target);

// --- rooms and the game ---
// While the game ends, a console line and nothing else. A room that does not exist never becomes
// the pending room: the game ends (-400) after the error "Unexisting room number: ", also when a
// script catches it.
void Command_RoomGoto(int32_t room);
// Past either end of the room order the game ends (-400) after a script error.
void Command_RoomGotoNext();
void Command_RoomGotoPrevious();
// Runs the data file's game-end codes once (never again in this run), then asks for the end (-100).
// Nothing while a debugger-requested restart runs.
void Command_GameEnd();
// Asks for a restart (-200).
void Command_GameRestart();
// True while the game-end codes run (game_end then does nothing).
bool Command_GameEndCodeRunning();
// Set while the debugger's restart request runs Command_GameRestart.
extern bool g_DebuggerRestartInProgress;
// Forgets that the game-end codes ran (relaunch and tests).
void Command_ResetGameEnd();

// Instances marked destroyed and not yet removed: the end-of-step removal reads and resets it.
extern int32_t g_DestroyedCount;
// The end-of-step removal of the running room: destructions deferred by a rollback session whose
// frame has passed are carried out (with the destroy event when the deferral asked for it, else
// only the clean-up event), then every destroyed instance leaves the room and is freed.
void Run_RemoveDestroyedInstances(bool roomEnding);

// --- collision exclusion of rollback sessions ---
// The instance-flag mask of instances kept out of the collision index.
extern uint32_t g_CollisionExcludeMask;
void Collision_SetExcludeMask();
void Collision_ClearExcludeMask();

// Connects instances to the script runtime: the instance seam, the object names in error reports,
// the error path's game-end request, and the game family's registrar slot. Run once at start-up
// before InitZVSFunctions.
void Instance_Install();
