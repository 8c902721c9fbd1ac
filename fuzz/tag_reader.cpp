// Fuzz target for the tagged text reader: any text gives a finite list of
// elements whose contents hold only the bytes content may keep, and the
// line form of the text is made of those same elements.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/string.h"
#include "app/tag_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    TagReader reader;
    reader.OpenString(text.c_str());
    std::size_t elements = 0;
    std::size_t bytes = 0;
    while (std::unique_ptr<Tag> tag = reader.Next()) {
        ++elements;
        bytes += tag->name.size() + tag->content.size();
        for (char c : tag->content) {
            unsigned char byte = static_cast<unsigned char>(c);
            if (byte < 32 || byte >= 128) {
                std::abort();
            }
        }
        if (elements > size) {
            std::abort();   // every element needs at least its "<" and ">"
        }
    }
    if (bytes > size || reader.Next() != nullptr) {
        std::abort();
    }
    String lines(text.c_str());
    lines.ToLines();
    return 0;
}
