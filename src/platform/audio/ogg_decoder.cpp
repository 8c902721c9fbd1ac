// OGG Vorbis through the Vorbis file reader with in-memory callbacks.
#include "platform/audio/ogg_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform {

namespace {

// Decodes a complete Vorbis file in memory by giving the vorbisfile library read, seek and tell
// callbacks over a byte span. The callbacks share one cursor, which stays between 0 and the span's
// size. DecodeOgg opens the stream, checks its format and claimed length, sizes the output once
// and then fills it block by block. A small owner clears the library's state on every return after
// a successful open.
struct MemoryStream
{
    std::span<const std::uint8_t> bytes;
    std::size_t cursor = 0;
};

// Follows fread's contract: it hands over whole items and returns their number, and 0 means end of
// data.
size_t ReadMemory(void* target, size_t size, size_t count, void* source)
{
    auto* stream = static_cast<MemoryStream*>(source);
    if (size == 0 || count == 0)
    {
        return 0;
    }
    const std::size_t left = stream->bytes.size() - stream->cursor;
    // With 10 bytes left, size 4 and count 5 this gives min(5, 2) = 2 items, so 8 bytes are copied
    // and the cursor never passes the end.
    const std::size_t items = std::min(count, left / size);
    if (items == 0)
    {
        return 0;
    }
    std::memcpy(target, stream->bytes.data() + stream->cursor, items * size);
    stream->cursor += items * size;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence)
{
    auto* stream = static_cast<MemoryStream*>(source);
    const auto size = static_cast<ogg_int64_t>(stream->bytes.size());
    ogg_int64_t base = 0;
    switch (whence)
    {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<ogg_int64_t>(stream->cursor);
        break;
    case SEEK_END:
        base = size;
        break;
    default:
        return -1;
    }
    const ogg_int64_t target = base + offset;
    // A target equal to size is allowed, because the library seeks to the end to find the stream's
    // length. A refused seek leaves the cursor where it was.
    if (target < 0 || target > size)
    {
        return -1;
    }
    stream->cursor = static_cast<std::size_t>(target);
    return 0;
}

long TellMemory(void* source)
{
    return static_cast<long>(static_cast<MemoryStream*>(source)->cursor);
}

struct VorbisFile
{
    OggVorbis_File file;
    // Set only after a successful open, so the destructor never clears a file that was not opened.
    bool open = false;
    ~VorbisFile()
    {
        if (open)
        {
            ov_clear(&file);
        }
    }
};

}  // namespace

std::optional<PcmData> DecodeOgg(std::span<const std::uint8_t> bytes)
{
    // Declared before vorbis, so it is destroyed after it and the library's source pointer stays
    // valid during ov_clear.
    MemoryStream stream{bytes, 0};
    ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    VorbisFile vorbis;
    if (ov_open_callbacks(&stream, &vorbis.file, nullptr, 0, callbacks) != 0)
    {
        return std::nullopt;
    }
    vorbis.open = true;
    const vorbis_info* info = ov_info(&vorbis.file, -1);
    if (info == nullptr)
    {
        return std::nullopt;
    }
    PcmData pcm;
    pcm.channels = info->channels;
    pcm.sampleRate = static_cast<int>(info->rate);
    if (pcm.channels < 1 || pcm.channels > 2 || info->rate <= 0 || info->rate > 384000)
    {
        return std::nullopt;
    }
    const ogg_int64_t total = ov_pcm_total(&vorbis.file, -1);
    // The total comes from the last page's header alone; a Vorbis packet (at least one byte with its lacing)
    // decodes to at most 4096 frames, so a total the file's bytes cannot produce is refused before the
    // samples are reserved.
    if (total <= 0 || total > kMaxOggFrames || total / 4096 > static_cast<ogg_int64_t>(bytes.size()))
    {
        return std::nullopt;
    }
    // The zero fill is what makes the rest silent when decoding stops early.
    pcm.samples.assign(static_cast<std::size_t>(total) * static_cast<std::size_t>(pcm.channels), 0);
    char* target = reinterpret_cast<char*>(pcm.samples.data());
    const std::size_t capacity = pcm.samples.size() * sizeof(std::int16_t);
    std::size_t filled = 0;
    int section = 0;
    while (filled < capacity)
    {
        const int want = static_cast<int>(std::min<std::size_t>(capacity - filled, 65536));
        // Host byte order, 16-bit, signed.
        const int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
        const long got = ov_read(&vorbis.file, target + filled, want, bigEndian, 2, 1, &section);
        // Both the end of the stream (0) and a decoding error (negative) end the loop.
        if (got <= 0)
        {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    return pcm;
}

}  // namespace platform
