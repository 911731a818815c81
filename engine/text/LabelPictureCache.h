// Finished label pictures, shared by every text label of the process. Shaping and
// rasterising a line of text costs far more than drawing it, and the game shows the same
// few texts (score pop-ups, counters, button captions) again and again, across levels too.
//
// The key holds everything that changes the pixels: the font file (resolved), point size,
// outline width and colour, the box, both alignments, the text, and whether the picture was
// only measured (a renderer that draws nothing needs no pixels). The fill is always white —
// a label's colour is the sprite's tint — so the colour is not part of the key.
//
// Bounded by entry count and pixel bytes, least recently used first out; a label still
// showing an evicted picture keeps its texture alive through its own reference. Main
// thread only, like all drawing.
//
// resetServices() purges it of every picture with pixels. Measured-only pictures stay: they
// are a size and a texture without pixels that no renderer ever uploads (only a renderer
// that draws nothing asks for them), and they depend only on the key and the font file,
// which does not change while the process runs. Every level session measured its HUD,
// popup and score texts again without them.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D;

struct LabelPictureKey {
    std::string font;  // resolved path
    std::string text;
    int points = 0;
    int outline = 0;      // pixels; 0 for none
    Color3B stroke{0, 0, 0};  // only meaningful with an outline; kept black without one
    int boxWidth = 0, boxHeight = 0;  // whole pixels; 0 for "fit the text"
    int hAlign = 0, vAlign = 0;
    bool sizesOnly = false;

    bool operator==(const LabelPictureKey&) const = default;
};

// The same fields over borrowed text, for a lookup that copies nothing.
struct LabelPictureKeyView {
    std::string_view font, text;
    int points = 0, outline = 0;
    Color3B stroke{0, 0, 0};
    int boxWidth = 0, boxHeight = 0;
    int hAlign = 0, vAlign = 0;
    bool sizesOnly = false;

    LabelPictureKeyView() = default;
    LabelPictureKeyView(const LabelPictureKey& k)  // NOLINT: a key is its own view
        : font(k.font), text(k.text), points(k.points), outline(k.outline), stroke(k.stroke), boxWidth(k.boxWidth),
          boxHeight(k.boxHeight), hAlign(k.hAlign), vAlign(k.vAlign), sizesOnly(k.sizesOnly) {}
    LabelPictureKey key() const {
        return {std::string(font), std::string(text), points, outline, stroke, boxWidth, boxHeight, hAlign, vAlign,
                sizesOnly};
    }
};

struct LabelPicture {
    RefPtr<Texture2D> texture;  // null for an empty text or an unusable font
    Size size;                  // the label's content size
};

class LabelPictureCache {
public:
    static constexpr size_t kMaxEntries = 384;
    static constexpr size_t kMaxBytes = 32u << 20;

    static LabelPictureCache& instance();
    // Drops every picture with pixels (measured-only ones stay); resetServices() calls it.
    static void purge();

    // Null on a miss; a hit becomes the most recently used entry.
    const LabelPicture* find(const LabelPictureKeyView& key);
    // A picture larger than the whole byte budget is not kept.
    void insert(const LabelPictureKey& key, LabelPicture picture);
    // Drops every picture, measured-only ones too.
    void clear();

    size_t size() const { return map_.size(); }
    size_t bytes() const { return bytes_; }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(const LabelPictureKeyView& k) const;
        size_t operator()(const LabelPictureKey& k) const { return (*this)(LabelPictureKeyView(k)); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(const LabelPictureKeyView& a, const LabelPictureKeyView& b) const;
    };
    struct Entry {
        LabelPictureKey key;
        LabelPicture picture;
        size_t bytes;
    };
    void evictOne();
    void erase(std::list<Entry>::iterator it);

    std::list<Entry> lru_;  // most recent first
    std::unordered_map<LabelPictureKey, std::list<Entry>::iterator, Hash, Equal> map_;
    size_t bytes_ = 0;
};

}  // namespace engine
