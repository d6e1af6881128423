// The video decoder on FFmpeg's libraries: libavformat demuxes, libavcodec decodes, libswscale
// turns video frames into YUY2 and libswresample audio into 16-bit stereo.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <deque>

#include "runner/platform/console/output_write.h"
#include "runner/platform/quit_wake.h"
#include "runner/video/video_decoder.h"

namespace ffmpeg_decoder_cpp {

class FFmpegDecoder final : public VideoDecoder {
public:
    ~FFmpegDecoder() override { Close(); }

    bool Open(const char* path) override {
        Close();
        format_ = avformat_alloc_context();
        if (!format_) return false;
        // A quit request ends every wait of the library's (an address that sends nothing, a read
        // a signal broke, which it would try again).
        format_->interrupt_callback = {[](void*) { return QuitWake_Raised() ? 1 : 0; }, nullptr};
        if (std::strncmp(path, "file:", 5) == 0 && !OpenFile(path + 5)) {
            avformat_free_context(format_);
            format_ = nullptr;
            return false;
        }
        if (avformat_open_input(&format_, path, nullptr, nullptr) < 0) return false;  // frees format_
        if (avformat_find_stream_info(format_, nullptr) < 0) return false;
        videoIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        audioIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoIndex_, nullptr, 0);
        if (videoIndex_ < 0 && audioIndex_ < 0) return false;
        if (videoIndex_ >= 0 && !OpenCodec(videoIndex_, &video_)) return false;
        if (audioIndex_ >= 0 && !OpenCodec(audioIndex_, &audio_)) audioIndex_ = -1;
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!frame_ || !packet_) return false;
        if (video_) {
            info_.hasVideo = true;
            info_.width = video_->width;
            info_.height = video_->height;
            if (info_.width <= 0 || info_.height <= 0 || info_.width > 16384 || info_.height > 16384) return false;
            // H.264 rows are padded to a multiple of 16 pixels.
            int32_t pitchWidth = info_.width;
            if (video_->codec_id == AV_CODEC_ID_H264) pitchWidth = (pitchWidth + 15) & ~15;
            info_.rowPitch = pitchWidth * 2;
        }
        if (audio_) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_S16, info_.audioRate, &audio_->ch_layout,
                                    audio_->sample_fmt, audio_->sample_rate, 0, nullptr) < 0 ||
                swr_init(resampler_) < 0) {
                swr_free(&resampler_);
                avcodec_free_context(&audio_);
                audioIndex_ = -1;
            } else {
                info_.hasAudio = true;
            }
        }
        if (format_->duration > 0) info_.duration = format_->duration * 10;  // microseconds to 100 ns
        info_.canSeek = format_->pb && (format_->pb->seekable & AVIO_SEEKABLE_NORMAL);
        return info_.hasVideo || info_.hasAudio;
    }

    const VideoStreamInfo& Info() const override { return info_; }

    bool NextFrame(std::vector<uint8_t>* yuy2, int64_t* time) override {
        if (!video_) return DrainAudioOnly();
        for (;;) {
            const int got = avcodec_receive_frame(video_, frame_);
            if (got == 0) {
                Convert(yuy2);
                const AVRational base = format_->streams[videoIndex_]->time_base;
                const int64_t pts = frame_->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : frame_->best_effort_timestamp;
                *time = av_rescale_q(pts - StartTime(videoIndex_), base, AVRational{1, 10000000});
                av_frame_unref(frame_);
                return true;
            }
            if (got == AVERROR_EOF || ended_) return false;
            if (!ReadPacket()) {
                avcodec_send_packet(video_, nullptr);  // drain what the decoder holds
                ended_ = true;
                const int last = avcodec_receive_frame(video_, frame_);
                if (last != 0) return false;
                Convert(yuy2);
                *time = av_rescale_q(frame_->best_effort_timestamp - StartTime(videoIndex_),
                                     format_->streams[videoIndex_]->time_base, AVRational{1, 10000000});
                av_frame_unref(frame_);
                return true;
            }
        }
    }

    void TakeAudio(std::vector<int16_t>* samples, int64_t* start, int64_t until) override {
        while (audio_ && decodedUntil_ < until) {
            if (!audioPackets_.empty()) {
                AVPacket* held = audioPackets_.front();
                audioPackets_.pop_front();
                DecodeAudio(held);
                av_packet_free(&held);
                continue;
            }
            // With pictures, the packets come as the frames are read; a file of sound alone is
            // read on as far as its sound is asked for.
            if (video_ || audioEnded_) break;
            if (!ReadPacket()) audioEnded_ = true;
        }
        *start = audioOut_.empty() ? -1 : audioOutStart_;
        samples->insert(samples->end(), audioOut_.begin(), audioOut_.end());
        audioOut_.clear();
    }

    bool Seek(int64_t time) override {
        if (!format_ || !info_.canSeek) return false;
        const int64_t target = time / 10 + (format_->start_time == AV_NOPTS_VALUE ? 0 : format_->start_time);
        if (avformat_seek_file(format_, -1, INT64_MIN, target, target, 0) < 0) return false;
        if (video_) avcodec_flush_buffers(video_);
        if (audio_) avcodec_flush_buffers(audio_);
        ended_ = false;
        DropAudio();
        return true;
    }

