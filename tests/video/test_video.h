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
#include <cstring>
#include <string>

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
        sound->format = AV_SAMPLE_FMT_S16;
        sound->sample_rate = kSampleRate;
        sound->nb_samples = samplesPerFrame;
        av_channel_layout_default(&sound->ch_layout, 2);
        ok = ok && av_frame_get_buffer(sound, 0) >= 0;
        if (ok) {
            auto* s = reinterpret_cast<int16_t*>(sound->data[0]);
            for (int k = 0; k < samplesPerFrame * 2; ++k) s[k] = 1000;
            sound->pts = int64_t(i) * samplesPerFrame;
            ok = avcodec_send_frame(a, sound) >= 0 && Drain(out, a, as, pkt);
        }
        av_frame_unref(sound);
    }
    ok = ok && avcodec_send_frame(v, nullptr) >= 0 && Drain(out, v, vs, pkt) && avcodec_send_frame(a, nullptr) >= 0 &&
         Drain(out, a, as, pkt) && av_write_trailer(out) >= 0;
    av_packet_free(&pkt);
    av_frame_free(&frame);
    av_frame_free(&sound);
    avcodec_free_context(&v);
    avcodec_free_context(&a);
    if (out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

// Writes a file of sound alone: that many seconds of silence, stereo at kSampleRate, in FLAC in
// Matroska (some 200 KB for an hour); false when the encoder is missing.
inline bool WriteSilence(const std::string& path, int seconds) {
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "matroska", path.c_str()) < 0) return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FLAC);
    AVStream* st = codec ? avformat_new_stream(out, nullptr) : nullptr;
    AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
    bool ok = st && c;
    if (ok) {
        c->sample_rate = kSampleRate;
        c->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&c->ch_layout, 2);
        c->time_base = AVRational{1, kSampleRate};
        st->time_base = c->time_base;
        if (out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(c, codec, nullptr) >= 0 && avcodec_parameters_from_context(st->codecpar, c) >= 0 &&
             avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    }
    AVFrame* sound = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    const int step = ok && c->frame_size > 0 ? c->frame_size : 4608;
    const int64_t total = int64_t(seconds) * kSampleRate;
    for (int64_t at = 0; ok && at < total; at += step) {
        sound->format = AV_SAMPLE_FMT_S16;
        sound->sample_rate = kSampleRate;
        sound->nb_samples = step;
        av_channel_layout_default(&sound->ch_layout, 2);
        ok = av_frame_get_buffer(sound, 0) >= 0;
        if (ok) {
            std::memset(sound->data[0], 0, size_t(step) * 4);
            sound->pts = at;
            ok = avcodec_send_frame(c, sound) >= 0 && Drain(out, c, st, pkt);
        }
        av_frame_unref(sound);
    }
    ok = ok && avcodec_send_frame(c, nullptr) >= 0 && Drain(out, c, st, pkt) && av_write_trailer(out) >= 0;
    av_packet_free(&pkt);
    av_frame_free(&sound);
    avcodec_free_context(&c);
    if (out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

}  // namespace test_video
