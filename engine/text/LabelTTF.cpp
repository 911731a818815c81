// Text is laid out line by line with the font's own metrics (line skip between baselines of
// consecutive lines), rendered as coverage masks, and composed into one straight-alpha
// picture: white fill over the stroke colour. Opened fonts are kept for the whole run, keyed
// by file, size and outline, because score labels are made many times per move.
#include "engine/text/LabelTTF.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/text/LabelPictureCache.h"

namespace engine {

namespace {

// True when SDL_ttf is usable. TTF_WasInit is asked first, so a library that is already running is
// not started a second time; a failed start is logged with the library's own reason.
bool startTtf() {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    log("LabelTTF: SDL_ttf does not start: %s", TTF_GetError());
    return false;
}

// Opened fonts live as long as the process; closing them at exit keeps the leak checker
// quiet about SDL_ttf's buffers. Built after SDL_ttf starts, so it is destroyed first.
struct FontCache {
    // A null value marks a file that did not open, which is why the destructor tests each font
    // before closing it.
    std::unordered_map<std::string, TTF_Font*> fonts;
    // The fonts have to be closed before TTF_Quit, because a font must not be closed after the
    // library has shut down.
    ~FontCache() {
        for (auto& [key, font] : fonts) {
            if (font) TTF_CloseFont(font);
        }
        if (TTF_WasInit()) TTF_Quit();
    }
};

// Null (remembered, logged once) when the file does not open as a font.
TTF_Font* openFont(const std::string& path, int points, int outline) {
    // Both statics are set up on the first call only. A failed start is therefore remembered, and
    // every later call returns null without trying again.
    static const bool ready = startTtf();
    static FontCache cache;
    auto& fonts = cache.fonts;
    if (!ready) return nullptr;
    // The line breaks keep the numbers apart: size 12 with outline 3 and size 1 with outline 23
    // would otherwise share a key. The outline belongs in it because TTF_SetFontOutline changes
    // the font object itself, so the plain and the outlined font must be two objects.
    std::string key = path + '\n' + std::to_string(points) + '\n' + std::to_string(outline);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), points);
    if (!font) {
        log("LabelTTF: cannot open font \"%s\": %s", path.c_str(), TTF_GetError());
    } else if (outline > 0) {
        TTF_SetFontOutline(font, outline);
    }
    // Stored even when null, so a bad file is neither opened nor logged again for this size and
    // outline.
    fonts.emplace(key, font);
    return font;
}

// Width in pixels of one line. An empty line or one that cannot be measured counts as 0 and so
// passes as fitting when lines are wrapped.
int textWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Splits at "\n", then wraps each line at spaces to `width` pixels when width > 0.
std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, int width) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // A width of 0 or less turns wrapping off; only explicit line breaks split the text then.
        if (width <= 0 || textWidth(font, line) <= width) {
            lines.push_back(line);
        } else {
            // Greedy wrap: words join the current line while the joined text still fits. If "aa
            // bb" fits and "aa bb cc" does not, the lines are "aa bb" and "cc".
            std::string current;
            size_t pos = 0;
            while (pos <= line.size()) {
                size_t sp = std::min(line.find(' ', pos), line.size());
                std::string word = line.substr(pos, sp - pos);
                std::string candidate = current.empty() ? word : current + " " + word;
                // The first word of a line is taken without measuring, so a single word wider than
                // the box stays whole and sticks out instead of being split.
                if (current.empty() || textWidth(font, candidate) <= width) {
                    current = candidate;
                } else {
                    lines.push_back(current);
                    current = word;
                }
                // Without a further space sp equals the line's length, so pos moves past the end
                // and the loop stops.
                pos = sp + 1;
            }
            lines.push_back(current);
        }
        // At least one line has been added by now, even for an empty text, and a trailing line
        // break adds an empty last line. makePicture relies on this when it subtracts 1 from the
        // line count.
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// A coverage mask of W x H pixels.
struct Mask {
    int w, h;
    std::vector<uint8_t> a;
    Mask(int width, int height) : w(width), h(height), a(static_cast<size_t>(width) * height, 0) {}

    // Merges one line's alpha into the mask with its top left corner at (x, y). Parts outside the
    // mask are clipped, and a line that fails to render leaves the mask as it was.
    void draw(TTF_Font* font, const std::string& line, int x, int y) {
        if (line.empty()) return;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        // RGBA32 means the bytes lie as R, G, B, A on every platform, so the coverage is always
        // the fourth byte of a pixel. The larger of old and new coverage is kept below, so
        // overlapping lines do not erase each other.
        SDL_Surface* s = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rendered) SDL_FreeSurface(rendered);
        if (!s) return;
        // A negative y skips the rows above the mask: with y = -5 copying starts at source row 5,
        // which lands in mask row 0. The columns work the same way.
        for (int sy = std::max(0, -y); sy < s->h && y + sy < h; ++sy) {
            const uint8_t* src = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(s->pitch) * sy;
            uint8_t* dst = a.data() + static_cast<size_t>(y + sy) * w;
            for (int sx = std::max(0, -x); sx < s->w && x + sx < w; ++sx)
                dst[x + sx] = std::max(dst[x + sx], src[sx * 4 + 3]);
        }
        SDL_FreeSurface(s);
    }
};

