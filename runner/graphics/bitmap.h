// Bitmaps that carry pixels between decoders, surfaces and sprites: TBitmap (behind IBitmap),
// the exchange format with a bitmap-file-style header in one of several pixel formats;
// CBitmap32, a sprite frame's plain RGBA pixels; and BitmapLoader, decoded pixels offered as a
// strip of frames.
#pragma once

#include <cstdint>

constexpr uint32_t kBitmapHeaderSize = 52;

class IBitmap {
public:
    virtual ~IBitmap() = default;
    virtual void SetWidth(int32_t width) = 0;
    virtual int32_t GetWidth() = 0;
    virtual void SetHeight(int32_t height) = 0;
    virtual int32_t GetHeight() = 0;
    virtual void SetFormat(int32_t format) = 0;
    virtual int32_t GetFormat() = 0;
    // Returns the first row; *row points at row `row` and *pitch is the bytes a row.
    virtual uint8_t* Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) = 0;
    virtual void Unlock() = 0;
    virtual void CopyFrom(IBitmap* other) = 0;
    virtual void FreePixels() = 0;
    virtual void* GetRawData() = 0;
    // Adopts a block (header and rows) without copying it.
    virtual void Attach(uint8_t* block, uint32_t size) = 0;
};

class TBitmap final : public IBitmap {
public:
    TBitmap() = default;
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    void SetWidth(int32_t width) override;
    int32_t GetWidth() override { return width_; }
    void SetHeight(int32_t height) override;
    int32_t GetHeight() override { return height_; }
    void SetFormat(int32_t format) override;
    int32_t GetFormat() override { return format_; }
    uint8_t* Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) override;
    void Unlock() override {}
    void CopyFrom(IBitmap* other) override;
    void FreePixels() override;
    void* GetRawData() override { return nullptr; }
    void Attach(uint8_t* block, uint32_t size) override;

    int32_t ChangeCounter() const { return counter_; }
    const uint8_t* Block() const { return block_; }
    uint32_t BlockSize() const { return blockSize_; }
    int32_t Pitch() const { return pitch_; }

private:
    friend class CBitmap32;
    void Repitch();
    uint8_t* block_ = nullptr;
    uint8_t* rows_ = nullptr;
    uint32_t blockSize_ = 0;
    int32_t format_ = 7;
    int32_t width_ = 0, height_ = 0, pitch_ = 0;
    int32_t counter_ = -1;
};

TBitmap* TBitmap_Create();
// Bytes a row of a format: 1 one bit, 2 four bits, 3 eight, 4 and 5 sixteen, 6 twenty-four, any
// other thirty-two bits a pixel.
int32_t Bitmap_Pitch(int32_t format, int32_t width);

class IBitmapLoader {
public:
    virtual ~IBitmapLoader() = default;
    virtual bool IsMultiFrame() = 0;
    virtual int32_t GetFrameCount() = 0;
    virtual IBitmap* CreateBitmap(int32_t frame) = 0;
};

class BitmapLoader final : public IBitmapLoader {
public:
    BitmapLoader(const uint8_t* pixels, int32_t width, int32_t height);
    ~BitmapLoader() override;
    BitmapLoader(const BitmapLoader&) = delete;
    BitmapLoader& operator=(const BitmapLoader&) = delete;
    bool IsMultiFrame() override { return false; }
    int32_t GetFrameCount() override { return frames_; }
    IBitmap* CreateBitmap(int32_t frame) override;

private:
    uint8_t* block_ = nullptr;
    uint32_t size_ = 0;
    int32_t frames_ = 0;
};

BitmapLoader* BitmapLoader_Create(const uint8_t* pixels, int32_t width, int32_t height);

struct BitmapRect {
    float left, top, right, bottom;
};

class CBitmap32 {
public:
    CBitmap32() = default;
    // A bitmap of one colour, opaque; sizes below 1 become 1.
    CBitmap32(int32_t width, int32_t height, uint32_t colour);
    CBitmap32(const CBitmap32& other);
    CBitmap32& operator=(const CBitmap32&) = delete;
    virtual ~CBitmap32();

    static CBitmap32 FromBitmapOpaque(TBitmap* bitmap, bool removeBack, bool smooth);
    static CBitmap32 FromBitmapKeepAlpha(TBitmap* bitmap, bool removeBack, bool smooth);
    static CBitmap32 FromBitmap(TBitmap* bitmap, bool removeBack, bool smooth, bool keepAlpha);
    static CBitmap32 FromRegion(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height);
    CBitmap32(CBitmap32&& other) noexcept;

    void Assign(const CBitmap32& other);
    bool IsValid() const { return valid_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    // Byte size and pixels.
    int32_t GetBuffer(uint8_t** pixels) const {
        *pixels = pixels_;
        return byteSize_;
    }
    BitmapRect GetOpaqueBounds() const;
    // A new 32-bit TBitmap with the same pixels (null when invalid); the caller deletes it.
    TBitmap* ToTBitmap() const;
    void ApplyAlphaFromBitmap(const CBitmap32* mask);
    void Resize(int32_t width, int32_t height);

private:
    void RemoveBack(bool smooth);
    bool valid_ = false;
    int32_t width_ = 0, height_ = 0, byteSize_ = 0;
    uint8_t* pixels_ = nullptr;
};
