// The layered music heard: the game's own music sounds, read from the data file the build
// writes (looping tones, a pitch for each layer), played by the real oMusic through the runner's
// sync groups and voices and mixed on the render device while the run's state (or the menu's
// screen) changes. Each layer is picked out of the mix by its pitch.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/audio/al/al.h"
#include "runner/audio/al/audio_log.h"
#include "runner/audio/core/audio_core.h"
#include "runner/audio/core/audio_group.h"
#include "runner/audio/core/decoder_player.h"
#include "runner/audio/render/render_device.h"
#include "runner/audio/stream/ogg_audio.h"
#include "tests/game/run/run_world.h"

#ifdef GAME_DATA_FILE

namespace game_test {

using namespace zvs;

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kPerFrame = kRate / 60;
// The tone a layer at the music volume's target (0.5) makes: the placeholder's peak is 12000 of
// 32768.
constexpr double kLayerAmplitude = 0.5 * 12000 / 32768;

// The test level's layers and their pitches (the content's, rounded to whole cycles of the
// half-second loop).
struct Layer {
    const char* name;
    int32_t sound;
    double hertz;
};
constexpr Layer kLayers[] = {{"fight0", 16, 318}, {"fight1", 31, 294}, {"boss0", 74, 192},
                             {"boss1", 89, 168},  {"chill", 58, 204},  {"transition", 195, 226}};
// The menu's two sets: the main menu, the hub and the level map, plain and New Game Plus.
constexpr Layer kMenuLayers[] = {{"menu", 42, 216}, {"hub", 92, 206},     {"map", 45, 256},
                                 {"plus menu", 20, 150}, {"plus hub", 114, 272}, {"plus map", 113, 260}};

// The amplitude of the tone of that pitch in the samples (one bin of a Hann-windowed transform).
double Amplitude(const float* samples, size_t count, double hertz) {
    double re = 0, im = 0, weight = 0;
    for (size_t i = 0; i < count; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(count - 1));
        const double phase = 2 * M_PI * hertz * double(i) / kRate;
        re += w * samples[i] * std::cos(phase);
        im -= w * samples[i] * std::sin(phase);
        weight += w;
    }
    return 2 * std::sqrt(re * re + im * im) / weight;
}

