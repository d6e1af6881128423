// The test video, written with FFmpeg's own encoders: 64 x 48, ten frames at ten per second
// (lossless FFV1, so frame colours come back exactly) with a stereo 16-bit sound track in
// Matroska. Frame i is white, black or red for i % 3 = 0, 1, 2; every sound sample is 1000.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace test_video {

constexpr int kWidth = 64, kHeight = 48, kFrames = 10, kRate = 10, kSampleRate = 44100;
// The YUV of each colour (BT.601 studio range): white, black, red.
constexpr uint8_t kYuv[3][3] = {{235, 128, 128}, {16, 128, 128}, {81, 90, 240}};

inline bool Drain(AVFormatContext* out, AVCodecContext* c, AVStream* st, AVPacket* pkt) {
    while (avcodec_receive_packet(c, pkt) == 0) {
        av_packet_rescale_ts(pkt, c->time_base, st->time_base);
        pkt->stream_index = st->index;
        if (av_interleaved_write_frame(out, pkt) < 0) return false;
    }
    return true;
}

inline AVCodecContext* Encoder(AVFormatContext* out, AVCodecID id, AVStream** stream, int width = kWidth, int height = kHeight) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) return nullptr;
    *stream = avformat_new_stream(out, nullptr);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (id == AV_CODEC_ID_FFV1) {
        c->width = width;
        c->height = height;
        c->pix_fmt = AV_PIX_FMT_YUV444P;
        c->time_base = AVRational{1, kRate};
    } else {
        c->sample_rate = kSampleRate;
        c->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&c->ch_layout, 2);
        c->time_base = AVRational{1, kSampleRate};
    }
    (*stream)->time_base = c->time_base;
    if (out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0 || avcodec_parameters_from_context((*stream)->codecpar, c) < 0) {
        avcodec_free_context(&c);
        return nullptr;
    }
    return c;
}

// Sends `samples` stereo samples of `value`, the first at sample `at`, to the sound encoder.
inline bool SendSound(AVFormatContext* out, AVCodecContext* a, AVStream* as, AVPacket* pkt, AVFrame* sound, int64_t at, int samples,
                      int16_t value) {
    sound->format = AV_SAMPLE_FMT_S16;
    sound->sample_rate = kSampleRate;
    sound->nb_samples = samples;
    av_channel_layout_default(&sound->ch_layout, 2);
    bool ok = av_frame_get_buffer(sound, 0) >= 0;
    if (ok) {
        auto* s = reinterpret_cast<int16_t*>(sound->data[0]);
        for (int k = 0; k < samples * 2; ++k) s[k] = value;
        sound->pts = at;
        ok = avcodec_send_frame(a, sound) >= 0 && Drain(out, a, as, pkt);
    }
    av_frame_unref(sound);
    return ok;
}

// Ends the encoders' streams and the file (while `ok`), then frees what a writer made; whether all
// of it was written.
inline bool Finish(bool ok, AVFormatContext* out, AVPacket* pkt, std::initializer_list<std::pair<AVCodecContext*, AVStream*>> coders,
                   std::initializer_list<AVFrame*> frames) {
    for (const auto& [c, st] : coders) ok = ok && avcodec_send_frame(c, nullptr) >= 0 && Drain(out, c, st, pkt);
    ok = ok && av_write_trailer(out) >= 0;
    av_packet_free(&pkt);
    for (AVFrame* f : frames) av_frame_free(&f);
    for (auto [c, st] : coders) avcodec_free_context(&c);
    if (out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

// Writes the video (another size and length when asked); false when the encoders are missing.
inline bool Write(const std::string& path, int width = kWidth, int height = kHeight, int frames = kFrames) {
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "matroska", path.c_str()) < 0) return false;
    AVStream *vs = nullptr, *as = nullptr;
    AVCodecContext* v = Encoder(out, AV_CODEC_ID_FFV1, &vs, width, height);
    AVCodecContext* a = Encoder(out, AV_CODEC_ID_PCM_S16LE, &as);
    bool ok = v && a && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    AVFrame* sound = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    const int samplesPerFrame = kSampleRate / kRate;
    for (int i = 0; ok && i < frames; ++i) {
        frame->format = AV_PIX_FMT_YUV444P;
        frame->width = width;
        frame->height = height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
        for (int p = 0; ok && p < 3; ++p)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) frame->data[p][y * frame->linesize[p] + x] = kYuv[i % 3][p];
        frame->pts = i;
        ok = ok && avcodec_send_frame(v, frame) >= 0 && Drain(out, v, vs, pkt);
        av_frame_unref(frame);
        ok = ok && SendSound(out, a, as, pkt, sound, int64_t(i) * samplesPerFrame, samplesPerFrame, 1000);
    }
    return Finish(ok, out, pkt, {{v, vs}, {a, as}}, {frame, sound});
}

// Writes a file of sound alone: that many seconds of silence, stereo at kSampleRate, in FLAC in
// Matroska (some 800 KB for an hour); false when the encoder is missing.
inline bool WriteSilence(const std::string& path, int seconds) {
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "matroska", path.c_str()) < 0) return false;
    AVStream* as = nullptr;
    AVCodecContext* a = Encoder(out, AV_CODEC_ID_FLAC, &as);
    bool ok = a && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    AVFrame* sound = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    const int step = ok && a->frame_size > 0 ? a->frame_size : 4608;
    for (int64_t at = 0; ok && at < int64_t(seconds) * kSampleRate; at += step) ok = SendSound(out, a, as, pkt, sound, at, step, 0);
    return Finish(ok, out, pkt, {{a, as}}, {sound});
}

}  // namespace test_video
