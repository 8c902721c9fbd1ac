// Fuzz target for the OGG wrapper's own checks (libogg and libvorbis are uninstrumented system libraries,
// and a raw-bytes target rarely gets a page past its checksum). Every "OggS" page of the input gets its
// right CRC before decoding, so the wrapper's checks (channels, rate, the total the file can produce, the
// read loop) meet every stream the libraries accept. A decoded sound must be playable and within the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "platform/audio/ogg_decoder.h"

namespace {

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected, starting from zero.
std::uint32_t OggCrc(const std::uint8_t* p, std::size_t n) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= static_cast<std::uint32_t>(p[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    std::size_t at = 0;
    while (at + 27 <= bytes.size()) {
        if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const std::size_t segments = bytes[at + 26];
        if (at + 27 + segments > bytes.size()) break;
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += bytes[at + 27 + i];
        const std::size_t pageBytes = std::min(27 + segments + body, bytes.size() - at);
        std::memset(bytes.data() + at + 22, 0, 4);
        const std::uint32_t crc = OggCrc(bytes.data() + at, pageBytes);
        for (int i = 0; i < 4; ++i) bytes[at + 22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        at += pageBytes;
    }
    const auto pcm = platform::DecodeOgg(std::span(bytes.data(), bytes.size()));
    if (pcm && (!pcm->IsPlayable() || static_cast<std::int64_t>(pcm->FrameCount()) > platform::kMaxOggFrames))
        std::abort();
    return 0;
}