const std::vector<uint8_t>& GameData() {
    static const std::vector<uint8_t> image = [] {
        std::ifstream in(GAME_DATA_FILE, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    return image;
}
uint32_t U32(uint32_t at) {
    uint32_t value = 0;
    std::memcpy(&value, GameData().data() + at, 4);
    return value;
}
// The body of the chunk with that tag (0 when there is none).
uint32_t Chunk(const char* tag) {
    const std::vector<uint8_t>& image = GameData();
    for (uint32_t at = 8; at + 8 <= image.size(); at += 8 + U32(at + 4))
        if (std::memcmp(image.data() + at, tag, 4) == 0) return at + 8;
    return 0;
}

std::string g_log;
void KeepLog(const char* text) { g_log += text; }

}  // namespace

class MusicHeardTest : public RunWorld {
protected:
    // The real sound built-ins on the render device, with every sound of the game's data file
    // (the sounds chunk's entries and the audio chunk's blocks, as the loader files them).
    void Sounds() override {
        g_log.clear();
        Audio_SetLogSink(KeepLog);
        RenderBackend_Install(AL_FORMAT_MONO_FLOAT32, kRate);
        Audio_SetMainThreadPolling(true);
        Audio_SetDecoderPlayer(&g_OggAudio);
        Audio_InitCore();
        device_ = RenderBackend_Device();
        ASSERT_NE(device_, nullptr);
        const uint32_t sounds = Chunk("SOND"), data = Chunk("AUDO");
        ASSERT_TRUE(sounds != 0 && data != 0) << GAME_DATA_FILE << " has no sounds";
        for (uint32_t i = 0; i < U32(sounds); ++i) {
            const uint32_t at = U32(sounds + 4 + 4 * i);
            SoundEntry entry;
            entry.fileName = reinterpret_cast<const char*>(GameData().data() + U32(at + 12));
            entry.kind = int32_t(U32(at + 4));
            std::memcpy(&entry.volume, GameData().data() + at + 20, 4);
            entry.group = U32(at + 28);
            entry.dataIndex = U32(at + 32);
            ASSERT_EQ(Audio_AddSound(entry), int32_t(i));
        }
        for (uint32_t i = 0; i < U32(data); ++i) {
            const uint32_t at = U32(data + 4 + 4 * i);
            ASSERT_TRUE(Audio_AttachSoundData(0, i, GameData().data() + at, size_t(U32(at)) + 4));
        }
        Audio_PrepareAssetsCore();
    }
    void TearDown() override {
        RunWorld::TearDown();
        Audio_QuitCore();
        AL_SetBackend(nullptr);
        Audio_SetMainThreadPolling(false);
        Audio_SetLogSink(nullptr);
    }

    // n frames of the game, each followed by the audio tick and a frame's worth of the mix.
    std::vector<float> Play(int32_t frames) {
        std::vector<float> out(size_t(frames) * kPerFrame);
        for (int32_t f = 0; f < frames; ++f) {
            Frame();
            Audio_Tick();
            device_->Render(out.data() + size_t(f) * kPerFrame, kPerFrame);
        }
        return out;
    }
    // Each layer's amplitude in the samples, as a share of a layer at its target: "chill 1
    // fight0 0.4"; layers quieter than a twentieth of it are left out.
    std::string Heard(const float* samples, size_t count) const {
        std::string text;
        for (const Layer& layer : FirstRoom() == 1 ? kMenuLayers : kLayers) {
            const double share = Amplitude(samples, count, layer.hertz) / kLayerAmplitude;
            if (share < 0.05) continue;
            char part[48];
            std::snprintf(part, sizeof part, "%s%s %.1f", text.empty() ? "" : " ", layer.name, share);
            text += part;
        }
        return text;
    }
    // The run in a situation, held long enough for the fades and the group's buffered mix to
    // pass: what the last half second sounds like.
    std::string HeldIn(const VarName& state, int stageType = 0, int floor = 0, bool fightRunning = false, double gameState = 0) {
        RunState(state);
        Builder()[v<"CurrentEvent">][v<"Type">] = stageType;
        Builder()[v<"Level">][v<"Floor">] = floor;
        const Value fight = Value(2)[v<"State">];
        fight.Call(v<"Change">, Value(fight[fightRunning ? static_cast<const VarName&>(v<"Fighting">) : v<"PreFight">]));
        Obj{GlobalStruct_Get()}[v<"GameState">] = gameState;
        const std::vector<float> out = Play(150);
        return Heard(out.data() + out.size() - kRate / 2, kRate / 2);
    }

    ALCdevice_render* device_ = nullptr;
};

TEST_F(MusicHeardTest, EachRunSituationSoundsItsLayer) {
    // The run room started every layer at once, silent, in one looping group.
    EXPECT_EQ(HeldIn(v<"StartGame">), "");
    EXPECT_TRUE(Audio_SyncGroupIsPlayingCore(int32_t(Music()[v<"back_music">].AsReal())));
    struct Case {
        const char* name;
        const VarName* state;
        int stageType, floor;
        bool fightRunning;
        double gameState;
        const char* heard;
    };
    const Case cases[] = {
        {"the first entrance", &v<"Started">, 0, 0, false, 0, ""},
        {"before the fight", &v<"Fighting">, 0, 0, false, 0, "transition 1.0"},
        {"a fight running", &v<"Fighting">, 0, 0, true, 0, "fight0 1.0"},
        {"the pause", &v<"Fighting">, 0, 0, true, 1, "chill 1.0"},
        {"the fight resumed", &v<"Fighting">, 0, 0, true, 0, "fight0 1.0"},
        {"the card reward", &v<"GetNewCards">, 0, 0, false, 0, "chill 1.0"},
        {"a later floor's entrance", &v<"Started">, 0, 1, false, 0, "transition 1.0"},
        {"a fight on floor 1", &v<"Fighting">, 0, 1, true, 0, "fight1 1.0"},
        {"the level won", &v<"WinLevel">, 0, 1, false, 0, ""},
        // The boss layer plays at the full music volume, twice a layer's target.
        {"a boss fight", &v<"Fighting">, 2, 0, false, 0, "boss0 2.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HeldIn(*c.state, c.stageType, c.floor, c.fightRunning, c.gameState), c.heard);
    }
    EXPECT_EQ(g_log.find("Error"), std::string::npos) << g_log;
}

// Switching layers cross-fades them: both sound together for a while, in one mix, the one
// falling as the other rises; after a boss its layer falls ten times more slowly.
TEST_F(MusicHeardTest, LayersCrossFadeAndTheBossLayerLingers) {
    HeldIn(v<"Fighting">, 0, 0, true);
    RunState(v<"GetNewCards">);
    const std::vector<float> out = Play(150);
    const size_t window = kRate / 10;
    std::vector<double> fight, chill;
    for (size_t at = 0; at + window <= out.size(); at += window) {
        fight.push_back(Amplitude(out.data() + at, window, 318) / kLayerAmplitude);
        chill.push_back(Amplitude(out.data() + at, window, 204) / kLayerAmplitude);
    }
    EXPECT_NEAR(fight.front(), 1, 0.1);
    EXPECT_LT(chill.front(), 0.05);
    EXPECT_NEAR(chill.back(), 1, 0.1);
    EXPECT_LT(fight.back(), 0.05);
    bool together = false;
    for (size_t i = 0; i < fight.size(); ++i) together = together || (fight[i] > 0.2 && chill[i] > 0.2);
    EXPECT_TRUE(together);
    for (size_t i = 1; i < fight.size(); ++i) {
        EXPECT_LE(fight[i], fight[i - 1] + 0.05) << "window " << i;
        EXPECT_GE(chill[i], chill[i - 1] - 0.05) << "window " << i;
    }

    EXPECT_EQ(HeldIn(v<"Fighting">, 2), "boss0 2.0");
    // 0.002 a step: over the last half second of 150 steps of the card reward the boss layer is
    // at about three quarters of the full volume (1.5 of a layer's target), while the chill
    // layer has long come in.
    EXPECT_EQ(HeldIn(v<"GetNewCards">), "boss0 1.5 chill 1.0");
    EXPECT_EQ(g_log.find("Error"), std::string::npos) << g_log;
}

// The menu room: both sets start silent in their own groups; the screen shown picks the track of
// the set in use.
class MenuMusicHeardTest : public MusicHeardTest {
protected:
    int32_t FirstRoom() const override { return 1; }
    std::string HeldOn(double menuState, bool plus) {
        Obj{GlobalStruct_Get()}[v<"MenuState">] = menuState;
        MetaObject()[v<"PlusMode">] = plus;
        const std::vector<float> out = Play(150);
        return Heard(out.data() + out.size() - kRate / 2, kRate / 2);
    }
};

TEST_F(MenuMusicHeardTest, TheScreenShownPicksTheTrackOfTheSetInUse) {
    struct Case {
        const char* name;
        double menuState;
        bool plus;
        const char* heard;
    } cases[] = {
        {"a run being started", 6, false, ""},    {"the main menu", 0, false, "menu 1.0"},  {"the hub", 4, false, "hub 1.0"},
        {"the level map", 5, false, "map 1.0"},   {"New Game Plus's hub", 4, true, "plus hub 1.0"},
        {"New Game Plus's run being started", 6, true, ""}, {"New Game Plus's menu", 2, true, "plus menu 1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HeldOn(c.menuState, c.plus), c.heard);
    }
    EXPECT_EQ(g_log.find("Error"), std::string::npos) << g_log;
}

}  // namespace game_test

#endif
