#include "tools/datafile/room_chunks.h"

namespace {

using Label = DataFileBuilder::Label;

// A list of records: the count, an offset per record, then each record written by write(i).
template <typename F>
void WriteList(DataFileBuilder& b, size_t count, F write) {
    std::vector<Label> entries;
    b.U32(uint32_t(count));
    for (size_t i = 0; i < count; ++i) {
        entries.push_back(b.NewLabel());
        b.LabelRef(entries.back());
    }
    for (size_t i = 0; i < count; ++i) {
        b.Place(entries[i]);
        write(i);
    }
}

void OptionalString(DataFileBuilder& b, const std::string& text) {
    if (text.empty()) b.NullStringRef();
    else b.StringRef(text);
}

void WriteTile(DataFileBuilder& b, const RoomTileRecordData& t) {
    for (int32_t v : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id}) b.I32(v);
    b.F32(t.xscale);
    b.F32(t.yscale);
    b.U32(t.colour);
}

void WriteLayer(DataFileBuilder& b, const LayerRecord& l) {
    OptionalString(b, l.name);
    b.I32(l.id);
    b.I32(l.type);
    b.I32(l.depth);
    b.F32(l.x);
    b.F32(l.y);
    b.F32(l.hspeed);
    b.F32(l.vspeed);
    b.I32(l.visible);
    b.I32(l.effectEnabled);
    OptionalString(b, l.effect);
    b.U32(uint32_t(l.params.size()));
    for (const LayerEffectParamRecord& p : l.params) {
        b.I32(p.type);
        b.StringRef(p.name);
        b.StringRef(p.value);
    }
    switch (l.type) {
        case 1:
            b.I32(l.bgVisible);
            b.I32(l.bgForeground);
            b.I32(l.bgSprite);
            b.I32(l.bgHtiled);
            b.I32(l.bgVtiled);
            b.I32(l.bgStretch);
            b.U32(l.bgColour);
            b.F32(l.bgIndex);
            b.F32(l.bgSpeed);
            b.I32(l.bgSpeedType);
            break;
        case 2:
            b.U32(uint32_t(l.instances.size()));
            for (int32_t id : l.instances) b.I32(id);
            break;
        case 3: {
            const Label tiles = b.NewLabel(), sprites = b.NewLabel(), sequences = b.NewLabel();
            if (l.tiles.empty()) b.U32(0); else b.LabelRef(tiles);
            if (l.sprites.empty()) b.U32(0); else b.LabelRef(sprites);
            if (l.sequences.empty()) b.U32(0); else b.LabelRef(sequences);
            b.U32(0);  // particle systems
            if (!l.tiles.empty()) {
                b.Place(tiles);
                WriteList(b, l.tiles.size(), [&](size_t i) { WriteTile(b, l.tiles[i]); });
            }
            auto spriteLike = [&](Label at, const std::vector<LayerSpriteRecord>& records) {
                if (records.empty()) return;
                b.Place(at);
                WriteList(b, records.size(), [&](size_t i) {
                    const LayerSpriteRecord& s = records[i];
                    OptionalString(b, s.name);
                    b.I32(s.sprite);
                    b.I32(s.x);
                    b.I32(s.y);
                    b.F32(s.xscale);
                    b.F32(s.yscale);
                    b.U32(s.colour);
                    b.F32(s.speed);
                    b.I32(s.speedType);
                    b.F32(s.frame);
                    b.F32(s.rotation);
                });
            };
            spriteLike(sprites, l.sprites);
            spriteLike(sequences, l.sequences);
            break;
        }
        case 4:
            b.I32(l.tileset);
            if (l.tileset < 0) break;
            b.I32(l.tilesWide);
            b.I32(l.tilesHigh);
            for (int32_t i = 0; i < l.tilesWide * l.tilesHigh; ++i)
                b.U32(size_t(i) < l.cells.size() ? l.cells[size_t(i)] : 0);
            break;
        default: break;
    }
}

}  // namespace

void WriteBackgrounds(DataFileBuilder& b, const std::vector<BackgroundRecord>& backgrounds) {
    b.BeginChunk("BGND");
    std::vector<Label> records;
    b.U32(uint32_t(backgrounds.size()));
    for (const BackgroundRecord& bg : backgrounds) {
        records.push_back(bg.present ? b.NewLabel() : 0);
        if (bg.present) b.LabelRef(records.back());
        else b.U32(0);
    }
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        const BackgroundRecord& bg = backgrounds[i];
        if (!bg.present) continue;
        b.Place(records[i]);
        b.StringRef(bg.name);
        b.U32(0);  // transparent
        b.U32(0);  // smooth
        b.U32(0);  // preload
        if (bg.pageEntry != BackgroundRecord::kNoEntry) b.LabelRef(bg.pageEntry);
        else b.U32(0);  // no image
        b.I32(bg.tilesetFormat);
        for (int32_t v : {bg.tileWidth, bg.tileHeight, bg.hsep, bg.vsep, bg.columns, bg.frames, bg.count, bg.collisionSprite}) b.I32(v);
        b.U64(bg.frameLength);
        for (int32_t f : bg.tileFrames) b.I32(f);
    }
    b.EndChunk();
}

