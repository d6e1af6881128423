// EventStock: the run's table of neutral events, made once by the level builder. Its pool
// (AllArray, 64 entries of noone at first) holds the first page of every event the levels draw,
// by id; each event is a member holding its pages. The events are built in the order below, one
// builder each (their own files, first/ and second/).
#include "runner/script/game_api/game_api.h"

namespace event {

using namespace zvs;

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

namespace event_stock_cpp {
constexpr int32_t kPoolSize = 64;
}  // namespace event_stock_cpp

// function EventStock() constructor
ZVS_CONSTRUCTOR(EventStock) {
    self[v<"AllArray">] = Call(fn<"array_create">, event_stock_cpp::kPoolSize, noone);
    Call(m::EventStock::BuildNoCards);
    Call(m::EventStock::BuildNoEvent);
    Call(m::EventStock::BuildLittleGoblin);
    Call(m::EventStock::BuildGetBuff);
    Call(m::EventStock::BuildBananaBarbel);
    Call(m::EventStock::BuildLootbox);
    Call(m::EventStock::BuildDoubleCard);
    Call(m::EventStock::BuildInteractCard);
    Call(m::EventStock::BuildRussianRoulette);
    Call(m::EventStock::BuildGravedigger);
    Call(m::EventStock::BuildMausoleum);
    Call(m::EventStock::BuildWhatToDoWithEnemies);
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
}

// A new answer record: its text key and its destination, then the optional functions given.
ZVS_SCRIPT(EventAnswer) {
    const Value answer = Struct({{v<"Text">, Arg(0)}, {v<"Goto">, Arg(1)}});
    if (!Value(Arg(2)).IsUndefined()) answer[v<"ClickFunc">] = Arg(2);
    if (!Value(Arg(3)).IsUndefined()) answer[v<"AvailableFunc">] = Arg(3);
    return answer;
}

// The pages of an event: n new pages numbered under the key.
ZVS_SCRIPT(EventPages) {
    Value pages = Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < Value(Arg(1)).AsInt32(); ++i) pages.Push(New(script<"StructEvent">));
    Call(script<"event_set_text">, pages, Arg(0));
    return pages;
}

// The asset's top-level code: the page type and the table's constructor as globals of their
// own (unbound, so that new runs them on the new struct with the caller as other: a page takes
// its table from there), the page numbering bound to the global scope.
ZVS_GLOBAL_SCRIPT(EventStock) {
    Obj global = Global();
    global[v<"StructEvent">] = Method(script<"StructEvent">, Obj());
    global[v<"event_set_text">] = Method(script<"event_set_text">);
    global[v<"EventStock">] = Method(script<"EventStock">, Obj());
}

}  // namespace event
