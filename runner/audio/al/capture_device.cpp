#include "runner/audio/al/capture_device.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "runner/audio/al/audio_log.h"

namespace {

// The endpoint list, built by CaptureDevice_List and used by CaptureDevice_Open (main thread).
std::vector<std::string> g_endpointNames;
char g_endpointBlock[1024];

}  // namespace

void CaptureRing::Create(int32_t size) {
    std::lock_guard<std::mutex> hold(lock_);
    size_ = std::max(size & ~1, 0);
    data_.assign(static_cast<size_t>(size_), 0);
    read_ = write_ = 0;
}

int32_t CaptureRing::Available() {
    std::lock_guard<std::mutex> hold(lock_);
    return size_ ? AvailableLocked() : 0;
}

int32_t CaptureRing::Free() {
    std::lock_guard<std::mutex> hold(lock_);
    // Two bytes stay unused, so that a full ring is told from an empty one by whole samples.
    return size_ ? size_ - 2 - AvailableLocked() : 0;
}

int32_t CaptureRing::Read(void* destination, int32_t bytes) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!size_ || bytes <= 0) return 0;
    const int32_t n = std::min(AvailableLocked(), bytes) & ~1;
    auto* out = static_cast<uint8_t*>(destination);
    const int32_t first = std::min(n, size_ - read_);
    std::memcpy(out, data_.data() + read_, static_cast<size_t>(first));
    std::memcpy(out + first, data_.data(), static_cast<size_t>(n - first));
    read_ = (read_ + n) % size_;
    return n;
}

int32_t CaptureRing::Write(const void* source, int32_t bytes) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!size_ || bytes <= 0) return 0;
    const int32_t n = std::min(size_ - 2 - AvailableLocked(), bytes) & ~1;
    const auto* in = static_cast<const uint8_t*>(source);
    const int32_t first = std::min(n, size_ - write_);
    std::memcpy(data_.data() + write_, in, static_cast<size_t>(first));
    std::memcpy(data_.data(), in + first, static_cast<size_t>(n - first));
    write_ = (write_ + n) % size_;
    return n;
}

CaptureDevice::~CaptureDevice() = default;

void CaptureDevice::OpenCapture(int32_t frequency, int32_t bufferSamples) {
    // The ring exists before the first packet can arrive.
    ring_.Create(2 * std::max(bufferSamples, 2));
    carry_ = 0;
    open_ = OpenEndpoint(frequency, bufferSamples);
}

void CaptureDevice::StopCapture() {
    if (open_) CloseEndpoint();
    open_ = false;
}

void CaptureDevice::CaptureSamples(void* destination, int32_t count) {
    if (count > 0 && count <= 0x3FFFFFFF) ring_.Read(destination, 2 * count);
}

int32_t CaptureDevice::AvailableSamples() { return ring_.Available() / 2; }

void CaptureDevice::DeliverPacket(const void* data, int32_t frames, bool silent) {
    if (frames <= 0) return;
    const int32_t channels = captureChannels_, bits = captureBits_;
    const bool handled = (channels == 1 || channels == 2) && (bits == 16 || bits == 32) && !(channels == 2 && bits == 16);
    if (!handled) {
        Audio_Print("Unhandled input format : %d channels, %d bits per sample\n", channels, bits);
        return;
    }
    // The packet as mono values on the 16-bit scale.
    mono_.assign(static_cast<size_t>(frames), 0.0f);
    if (!silent && capturing_.load() && data) {
        if (bits == 16) {
            const auto* in = static_cast<const int16_t*>(data);
            for (int32_t i = 0; i < frames; ++i) mono_[i] = static_cast<float>(in[i]);
        } else if (channels == 1) {
            const auto* in = static_cast<const float*>(data);
            for (int32_t i = 0; i < frames; ++i) mono_[i] = in[i] * 32767.0f;
        } else {
            const auto* in = static_cast<const float*>(data);
            for (int32_t i = 0; i < frames; ++i) mono_[i] = (in[2 * i] * 32767.0f + in[2 * i + 1] * 32767.0f) * 0.5f;
        }
    }
    // Resampled to 16000 Hz, the position carried across packets so that the rate holds over
    // any packet size and the reads never pass the packet's end.
    const uint32_t step = std::max<uint32_t>(
        1, static_cast<uint32_t>(static_cast<float>(captureFrequency_) / static_cast<float>(kRate) * 16384.0f));
    const uint64_t end = static_cast<uint64_t>(frames) << 14;
    samples_.clear();
    uint64_t at = carry_;
    for (; at < end; at += step) {
        const float v = std::clamp(mono_[at >> 14], -32768.0f, 32767.0f);
        samples_.push_back(static_cast<int16_t>(v));
    }
    carry_ = at - end;
    if (!samples_.empty()) ring_.Write(samples_.data(), static_cast<int32_t>(samples_.size() * 2));
}

const char* CaptureDevice_List() {
    g_endpointNames.clear();
    std::vector<std::string> names;
    if (const AudioBackend* backend = AL_GetBackend(); backend->listCapture) backend->listCapture(&names);
    size_t used = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        // The name, its zero and the list's closing zero must fit.
        if (used + name.size() + 2 > sizeof g_endpointBlock) {
            Audio_Print("out of space for device string %d\n", static_cast<int>(i));
            break;
        }
        std::memcpy(g_endpointBlock + used, name.c_str(), name.size() + 1);
        used += name.size() + 1;
        g_endpointNames.push_back(name);
    }
    g_endpointBlock[used] = '\0';
    return g_endpointBlock;
}

ALCdevice_struct* CaptureDevice_Open(const char* name) {
    if (g_endpointNames.empty()) CaptureDevice_List();
    const AudioBackend* backend = AL_GetBackend();
    for (size_t i = 0; i < g_endpointNames.size(); ++i) {
        if (g_endpointNames[i] != name) continue;
        CaptureDevice* device = backend->createCapture ? backend->createCapture(static_cast<int32_t>(i), name) : nullptr;
        if (!device) return nullptr;
        device->OpenCapture(CaptureDevice::kRate, 32000);
        if (device->IsOpen()) return device;
        delete device;
        return nullptr;
    }
    Audio_Print("could not find device %s\n", name);
    return nullptr;
}
