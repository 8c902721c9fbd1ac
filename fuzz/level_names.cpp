// Fuzz target for the tagged parameters in level object and point names ("E:ACTION <POINTS>50</POINTS>",
// "BADBALL <CHASE>300</CHASE>", "T:WATER (WANTZ)"): a name is read the way the boards read it, as tagged
// text whose elements hold numbers and further tags, together with the flags the name carries. Any name
// gives finite values and a second reading gives the same elements.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/tag_reader.h"
#include "board/race_catalogue.h"
#include "world/mesh.h"

namespace {

std::vector<std::pair<std::string, std::string>> Elements(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    TagReader reader;
    reader.OpenString(text.c_str());
    while (std::unique_ptr<Tag> tag = reader.Next()) out.emplace_back(tag->name, tag->content);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    const GeomNameFlags flags = NameFlagsOf(name);
    if (!(NameFlagsOf(name) == flags)) std::abort();
    const auto elements = Elements(name);
    if (Elements(name) != elements) std::abort();
    for (const auto& [tagName, content] : elements) {
        if (!std::isfinite(ParseSeconds(content))) std::abort();
        // Parameters may nest ("<PATH><X>1</X></PATH>"): the content is read again as tagged text.
        for (const auto& inner : Elements(content))
            if (!std::isfinite(ParseSeconds(inner.second))) std::abort();
    }
    return 0;
}
