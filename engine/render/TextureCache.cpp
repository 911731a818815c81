// A small pool of worker threads (one per core, at most eight) decodes pictures; everything
// that touches engine objects (creating the Texture2D, reference counts, the map, the
// callbacks) happens on the main thread when the director drains the main-thread queue.
// Requests are delivered in the order they were made, even for pictures that are already
// cached: a request is posted only once every request before it has been decoded, so the
// pool changes how soon pictures arrive, never in which order.
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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
bool sizesOnly = false;  // main thread; copied into each job when it is made

// Read once: asking the system for the core count reads files.
unsigned poolSize() {
    static const unsigned size = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    return size;
}
}  // namespace

// One picture being loaded; shared by every request for the same name while in flight.
struct TextureCache::Job {
    std::string key, path;
    DecodedPicture picture;
    std::string error;
    bool sizeOnly = false;
    bool claimed = false;   // a worker is decoding it (under the pool's mutex)
    bool decoded = false;   // written under the pool's mutex once the picture is there
    bool ok = false;
    bool finished = false;  // main thread: texture created (or failure settled)
    RefPtr<Texture2D> texture;

    void decode() {
        if (path.empty()) return;
        ok = sizeOnly ? picture.loadSize(path, error) : picture.load(path, error);
    }
};

// The decoding threads, kept for the whole process: every level session makes a fresh
// cache, and starting and stopping up to eight threads each time cost more than the
// decoding of a level's pictures in a headless run. One cache at a time is their client.
//
// Deliberately never destroyed: a cache torn down late at exit must still find the pool,
// and threads left waiting on the condition variable end with the process.
class DecodePool {
public:
    static DecodePool& instance() {
        static DecodePool* pool = new DecodePool();
        return *pool;
    }

    std::mutex mutex;  // guards the pool and every request queue of its client
    TextureCache::Worker* client = nullptr;

    // Under the mutex, after new work was queued (by the main thread or by a pool thread
    // that took a job and saw more): makes sure some thread will look at it. The main
    // thread wakes a sleeper only when none is already on its way, so a burst of requests
    // costs it one wake-up; each woken thread passes the work on to the next.
    void kickLocked() {
        if (waking_ > 0) return;
        if (idle_ > 0) {
            ++waking_;
            wake_.notify_one();
        } else if (threads_.size() < poolSize()) {
            threads_.emplace_back([this] { run(); });
        }
    }

private:
    DecodePool() = default;
    void run();

    std::condition_variable wake_;
    std::vector<std::thread> threads_;
    unsigned idle_ = 0;    // threads waiting on wake_
    unsigned waking_ = 0;  // wake-ups sent and not yet taken
};

struct TextureCache::Worker {
    struct Request {
        std::shared_ptr<Job> job;
        std::function<void(Texture2D*)> done;
        RefPtr<Ref> target;
    };

    explicit Worker(uint64_t gen) : generation(gen), pool(DecodePool::instance()) {
        std::lock_guard<std::mutex> lock(pool.mutex);
        pool.client = this;
    }
    ~Worker() { stop(); }

    void enqueue(Request request) {
        std::lock_guard<std::mutex> lock(pool.mutex);
        bool needsDecoding = !request.job->claimed && !request.job->decoded;
        queue.push_back(std::move(request));
        ++outstanding;
        if (needsDecoding) {
            if (batches > 0) kickPending = true;
            else pool.kickLocked();
        }
        flushLocked();
    }

    // Main thread.
    void beginBatch() { ++batches; }
    void endBatch() {
        if (batches == 0 || --batches > 0) return;
        kickNow();
    }
    void kickNow() {
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (!kickPending) return;
        kickPending = false;
        pool.kickLocked();
    }

    // The first request whose picture nobody decodes yet; null when there is none.
    Job* nextJobLocked() {
        for (Request& r : queue)
            if (!r.job->claimed && !r.job->decoded) return r.job.get();
        return nullptr;
    }

    // Posts the leading requests whose pictures are there, in order.
    void flushLocked() {
        while (!queue.empty() && queue.front().job->decoded) {
            uint64_t gen = generation;
            MainThreadQueue::instance().post([gen, r = std::move(queue.front())] { deliver(gen, r); });
            queue.pop_front();
            --outstanding;
        }
        if (outstanding == 0) idle.notify_all();
    }

    // Blocks until every request enqueued so far has been posted to the main thread.
    void waitUntilIdle() {
        kickNow();
        std::unique_lock<std::mutex> lock(pool.mutex);
        idle.wait(lock, [this] { return stopping || outstanding == 0; });
    }

