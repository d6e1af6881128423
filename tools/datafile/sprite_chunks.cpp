/*
 * Writes the sprite chunk: an offset table, then each present sprite's record with its frames,
 * type-specific data and optional trailing records. The words of a record depend on three things
 * together: the legacy or extended layout, the file's header version and the sprite type.
 * Nine-slice and sequence offsets are written as labels in the record's header and placed after
 * its variable-length data. The sequence itself is delegated to WriteSeqnRecord, and skeleton
 * texts pass through ScrambleSkeletonText on the way out.
 */
#include "tools/datafile/sprite_chunks.h"

// Adds a running key to each byte, modulo 256. The key depends only on the position, not on the
// text: it starts at 0x5B, then 91 * 92 = 8372 leaves 0xB4, then 180 * 181 leaves 0x44. A first
// byte of 0x41 becomes 0x9C. The optional terminator is scrambled like the rest, so the output
// need not end in a zero byte.
std::vector<uint8_t> ScrambleSkeletonText(const std::string& text, bool withZero) {
    std::vector<uint8_t> out(text.begin(), text.end());
    if (withZero) out.push_back(0);
    uint8_t key = kSkeletonTextSeed;
    for (uint8_t& c : out) {
        c = uint8_t(c + key);
        key = uint8_t(key * (key + 1));
    }
    return out;
}

namespace sprite_chunks_cpp {

// Both texts are scrambled first because their sizes precede them. The JSON size includes its
// terminator, while the atlas has none and relies on its size alone. Up to version 1 a single page
// size sits in the header; from version 2 the header holds a page count and the page records
// follow the texts.
void SkeletonBlock(DataFileBuilder& b, const SpriteRecord& s) {
    const std::vector<uint8_t> json = ScrambleSkeletonText(s.skeletonJson, true);
    const std::vector<uint8_t> atlas = ScrambleSkeletonText(s.skeletonAtlas, false);
    b.I32(s.skeletonVersion);
    b.U32(0);
    b.U32(uint32_t(json.size()));
    b.U32(uint32_t(atlas.size()));
    if (s.skeletonVersion <= 1) {
        b.I32(0);
        b.I32(s.skeletonPageWidth);
        b.I32(s.skeletonPageHeight);
    } else {
        b.U32(uint32_t(s.skeletonPages.size()));
    }
    b.Bytes(json);
    b.Bytes(atlas);
    if (s.skeletonVersion >= 2)
        for (const SpriteRecord::SkeletonPage& p : s.skeletonPages) {
            b.I32(p.width);
            b.I32(p.height);
            b.I32(0);
        }
}

}  // namespace sprite_chunks_cpp

void WriteSprites(DataFileBuilder& b, const std::vector<SpriteRecord>& sprites, bool version2) {
    using Label = DataFileBuilder::Label;
    b.BeginChunk("SPRT");
    std::vector<Label> records;
    b.U32(uint32_t(sprites.size()));
    for (const SpriteRecord& sprite : sprites) {
        if (!sprite.present) {
            b.U32(0);
            // A dummy label keeps this list parallel to the sprites, so records[i] still belongs
            // to sprites[i] below.
            records.push_back(0);
            continue;
        }
        records.push_back(b.NewLabel());
        b.LabelRef(records.back());
    }
    std::vector<Label> slices(sprites.size(), 0), sequences(sprites.size(), 0);
    std::vector<bool> hasSlice(sprites.size(), false);
    for (size_t i = 0; i < sprites.size(); ++i) {
        const SpriteRecord& s = sprites[i];
        if (!s.present) continue;
        b.Place(records[i]);
        b.StringRef(s.name);
        for (int32_t v : {s.width, s.height, s.bboxLeft, s.bboxRight, s.bboxBottom, s.bboxTop})
            b.I32(v);
        b.U32(s.transparent ? 1 : 0);
        b.U32(s.smooth ? 1 : 0);
        b.U32(s.preload ? 1 : 0);
        for (int32_t v : {s.bboxMode, s.collisionKind, s.xorigin, s.yorigin}) b.I32(v);
        const auto frameList = [&] {
            for (Label frame : s.frames) {
                if (frame == SpriteRecord::kNoEntry) b.U32(0);
                else b.LabelRef(frame);
            }
        };
        if (s.legacyLayout) {
            // With a version-2 header a legacy count of 0 is followed by the real count.
            b.I32(version2 ? 0 : int32_t(s.frames.size()));
            if (version2) b.U32(uint32_t(s.frames.size()));
        } else {
            // Stands where the legacy layout has its frame count, and so marks the extended
            // layout.
            b.I32(-1);
            b.I32(s.layoutVersion);
            b.I32(s.spriteType);
            if (version2) {
                b.F32(s.playbackSpeed);
                b.I32(s.playbackSpeedType);
                // Each layout version adds one word, written as 0 when the sprite lacks the
                // record, so the later words keep their places.
                if (s.layoutVersion >= 2) {
                    if (s.hasFrameSequence) {
                        sequences[i] = b.NewLabel();
                        b.LabelRef(sequences[i]);
                    } else {
                        b.U32(0);
                    }
                }
                if (s.layoutVersion >= 3) {
                    if (s.hasNineSlice) {
                        slices[i] = b.NewLabel();
                        hasSlice[i] = true;
                        b.LabelRef(slices[i]);
                    } else {
                        b.U32(0);
                    }
                }
                // Must stay the last word before the type branches, because a vector sprite
                // overwrites it at Position() - 4. With three frames the result is 8, then 3, then
                // three offsets; with none it is 0 and the payload follows directly.
                b.U32(uint32_t(s.frames.size()));
            }
        }
        // Without a version-2 header the extended layout carries no frame list.
        if (!s.legacyLayout && s.spriteType == 1) {
            // In place of the frame count: W, 8 with an entry list, 0 without.
            if (version2) b.PatchU32(b.Position() - 4, s.frames.empty() ? 0u : 8u);
            else b.U32(s.frames.empty() ? 0u : 8u);
            if (!s.frames.empty()) {
                b.U32(uint32_t(s.frames.size()));
                frameList();
            }
            b.Bytes(s.vectorPayload);
        } else if (!s.legacyLayout && s.spriteType == 2) {
            // The page entries (counted here without a version-2 header), then the block.
            if (!version2) b.U32(uint32_t(s.frames.size()));
            frameList();
            sprite_chunks_cpp::SkeletonBlock(b, s);
        } else {
            if (s.legacyLayout || version2) frameList();
            // The count is not derived from the mask bytes, so the caller must keep the two in
            // agreement.
            b.I32(s.maskCount);
            b.Bytes(s.masks);
        }
        // Set only where the offset word was written, so a nine-slice on an older layout or header
        // adds nothing here.
        if (hasSlice[i]) {
            b.Place(slices[i]);
            const NineSliceRecord& n = s.nineSlice;
            for (int32_t v : {n.left, n.top, n.right, n.bottom, n.enabled ? 1 : 0}) b.I32(v);
            for (int32_t mode : n.tileModes) b.I32(mode);
        }
        if (sequences[i] != 0) {
            // One word, then the record.
            b.Place(sequences[i]);
            b.U32(1);
            WriteSeqnRecord(b, s.frameSequence);
        }
    }
    b.EndChunk();
}
