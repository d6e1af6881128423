// The placeholder art kit: every sprite of the game drawn at build time from its size, its frame
// count and its family. A family (a hero, an enemy, an icon sheet, a card back, a button, a wall
// tile ...) is defined once in the kit file (content/placeholders.json) with the style that draws
// it and that style's settings; the kit's rules give a sprite its family by its name when
// sprites.json names none. Nothing the game may flip carries text: fighters face right (the game
// mirrors the other side) and are told apart by shape, build and colour, bosses by their size too;
// icons are glyphs of the kit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/content/placeholder_art.h"

struct KitSprite {
    std::string name;
    int32_t width = 16, height = 16, frames = 1;
    std::string family;  // sprites.json's "kit"; empty: the kit's rules decide
    std::string glyph;   // sprites.json's "glyph": the icon a one-glyph family draws
    std::string label;   // sprites.json's "label": the text of a family that carries one
};

// What a family asks of the sprite record beyond its frames: a nine-slice border for pieces the
// game draws stretched (0: none).
struct KitRecordHints {
    int32_t nineSlice = 0;
};

class PlaceholderKit {
public:
    // Reads the kit file; labels are drawn with the font file labelFace (a path). Throws
    // std::runtime_error naming the file on a malformed kit.
    PlaceholderKit(const std::string& kitFile, const std::string& labelFace);
    ~PlaceholderKit();
    PlaceholderKit(const PlaceholderKit&) = delete;
    PlaceholderKit& operator=(const PlaceholderKit&) = delete;

    // The family the sprite is drawn as: its own, else the first rule its name matches. Throws
    // when neither gives one the kit defines.
    std::string FamilyOf(const KitSprite& sprite) const;
    // Gives every fighter among the sprites (a body, its animations and its hub figure sharing
    // one) a look of its own: a silhouette and colour picked by its name, and where another of
    // its shape and build already wears a colour too near that one, the next colour far enough
    // from all of those. Fighters drawn without it take the look their name asks for.
    void Meet(const std::vector<KitSprite>& sprites);
    // Every frame of the sprite, in order, at its size (a boss's the kit's boss scale larger).
    // Throws on a glyph or style the kit does not define.
    std::vector<PlaceholderImage> Draw(const KitSprite& sprite) const;
    KitRecordHints Hints(const KitSprite& sprite) const;
    // The glyph names the kit defines (for tests and error messages).
    std::vector<std::string> GlyphNames() const;

    struct State;  // the kit file as read (the drawing code's own)

private:
    std::unique_ptr<State> state_;
};
