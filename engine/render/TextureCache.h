// Pictures by key (the file name as asked for). Synchronous adds decode at once; asynchronous
// adds decode on a small pool of worker threads (one per core, at most eight) and report
// each picture on the main thread, in a later frame, in the order they were asked for
// (pictures already cached too). A name asked for again while it is still loading is
// decoded once; a synchronous add of such a name waits for it. Main thread only, except
// the workers.
//
// In sizes-only mode (set by the director for a renderer that draws nothing) pictures are
// read only as far as their size: textures have their real sizes and no pixels.
//
// The decoding threads outlive the cache: they start with the first pictures asked for and
// serve every later cache instance of the process.
//
// Watch for: destroyInstance() waits for the pictures being decoded at that moment and drops
// every request not yet delivered; their callbacks never run, even if the main-thread queue
// still holds them.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Ref;
class Texture2D;
class DecodePool;

class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // Null and one log line when the file is missing or does not decode.
    Texture2D* addImage(const std::string& file);
    // `done` runs on the main thread with the texture (null on failure).
    void addImageAsync(const std::string& file, std::function<void(Texture2D*)> done);
    // Same, keeping `target` (the callback's owner) retained until `done` has run, so a
    // layer removed while its pictures load is not called back after it was freed.
    void addImageAsync(const std::string& file, Ref* target, std::function<void(Texture2D*)> done);
    // Blocks until the worker has decoded everything asked for so far; the completions
    // then run at the next drain of the main-thread queue. Offscreen and headless runs step
    // frames faster than real time and use this to stay deterministic.
    void waitForAsyncLoads();
    // Starts decoding these pictures off the main thread, so that later synchronous adds
    // of them find them ready (or wait for them); names cached or loading are skipped.
    void preload(const std::vector<std::string>& files);
    // Requests made while a batch is open are queued without waking the decoders; the
    // batch's end wakes them once. A burst of requests (a level's list) then does not fight
    // the decoders for the queue's lock one request at a time. Batches nest; keep them short
    // (waitForAsyncLoads() inside one ends nothing, it only starts the decoders early).
    class Batch {
    public:
        explicit Batch(TextureCache& cache);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        TextureCache& cache_;
    };
    // Main thread; applies to pictures decoded from then on.
    static void setSizesOnly(bool on);
    static bool isSizesOnly();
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
    friend class DecodePool;
    struct Job;
    struct Worker;
    void finishJob(Job& job);
    std::unordered_map<std::string, Texture2D*> textures_;
    Worker* worker_;
};

}  // namespace engine
