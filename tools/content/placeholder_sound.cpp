/*
 * Synthesises sine tones in memory and returns each as a complete file image. The WAVE path writes
 * its header and samples by hand; the Ogg path passes its samples to libvorbis, whose packets
 * libogg gathers into pages that Append copies to the result. Both take their length from
 * SampleCount and their level from kPeak.
 */
#include "tools/content/placeholder_sound.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr uint32_t kRate = kToneRate;
constexpr double kPeak = 12000;  // of 32767: loud enough, with room for layers to add up

// Multiplies in 64 bits, since 22050 times the milliseconds passes 31 bits after about 97 seconds.
// The result rounds down (1 ms gives 22 samples) and a negative length gives 0.
uint32_t SampleCount(int32_t milliseconds) { return uint32_t(int64_t(kRate) * std::max(milliseconds, 0) / 1000); }

// The page points into the stream's own storage, so its bytes are copied before the next libogg
// call.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> ToneWave(double hertz, int32_t milliseconds) {
    const uint32_t samples = SampleCount(milliseconds);
    std::vector<uint8_t> wave;
    wave.reserve(44 + size_t(samples) * 2);  // the header and the samples
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wave.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { wave.push_back(uint8_t(v)), wave.push_back(uint8_t(v >> 8)); };
    auto tag = [&](const char* t) { wave.insert(wave.end(), t, t + 4); };
    tag("RIFF"), u32(36 + samples * 2), tag("WAVE");
    tag("fmt "), u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
    tag("data"), u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        const double t = double(i) / kRate;
        // The ramp is 220.5 samples long at each end. A tone under 20 ms never reaches full level:
        // 220 samples peak at about half.
        const double fade = std::min(1.0, std::min(double(i), double(samples - i)) / (kRate * 0.01));
        u16(uint16_t(int16_t(std::lround(std::sin(2 * M_PI * hertz * t) * kPeak * fade))));
    }
    return wave;
}

std::vector<uint8_t> ToneOgg(double hertz, int32_t milliseconds, int32_t serial) {
    // At least one sample, so that the division by seconds below is defined.
    const uint32_t samples = std::max<uint32_t>(SampleCount(milliseconds), 1);
    const double seconds = double(samples) / kRate;
    // 440 Hz over 1010 ms is 22270 samples or 444.39 cycles; rounding to 444 gives a pitch of
    // about 439.6 Hz.
    const double cycles = std::max(1.0, std::round(hertz * seconds));
    const double pitch = hertz > 0 ? cycles / seconds : 0;

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kRate, 0.3f) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("the Vorbis encoder refuses mono at 22050 Hz");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::vector<uint8_t> out;
    ogg_packet header, commentHeader, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    // The headers stand on pages of their own, as decoders expect.
    while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

    float** buffer = vorbis_analysis_buffer(&dsp, int(samples));
    for (uint32_t i = 0; i < samples; ++i)
        buffer[0][i] = float(std::sin(2 * M_PI * pitch * double(i) / kRate) * kPeak / 32768);
    vorbis_analysis_wrote(&dsp, int(samples));
    // Without this the encoder would not mark a last packet, and no page would carry the
    // end-of-stream flag the loops below wait for.
    vorbis_analysis_wrote(&dsp, 0);  // the end of the stream

    ogg_packet packet;
    bool ended = false;
    while (!ended && vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
            ogg_stream_packetin(&stream, &packet);
            while (!ended && ogg_stream_pageout(&stream, &page) != 0) {
                Append(out, page);
                ended = ogg_page_eos(&page) != 0;
            }
        }
    }
    // Forces out a last page that pageout held back as not yet full.
    while (!ended && ogg_stream_flush(&stream, &page) != 0) {
        Append(out, page);
        ended = ogg_page_eos(&page) != 0;
    }

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
