// One worker thread decodes pictures; everything that touches engine objects (creating the
// Texture2D, reference counts, the map, the callbacks) happens on the main thread when the
// director drains the main-thread queue. Requests go through the worker in order, even for
// pictures that are already cached, so that completions keep the order of the requests.
#include "engine/render/TextureCache.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/render/DecodedPicture.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
TextureCache* instance = nullptr;
// Bumped for every cache instance; a delivery meant for an older instance is dropped.
uint64_t lastGeneration = 0;
}  // namespace

// One picture being loaded; shared by every request for the same name while in flight.
struct TextureCache::Job {
    std::string key, path;
    DecodedPicture picture;
    std::string error;
    bool decoded = false;   // written by the worker before it posts the delivery
    bool ok = false;
    bool finished = false;  // main thread: texture created (or failure settled)
    RefPtr<Texture2D> texture;
};

struct TextureCache::Worker {
    struct Request {
        std::shared_ptr<Job> job;
        std::function<void(Texture2D*)> done;
        RefPtr<Ref> target;
    };

    explicit Worker(uint64_t gen) : generation(gen) {}
    ~Worker() { stop(); }

    void enqueue(Request request) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(std::move(request));
            ++outstanding;
        }
        if (!thread.joinable()) thread = std::thread([this] { run(); });
        wake.notify_one();
    }

    void run() {
        for (;;) {
            Request r;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                if (stopping) return;
                r = std::move(queue.front());
                queue.pop_front();
            }
            Job& job = *r.job;
            if (!job.decoded) {
                job.ok = !job.path.empty() && job.picture.load(job.path, job.error);
                job.decoded = true;
            }
            uint64_t gen = generation;
            MainThreadQueue::instance().post([gen, r = std::move(r)] { deliver(gen, r); });
            {
                std::lock_guard<std::mutex> lock(mutex);
                --outstanding;
            }
            idle.notify_all();
        }
    }

    // Blocks until every request enqueued so far has been posted to the main thread.
    void waitUntilIdle() {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return stopping || outstanding == 0; });
    }

    // Requests still queued are dropped here, on the main thread, with their references.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        idle.notify_all();
        if (thread.joinable()) thread.join();
        queue.clear();
    }

    static void deliver(uint64_t gen, const Request& r) {
        if (!instance || instance->worker_->generation != gen) return;
        if (!r.job->finished) instance->finishJob(*r.job);
        if (r.done) r.done(r.job->texture.get());
    }

    const uint64_t generation;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    size_t outstanding = 0;  // enqueued and not yet posted
    std::deque<Request> queue;
    bool stopping = false;
    std::thread thread;
    std::unordered_map<std::string, std::shared_ptr<Job>> inFlight;  // main thread only
};

TextureCache* TextureCache::getInstance() {
    if (!instance) instance = new TextureCache();
    return instance;
}

void TextureCache::destroyInstance() {
    TextureCache* cache = instance;
    instance = nullptr;
    delete cache;
}

TextureCache::TextureCache() : worker_(new Worker(++lastGeneration)) {}

TextureCache::~TextureCache() {
    delete worker_;
    removeAllTextures();
}

void TextureCache::waitForAsyncLoads() { worker_->waitUntilIdle(); }

Texture2D* TextureCache::addImage(const std::string& file) {
    if (Texture2D* t = textureForKey(file)) return t;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) return nullptr;  // FileUtils has logged the missing name
    Texture2D* t = Texture2D::createWithFile(path);
    if (t) addTexture(t, file);
    return t;
}

void TextureCache::addImageAsync(const std::string& file, std::function<void(Texture2D*)> done) {
    addImageAsync(file, nullptr, std::move(done));
}

void TextureCache::addImageAsync(const std::string& file, Ref* target, std::function<void(Texture2D*)> done) {
    Worker::Request r{nullptr, std::move(done), RefPtr<Ref>(target)};
    if (Texture2D* cached = textureForKey(file)) {
        r.job = std::make_shared<Job>();
        r.job->key = file;
        r.job->decoded = r.job->ok = r.job->finished = true;
        r.job->texture = cached;
    } else if (auto it = worker_->inFlight.find(file); it != worker_->inFlight.end()) {
        r.job = it->second;
    } else {
        r.job = std::make_shared<Job>();
        r.job->key = file;
        r.job->path = FileUtils::getInstance()->fullPathForFilename(file);
        worker_->inFlight[file] = r.job;
    }
    worker_->enqueue(std::move(r));
}

void TextureCache::finishJob(Job& job) {
    job.finished = true;
    auto it = worker_->inFlight.find(job.key);
    if (it != worker_->inFlight.end() && it->second.get() == &job) worker_->inFlight.erase(it);
    // A synchronous add may have loaded the same name meanwhile; keep that one.
    if (Texture2D* existing = textureForKey(job.key)) {
        job.texture = existing;
        return;
    }
    if (!job.ok) {
        // An empty path was already logged by FileUtils when the request was made.
        if (!job.path.empty())
            log("TextureCache: cannot decode \"%s\" (%s): %s", job.key.c_str(), job.path.c_str(), job.error.c_str());
        return;
    }
    DecodedPicture& p = job.picture;
    if (Texture2D* t = Texture2D::createWithDecoded(std::move(p.rgba), p.width, p.height, job.path)) {
        addTexture(t, job.key);
        job.texture = t;
    }
}

Texture2D* TextureCache::textureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture) return;
    Texture2D*& slot = textures_[key];
    if (slot == texture) return;
    texture->retain();
    if (slot) slot->release();
    slot = texture;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second == texture) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& file) {
    auto it = textures_.find(file);
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
}

size_t TextureCache::count() const { return textures_.size(); }

}  // namespace engine
