// What the video player reads a file through: the streams' facts, video frames as YUY2 rows (the
// player converts them to RGBA itself), the audio decoded alongside as interleaved 16-bit stereo,
// and seeking. The FFmpeg back end is in ffmpeg/.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct VideoStreamInfo {
    int32_t width = 0, height = 0;
    int32_t rowPitch = 0;       // bytes per YUY2 row
    int64_t duration = 0;       // 100-nanosecond units
    bool hasVideo = false, hasAudio = false;
    bool canSeek = false;
    int32_t audioRate = 44100;  // of the samples TakeAudio gives, two channels
};

class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;
    // False when the file cannot be opened or has no stream this player can decode.
    virtual bool Open(const char* path) = 0;
    virtual const VideoStreamInfo& Info() const = 0;
    // The next video frame (rowPitch x height bytes of YUY2) and its time in 100-nanosecond
    // units; false at the end of the file.
    virtual bool NextFrame(std::vector<uint8_t>* yuy2, int64_t* time) = 0;
    // Appends the audio decoded so far (interleaved stereo), decoded on to `until` (100-nanosecond
    // units) when the file holds it, and forgets it; the time of its first sample in *start, -1
    // when none was taken. Sound is decoded as it is asked for: an hour of it in a small file is
    // not held decoded at once.
    virtual void TakeAudio(std::vector<int16_t>* samples, int64_t* start, int64_t until) = 0;
    // Moves to the frame at or before the time; false when the file cannot seek.
    virtual bool Seek(int64_t time) = 0;
};

std::unique_ptr<VideoDecoder> VideoDecoder_CreateFFmpeg();
