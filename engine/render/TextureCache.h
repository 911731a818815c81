// Pictures by key (the file name as asked for). Synchronous adds decode at once; asynchronous
// adds decode on one worker thread and report each picture on the main thread, in a later
// frame, in the order they were asked for.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // Null and one log line when the file is missing or does not decode.
    Texture2D* addImage(const std::string& file);
    // `done` runs on the main thread with the texture (null on failure).
    void addImageAsync(const std::string& file, std::function<void(Texture2D*)> done);
    Texture2D* textureForKey(const std::string& file) const;
    void addTexture(Texture2D* texture, const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& file);
    // Drops every texture nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t count() const;

    ~TextureCache();

private:
    TextureCache();
    struct Worker;
    std::unordered_map<std::string, Texture2D*> textures_;
    Worker* worker_;
};

}  // namespace engine
