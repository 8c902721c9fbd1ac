// ImagePrefetch: decodes texture images on worker threads ahead of the loader that will need them.
//
// The loader asks for a texture by the name it will load (Request); a worker finds the files exactly as
// Texture does (the option-text folder, "textures", the working folder; level 0 and any "-mip" levels) and
// decodes them into memory, keyed by the resolved path on disk. When Texture loads a file it takes the
// decoded image for that path (Take), waiting for a decode still running, and decodes it itself when none
// was asked for or the decode failed (so every failure is reported on the loading thread, as before).
// Images not taken are freed with the prefetcher. Workers touch only the files and their own results;
// the GPU is used on the loading thread alone.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/image/image_file.h"

class ImagePrefetch {
public:
    // workers 0: none (Request does nothing).
    explicit ImagePrefetch(int workers);
    // Stops the workers after the decode each is running; waits for them.
    ~ImagePrefetch();
    ImagePrefetch(const ImagePrefetch&) = delete;
    ImagePrefetch& operator=(const ImagePrefetch&) = delete;

    // Queues the files of the texture name as Texture would find them with this option text.
    void Request(const std::string& optionText, const std::string& textureName);
    // The decoded image of the file at an on-disk path, if one was asked for and decoded; waits while its
    // decode is queued or running. Each image is handed out once.
    std::optional<platform::Image> Take(const std::string& path);

    // Workers for a machine: one fewer than the processors this process may run on, at least one.
    static int WorkersForThisMachine();

private:
    struct Job {
        std::string optionText;
        std::string name;
    };
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;   // a job was queued, or stop
    std::condition_variable done_;   // a job finished
    std::deque<Job> jobs_;
    std::vector<std::string> running_;   // texture names being decoded
    std::map<std::string, platform::Image> images_;   // by resolved path
    std::map<std::string, bool> requested_;            // texture names asked for
    bool stop_ = false;
    std::vector<std::thread> threads_;
};
