// A line or block of TrueType text drawn as a sprite. The text is rendered on the CPU with
// SDL2_ttf (white glyphs, stroke in its colour), so the content size is the same in a window,
// offscreen and headless. setColor tints the whole label. Finished pictures are shared by
// every label with the same text and settings (LabelPictureCache); when textures carry only
// their sizes (TextureCache::isSizesOnly) the text is measured, never rasterised.
//
// Content size: the rendered text (stroke included) when dimensions are (0, 0); otherwise the
// dimensions, with the text wrapped to their width and aligned inside (a height of 0 takes the
// text's height). "\n" starts a new line.
//
// Watch for: a missing font is logged once when the label is made and gives an empty label
// of size 0 that still takes setString, so callers never get null for a bad font.
#pragma once

#include <string>

#include "engine/render/Sprite.h"

namespace engine {

struct LabelPicture;
struct LabelPictureKey;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class LabelTTF : public Sprite {
public:
    static LabelTTF* create(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions = Size(0, 0), TextHAlignment hAlignment = TextHAlignment::Center,
                            TextVAlignment vAlignment = TextVAlignment::Top);
    bool initWithString(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment);
    // A new label showing `text` in the text settings of `model` (font, size, box, both
    // alignments, stroke); its node settings (colour, opacity, place) are a new label's.
    // The same label as making one and setting each again, for one picture look-up and
    // no font search (none at all when the model shows the same text: its picture is the
    // one): a score pop-up is a new label of the same settings every time.
    static LabelTTF* createLike(const LabelTTF& model, const std::string& text);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    // An outline of `width` pixels (rounded) around every glyph.
    void enableStroke(const Color3B& color, float width);
    void disableStroke();

    LabelTTF() = default;

private:
    void render();
    static LabelPicture makePicture(const LabelPictureKey& key);

    std::string text_;
    std::string fontPath_;  // resolved once; "" when the font was not found
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Center;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    bool stroke_ = false;
    Color3B strokeColor_;
    float strokeWidth_ = 0;
    bool measuredOnly_ = false;  // the picture shown was only measured
};

}  // namespace engine
