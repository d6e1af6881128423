// Decoders of every image the runner turns into pixels: PNG (libpng), JPEG (libjpeg), GIF
// (giflib) and the QOI-based blobs, plain or wrapped in bzip2. Each returns a block of RGBA8
// pixels (rows top to bottom, no padding) freed with Image_FreePixels, or null with the sizes -1.
#pragma once

#include <cstdint>

enum ImageBlobKind { kImageUnknown, kImagePNG, kImageGIF, kImageQOI, kImageQOIBzip2, kImageJPEG, kImageRaw };
// Told by the first bytes.
ImageBlobKind Image_KindOf(const uint8_t* data, uint32_t length);

void Image_FreePixels(uint8_t* pixels);
// Whether the last decode (or size read) on this thread failed for want of memory, a block the
// decoder could not get, rather than for what the bytes hold.
bool Image_LastDecodeRanOutOfMemory();
// Box-filtered halving of 32-bit texels (red in the low byte); safe in place with dw = sw / 2
// and dh = sh / 2.
void Image_HalveRGBA(int32_t dw, int32_t dh, uint32_t* dst, int32_t sw, int32_t sh, const uint32_t* src);

// The global texture scale (a power of two, 1 at start) the PNG decoder halves by on request.
// While one lives, this thread's decodes say nothing of their failures: an image that already
// said why it cannot be decoded is tried again quietly.
class Image_QuietDecodes {
public:
    explicit Image_QuietDecodes(bool quiet);
    ~Image_QuietDecodes();
    Image_QuietDecodes(const Image_QuietDecodes&) = delete;
    Image_QuietDecodes& operator=(const Image_QuietDecodes&) = delete;

private:
    bool was_;
};

void Image_SetTextureGlobalScale(int32_t scale);
int32_t Image_GetTextureGlobalScale();

// The cached decoder: the pixels stay the decoder's until PNG_FreeDecoder.
uint8_t* PNG_DecodeRGBA(const uint8_t* data, uint32_t length, int32_t* width, int32_t* height, bool applyScale);
void PNG_FreeDecoder();
// A PNG decoded into a new block the caller frees.
uint8_t* PNG_Decode(const uint8_t* data, uint32_t length, int32_t* width, int32_t* height);
bool PNG_DecodeForTexture(const uint8_t* data, uint32_t length, int32_t* width, int32_t* height);

uint8_t* QOI_Decode(const uint8_t* blob, uint32_t length, int32_t* width, int32_t* height);

uint8_t* ReadGIF(const uint8_t* data, uint32_t length, int32_t* width, int32_t* height, bool fillEdges);
inline void GIF_FreePixels(uint8_t* pixels) { Image_FreePixels(pixels); }
bool GIF_DecodeForTexture(const uint8_t* data, uint32_t length, int32_t* width, int32_t* height);

uint8_t* JPEG_Decode(const uint8_t* data, uint32_t length, int32_t* width, int32_t* height);
inline void JPEG_FreePixels(uint8_t* pixels) { Image_FreePixels(pixels); }
bool JPEG_DecodeForTexture(const uint8_t* data, uint32_t length, int32_t* width, int32_t* height);

// Any of the encoded kinds above, by its first bytes.
uint8_t* Image_Decode(const uint8_t* data, uint32_t length, int32_t* width, int32_t* height);

// PNG writing, for golden images and screenshots: RGBA8 rows top to bottom.
bool PNG_Encode(const uint8_t* rgba, int32_t width, int32_t height, uint8_t** out, uint32_t* outLength);
