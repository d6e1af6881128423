// Members this area reads that areas not built yet write: declared once here, so that the
// start-up name check knows them; each line goes when its writer lands.
#include "runner/script/game_api/game_api.h"

namespace fighter::written_elsewhere {

// The fight controller (Fight): the roster, the draw order, the hero, the dead dummy, the
// deathrattle queue and the state machine.
const zvs::WrittenElsewhere kByFight{"Fighters", "Buddies",  "Enemies",    "BuddiesTaunt", "EnemiesTaunt",
                                     "Pets",     "Deads",    "draw_fighters", "Hero",      "dead_dummy",
                                     "ListProcDeathrattle", "Fighting"};
// The meta object (Meta): the new-game-plus flag and the cards a fighter picks from.
const zvs::WrittenElsewhere kByMeta{"PlusMode", "CardsPick"};
// The meta object: the class chosen for the run, the outline colour, and the artifact catalogue
// with the starting artifacts of the hero classes.
const zvs::WrittenElsewhere kByMetaCatalogues{"HeroChosen", "Dark", "Artifacts", "BarelyArtifacts", "KnightHpRegen",
                                               "AttackSpeedForHp", "BowDodgeByCard", "BlockByDifferentTypeCard",
                                               "GunKillShotHealByDamage", "ExhaustAttackByExhaust", "PetguyPetSweety",
                                               "CastForCard", "FightStartCompanion", "Rally", "BlockForDebuff", "Stances"};
// The screen (Screen), the light system (oLightSystem) and the gamepad layer (oGamepad).
const zvs::WrittenElsewhere kByScreen{"XRight", "CenterY", "Zoom", "ScreenShake", "glitch", "SetGlitch", "SetVibration"};
// The game's start-up script: its globals.
const zvs::WrittenElsewhere kByStartUp{"FontGeneral"};

}  // namespace fighter::written_elsewhere
