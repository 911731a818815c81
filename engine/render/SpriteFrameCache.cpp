// Frames plists are Apple XML property lists: a <dict> is a run of <key> elements, each
// followed by its value element. Only the "format 2" frame dictionaries are read. A file is
// parsed completely before any frame is added, so a malformed plist adds nothing.
#include "engine/render/SpriteFrameCache.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

SpriteFrameCache* instance = nullptr;

// Returns the element right after the first matching key, or an empty node. pugixml gives "" for
// the name and text of an empty node, so callers can chain lookups and compare without testing for
// a missing key.
pugi::xml_node dictValue(pugi::xml_node dict, const char* key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (std::strcmp(k.child_value(), key) == 0) return k.next_sibling();
    }
    return {};
}

// Reads exactly `n` numbers out of texts such as "{{1,2},{3,4}}" or "{5, 6}".
bool parseNumbers(const char* text, float* out, int n) {
    int found = 0;
    const char* p = text;
    while (*p) {
        // Braces, commas and spaces are all just separators; their nesting is not checked.
        // "{{1,2},{3,4}}" with n = 4 gives 1, 2, 3, 4.
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
            continue;
        }
        char* end = nullptr;
        float value = std::strtof(p, &end);
        // Fails on text that is no number and on a number too many, before anything is written
        // past out[n - 1].
        if (end == p || found == n) return false;
        out[found++] = value;
        p = end;
    }
    return found == n;
}

struct ParsedFrame {
    std::string name;
    Rect rect;
    Vec2 offset;
    Size sourceSize;
};

// Fills `frames`; returns "" or what was wrong. Rotated frames are counted, not kept.
std::string parseFrames(pugi::xml_node framesDict, std::vector<ParsedFrame>& frames, int& rotated) {
    // The first bad frame ends the parse with its error, and the caller then discards the frames
    // already collected.
    for (pugi::xml_node k = framesDict.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node d = k.next_sibling();
        if (std::strcmp(d.name(), "dict") != 0) return std::string("frame \"") + k.child_value() + "\" is not a dict";
        ParsedFrame f{k.child_value(), {}, {}, {}};
        // Only the offset has a default here: a frame without one sits at the centre of its
        // original picture.
        float r[4], o[2] = {0, 0}, s[2];
        // A missing "frame" key reads as empty text, which yields no numbers and fails here. Zero
        // width or height is accepted.
        if (!parseNumbers(dictValue(d, "frame").child_value(), r, 4) || r[2] < 0 || r[3] < 0)
            return "frame \"" + f.name + "\" has no valid \"frame\" rectangle";
        pugi::xml_node offset = dictValue(d, "offset");
        if (offset && !parseNumbers(offset.child_value(), o, 2))
            return "frame \"" + f.name + "\" has a bad \"offset\"";
        pugi::xml_node source = dictValue(d, "sourceSize");
        // Without a source size the frame counts as untrimmed, so its original size is the
        // rectangle's.
        if (!source) {
            s[0] = r[2];
            s[1] = r[3];
        } else if (!parseNumbers(source.child_value(), s, 2)) {
            return "frame \"" + f.name + "\" has a bad \"sourceSize\"";
        }
        // A plist boolean is the element <true/> itself, so its name is compared, not its text.
        // The test comes after the others, so a rotated frame with bad numbers still fails the
        // whole file.
        if (std::strcmp(dictValue(d, "rotated").name(), "true") == 0) {
            ++rotated;
            continue;
        }
        f.rect = Rect(r[0], r[1], r[2], r[3]);
        f.offset = Vec2(o[0], o[1]);
        f.sourceSize = Size(s[0], s[1]);
        frames.push_back(f);
    }
    return "";
}

// Keeps the slash, so that a file name can be appended directly: "ui/sheet.plist" gives "ui/", and
// a bare name gives "".
std::string directoryOf(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// The sheet named in the metadata, next to the plist; else the plist's own name with ".png".
std::string sheetName(pugi::xml_node root, const std::string& plist) {
    const char* named = dictValue(dictValue(root, "metadata"), "textureFileName").child_value();
    if (*named) return directoryOf(plist) + named;
    std::string base = plist;
    size_t dot = base.rfind('.');
    // Erases only an extension of the last path part. In "ui/a.plist" the dot at 4 is beyond 2 +
    // 1, so it goes; in "v1.2/sheet" the dot belongs to the directory and stays. Without a slash,
    // npos + 1 wraps to 0, so only a leading dot is kept.
    if (dot != std::string::npos && dot > base.rfind('/') + 1) base.erase(dot);
    return base + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!instance) instance = new SpriteFrameCache();
    return instance;
}

void SpriteFrameCache::destroyInstance() {
    SpriteFrameCache* cache = instance;
    // Cleared before the delete, so that `instance` never points at a cache being destroyed.
    instance = nullptr;
    delete cache;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    std::string text = FileUtils::getInstance()->getStringFromFile(plist);
    if (text.empty()) return false;  // FileUtils has logged it
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    pugi::xml_node root = doc.child("plist").child("dict");
    std::string error;
    if (!parsed) {
        error = std::string("not XML: ") + parsed.description();
    } else if (!root) {
        error = "no <plist><dict> root";
    } else if (std::strcmp(dictValue(root, "frames").name(), "dict") != 0) {
        error = "no \"frames\" dict";
    }
    std::vector<ParsedFrame> frames;
    int rotated = 0;
    if (error.empty()) error = parseFrames(dictValue(root, "frames"), frames, rotated);
    if (!error.empty()) {
        log("SpriteFrameCache: \"%s\" is malformed: %s", plist.c_str(), error.c_str());
        return false;
    }
    // Loaded only after the plist has passed, so a malformed one brings no picture into the
    // texture cache.
    Texture2D* sheet = TextureCache::getInstance()->addImage(sheetName(root, plist));
    if (!sheet) return false;  // the texture cache has logged the picture
    if (rotated > 0) log("SpriteFrameCache: \"%s\": %d rotated frames skipped (not supported)", plist.c_str(), rotated);
    for (const ParsedFrame& f : frames) {
        // The new frame is autoreleased; the reference taken by addSpriteFrame is what keeps it in
        // the cache.
        SpriteFrame* frame = SpriteFrame::create(sheet, f.rect);
        if (!frame) continue;
        frame->setOffset(f.offset);
        frame->setOriginalSize(f.sourceSize);
        addSpriteFrame(frame, f.name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // A new name gets a null slot here; a filled slot means the name is taken, and its old frame
    // is released in favour of the new one. Adding the same frame again must not retain it twice,
    // since removal releases once per entry.
    SpriteFrame*& slot = frames_[name];
    if (slot == frame) return;
    frame->retain();
    if (slot) slot->release();
    slot = frame;
}

// The caller gets no reference of its own and must retain the frame to keep it beyond its removal
// from the cache.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    it->second->release();
    frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& entry : frames_) entry.second->release();
    frames_.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 means that only this entry holds the frame. A frame stored under two names
        // has at least 2 and stays. Sprites do not count: they hold the texture and a copy of the
        // rectangle, so they go on drawing after their frame is removed.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
