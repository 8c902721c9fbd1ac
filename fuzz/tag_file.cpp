// Fuzz target for the tagged text reader reading a file: the bytes are written to a file and read through
// OpenFile. Every element's content keeps only the bytes content may hold, there are no more elements
// than the input has "<", and the file gives the same elements as the same text given as a string (up to
// its first zero byte, where a string ends).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/tag_reader.h"

namespace {

std::vector<std::pair<std::string, std::string>> ReadAll(TagReader& reader) {
    std::vector<std::pair<std::string, std::string>> out;
    while (std::unique_ptr<Tag> tag = reader.Next()) out.emplace_back(tag->name, tag->content);
    return out;
}

const std::string& ScratchFile() {
    static const std::string path = [] {
        const char* base = std::getenv("TMPDIR");
        return std::string(base != nullptr ? base : "/tmp") + "/fuzz_tag_file." + std::to_string(::getpid());
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = ScratchFile();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    TagReader reader;
    reader.OpenFile(path.c_str());
    const auto elements = ReadAll(reader);
    std::size_t opens = 0;
    for (std::size_t i = 0; i < size; ++i) opens += data[i] == '<';
    if (elements.size() > opens) std::abort();
    for (const auto& element : elements)
        for (char c : element.second)
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 128) std::abort();

    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') == std::string::npos) {
        TagReader fromString;
        fromString.OpenString(text.c_str());
        if (ReadAll(fromString) != elements) std::abort();
    }
    ::unlink(path.c_str());
    return 0;
}
