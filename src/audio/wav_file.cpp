// WAV reader and writer.
#include "audio/wav_file.h"

#include <algorithm>
#include <cstring>

namespace {

// Converts between the bytes of a WAV file and 16-bit samples. ParseWav checks the header in steps
// and returns at the first failure with only the error set, so pcm is filled only when error stays
// None. EncodeWav goes the other way and writes the fields one after another, low byte first, so
// the order of its calls is the file layout. The small readers U16 and U32 do no bounds checks;
// their callers must have tested the size first.
std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(U16(bytes, at)) | (static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16);
}

// The size test comes first, so a tag that would run past the end counts as absent and memcmp
// stays inside the bytes.
bool HasTag(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag)
{
    return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xfffe;
constexpr std::size_t kDataScanStart = 34;

}  // namespace

WavLoad ParseWav(std::span<const std::uint8_t> bytes)
{
    WavLoad load;
    if (!HasTag(bytes, 0, "RIFF"))
    {
        load.error = WavError::NoRiff;
        return load;
    }
    if (!HasTag(bytes, 8, "WAVE"))
    {
        load.error = WavError::NoWave;
        return load;
    }
    // The last fixed field read below is the block alignment in bytes 32 and 33, so 34 bytes are
    // the least that make these reads valid.
    if (bytes.size() < kDataScanStart)
    {
        load.error = WavError::NoData;
        return load;
    }
    const std::uint16_t formatTag = U16(bytes, 20);
    const std::uint16_t channels = U16(bytes, 22);
    const std::uint32_t rate = U32(bytes, 24);
    const std::uint16_t blockAlign = U16(bytes, 32);

    std::size_t dataAt = 0;
    std::uint32_t claimed = 0;
    bool found = false;
    // The scan moves one byte at a time, so the tag need not be aligned. The bound keeps room for
    // the tag and its 4-byte length, which U32 reads unchecked.
    for (std::size_t at = kDataScanStart; at + 8 <= bytes.size(); ++at)
    {
        if (HasTag(bytes, at, "data"))
        {
            claimed = U32(bytes, at + 4);
            dataAt = at + 8;
            found = true;
            break;
        }
    }
    if (!found)
    {
        load.error = WavError::NoData;
        return load;
    }

    // Offset 32 holds the block alignment; a sample is that divided by the
    // channel count (for mono files the two readings agree).
    const std::uint32_t sampleSize = channels > 0 ? blockAlign / channels : 0;
    // The product test catches remainders: 2 channels with alignment 5 give sampleSize 2, but 2 *
    // 2 is not 5, so the file is refused. Passing also means blockAlign is not zero, which the
    // modulo below relies on.
    const bool formatOk = (formatTag == kFormatPcm || formatTag == kFormatExtensible) && channels >= 1 &&
                          channels <= 2 && (sampleSize == 1 || sampleSize == 2) &&
                          blockAlign == sampleSize * channels && rate >= 1 && rate <= 384000;
    if (!formatOk)
    {
        load.error = WavError::BadBuffer;
        return load;
    }
    std::size_t length = std::min<std::size_t>(claimed, bytes.size() - dataAt);
    // Drops a partial last frame: 10 bytes at alignment 4 become 8, which is 4 samples or 2 stereo
    // frames.
    length -= length % blockAlign;
    if (length == 0)
    {
        load.error = WavError::BadBuffer;
        return load;
    }

    load.pcm.channels = channels;
    load.pcm.sampleRate = static_cast<int>(rate);
    const std::size_t count = length / sampleSize;
    load.pcm.samples.resize(count);
    const std::uint8_t* data = bytes.data() + dataAt;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (sampleSize == 1)
        {
            // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            load.pcm.samples[i] = static_cast<std::int16_t>((static_cast<int>(data[i]) - 128) * 256);
        }
        else
        {
            load.pcm.samples[i] = static_cast<std::int16_t>(data[i * 2] | (data[i * 2 + 1] << 8));
        }
    }
    return load;
}

std::vector<std::uint8_t> EncodeWav(const platform::PcmData& pcm)
{
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    const auto channels = static_cast<std::uint32_t>(pcm.channels);
    const auto rate = static_cast<std::uint32_t>(pcm.sampleRate);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    auto text = [&](const char* tag) {
        for (int i = 0; i < 4; ++i)
        {
            out.push_back(static_cast<std::uint8_t>(tag[i]));
        }
    };
    auto u16 = [&](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v & 0xff));
        out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    };
    text("RIFF");
    // The size counts what follows this field, that is 36 more header bytes and the samples: 3
    // mono samples give 6 data bytes, 42 here and a file of 50 bytes.
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(kFormatPcm);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(channels * 2);
    u16(16);
    text("data");
    u32(dataBytes);
    for (std::int16_t sample : pcm.samples)
    {
        u16(static_cast<std::uint16_t>(sample));
    }
    return out;
}