void WriteRoom(DataFileBuilder& b, const std::vector<RoomRecord>& rooms) {
    b.BeginChunk("ROOM");
    std::vector<Label> records;
    b.U32(uint32_t(rooms.size()));
    for (const RoomRecord& room : rooms) {
        if (!room.present) {
            b.U32(0);
            records.push_back(0);
            continue;
        }
        records.push_back(b.NewLabel());
        b.LabelRef(records.back());
    }
    for (size_t i = 0; i < rooms.size(); ++i) {
        const RoomRecord& r = rooms[i];
        if (!r.present) continue;
        b.Place(records[i]);
        const Label backgrounds = b.NewLabel(), views = b.NewLabel(), instances = b.NewLabel();
        const Label tiles = b.NewLabel(), layers = b.NewLabel();
        b.StringRef(r.name);
        if (r.caption.empty()) b.NullStringRef(); else b.StringRef(r.caption);
        b.I32(r.width);
        b.I32(r.height);
        b.I32(r.speed);
        b.I32(r.persistent);
        b.U32(r.colour);
        b.I32(r.showColour);
        b.I32(r.creationCode);
        b.U32(uint32_t(r.enableViews) | uint32_t(r.clearViewport) << 1 | uint32_t(!r.clearDisplay) << 2 |
              uint32_t(uint16_t(r.formatLevel)) << 16);
        if (r.backgrounds.empty()) b.U32(0); else b.LabelRef(backgrounds);
        if (r.views.empty()) b.U32(0); else b.LabelRef(views);
        if (r.instances.empty()) b.U32(0); else b.LabelRef(instances);
        if (r.tiles.empty()) b.U32(0); else b.LabelRef(tiles);
        b.I32(r.physics);
        b.Zeros(16);
        b.F32(r.physicsGravityX);
        b.F32(r.physicsGravityY);
        b.F32(r.physicsPixToMeters);
        const Label sequences = b.NewLabel();
        if (r.layers.empty()) b.U32(0); else b.LabelRef(layers);
        if (r.sequences.empty()) b.U32(0); else b.LabelRef(sequences);
        if (!r.backgrounds.empty()) {
            b.Place(backgrounds);
            WriteList(b, r.backgrounds.size(), [&](size_t k) {
                const RoomBackgroundRecord& g = r.backgrounds[k];
                for (int32_t v : {int32_t(g.visible), int32_t(g.foreground), g.index, g.x, g.y, int32_t(g.htiled),
                                  int32_t(g.vtiled), g.hspeed, g.vspeed, int32_t(g.stretch)})
                    b.I32(v);
            });
        }
        if (!r.views.empty()) {
            b.Place(views);
            WriteList(b, r.views.size(), [&](size_t k) {
                const RoomViewRecord& v = r.views[k];
                for (int32_t w : {int32_t(v.visible), v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport,
                                  v.hport, v.hborder, v.vborder, v.hspeed, v.vspeed, v.object})
                    b.I32(w);
            });
        }
        if (!r.instances.empty()) {
            b.Place(instances);
            WriteList(b, r.instances.size(), [&](size_t k) {
                const RoomInstance& n = r.instances[k];
                b.I32(n.x);
                b.I32(n.y);
                b.I32(n.object);
                b.I32(n.id);
                b.I32(n.creationCode);
                b.F32(n.xscale);
                b.F32(n.yscale);
                b.F32(n.imageSpeed);
                b.I32(n.imageIndex);
                b.U32(n.colour);
                b.F32(n.angle);
                b.I32(n.preCreateCode);
            });
        }
        if (!r.tiles.empty()) {
            b.Place(tiles);
            WriteList(b, r.tiles.size(), [&](size_t k) { WriteTile(b, r.tiles[k]); });
        }
        if (!r.layers.empty()) {
            b.Place(layers);
            WriteList(b, r.layers.size(), [&](size_t k) { WriteLayer(b, r.layers[k]); });
        }
        if (!r.sequences.empty()) {
            b.Place(sequences);
            b.U32(uint32_t(r.sequences.size()));
            for (int32_t s : r.sequences) b.I32(s);
        }
    }
    b.EndChunk();
}
