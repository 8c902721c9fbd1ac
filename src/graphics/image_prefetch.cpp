// Texture images decoded ahead of the loader; see image_prefetch.h.
#include "graphics/image_prefetch.h"

#include <sched.h>

#include <algorithm>

#include "graphics/texture.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace {

// The last component of a game name or a path, in lower case.
std::string LowerFileName(const std::string& name)
{
    // Either separator ends a folder part, so a game name such as "Textures\Ball.PNG" and a disk
    // path ending in "/ball.png" both give "ball.png". A name without a separator is used whole;
    // only the letters A to Z are changed.
    const std::size_t slash = name.find_last_of("\\/");
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    for (char& c : file) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return file;
}

}  // namespace

ImagePrefetch::ImagePrefetch(int workers)
{
    for (int i = 0; i < workers; ++i) {
        // A worker may run before this constructor returns. threads_ is declared last in the
        // class, so the mutex, conditions and containers that Work uses already exist.
        threads_.emplace_back([this] { Work(); });
    }
}

ImagePrefetch::~ImagePrefetch()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so a worker between testing its wait condition and going to sleep
        // cannot miss the wake-up.
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

int ImagePrefetch::WorkersForThisMachine()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    int processors = 1;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        processors = CPU_COUNT(&set);
    }
    // If the affinity call fails, the count stays 1. One processor gives 1 worker, four give 3,
    // and sixteen are capped at 4.
    return std::clamp(processors - 1, 1, 4);
}

void ImagePrefetch::Request(const std::string& optionText, const std::string& textureName)
{
    // Without workers a queued job would never leave jobs_, and Take would wait for it forever.
    if (threads_.empty()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Entries are never removed, so a repeated request for the same pair is dropped even after
        // its image was taken.
        if (!requested_.emplace(optionText + '\n' + textureName, true).second) {
            return;
        }
        jobs_.push_back({optionText, textureName});
    }
    wake_.notify_one();
}

std::optional<platform::Image> ImagePrefetch::Take(const std::string& path)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // A queued or running job for a texture of this file name may still produce the path: wait for it, and
    // only for it (a file nobody asked for is decoded by the caller at once).
    const std::string file = LowerFileName(path);
    // Jobs are matched by file name because the resolved path is unknown until a worker finds it.
    // Equal names in different folders can lengthen the wait but not return the wrong image, since
    // images_ is searched by full path.
    auto pending = [&] {
        auto same = [&](const std::string& name) { return LowerFileName(name) == file; };
        return std::any_of(running_.begin(), running_.end(), same) ||
               std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& job) { return same(job.name); });
    };
    // A failed decode adds no image but does leave running_, so the last condition ends the wait
    // and the caller gets nullopt.
    done_.wait(lock, [&] { return images_.count(path) != 0 || stop_ || !pending(); });
    auto found = images_.find(path);
    if (found == images_.end()) {
        return std::nullopt;
    }
    platform::Image image = std::move(found->second);
    images_.erase(found);
    return image;
}

void ImagePrefetch::Work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
            if (stop_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Recorded under the same lock as the pop, so Take never finds the job in neither
            // list.
            running_.push_back(job.name);
        }
        std::vector<std::pair<std::string, platform::Image>> decoded;
        for (const std::string& gameName : TextureFileNames(job.optionText, job.name)) {
            const std::string path = platform::ResolveRead(gameName);
            if (path.empty()) {
                continue;
            }
            std::optional<std::vector<std::uint8_t>> bytes = platform::ReadFile(path, platform::ContentKind::Image);
            if (!bytes) {
                continue;
            }
            if (std::optional<platform::Image> image = platform::DecodeImage(*bytes)) {
                decoded.emplace_back(path, std::move(*image));
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& [path, image] : decoded) {
                // emplace keeps the image already stored if two jobs resolved to the same path.
                images_.emplace(path, std::move(image));
            }
            // Removes one entry, as another worker may be running the same name with a different
            // option text. Sharing the lock with the inserts means Take sees the job either
            // pending or with its images stored.
            running_.erase(std::find(running_.begin(), running_.end(), job.name));
        }
        done_.notify_all();
    }
}
