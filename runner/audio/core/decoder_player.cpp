/*
 * Keeps one global pointer to the decoder player in use, which starts at a player that does
 * nothing, so the core can call through Audio_DecoderPlayer without testing for null. Installing a
 * player swaps the pointer and takes no ownership: the player must outlive its use here.
 */
#include "runner/audio/core/decoder_player.h"

namespace decoder_player_cpp {

// Until a player is installed no decoded sound plays: every voice of one fails to start.
class NoDecoderPlayer final : public AudioDecoderPlayer {
public:
    void CreateWorkers(int32_t, int32_t) override {}
    void Release() override {}
    void Update(std::vector<AudioVoice*>&) override {}
    // The -1 makes SoundAsset::Play fail, which Audio_StartVoice passes on as its own -1.
    int32_t PlaySound(SoundAsset*, AudioVoice*, int32_t) override { return -1; }
    void StopVoice(int32_t) override {}
    void PauseVoice(int32_t) override {}
    void ResumeVoice(int32_t, AudioVoice*) override {}
    void SetVoicePosition(int32_t, float) override {}
    void SetVoiceLoopStart(int32_t, double) override {}
    void SetVoiceLoopEnd(int32_t, double) override {}
    void SetVoiceLoop(int32_t, bool) override {}
    float VoicePosition(const AudioVoice*, SoundAsset*) override { return 0.0f; }
    void FillSoundInfo(SoundAsset*) override {}
    bool GroupInUse(uint32_t) override { return false; }
    uint32_t DecodeWhole(SoundAsset*) override { return 0; }
};

NoDecoderPlayer g_noPlayer;
AudioDecoderPlayer* g_player = &g_noPlayer;

}  // namespace decoder_player_cpp

using namespace decoder_player_cpp;

// Null puts the do-nothing player back.
void Audio_SetDecoderPlayer(AudioDecoderPlayer* player) { g_player = player ? player : &g_noPlayer; }

AudioDecoderPlayer& Audio_DecoderPlayer() { return *g_player; }
