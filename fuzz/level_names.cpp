// Fuzz target for the tagged parameters in level object and point names ("E:ACTION<ONCE>YES</ONCE>",
// "BADBALL<CHASE>400</CHASE><SIZE>20</SIZE>", "T:WATER (WANTZ)"), read by TagParams as the boards and the
// machinery read them, together with the flags the name carries. Every number a name can give is finite
// and within the documented range, the last of two same-named tags wins, and a second reading agrees.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "app/tag_params.h"
#include "world/mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    const GeomNameFlags flags = NameFlagsOf(name);
    if (!(NameFlagsOf(name) == flags)) std::abort();
    const TagParams params(name);
    const TagParams again(name);
    if (params.Tags().size() != again.Tags().size()) std::abort();
    for (const Tag& tag : params.Tags()) {
        const int whole = TagInt(tag.content);
        if (whole > 1000000000 || whole < -1000000000) std::abort();
        const double number = TagNumber(tag.content);
        if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) std::abort();
        // The last tag of a name is the one Find gives (names compare without regard to case).
        const std::string* found = params.Find(tag.name);
        if (found == nullptr) std::abort();
        if (!std::isfinite(params.Float(tag.name, 0.0f))) std::abort();
        (void)params.Int(tag.name, 0);
        (void)params.Yes(tag.name);
    }
    if (!params.Tags().empty() && *params.Find(params.Tags().back().name) != params.Tags().back().content)
        std::abort();
    return 0;
}
