// The game's lessons, told through oDialogue: the first run in the tutorial level ("Tutorial"),
// the first visit to the hub ("TutorialHub"), the gear lesson on a card reward ("TutorialEquip")
// and target practice in the town ("Target"). Each is a small state machine over the dialogue's
// stage: it waits for a moment of the run (a state of the run or of the fight, the hub, a save
// flag), may set the scene up, and starts a dialogue, which moves it on to its next stage once
// the game is back in play. Which lesson runs is chosen when the room starts, from the save
// flags of the lessons already given. The lessons' hints drawn over the game hang on the
// dialogue's Draw (TutorialAdvance, TutorialPointerInDialogue, TutorialPointers).
#include <initializer_list>

#include "game/objects.h"
#include "game/screen/dialogue_script.h"
#include "runner/script/game_api/game_api.h"

namespace game_screen {

using namespace zvs;
using namespace objects;

namespace tutorial_script {
using namespace dialogue_script;
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kRunRoom = 2;
constexpr int32_t kPlaying = 0;
constexpr int32_t kDialogueState = 2;
constexpr int32_t kHubScreen = 4;
constexpr int32_t kHubShop = 1;
constexpr int32_t kHubPlain = 0;
constexpr int32_t kBought = 3;
constexpr int32_t kRed = 255;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kBossStage = 3;
constexpr int32_t kTutorialCardTake = 3;
constexpr int32_t kPracticeChestHp = 1000;

// The card reward's offer replaced by new cards of the entries named, in order. They grow at
// their places rather than fly in: the first and the boss rewards' dialogue comes while they
// would still be on their way, and holds the reward still.
void OfferCards(ScriptFrame& f, std::initializer_list<const VarName*> entries) {
    oCardGiver[v<"Cards">].Call(v<"Clear">);
    oCardGiver[v<"Cards">] = f.New(script<"List">);
    Value cards = f.Call(fn<"array_create">, 0);
    for (const VarName* entry : entries) cards.Push(f.Call(script<"CreateCard">, Meta[v<"Cards">][*entry]));
    oCardGiver[v<"Cards">].Call(v<"AddArray">, cards);
    oCardGiver.Call(v<"GrowInPlace">);
}
// A pointer sprite of the lessons at (x, y), its frame moving on at the sprite's speed.
void Pointer(ScriptFrame& f, const char* sprite, const Value& x, const Value& y, double yScale = 1) {
    const Value index = f.Call(fn<"asset_get_index">, sprite);
    f.Call(fn<"draw_sprite_ext">, index, f.self[v<"index">], x, y, 1, yScale, 0, kWhite, 1);
    f.self[v<"index">] += f.Call(fn<"sprite_get_speed">, index) / Value(60);
}
}  // namespace tutorial_script

// --- "Tutorial": the first run ---

ZVS_FUNCTION_OF(oDialogue, Tutorial) {
    using namespace tutorial_script;
    const int32_t stage = Value(self[v<"stage">]).AsInt32();
    switch (stage) {
        case -1:
            // No cards before the first lesson, fight or no fight.
            if (oHand[v<"Cards">].Call(v<"Length">) > 0) {
                oHand[v<"Cards">].Call(v<"Clear">);
                oHand[v<"Cards">] = New(script<"List">);
            }
            if (RunIn(v<"Fighting">)) {
                // The first enemy waits off the view to the right.
                Fight[v<"Hero">][v<"Target">][v<"Draw">][v<"XOffset">] = Screen[v<"XRight">];
                if (Waited(*this, 200)) Say(*this, {"Help1", "Help2", "Help3", "Help4"}, {0, 0, 0, 1});
            }
            break;
        case 0:
            if (FightIn(v<"Fighting">)) Say(*this, {"Help5"}, {0});
            break;
        case 1:
            if (RunIn(v<"GetNewCards">)) {
                if (self[v<"time">] == 0) OfferCards(*this, {&v<"BaseAttack">, &v<"BaseAttack">, &v<"BaseAttack">, &v<"BaseArmor">});
                self[v<"y">] = 200;
                if (Waited(*this, 30)) Say(*this, {"Help6", "Help7"}, {0, 0});
            }
            break;
        case 2:
            if (FightIn(v<"Fighting">)) {
                self[v<"y">] = 100;
                Say(*this, {"Help8", "Help9", "Help10", "Help11"}, {0, 0, 1, 1});
            }
            break;
        case 3:
            if (RunIn(v<"GetNewCards">)) {
                OfferCards(*this, {&v<"BaseAttack">, &v<"BaseAttack">, &v<"BaseArmor">, &v<"BaseArmor">});
                self[v<"y">] = 200;
                self[v<"stage">] += 1;
            }
            break;
        case 4:
            if (FightIn(v<"PostFight">) && Waited(*this, 25)) Say(*this, {"Help16", "Help17", "Help18"}, {0, 0, 0});
            break;
        case 5:
            if (RunIn(v<"GetNewCards">) && LevelControl[v<"Level">][v<"Stage">] == kBossStage) {
                if (self[v<"time">] == 0) OfferCards(*this, {&v<"BaseAttack">, &v<"BaseAttack">, &v<"BaseAttack">, &v<"BaseArmor">});
                Fight[v<"Hero">][v<"Stat">][v<"CardTake">].Call(v<"Set">, kTutorialCardTake);
                if (Waited(*this, 30)) {
                    const char* third = Global()[v<"Gamepad">].AsBool() ? "GP_Help23" : "Help22";
                    Say(*this, {"Help20", "Help21", third, "Help23"}, {0, 0, 0, 0});
                }
            }
            break;
        case 6:
            if (RunIn(v<"WinLevel">) && Waited(*this, 30)) {
                Say(*this, {"Help24", "Help25", "Help26"}, {0, 0, 0});
                oArtifactGiver.Call(v<"Loot">);
            }
            // A run lost at this point of the tutorial is won.
            if (RunIn(v<"Lose">)) {
                Say(*this, {"Help27", "Help28", "Help29"}, {0, 0, 0});
                Call(fn<"instance_destroy">, oLose);
                oControl.Call(v<"WinLevel">);
            }
            break;
        default:
            break;
    }
    // In the step the last lesson's dialogue starts, the enemy brief shows from its start.
    if (self[v<"stage">] == 6 && self[v<"text_number">] < 3 && Global()[v<"GameState">] == kDialogueState) {
        oBrief[v<"Alpha">] = 1;
        oBrief[v<"BriefX">] = oBrief[v<"BriefSetMin">];
    }
}

// --- "TutorialHub": the first visit to the hub ---

ZVS_FUNCTION_OF(oDialogue, TutorialHub) {
    using namespace tutorial_script;
    const int32_t stage = Value(self[v<"stage">]).AsInt32();
    if (stage == -1) {
        if (Global()[v<"MenuState">] == kHubScreen && Waited(*this, 3))
            Say(*this, {"HelpHub1", "HelpHub2", "HelpHub3", "HelpHub4"}, {0, 0, 0, 0});
    } else if (stage == 0) {
        if (oHub[v<"State">] == kHubShop) {
            self[v<"x">] = 150;
            self[v<"y">] = 160;
            Say(*this, {"HelpHub5", "HelpHub6", "HelpHub7"}, {1, 1, 0});
        }
    } else if (stage == 1) {
        if (Meta[v<"GameplayStuff">][v<"EquipAvailable">][v<"Available">] == kBought) {
            Say(*this, {"HelpHub8", "HelpHub9", "HelpHub10"}, {0, 0, 0});
            Meta[v<"Trained">] = true;
            Meta.Call(v<"SaveData">);
        }
    }
}

// --- "TutorialEquip": a weapon among the first card reward after the tutorial ---

ZVS_FUNCTION_OF(oDialogue, TutorialEquip) {
    using namespace tutorial_script;
    if (Meta[v<"EquipTrained">].AsBool() || !RunIn(v<"GetNewCards">)) return;
    if (self[v<"time">] == 0) {
        oCardGiver[v<"Cards">].Call(v<"Add">, Call(script<"CreateGear">, Meta[v<"Gears">][v<"WeaponAttackUp">], 1));
        // The offer grows at its places: the lesson's dialogue would hold it halfway in.
        oCardGiver.Call(v<"GrowInPlace">);
    }
    if (!Waited(*this, 30)) return;
    Say(*this, {"HelpGear1", "HelpGear2", "HelpGear3", "HelpGear4", "HelpGear5", "HelpGear6"}, {0, 0, 0, 0, 0, 0});
    Meta[v<"EquipTrained">] = true;
    Meta.Call(v<"SaveData">);
}

// --- "Target": target practice, the first fight of the town ---

ZVS_FUNCTION_OF(oDialogue, Target) {
    using namespace tutorial_script;
    // Once: the fight's enemies give way to a chest and its key, and the hand is put aside.
    if (Fight[v<"Enemies">].Call(v<"Length">) > 0 && !self[v<"start">].AsBool()) {
        while (Fight[v<"Enemies">].Call(v<"Length">) > 0) Call(script<"RemoveFighter">, Fight[v<"Enemies">].Call(v<"Last">));
        Call(script<"AddFighter">, New(script<"EnemyTargetTutorialChest">, kPracticeChestHp));
        Call(script<"AddFighter">, New(script<"EnemyKey">, 0));
        LevelControl.Call(v<"SetEnemies">);
        self[v<"start">] = true;
        while (oHand[v<"Cards">].Call(v<"Length">) > 0) {
            const Value card = oHand[v<"Cards">].Call(v<"Last">);
            self[v<"loot_cards">].Call(v<"Add">, card);
            oHand.Call(v<"RemoveCard">, card);
        }
    }
    if (FightIn(v<"Fighting">) && self[v<"stage">] == -1) {
        const char* fourth = Global()[v<"Gamepad">].AsBool() ? "GP_HelpTarget4" : "HelpTarget4";
        Say(*this, {"HelpTarget1", "HelpTarget2", "HelpTarget3", fourth, "HelpTarget5"}, {0, 0, 0, 0, 0});
    }
    // After the fight the cards come back, last first, as they were put aside.
    if (FightIn(v<"PostFight">) && self[v<"stage">] == 0) {
        while (self[v<"loot_cards">].Call(v<"Length">) > 0) {
            const Value card = self[v<"loot_cards">].Call(v<"Last">);
            oHand.Call(v<"AddToHand">, card);
            self[v<"loot_cards">].Call(v<"Remove">, card);
        }
        Meta[v<"TargetTrained">] = true;
        Meta.Call(v<"SaveData">);
    }
}

// ChooseScript(): the lesson of this room, from the save flags (a later match wins).
ZVS_FUNCTION_OF(oDialogue, ChooseScript) {
    using namespace tutorial_script;
    const Value room = g<"room">;
    if (room == kRunRoom) {
        const Value chosen = Meta[v<"LevelStructChosen">];
        const Value levels = Meta[v<"Levels">];
        if (chosen == Value(levels[v<"Tutorial">]) && !Meta[v<"Trained">].AsBool()) self[v<"Type">] = "Tutorial";
        if (Meta[v<"Trained">].AsBool() && !Meta[v<"EquipTrained">].AsBool()) self[v<"Type">] = "TutorialEquip";
        if (!Meta[v<"TargetTrained">].AsBool() && chosen == Value(levels[v<"Town">])) self[v<"Type">] = "Target";
        if (chosen == Value(levels[v<"DarkTutorial">])) self[v<"Type">] = "Dark";
        if (chosen == Value(levels[v<"Swamp">])) self[v<"Type">] = "Swamp";
    } else if (room == kMenuRoom && !Meta[v<"Trained">].AsBool()) {
        self[v<"Type">] = "TutorialHub";
    }
}

ZVS_DECLARE_METHOD(oDialogue, LevelScene);

// Step: the lesson of Type (or the level's scene), only while the game plays (never under a dialogue or the pause).
ZVS_EVENT(oDialogue, Step, 0) {
    using namespace tutorial_script;
    if (Global()[v<"GameState">] != kPlaying) return;
    const Value type = self[v<"Type">];
    if (type == text<"Tutorial">) Call(m::oDialogue::Tutorial);
    else if (type == text<"TutorialHub">) Call(m::oDialogue::TutorialHub);
    else if (type == text<"TutorialEquip">) Call(m::oDialogue::TutorialEquip);
    else if (type == text<"Target">) Call(m::oDialogue::Target);
    else Call(m::oDialogue::LevelScene);
}

// --- the lessons' hooks in the dialogue's Draw ---

// TutorialAdvance(): a bubble has just opened (text_number is the new one).
ZVS_FUNCTION_OF(oDialogue, TutorialAdvance) {
    using namespace tutorial_script;
    if (self[v<"Type">] != text<"Tutorial"> || self[v<"stage">] != 3) return;
    // The hand lesson: six attacks dealt, then the veil turns red until the dialogue ends.
    if (self[v<"text_number">] == 1) {
        for (int32_t i = 0; i < 6; ++i) oHand.Call(v<"AddToHand">, Call(script<"CreateCard">, Meta[v<"Cards">][v<"BaseAttack">]));
    } else if (self[v<"text_number">] == 2) {
        self[v<"c_back">] = kRed;
    }
}

// TutorialPointerInDialogue(): during the artifact lesson, the hero's first artifact is pointed
// at and describes itself as if hovered.
ZVS_FUNCTION_OF(oDialogue, TutorialPointerInDialogue) {
    if (self[v<"Type">] != text<"Tutorial"> || self[v<"stage">] != 5) return;
    const Value artifact = Fight[v<"Hero">][v<"ListArtifacts">].Call(v<"Find">, 0);
    tutorial_script::Pointer(*this, "sTutorialPointer", artifact[v<"X">], Value(artifact[v<"Y">]) - 8);
    artifact.Call(v<"DrawGuiPointed">);
}

// TutorialPointers(): the hints outside the dialogue: the hand of the hand lesson, the hub's
// shop and equipment pointers (drawn upside down).
ZVS_FUNCTION_OF(oDialogue, TutorialPointers) {
    using namespace tutorial_script;
    const Value type = self[v<"Type">];
    const bool showing = Global()[v<"GameState">] == kDialogueState;
    if (type == text<"Tutorial">) {
        if (self[v<"stage">] == 3 && oHand[v<"Cards">].Call(v<"Length">) > 3 && RunIn(v<"Fighting">) && !showing)
            Pointer(*this, "sTutorialHandHint", Screen[v<"CenterX">], Value(Screen[v<"Height">]) * 0.85);
    } else if (type == text<"TutorialHub">) {
        if (Global()[v<"MenuState">] != kHubScreen) return;
        const Value stage = self[v<"stage">];
        if (stage >= 0 && stage <= 1 && oHub[v<"State">] == kHubPlain && (!showing || self[v<"text_number">] > 2))
            Pointer(*this, "sTutorialPointer", Value(Screen[v<"XRight">]) - 16, 36, -1);
        if (stage == 1 && oHub[v<"State">] == kHubShop && (!showing || self[v<"text_number">] > 0))
            Pointer(*this, "sTutorialShopPointer", Value(Screen[v<"X">]) + 84, 60, -1);
    }
}

}  // namespace game_screen
