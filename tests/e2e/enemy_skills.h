// What each enemy's skills must do in its fight of the catalogue sweep (the knight against it
// alone, 30 game seconds, playing his deck, his aim on it), as the sweep says it
// (game/sweep_fixture/sweep_skills.cpp): "fired:<handler>" a handler of a skill it made ran,
// "cast:<spell>" it cast the spell (a plain blow is its Attack), "struck" its attack box struck,
// "joined:<enemy>" that fighter joined its fight (a summon, a split, the next phase). Only what
// every such fight shows is named: a skill whose turn depends on how fast the knight wins (a timer
// longer than the enemy lasts) is not. An enemy with nothing to show says why.
#pragma once

namespace enemy_skills {

struct Expected {
    const char* enemy;
    const char* must;  // the marks, space-separated
    const char* why = "";
};

inline constexpr Expected kExpected[] = {
    {"EnemyCursedDeck", "", "the tutorial's first foe: no skill, and the sweep's run may end it before its first blow"},
    {"EnemyArmorRack", "", "a tutorial target: no skill, no blow"},
    {"EnemyTutorialCone", "cast:Attack struck"},
    {"EnemyTargetTutorialChest", "fired:Update"},
    {"EnemyKey", "cast:Attack struck"},
    {"EnemyTutorialDoor", "", "a tutorial target: no skill, no blow"},
    {"EnemyMrHuggles", "cast:Attack fired:CardPlay struck"},
    {"EnemyTutorialChest", "cast:Attack struck"},
    {"EnemyMutant1", "cast:Attack fired:TimelessUpdate struck"},
    {"EnemyMutant2", "cast:Attack fired:PrePreCardPlay fired:Update struck"},
    {"EnemyMutant3", "cast:Attack struck"},
    {"EnemyRobboTurret", "cast:Attack struck"},
    {"EnemyRobboChainsaw", "cast:Attack fired:PostUpdate struck"},
    {"EnemyRobboRocket", "cast:Attack cast:Exhaust fired:PostAttack struck"},
    {"EnemyFastBomb", "fired:TimeEnd"},
    {"EnemyDetonatorBomb", "cast:Attack fired:Update"},
    {"EnemyHealBomb", "cast:Heal fired:PostAttack fired:TimeEnd fired:Update struck"},
    {"EnemyRebornBomb", "fired:PostAttack fired:TimeEnd fired:Update struck"},
    {"EnemyWallOfGuns", "cast:Attack fired:Update struck"},
    {"EnemyDeathBot9000", "cast:Attack fired:GetDamage struck"},
    {"EnemySlimeLag", "cast:Attack cast:Summon fired:GetDamage joined:EnemySlimeLag struck"},
    {"EnemyOmegamuculous", "cast:Attack fired:PostUpdate struck"},
    {"EnemyMicroTownRat", "cast:Poison fired:TimeEnd struck"},
    {"EnemyBalista", "fired:CardPlay"},
    {"EnemyBarricade", "cast:Attack fired:GetDamage fired:TimeEnd"},
    {"EnemySheep", "cast:Attack fired:Update struck"},
    {"EnemyBandit", "cast:Attack cast:AttackAdd fired:Die fired:Update struck"},
    {"EnemyDoggo", "cast:Attack struck"},
    {"EnemyShepHerd", "cast:Summon joined:EnemySheep struck"},
    {"EnemyAmalgam", "cast:Attack fired:TimeEnd struck"},
    {"EnemyMiniganGobbo", "cast:Attack fired:Update struck"},
    {"EnemyAmmoBoxForGobbo", "fired:Die fired:Update"},
    {"EnemyShotgunGuy", "cast:Attack cast:AttackSpeedUp fired:Die struck"},
    {"EnemyCursed", "cast:Attack fired:PostAttack struck"},
    {"EnemyCursedGobbo", "cast:Attack fired:PostAttack fired:Update struck"},
    {"EnemyDoubleCursedDeck", "cast:Attack fired:PrePreCardPlay struck"},
    {"EnemyCursedWitch", "cast:Attack cast:Draw fired:PostAttack struck"},
    {"EnemyCursedBox", "cast:Attack struck"},
    {"EnemyCursedFire", "cast:Attack fired:GetDamage fired:Update struck"},
    {"EnemyCursedBomb", "cast:Attack struck"},
    {"EnemyCursedPlagueDoctor", "cast:Attack cast:Poison fired:PostAttack fired:TimeEnd struck"},
    {"EnemyCursedPlagueDoctorGood", "", "the hero's ally: a fight with it alone has no foe to fight"},
    {"EnemyCardGiver", "", "its card is dealt through the hero's draw as the fight starts, and it leaves at once"},
    {"EnemyCursedScientist", "cast:Attack struck"},
    {"EnemyArmorGainer", "struck"},
    {"EnemyDefenseTotem", "fired:Update"},
    {"ZadedOdavidToilet", "", "it speaks and leaves: its dialogue is read through by the sweep"},
    {"ZadedOdavidHiddenCards", "cast:Attack fired:TimeEnd fired:Update struck"},
    {"ZadedOdavidGPU", "cast:Attack fired:Die fired:PostAttack struck"},
    {"ZadedOdavidStealHp", "cast:Attack fired:PostAttack struck"},
    {"ZadedOdavidAccurate", "cast:Accurate cast:Attack fired:Die fired:PostAttack fired:Update struck"},
    {"ZadedOdavidClone", "cast:Summon fired:CardPlay joined:ZadedOdavidClone"},
    {"ZadedOdavidGetOneDamage", "cast:Attack fired:Die fired:PreGetDamage struck"},
    {"ZadedOdavidCopyCardEffect", "cast:Attack cast:Mark fired:CardPlay fired:Die fired:Update struck"},
    {"ZadedOdavidTime", "cast:Attack fired:PostUpdate struck"},
    {"ZadedOdavidGiga", "cast:Rebirth fired:Die"},
    {"ZadedOdavidScript", "cast:Attack fired:DrawCard fired:PostAttack fired:PrePreCardPlay fired:Update struck"},
    {"ZadedOdavidIllusion", "fired:Update"},
    {"EnemyCat", "cast:Attack fired:Update struck"},
    {"EnemyParrot", "cast:Attack fired:PostAttack struck"},
    {"EnemySnake", "cast:Attack fired:PostAttack struck"},
    {"EnemyScientist", "cast:Attack fired:PostAttack struck"},
    {"EnemyCapsule", "cast:Attack cast:Summon fired:Die struck"},
    {"EnemyServer", "cast:Attack struck"},
    {"EnemyOgreCage", "cast:Attack fired:PostAttack struck"},
    {"EnemyPetCage", "fired:Die"},
    {"EnemySacrifice", "cast:Attack struck"},
    {"EnemyBulletTotem", "fired:Update"},
    {"EnemyDynamite", "fired:Deathrattle"},
    {"EnemyDynamiteStun", "fired:Deathrattle"},
    {"EnemyDynamiteConfusion", "fired:Deathrattle"},
};

}  // namespace enemy_skills