private:
    // A file is read through a descriptor of this decoder's own, opened without waiting and taken
    // only when it is a regular file: a FIFO put in the file's place after the host looked at it
    // would hold the library's own open until its writer came, and its reads for as long as the
    // writer sent nothing.
    bool OpenFile(const char* file) {
        fd_ = open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        struct stat info;
        if (fd_ < 0 || fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return false;
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        constexpr int kBufferSize = 32768;  // the library's own for a file
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
        if (buffer) io_ = avio_alloc_context(buffer, kBufferSize, 0, this, ReadFile, nullptr, SeekFile);
        if (!io_) {
            av_free(buffer);
            return false;
        }
        format_->pb = io_;
        return true;
    }

    static int ReadFile(void* opaque, uint8_t* into, int size) {
        const int fd = static_cast<FFmpegDecoder*>(opaque)->fd_;
        for (;;) {
            const ssize_t n = read(fd, into, size_t(size));
            if (n > 0) return int(n);
            if (n == 0) return AVERROR_EOF;
            if (errno != EINTR) return AVERROR(errno);
        }
    }

    static int64_t SeekFile(void* opaque, int64_t offset, int whence) {
        const int fd = static_cast<FFmpegDecoder*>(opaque)->fd_;
        if (whence & AVSEEK_SIZE) {
            struct stat info;
            return fstat(fd, &info) == 0 ? int64_t(info.st_size) : AVERROR(errno);
        }
        const off_t at = lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : int64_t(at);
    }

    bool OpenCodec(int index, AVCodecContext** context) {
        const AVCodecParameters* parameters = format_->streams[index]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec) return false;
        *context = avcodec_alloc_context3(codec);
        if (!*context || avcodec_parameters_to_context(*context, parameters) < 0 || avcodec_open2(*context, codec, nullptr) < 0) {
            avcodec_free_context(context);
            return false;
        }
        return true;
    }

    int64_t StartTime(int index) const {
        const int64_t s = format_->streams[index]->start_time;
        return s == AV_NOPTS_VALUE ? 0 : s;
    }

    // One packet read: a video packet handed to its decoder, a sound packet kept as it is until
    // its sound is asked for (TakeAudio); false at the end. In a file of sound alone each sound
    // packet is one; in one with pictures, they are read through to the next picture's packet.
    bool ReadPacket() {
        for (;;) {
            if (av_read_frame(format_, packet_) < 0) return false;
            const int stream = packet_->stream_index;
            if (stream == videoIndex_) {
                avcodec_send_packet(video_, packet_);
                av_packet_unref(packet_);
                return true;
            }
            if (stream == audioIndex_) {
                AVPacket* held = av_packet_alloc();
                if (held) {
                    av_packet_move_ref(held, packet_);
                    audioPackets_.push_back(held);
                }
                if (!video_) return true;
            }
            av_packet_unref(packet_);
        }
    }

    // The sound packets kept and decoded, and where the decoding stood, forgotten.
    void DropAudio() {
        for (AVPacket*& held : audioPackets_) av_packet_free(&held);
        audioPackets_.clear();
        audioOut_.clear();
        decodedUntil_ = INT64_MIN;
        audioEnded_ = false;
    }

    void DecodeAudio(AVPacket* packet) {
        if (avcodec_send_packet(audio_, packet) < 0) return;
        while (avcodec_receive_frame(audio_, frame_) == 0) {
            const int64_t pts = frame_->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : frame_->best_effort_timestamp;
            const int64_t at =
                av_rescale_q(pts - StartTime(audioIndex_), format_->streams[audioIndex_]->time_base, AVRational{1, 10000000});
            // The held samples start with this frame.
            if (audioOut_.empty()) audioOutStart_ = at;
            decodedUntil_ = std::max(decodedUntil_, at + (frame_->sample_rate > 0 ? int64_t(frame_->nb_samples) * 10000000 /
                                                                                          frame_->sample_rate
                                                                                    : 0));
            const int out = swr_get_out_samples(resampler_, frame_->nb_samples);
            if (out > 0) {
                const size_t at = audioOut_.size();
                audioOut_.resize(at + size_t(out) * 2);
                uint8_t* dst = reinterpret_cast<uint8_t*>(audioOut_.data() + at);
                const int made = swr_convert(resampler_, &dst, out, const_cast<const uint8_t**>(frame_->extended_data),
                                             frame_->nb_samples);
                audioOut_.resize(at + size_t(made > 0 ? made : 0) * 2);
            }
            av_frame_unref(frame_);
        }
    }

    // A file with sound alone has no frames: its sound is read as TakeAudio asks for it.
    bool DrainAudioOnly() { return false; }

    void Convert(std::vector<uint8_t>* yuy2) {
        scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height, AVPixelFormat(frame_->format), info_.width,
                                       info_.height, AV_PIX_FMT_YUYV422, SWS_POINT, nullptr, nullptr, nullptr);
        yuy2->assign(size_t(info_.rowPitch) * size_t(info_.height), 0);
        if (!scaler_) return;
        uint8_t* planes[4] = {yuy2->data(), nullptr, nullptr, nullptr};
        int strides[4] = {info_.rowPitch, 0, 0, 0};
        sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, planes, strides);
    }

    void Close() {
        sws_freeContext(scaler_);
        scaler_ = nullptr;
        swr_free(&resampler_);
        avcodec_free_context(&video_);
        avcodec_free_context(&audio_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        if (format_) avformat_close_input(&format_);
        if (io_) {
            av_freep(&io_->buffer);  // the library may have replaced the one it was given
            avio_context_free(&io_);
        }
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        info_ = VideoStreamInfo{};
        videoIndex_ = audioIndex_ = -1;
        ended_ = false;
        DropAudio();
    }

    AVFormatContext* format_ = nullptr;
    AVIOContext* io_ = nullptr;  // a file's reads, over fd_
    int fd_ = -1;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    int videoIndex_ = -1, audioIndex_ = -1;
    bool ended_ = false;
    VideoStreamInfo info_;
    std::vector<int16_t> audioOut_;
    int64_t audioOutStart_ = 0;
    std::deque<AVPacket*> audioPackets_;  // read, not yet decoded
    int64_t decodedUntil_ = INT64_MIN;    // the end of the sound decoded so far (100-ns units)
    bool audioEnded_ = false;             // a file of sound alone read to its end
};

}  // namespace ffmpeg_decoder_cpp

std::unique_ptr<VideoDecoder> VideoDecoder_CreateFFmpeg() {
    // The library's own warnings (a guessed format, say) stay off the console; its errors go to
    // standard error as the library writes them, but as the console writes: a reader that stopped
    // reading never holds the game.
    av_log_set_level(AV_LOG_ERROR);
    av_log_set_callback([](void* context, int level, const char* format, va_list args) {
        if (level > av_log_get_level()) return;
        thread_local int prefix = 1;
        char line[1024];
        const int length = av_log_format_line2(context, level, format, args, line, sizeof line, &prefix);
        if (length > 0) Output_Write(STDERR_FILENO, line, std::min(size_t(length), sizeof line - 1));
    });
    return std::make_unique<ffmpeg_decoder_cpp::FFmpegDecoder>();
}