    // Blocks until `job` is decoded; decodes it here when no worker has taken it yet.
    void waitFor(Job& job) {
        std::unique_lock<std::mutex> lock(pool.mutex);
        if (!job.claimed && !job.decoded) {
            job.claimed = true;
            lock.unlock();
            job.decode();
            lock.lock();
            job.decoded = true;
            flushLocked();
            return;
        }
        decodedCv.wait(lock, [&] { return stopping || job.decoded; });
    }

    // The pool stops taking this cache's pictures; decodes already running finish (their
    // jobs live in the queue), then the queue is dropped here, on the main thread, with
    // its references.
    void stop() {
        std::deque<Request> dropped;
        {
            std::unique_lock<std::mutex> lock(pool.mutex);
            stopping = true;
            if (pool.client == this) pool.client = nullptr;
            idle.notify_all();
            decodedCv.notify_all();
            quiet.wait(lock, [this] { return busy == 0; });
            dropped.swap(queue);
        }
    }

    static void deliver(uint64_t gen, const Request& r) {
        if (!instance || instance->worker_->generation != gen) return;
        if (!r.job->finished) instance->finishJob(*r.job);
        if (r.done) r.done(r.job->texture.get());
    }

    const uint64_t generation;
    DecodePool& pool;
    std::condition_variable idle;
    std::condition_variable decodedCv;
    std::condition_variable quiet;  // busy dropped to zero
    size_t outstanding = 0;         // enqueued and not yet posted
    unsigned busy = 0;              // pool threads decoding one of this cache's jobs
    std::deque<Request> queue;
    bool stopping = false;
    unsigned batches = 0;      // main thread: open Batch scopes
    bool kickPending = false;  // under the mutex: work queued while a batch was open
    std::unordered_map<std::string, std::shared_ptr<Job>> inFlight;  // main thread only
};

void DecodePool::run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        TextureCache::Worker* w = client;
        TextureCache::Job* job = w ? w->nextJobLocked() : nullptr;
        if (!job) {
            ++idle_;
            wake_.wait(lock);
            --idle_;
            if (waking_ > 0) --waking_;
            continue;
        }
        // The request (and with it the job) stays in the client's queue until it is
        // posted, and the client's stop() waits for `busy` to reach zero before it drops the
        // queue, so both outlive the unlocked decode.
        job->claimed = true;
        ++w->busy;
        if (w->nextJobLocked()) kickLocked();
        lock.unlock();
        job->decode();
        lock.lock();
        job->decoded = true;
        --w->busy;
        if (w->stopping) {
            if (w->busy == 0) w->quiet.notify_all();
            continue;
        }
        w->decodedCv.notify_all();
        w->flushLocked();
    }
}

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

void TextureCache::setSizesOnly(bool on) { sizesOnly = on; }
bool TextureCache::isSizesOnly() { return sizesOnly; }

Texture2D* TextureCache::addImage(const std::string& file) {
    if (Texture2D* t = textureForKey(file)) return t;
    // A picture the pool is already decoding is waited for rather than decoded twice; its
    // asynchronous requests are then answered with the same texture.
    if (auto it = worker_->inFlight.find(file); it != worker_->inFlight.end()) {
        std::shared_ptr<Job> job = it->second;
        worker_->waitFor(*job);
        if (!job->finished) finishJob(*job);
        if (job->texture || job->path.empty()) return job->texture.get();
        // A failed decode was logged by finishJob; a fresh attempt would fail the same way.
        return nullptr;
    }
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) return nullptr;  // FileUtils has logged the missing name
    Texture2D* t = nullptr;
    if (sizesOnly) {
        DecodedPicture p;
        std::string error;
        if (p.loadSize(path, error)) t = Texture2D::createWithDecoded(std::move(p.rgba), p.width, p.height, path);
        else log("Texture2D: cannot decode \"%s\": %s", path.c_str(), error.c_str());
    } else {
        t = Texture2D::createWithFile(path);
    }
    if (t) addTexture(t, file);
    return t;
}

TextureCache::Batch::Batch(TextureCache& cache) : cache_(cache) { cache_.worker_->beginBatch(); }
TextureCache::Batch::~Batch() { cache_.worker_->endBatch(); }

void TextureCache::preload(const std::vector<std::string>& files) {
    Batch batch(*this);
    for (const std::string& f : files) {
        if (textureForKey(f) || worker_->inFlight.count(f)) continue;
        addImageAsync(f, nullptr);
    }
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
        r.job->sizeOnly = sizesOnly;
        // A missing file needs no decoding: it fails in order like any other.
        if (r.job->path.empty()) r.job->decoded = r.job->claimed = true;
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
