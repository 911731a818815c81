// A bitmap-font label: every character is one fixed-size cell of a char-map picture. Cell k
// (k = character code - startChar) sits at column k mod columns and row k div columns, rows
// from the top. Content size = number of characters * itemWidth x itemHeight; the anchor
// starts at (0, 0). Characters without a cell advance but draw nothing.
//
// Watch for: a missing char-map picture is logged once and gives a label that keeps its
// content size but draws nothing, so HUD code that updates it never meets null.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class LabelAtlas : public Node {
public:
    // Null only for a non-positive item size; `startChar` is a character code such as '0'.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startChar);
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                        int startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Texture2D* getTexture() const { return texture_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

    LabelAtlas() = default;
    ~LabelAtlas() override;

private:
    struct Glyph {
        float x;               // left edge in the label
        float u0, v0, u1, v1;  // cell in the picture
    };
    void layout();

    Texture2D* texture_ = nullptr;
    std::string text_;
    int itemW_ = 0, itemH_ = 0, startChar_ = 0;
    std::vector<Glyph> glyphs_;
    std::vector<Vertex> scratch_;
};

}  // namespace engine
