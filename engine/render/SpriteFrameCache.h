// Named sprite frames, loaded from frames plists (sheet pictures through the TextureCache).
#pragma once

#include <string>
#include <unordered_map>

namespace engine {

class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads "frames" of an XML plist; the sheet is its metadata textureFileName, or the plist
    // name with ".png". False and one log line when the plist or its picture is bad.
    bool addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    void removeUnusedSpriteFrames();

    ~SpriteFrameCache();

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, SpriteFrame*> frames_;
};

}  // namespace engine
