// The debugger link's packets: a reader that checks every read against the bytes received (a
// short or hostile packet makes it fail, never read past the end) and a writer with the
// placeholder-and-patch counts the replies use. Numbers are little-endian, as on the wire.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class PacketReader {
public:
    PacketReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    template <typename T>
    T Get() {
        T value{};
        if (failed_ || size_ - at_ < sizeof(T)) {
            failed_ = true;
            return value;
        }
        std::memcpy(&value, bytes_ + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    uint32_t U32() { return Get<uint32_t>(); }
    int32_t S32() { return Get<int32_t>(); }
    uint64_t U64() { return Get<uint64_t>(); }
    double F64() { return Get<double>(); }
    // A request string: u32 n, then n bytes (the text with its zero byte). The text stops at the
    // first zero byte.
    std::string String();
    // Skips n bytes; fails when fewer are left.
    void Skip(size_t n);
    // The next n bytes, or null (and failed) when fewer are left.
    const uint8_t* Take(size_t n) {
        if (failed_ || n > Left()) {
            failed_ = true;
            return nullptr;
        }
        const uint8_t* p = bytes_ + at_;
        at_ += n;
        return p;
    }
    // A count of items of at least minimumItemSize bytes each: fails when the packet cannot hold
    // that many, so a huge count never drives a long loop or a large allocation.
    uint32_t Count(size_t minimumItemSize);

    bool Failed() const { return failed_; }
    size_t Position() const { return at_; }
    const uint8_t* Data() const { return bytes_; }
    size_t Left() const { return failed_ ? 0 : size_ - at_; }
    void Seek(size_t at) {
        if (at > size_) failed_ = true;
        else at_ = at;
    }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t at_ = 0;
    bool failed_ = false;
};

class PacketWriter {
public:
    template <typename T>
    void Put(T value) {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }
    void U32(uint32_t v) { Put(v); }
    void S32(int32_t v) { Put(v); }
    void U64(uint64_t v) { Put(v); }
    void F32(float v) { Put(v); }
    void F64(double v) { Put(v); }
    void U16(uint16_t v) { Put(v); }
    // A reply string: u32 n + 1, the n bytes and a zero byte; "<null>" for no text.
    void String(const char* text);
    void String(const std::string& text) { String(text.c_str()); }
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
    // A u32 written now and patched later.
    size_t Placeholder() {
        const size_t at = bytes.size();
        U32(0);
        return at;
    }
    void Patch(size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, sizeof value); }
    size_t Size() const { return bytes.size(); }

    std::vector<uint8_t> bytes;
};

constexpr uint32_t kDebugMagic = 0xBE11C0DEu;
constexpr uint32_t kDebugRequestWord = 0x2Cu;
constexpr size_t kDebugRequestHeader = 16;
