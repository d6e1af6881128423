// What the sweep's runs of their own (sweep_plus.cpp, sweep_prizes.cpp) take from the driver
// (sweep_fixture.cpp): its hero kept out of reach of the fights, a boss's lines read through, the
// fight's phase and clock, its enemies felled, the output's lines, a card played, a new run.
#pragma once

#include "runner/script/game_api/game_api.h"

namespace sweep_fixture {

ZVS_DECLARE_METHOD(oSweep, KeepTough);
ZVS_DECLARE_METHOD(oSweep, CloseDialogue);
ZVS_DECLARE_METHOD(oSweep, FightProper);
ZVS_DECLARE_METHOD(oSweep, KillAll);
ZVS_DECLARE_METHOD(oSweep, Seconds);
ZVS_DECLARE_METHOD(oSweep, Say);
ZVS_DECLARE_METHOD(oSweep, Fail);
ZVS_DECLARE_METHOD(oSweep, Ok);
ZVS_DECLARE_METHOD(oSweep, Play);
ZVS_DECLARE_METHOD(oSweep, Restart);

}  // namespace sweep_fixture