// White fill over the stroke colour, straight alpha.
std::vector<uint8_t> compose(const Mask& fill, const Mask* stroke, const Color3B& strokeColor) {
    // Starts as all zeros, so pixels skipped below stay fully transparent.
    std::vector<uint8_t> rgba(fill.a.size() * 4);
    for (size_t i = 0; i < fill.a.size(); ++i) {
        uint32_t af = fill.a[i];
        // The stroke only counts where the fill lets it through. With fill 128 and stroke 255, as
        // is 255 * 127 / 255 = 127 and out is 255; a black stroke then gives a grey of 255 * 128 /
        // 255 = 128. The sum cannot exceed 255.
        uint32_t as = stroke ? stroke->a[i] * (255 - af) / 255 : 0;
        uint32_t out = af + as;
        uint8_t* p = &rgba[i * 4];
        // Also keeps the divisions below from dividing by zero.
        if (out == 0) continue;
        p[0] = static_cast<uint8_t>((255 * af + strokeColor.r * as) / out);
        p[1] = static_cast<uint8_t>((255 * af + strokeColor.g * as) / out);
        p[2] = static_cast<uint8_t>((255 * af + strokeColor.b * as) / out);
        p[3] = static_cast<uint8_t>(out);
    }
    return rgba;
}

// Start of a run of `used` pixels inside `room`. The result is negative when the run is too long:
// centring 140 in 100 gives -20, and Mask::draw then clips both ends equally. The modes match the
// order of the values in both alignment enums, which render() casts to int.
int alignOffset(int room, int used, int mode /* 0 start, 1 centre, 2 end */) {
    return mode == 0 ? 0 : mode == 1 ? (room - used) / 2 : room - used;
}

}  // namespace

// Null only when the allocation or Sprite::init fails; a font that is not found still gives a
// label.
LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                           TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new (std::nothrow) LabelTTF();
    if (label && label->initWithString(text, fontFile, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Sprite::init()) return false;
    text_ = text;
    fontPath_ = FileUtils::getInstance()->fullPathForFilename(fontFile);  // logs a missing font
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlign_ = hAlignment;
    vAlign_ = vAlignment;
    // Comes last because it reads all the fields set above.
    render();
    return true;
}

// Copies the font path already resolved by the model, then either shares the model's picture or
// goes through render() like any other label.
LabelTTF* LabelTTF::createLike(const LabelTTF& model, const std::string& text) {
    auto* label = new (std::nothrow) LabelTTF();
    if (!label || !label->Sprite::init()) {
        delete label;
        return nullptr;
    }
    label->text_ = text;
    label->fontPath_ = model.fontPath_;
    label->fontSize_ = model.fontSize_;
    label->dimensions_ = model.dimensions_;
    label->hAlign_ = model.hAlign_;
    label->vAlign_ = model.vAlign_;
    label->stroke_ = model.stroke_;
    label->strokeColor_ = model.strokeColor_;
    label->strokeWidth_ = model.strokeWidth_;
    // The mode must match as well as the text: a picture that was only measured has no pixels, so
    // it cannot serve a label that is to be drawn.
    if (text == model.text_ && model.measuredOnly_ == TextureCache::isSizesOnly()) {
        label->setTexture(model.getTexture());
        label->setTextureRect(Rect(Vec2(), model.getTextureRect().size));
        label->measuredOnly_ = model.measuredOnly_;
    } else {
        label->render();
    }
    label->autorelease();
    return label;
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    render();
}

void LabelTTF::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    render();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    render();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    render();
}

void LabelTTF::setVerticalAlignment(TextVAlignment a) {
    if (a == vAlign_) return;
    vAlign_ = a;
    render();
}

// Renders even when nothing changed; repeated settings then cost a cache look-up as long as the
// picture is still kept.
void LabelTTF::enableStroke(const Color3B& color, float width) {
    stroke_ = true;
    strokeColor_ = color;
    strokeWidth_ = width;
    render();
}

void LabelTTF::disableStroke() {
    if (!stroke_) return;
    stroke_ = false;
    render();
}

