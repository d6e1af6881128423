// EventStock: the run's table of neutral events, made once by the level builder. Its pool
// (AllArray, 64 entries of noone at first) holds the first page of every event the levels draw,
// by id; each event is a member holding its pages. The events are built in the order below, one
// builder each (their own files, first/, second/, third/, late/ and curse/).
#include "runner/script/game_api/game_api.h"

namespace event {

using namespace zvs;

// The builders are defined in files of their own, so each is declared here to give the constructor
// below a name under m::EventStock to call. A new event needs three things: its builder's
// definition, a declaration in this list and a call in the constructor. A declaration without the
// call compiles but leaves the event out of the table: its member is never set and its id is never
// registered.
ZVS_DECLARE_METHOD(EventStock, BuildNoCards);
ZVS_DECLARE_METHOD(EventStock, BuildNoEvent);
ZVS_DECLARE_METHOD(EventStock, BuildLittleGoblin);
ZVS_DECLARE_METHOD(EventStock, BuildGetBuff);
ZVS_DECLARE_METHOD(EventStock, BuildBananaBarbel);
ZVS_DECLARE_METHOD(EventStock, BuildLootbox);
ZVS_DECLARE_METHOD(EventStock, BuildDoubleCard);
ZVS_DECLARE_METHOD(EventStock, BuildInteractCard);
ZVS_DECLARE_METHOD(EventStock, BuildRussianRoulette);
ZVS_DECLARE_METHOD(EventStock, BuildGravedigger);
ZVS_DECLARE_METHOD(EventStock, BuildMausoleum);
ZVS_DECLARE_METHOD(EventStock, BuildWhatToDoWithEnemies);
ZVS_DECLARE_METHOD(EventStock, BuildGravediggerSearch);
ZVS_DECLARE_METHOD(EventStock, BuildGeigerCounter);
ZVS_DECLARE_METHOD(EventStock, BuildLittleRat);
ZVS_DECLARE_METHOD(EventStock, BuildSuperPowerFake);
ZVS_DECLARE_METHOD(EventStock, BuildPuddle);
ZVS_DECLARE_METHOD(EventStock, BuildTooManyEvents);
ZVS_DECLARE_METHOD(EventStock, BuildSuperPowerTrue);
ZVS_DECLARE_METHOD(EventStock, BuildRadiactiveSlime);
ZVS_DECLARE_METHOD(EventStock, BuildRadiactiveCards);
ZVS_DECLARE_METHOD(EventStock, BuildTentacles);
ZVS_DECLARE_METHOD(EventStock, BuildSplinter);
ZVS_DECLARE_METHOD(EventStock, BuildSplinterDefeated);
ZVS_DECLARE_METHOD(EventStock, BuildSewersEnd);
ZVS_DECLARE_METHOD(EventStock, BuildNFT);
ZVS_DECLARE_METHOD(EventStock, BuildNFTLoot);
ZVS_DECLARE_METHOD(EventStock, BuildNFTScam);
ZVS_DECLARE_METHOD(EventStock, BuildGunGuy);
ZVS_DECLARE_METHOD(EventStock, BuildPowerupForGold);
ZVS_DECLARE_METHOD(EventStock, BuildRPG);
ZVS_DECLARE_METHOD(EventStock, BuildCasino);
ZVS_DECLARE_METHOD(EventStock, BuildGunGuyTeacher);
ZVS_DECLARE_METHOD(EventStock, BuildSheeps);
ZVS_DECLARE_METHOD(EventStock, BuildBandits);
ZVS_DECLARE_METHOD(EventStock, BuildBanditDefeated);
ZVS_DECLARE_METHOD(EventStock, BuildDarkTown);
ZVS_DECLARE_METHOD(EventStock, BuildChurchEnter);
ZVS_DECLARE_METHOD(EventStock, BuildFuckDeck);
ZVS_DECLARE_METHOD(EventStock, BuildPursuit);
ZVS_DECLARE_METHOD(EventStock, BuildTwoArtifacts);
ZVS_DECLARE_METHOD(EventStock, BuildCandyTrap);
ZVS_DECLARE_METHOD(EventStock, BuildChangeRarity);
ZVS_DECLARE_METHOD(EventStock, BuildGetCardBuff);
ZVS_DECLARE_METHOD(EventStock, BuildCactus);
ZVS_DECLARE_METHOD(EventStock, BuildReduceMaxHpIncreaseDamage);
ZVS_DECLARE_METHOD(EventStock, BuildOneHp);
ZVS_DECLARE_METHOD(EventStock, BuildGameBreak);
ZVS_DECLARE_METHOD(EventStock, BuildSummonGoblin);
ZVS_DECLARE_METHOD(EventStock, BuildBlockGettingCards);
ZVS_DECLARE_METHOD(EventStock, BuildSpeedRunner);
ZVS_DECLARE_METHOD(EventStock, BuildFreePet);
ZVS_DECLARE_METHOD(EventStock, BuildCatBite);
ZVS_DECLARE_METHOD(EventStock, BuildBumCage);
ZVS_DECLARE_METHOD(EventStock, BuildBait);
ZVS_DECLARE_METHOD(EventStock, BuildMutanotron3000);
ZVS_DECLARE_METHOD(EventStock, BuildBloodsucker3000);
ZVS_DECLARE_METHOD(EventStock, BuildDeckDestroyer);
ZVS_DECLARE_METHOD(EventStock, BuildSellingSoul);
ZVS_DECLARE_METHOD(EventStock, BuildGoblinGuild);
ZVS_DECLARE_METHOD(EventStock, BuildConeGuild);
ZVS_DECLARE_METHOD(EventStock, BuildBigCage);
ZVS_DECLARE_METHOD(EventStock, BuildVoiceInHead);
ZVS_DECLARE_METHOD(EventStock, BuildNoHumanity);
ZVS_DECLARE_METHOD(EventStock, BuildOtherCharacter);
ZVS_DECLARE_METHOD(EventStock, BuildControlPanel);
ZVS_DECLARE_METHOD(EventStock, BuildOldWorld);
ZVS_DECLARE_METHOD(EventStock, BuildRunExhausted);
ZVS_DECLARE_METHOD(EventStock, BuildLivingTryDestroy);
ZVS_DECLARE_METHOD(EventStock, BuildAfterDeath);
ZVS_DECLARE_METHOD(EventStock, BuildIsItReal);
ZVS_DECLARE_METHOD(EventStock, BuildNoDoors);
ZVS_DECLARE_METHOD(EventStock, BuildHeyTutorial);
ZVS_DECLARE_METHOD(EventStock, BuildMemories);
ZVS_DECLARE_METHOD(EventStock, BuildCriminalBunch);
ZVS_DECLARE_METHOD(EventStock, BuildEternalResistance);
ZVS_DECLARE_METHOD(EventStock, BuildVoiceInHeadAgain);
ZVS_DECLARE_METHOD(EventStock, BuildRobotPhilosopher);
ZVS_DECLARE_METHOD(EventStock, BuildRobotPhilosopherAlived);
ZVS_DECLARE_METHOD(EventStock, BuildReligiousScientist);
ZVS_DECLARE_METHOD(EventStock, BuildChemicalStation);
ZVS_DECLARE_METHOD(EventStock, BuildAAAAA);
ZVS_DECLARE_METHOD(EventStock, BuildBoundlessEmptiness);
ZVS_DECLARE_METHOD(EventStock, BuildBeforeDeath);
ZVS_DECLARE_METHOD(EventStock, BuildComicGuys);
ZVS_DECLARE_METHOD(EventStock, BuildTowerOne);
ZVS_DECLARE_METHOD(EventStock, BuildTowerTwo);
ZVS_DECLARE_METHOD(EventStock, BuildTowerFree);
ZVS_DECLARE_METHOD(EventStock, BuildTowerFour);
ZVS_DECLARE_METHOD(EventStock, BuildTowerFive);
ZVS_DECLARE_METHOD(EventStock, BuildTowerSix);
ZVS_DECLARE_METHOD(EventStock, BuildTowerSeven);
ZVS_DECLARE_METHOD(EventStock, BuildExcalibur);
ZVS_DECLARE_METHOD(EventStock, BuildExcaliburPartTwo);
ZVS_DECLARE_METHOD(EventStock, BuildMushroomsEverywhere);
ZVS_DECLARE_METHOD(EventStock, BuildHowMuchDoYouWant);
ZVS_DECLARE_METHOD(EventStock, BuildProfitDeal);
ZVS_DECLARE_METHOD(EventStock, BuildDevConsole);
ZVS_DECLARE_METHOD(EventStock, BuildPotionSeller);
ZVS_DECLARE_METHOD(EventStock, BuildMushroomsEverywhereAgain);
ZVS_DECLARE_METHOD(EventStock, BuildBloodsucker4000);
ZVS_DECLARE_METHOD(EventStock, BuildFreeLoot);
ZVS_DECLARE_METHOD(EventStock, BuildClawMachine);
ZVS_DECLARE_METHOD(EventStock, BuildClawMachineWin);
ZVS_DECLARE_METHOD(EventStock, BuildSurgialtron9000);
ZVS_DECLARE_METHOD(EventStock, BuildSurgialtron9000Win);
ZVS_DECLARE_METHOD(EventStock, BuildDynamitesCart);
ZVS_DECLARE_METHOD(EventStock, BuildKungFuMaster);
ZVS_DECLARE_METHOD(EventStock, BuildKungFuMasterWin);
ZVS_DECLARE_METHOD(EventStock, BuildBombBand);
ZVS_DECLARE_METHOD(EventStock, BuildBombBandWin);
ZVS_DECLARE_METHOD(EventStock, BuildHelpYourself);
ZVS_DECLARE_METHOD(EventStock, BuildHelpYourselfWin);
ZVS_DECLARE_METHOD(EventStock, BuildYouDied);
ZVS_DECLARE_METHOD(EventStock, BuildYouDiedChadEdition);
ZVS_DECLARE_METHOD(EventStock, BuildCurseCactus);
ZVS_DECLARE_METHOD(EventStock, BuildCurseCutHp);
ZVS_DECLARE_METHOD(EventStock, BuildGenericEvent);
ZVS_DECLARE_METHOD(EventStock, BuildRunForest);
ZVS_DECLARE_METHOD(EventStock, BuildCurseDevConsole);
ZVS_DECLARE_METHOD(EventStock, BuildFinalBoss);
ZVS_DECLARE_METHOD(EventStock, BuildZevivuDestroyer);
ZVS_DECLARE_METHOD(EventStock, BuildJogging);
ZVS_DECLARE_METHOD(EventStock, BuildPockets);
ZVS_DECLARE_METHOD(EventStock, BuildManyArtifacts);
ZVS_DECLARE_METHOD(EventStock, BuildRPGTwo);
ZVS_DECLARE_METHOD(EventStock, BuildStrategyAgainstZevivu);
ZVS_DECLARE_METHOD(EventStock, BuildMeatPitWin);

namespace event_stock_cpp {
// This is the starting length of the pool and not a limit. It gives slots 0 to 63 a known value,
// while SetId may still write to a larger id, as the curse cactus does with 106.
constexpr int32_t kPoolSize = 64;
}  // namespace event_stock_cpp

// function EventStock() constructor
ZVS_CONSTRUCTOR(EventStock) {
    // The pool has to exist before the first builder runs, because SetId reads AllArray from the
    // table, writes one slot and stores the array back. A slot still holding noone is an id that
    // no event has claimed. Nothing checks for a taken slot: if two events register the same id,
    // the one built later replaces the earlier one in the pool, though both keep their own members
    // on the table.
    self[v<"AllArray">] = Call(fn<"array_create">, event_stock_cpp::kPoolSize, noone);
    // Every builder runs on this new table, so self in a builder is the table and its pages end up
    // as members here. Order matters where one builder reads another event's member while it
    // builds: it finds only what was built higher in this list. A function that reads a member
    // later, when an answer is chosen, does not depend on this order.
    Call(m::EventStock::BuildNoCards);
    Call(m::EventStock::BuildNoEvent);
    // A typical builder, traced: it makes three pages with the keys LittleGoblin0 to
    // LittleGoblin2, registers page 0 under id 2 so that AllArray[2] is that page, gives page 0
    // two answers, makes page 1 the outcome of the fight, and stores the array in the member
    // LittleGoblin. Only page 0 enters the pool; the later pages are reached through answers.
    Call(m::EventStock::BuildLittleGoblin);
    // The boons offered here are not made while the table is built. The builder only stores
    // methods as start functions, and the buff is created when the chosen page is entered, for the
    // hero of that moment.
    Call(m::EventStock::BuildGetBuff);
    Call(m::EventStock::BuildBananaBarbel);
    Call(m::EventStock::BuildLootbox);
    Call(m::EventStock::BuildDoubleCard);
    Call(m::EventStock::BuildInteractCard);
    // This event relies on its own member after building: its first answer picks the destination
    // by reading RussianRoulette back from the table, so that member must keep its name and its
    // page order.
    Call(m::EventStock::BuildRussianRoulette);
    Call(m::EventStock::BuildGravedigger);
    Call(m::EventStock::BuildMausoleum);
    Call(m::EventStock::BuildWhatToDoWithEnemies);
    // Despite the shared name this is an event of its own, with id 13 beside Gravedigger's 10.
    // Neither builder reads the other's pages, so the two can be moved independently.
    Call(m::EventStock::BuildGravediggerSearch);
    Call(m::EventStock::BuildGeigerCounter);
    Call(m::EventStock::BuildLittleRat);
    Call(m::EventStock::BuildSuperPowerFake);
    Call(m::EventStock::BuildPuddle);
    Call(m::EventStock::BuildTooManyEvents);
    Call(m::EventStock::BuildSuperPowerTrue);
    Call(m::EventStock::BuildRadiactiveSlime);
    Call(m::EventStock::BuildRadiactiveCards);
    Call(m::EventStock::BuildTentacles);
    Call(m::EventStock::BuildSplinter);
    Call(m::EventStock::BuildSplinterDefeated);
    Call(m::EventStock::BuildSewersEnd);
    Call(m::EventStock::BuildNFT);
    Call(m::EventStock::BuildNFTLoot);
    Call(m::EventStock::BuildNFTScam);
    Call(m::EventStock::BuildGunGuy);
    Call(m::EventStock::BuildPowerupForGold);
    Call(m::EventStock::BuildRPG);
    Call(m::EventStock::BuildCasino);
    Call(m::EventStock::BuildGunGuyTeacher);
    Call(m::EventStock::BuildSheeps);
    Call(m::EventStock::BuildBandits);
    Call(m::EventStock::BuildBanditDefeated);
    Call(m::EventStock::BuildDarkTown);
    Call(m::EventStock::BuildChurchEnter);
    Call(m::EventStock::BuildFuckDeck);
    Call(m::EventStock::BuildPursuit);
    Call(m::EventStock::BuildTwoArtifacts);
    Call(m::EventStock::BuildCandyTrap);
    Call(m::EventStock::BuildChangeRarity);
    Call(m::EventStock::BuildGetCardBuff);
    Call(m::EventStock::BuildCactus);
    Call(m::EventStock::BuildReduceMaxHpIncreaseDamage);
    Call(m::EventStock::BuildOneHp);
    Call(m::EventStock::BuildGameBreak);
    Call(m::EventStock::BuildSummonGoblin);
    Call(m::EventStock::BuildBlockGettingCards);
    Call(m::EventStock::BuildSpeedRunner);
    Call(m::EventStock::BuildFreePet);
    Call(m::EventStock::BuildCatBite);
    Call(m::EventStock::BuildBumCage);
    Call(m::EventStock::BuildBait);
    Call(m::EventStock::BuildMutanotron3000);
    Call(m::EventStock::BuildBloodsucker3000);
    Call(m::EventStock::BuildDeckDestroyer);
    Call(m::EventStock::BuildSellingSoul);
    Call(m::EventStock::BuildGoblinGuild);
    Call(m::EventStock::BuildConeGuild);
    Call(m::EventStock::BuildBigCage);
    Call(m::EventStock::BuildVoiceInHead);
    Call(m::EventStock::BuildNoHumanity);
    Call(m::EventStock::BuildOtherCharacter);
    Call(m::EventStock::BuildControlPanel);
    Call(m::EventStock::BuildOldWorld);
    Call(m::EventStock::BuildRunExhausted);
    Call(m::EventStock::BuildLivingTryDestroy);
    Call(m::EventStock::BuildAfterDeath);
    Call(m::EventStock::BuildIsItReal);
    Call(m::EventStock::BuildNoDoors);
    Call(m::EventStock::BuildHeyTutorial);
    Call(m::EventStock::BuildMemories);
    Call(m::EventStock::BuildCriminalBunch);
    Call(m::EventStock::BuildEternalResistance);
    Call(m::EventStock::BuildVoiceInHeadAgain);
    Call(m::EventStock::BuildRobotPhilosopher);
    Call(m::EventStock::BuildRobotPhilosopherAlived);
    Call(m::EventStock::BuildReligiousScientist);
    Call(m::EventStock::BuildChemicalStation);
    Call(m::EventStock::BuildAAAAA);
    Call(m::EventStock::BuildBoundlessEmptiness);
    Call(m::EventStock::BuildBeforeDeath);
    Call(m::EventStock::BuildComicGuys);
    Call(m::EventStock::BuildTowerOne);
    Call(m::EventStock::BuildTowerTwo);
    Call(m::EventStock::BuildTowerFree);
    Call(m::EventStock::BuildTowerFour);
    Call(m::EventStock::BuildTowerFive);
    Call(m::EventStock::BuildTowerSix);
    Call(m::EventStock::BuildTowerSeven);
    Call(m::EventStock::BuildExcalibur);
    Call(m::EventStock::BuildExcaliburPartTwo);
    Call(m::EventStock::BuildMushroomsEverywhere);
    Call(m::EventStock::BuildHowMuchDoYouWant);
    Call(m::EventStock::BuildProfitDeal);
    Call(m::EventStock::BuildDevConsole);
    Call(m::EventStock::BuildPotionSeller);
    Call(m::EventStock::BuildMushroomsEverywhereAgain);
    Call(m::EventStock::BuildBloodsucker4000);
    Call(m::EventStock::BuildFreeLoot);
    Call(m::EventStock::BuildClawMachine);
    Call(m::EventStock::BuildClawMachineWin);
    Call(m::EventStock::BuildSurgialtron9000);
    Call(m::EventStock::BuildSurgialtron9000Win);
    Call(m::EventStock::BuildDynamitesCart);
    Call(m::EventStock::BuildKungFuMaster);
    Call(m::EventStock::BuildKungFuMasterWin);
    Call(m::EventStock::BuildBombBand);
    Call(m::EventStock::BuildBombBandWin);
    Call(m::EventStock::BuildHelpYourself);
    Call(m::EventStock::BuildHelpYourselfWin);
    Call(m::EventStock::BuildYouDied);
    Call(m::EventStock::BuildYouDiedChadEdition);
    // Id 106 lies past the 64 slots made above, so the pool grows while this builder runs and
    // holds at least 107 entries afterwards. The noone fill covered only the first 64, so code
    // that walks the pool should not count on noone in the slots the growth added.
    Call(m::EventStock::BuildCurseCactus);
    Call(m::EventStock::BuildCurseCutHp);
    Call(m::EventStock::BuildGenericEvent);
    Call(m::EventStock::BuildRunForest);
    Call(m::EventStock::BuildCurseDevConsole);
    Call(m::EventStock::BuildFinalBoss);
    Call(m::EventStock::BuildZevivuDestroyer);
    Call(m::EventStock::BuildJogging);
    Call(m::EventStock::BuildPockets);
    Call(m::EventStock::BuildManyArtifacts);
    Call(m::EventStock::BuildRPGTwo);
    Call(m::EventStock::BuildStrategyAgainstZevivu);
    // Only after this last call is the table complete. A builder added to the list belongs inside
    // this constructor as well, since this is where the shown code runs them.
    Call(m::EventStock::BuildMeatPitWin);
}

// A new answer record: its text key and its destination, then the optional functions given.
ZVS_SCRIPT(EventAnswer) {
    // Goto takes either a page struct or a word: "End" closes the event, and "Function" is used by
    // an answer whose destination is worked out when it is chosen. Each call makes a fresh record,
    // so a builder can add a field to one answer afterwards without touching the others, even
    // where two answers share a key such as KeepRunning.
    const Value answer = Struct({{v<"Text">, Arg(0)}, {v<"Goto">, Arg(1)}});
    // The test is on the value and not on the argument count, because kit::Answer passes four
    // arguments every time, with an empty value for a function its caller left out. An omitted
    // function leaves the field absent from the record, so a reader has to check that the field
    // exists before using it.
    if (!Value(Arg(2)).IsUndefined()) answer[v<"ClickFunc">] = Arg(2);
    // This is tested apart from the click function, so an answer can be conditional without doing
    // anything on click, as long as the third argument is passed as undefined.
    if (!Value(Arg(3)).IsUndefined()) answer[v<"AvailableFunc">] = Arg(3);
    // A destination function has no argument here. An event that needs one sets GotoFunc on the
    // finished record, as RussianRoulette does.
    return answer;
}

// The pages of an event: n new pages numbered under the key.
ZVS_SCRIPT(EventPages) {
    Value pages = Call(fn<"array_create">, 0);
    // The page constructor takes its Factory from the struct that creates it, so this script has
    // to run on the event table, as it does when a builder calls it through kit::Pages. Made from
    // another struct, a page would have that struct as its Factory, and SetId would look for
    // AllArray there. A count of zero or less gives an empty array, and a builder's pages[0] would
    // then have no page to name.
    for (int32_t i = 0; i < Value(Arg(1)).AsInt32(); ++i) pages.Push(New(script<"StructEvent">));
    // The numbering loops over the array's length, so it has to follow the pushes; called earlier
    // it would find nothing to number and the pages would keep their empty text. With the key
    // "Mausoleum" and a count of 3 the pages get Mausoleum0, Mausoleum1 and Mausoleum2.
    Call(script<"event_set_text">, pages, Arg(0));
    // The pages are neither registered nor stored yet. The builder does both, with SetId on the
    // first page and an assignment to the event's member.
    return pages;
}

// The asset's top-level code: the page type and the table's constructor as globals of their
// own (unbound, so that new runs them on the new struct with the caller as other: a page takes
// its table from there), the page numbering bound to the global scope.
ZVS_GLOBAL_SCRIPT(EventStock) {
    Obj global = Global();
    global[v<"StructEvent">] = Method(script<"StructEvent">, Obj());
    global[v<"event_set_text">] = Method(script<"event_set_text">);
    // Setting this global builds nothing. The pool and the events come into being when the
    // constructor is run with new, and each such run makes a separate table with its own pages.
    global[v<"EventStock">] = Method(script<"EventStock">, Obj());
}

}  // namespace event