// Brings texture and size in line with the current settings, from the cache or through
// makePicture. Setters that change a setting must call it, since nothing marks a label as stale
// for later.
void LabelTTF::render() {
    // Recorded before the early return, so createLike can compare modes for a label without a font
    // too.
    measuredOnly_ = TextureCache::isSizesOnly();
    if (fontPath_.empty()) {
        setTexture(nullptr);
        setTextureRect(Rect());
        return;
    }
    // Looked up without copying the font path or the text: a score pop-up is a new label
    // whose picture is almost always there already.
    LabelPictureKeyView view;
    view.font = fontPath_;
    view.text = text_;
    // Rounded to whole points and at least 1, so a size of 0.3 becomes 1 rather than 0.
    view.points = std::max(1, static_cast<int>(std::lround(fontSize_)));
    // A stroke width of 0.4 rounds to 0 and means no outline. The colour is then left at black, so
    // labels that differ only in an unused stroke colour share one picture.
    view.outline = stroke_ && strokeWidth_ > 0 ? static_cast<int>(std::lround(strokeWidth_)) : 0;
    if (view.outline > 0) view.stroke = strokeColor_;
    // Rounded up so the picture is never narrower than asked: 100.2 becomes 101.
    view.boxWidth = dimensions_.width > 0 ? static_cast<int>(std::ceil(dimensions_.width)) : 0;
    view.boxHeight = dimensions_.height > 0 ? static_cast<int>(std::ceil(dimensions_.height)) : 0;
    view.hAlign = static_cast<int>(hAlign_);
    view.vAlign = static_cast<int>(vAlign_);
    view.sizesOnly = measuredOnly_;

    LabelPictureCache& cache = LabelPictureCache::instance();
    if (const LabelPicture* hit = cache.find(view)) {
        setTexture(hit->texture.get());
        setTextureRect(Rect(Vec2(), hit->size));
        return;
    }
    // Only a miss pays for copying the font path and the text.
    LabelPictureKey key = view.key();
    LabelPicture made = makePicture(key);
    // Set before the cache may drop it (a picture larger than the whole budget).
    setTexture(made.texture.get());
    setTextureRect(Rect(Vec2(), made.size));
    cache.insert(key, std::move(made));
}

// Works from the key alone and reads no label state, which is what allows its result to be shared
// between labels. A new setting that affects the pixels must therefore be added to the key.
LabelPicture LabelTTF::makePicture(const LabelPictureKey& key) {
    TTF_Font* fill = openFont(key.font, key.points, 0);
    // An unusable font gives size 0 even when a box was asked for, unlike an empty text, which
    // keeps the box.
    if (!fill) return {};
    int o = key.outline;
    TTF_Font* outline = o > 0 ? openFont(key.font, key.points, o) : nullptr;
    // If the outlined font does not open, the text is laid out and drawn without a stroke.
    if (!outline) o = 0;

    const std::string& text = key.text;
    int boxW = key.boxWidth, boxH = key.boxHeight;
    Size empty(static_cast<float>(boxW), static_cast<float>(boxH));
    if (text.empty()) return {nullptr, empty};
    // Wrapping leaves room for the stroke on both sides: a box of 200 with an outline of 3 wraps
    // at 194.
    std::vector<std::string> lines = layoutLines(fill, text, boxW > 0 ? boxW - 2 * o : 0);
    std::vector<int> widths;
    int widest = 0;
    for (const std::string& l : lines) {
        widths.push_back(textWidth(fill, l) + 2 * o);
        widest = std::max(widest, widths.back());
    }
    int skip = TTF_FontLineSkip(fill);
    // The last line counts with its full height, the others with the line skip. Three lines with
    // skip 30, height 28 and outline 2 need 60 + 28 + 4 = 92 pixels.
    int textH = static_cast<int>(lines.size() - 1) * skip + TTF_FontHeight(fill) + 2 * o;
    int w = boxW > 0 ? boxW : widest;
    int h = boxH > 0 ? boxH : textH;
    // Reached, for example, by a text of line breaks alone without a box width, where no line has
    // any width.
    if (w <= 0 || h <= 0) return {nullptr, empty};
    Size size(static_cast<float>(w), static_cast<float>(h));

    // Nothing will ever sample these pixels: the layout above is all the size needs.
    if (key.sizesOnly) return {Texture2D::createWithDecoded({}, w, h, ""), size};

    Mask fillMask(w, h);
    // Without a stroke this mask has no pixels, and compose gets null in its place.
    Mask strokeMask(o > 0 ? w : 0, o > 0 ? h : 0);
    int top = alignOffset(h, textH, key.vAlign);
    for (size_t i = 0; i < lines.size(); ++i) {
        int x = alignOffset(w, widths[i], key.hAlign);
        int y = top + static_cast<int>(i) * skip;
        if (o > 0) strokeMask.draw(outline, lines[i], x, y);
        // The outlined glyphs reach o pixels further on each side, so the fill moves in by o to
        // sit in the middle of its stroke.
        fillMask.draw(fill, lines[i], x + o, y + o);
    }
    std::vector<uint8_t> rgba = compose(fillMask, o > 0 ? &strokeMask : nullptr, key.stroke);
    return {Texture2D::createWithPixels(rgba.data(), w, h), size};
}

}  // namespace engine
