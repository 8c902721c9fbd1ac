// Extended-module writer: header, packed patterns, instruments with one
// delta-coded 16-bit sample each.
#include "platform/audio/module_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// The sum is 4 bytes for the size field, eight 16-bit fields and 256 order bytes: 4 + 16 + 256 =
// 276. A field added to WriteXm's header would have to change it.
constexpr std::uint32_t kHeaderSize = 276;         // from the size field to the end of the order table
constexpr std::uint32_t kInstrumentHeaderSize = 263;
constexpr std::uint32_t kSampleHeaderSize = 40;
constexpr double kBaseRate = 8363.0;               // rate of a sample at C-4 with no transposition
constexpr int kBaseNote = 49;                      // C-4

// Grows a byte buffer in little-endian order whatever the host's order is: U16(0x0104) appends 04
// then 01. The U8 cast keeps the low eight bits, so callers must pass values already in range.
class ByteWriter
{
public:
    void U8(std::uint32_t value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
    void U16(std::uint32_t value)
    {
        U8(value & 0xff);
        U8((value >> 8) & 0xff);
    }
    void U32(std::uint32_t value)
    {
        U16(value & 0xffff);
        U16(value >> 16);
    }
    // Exactly width bytes: the text cut or padded with zeros.
    void Text(const std::string& text, std::size_t width, char pad = '\0')
    {
        for (std::size_t i = 0; i < width; ++i)
        {
            bytes_.push_back(static_cast<std::uint8_t>(i < text.size() ? text[i] : pad));
        }
    }
    void Zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    std::size_t Size() const { return bytes_.size(); }
    // Overwrites two bytes that were already appended, for a size known after its data; at + 1
    // must lie inside the buffer.
    void PatchU16(std::size_t at, std::uint32_t value)
    {
        bytes_[at] = static_cast<std::uint8_t>(value & 0xff);
        bytes_[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xff);
    }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

bool Fail(std::string* error, const std::string& why)
{
    if (error)
    {
        *error = why;
    }
    return false;
}

// Stops at the first broken rule and reports that one. The write functions below do no checks of
// their own, and their narrowing casts rely on the ranges enforced here.
bool CheckSong(const ModuleSong& song, std::string* error)
{
    if (song.channels < 1 || song.channels > 32)
    {
        return Fail(error, "channels must be 1..32");
    }
    if (song.speed < 1 || song.speed > 31)
    {
        return Fail(error, "speed must be 1..31 ticks per row");
    }
    if (song.tempo < 32 || song.tempo > 255)
    {
        return Fail(error, "tempo must be 32..255");
    }
    if (song.orders.empty() || song.orders.size() > 256)
    {
        return Fail(error, "the order list must have 1..256 entries");
    }
    if (song.patterns.empty() || song.patterns.size() > 256)
    {
        return Fail(error, "there must be 1..256 patterns");
    }
    if (song.restartPosition < 0 || song.restartPosition >= static_cast<int>(song.orders.size()))
    {
        return Fail(error, "restart position outside the order list");
    }
    for (std::uint8_t order : song.orders)
    {
        if (order >= song.patterns.size())
        {
            return Fail(error, "an order names a missing pattern");
        }
    }
    if (song.instruments.size() > 128)
    {
        return Fail(error, "at most 128 instruments");
    }
    for (const ModulePattern& pattern : song.patterns)
    {
        if (pattern.Rows() < 1 || pattern.Rows() > 256 || pattern.Channels() != song.channels)
        {
            return Fail(error, "a pattern has 1..256 rows and the song's channel count");
        }
        for (int row = 0; row < pattern.Rows(); ++row)
        {
            for (int channel = 0; channel < pattern.Channels(); ++channel)
            {
                const ModuleCell& cell = pattern.At(row, channel);
                // Zero passes as well, since WritePattern treats it as a cell without a note.
                if (cell.note > kNoteOff)
                {
                    return Fail(error, "a note outside 1..96 and note-off");
                }
                // Instrument numbers count from 1 and 0 means none, so a number equal to the
                // instrument count is valid and names the last one.
                if (cell.instrument > song.instruments.size())
                {
                    return Fail(error, "a cell names a missing instrument");
                }
                if (cell.volume < -1 || cell.volume > 64)
                {
                    return Fail(error, "a cell volume outside 0..64");
                }
                if (cell.effect > 0x23)
                {
                    return Fail(error, "an unknown effect command");
                }
            }
        }
    }
    for (const ModuleInstrument& instrument : song.instruments)
    {
        // At two bytes a sample, this limit gives at most 2^31 bytes, which fits the 32-bit length
        // field.
        if (instrument.samples.size() > (1u << 30))
        {
            return Fail(error, "a sample is too long");
        }
        // An instrument without samples skips this test because WriteInstrument returns before it
        // uses the rate or base note.
        if (!instrument.samples.empty() &&
            (instrument.sampleRate < 100 || instrument.sampleRate > 384000 || instrument.baseNote < 1 ||
             instrument.baseNote > 96))
        {
            return Fail(error, "a sample rate or base note out of range");
        }
        // The first test makes the subtraction safe from wrapping, and subtracting avoids a sum
        // that could overflow. With 100 samples and a loop start of 60, a length of 40 passes and
        // 41 fails.
        if (instrument.loopLength > 0 &&
            (instrument.loopStart >= instrument.samples.size() ||
             instrument.loopLength > instrument.samples.size() - instrument.loopStart))
        {
            return Fail(error, "a sample loop outside its sample");
        }
        if (instrument.volume > 64 || instrument.fadeout > 4095)
        {
            return Fail(error, "an instrument volume or fade-out out of range");
        }
        const ModuleEnvelope& envelope = instrument.volumeEnvelope;
        const int count = static_cast<int>(envelope.points.size());
        if (count > 12)
        {
            return Fail(error, "an envelope has more than 12 points");
        }
        for (int i = 0; i < count; ++i)
        {
            if (envelope.points[i].value > 64 || (i > 0 && envelope.points[i].tick <= envelope.points[i - 1].tick))
            {
                return Fail(error, "envelope values are 0..64 at increasing ticks");
            }
        }
        // A negative index means the feature is off. Loop start and end must be both set or both
        // off, and with no points at all any index from 0 up is refused.
        if (envelope.sustainPoint >= count || (envelope.loopStart >= 0) != (envelope.loopEnd >= 0) ||
            envelope.loopEnd >= count || envelope.loopStart > envelope.loopEnd)
        {
            return Fail(error, "an envelope sustain or loop names a missing point");
        }
    }
    return true;
}

void WritePattern(ByteWriter& out, const ModulePattern& pattern)
{
    out.U32(9);  // pattern header length
    out.U8(0);   // packing type
    out.U16(static_cast<std::uint32_t>(pattern.Rows()));
    // The packed size is unknown until the cells are written, so a zero holds its place and is
    // patched at the end. The largest pattern, 256 rows of 32 channels at 5 bytes, takes 40960
    // bytes and fits 16 bits.
    const std::size_t sizeAt = out.Size();
    out.U16(0);
    const std::size_t start = out.Size();
    for (int row = 0; row < pattern.Rows(); ++row)
    {
        for (int channel = 0; channel < pattern.Channels(); ++channel)
        {
            const ModuleCell& cell = pattern.At(row, channel);
            const bool hasNote = cell.note != 0;
            const bool hasInstrument = cell.instrument != 0;
            const bool hasVolume = cell.volume >= 0;
            const bool hasEffect = cell.effect != 0;
            const bool hasParameter = cell.parameter != 0;
            // A full cell goes out as five plain bytes with no mask. The reader tells the two
            // forms apart by the top bit of the first byte, which is clear in a note and set in a
            // mask.
            if (hasNote && hasInstrument && hasVolume && hasEffect && hasParameter)
            {
                out.U8(cell.note);
                out.U8(cell.instrument);
                out.U8(0x10 + static_cast<std::uint32_t>(cell.volume));
                out.U8(cell.effect);
                out.U8(cell.parameter);
                continue;
            }
            // Each low bit announces one field that follows, in the order written below. A note
            // with a volume gives 0x85 and two more bytes; an empty cell is the single byte 0x80.
            // A parameter with effect 0 still gets its bit, so an arpeggio survives.
            out.U8(0x80 | (hasNote ? 1 : 0) | (hasInstrument ? 2 : 0) | (hasVolume ? 4 : 0) | (hasEffect ? 8 : 0) |
                   (hasParameter ? 16 : 0));
            if (hasNote)
            {
                out.U8(cell.note);
            }
            if (hasInstrument)
            {
                out.U8(cell.instrument);
            }
            if (hasVolume)
            {
                // The offset sets volumes 0..64 as 0x10..0x50, which keeps an explicit volume of 0
                // distinct from no volume.
                out.U8(0x10 + static_cast<std::uint32_t>(cell.volume));
            }
            if (hasEffect)
            {
                out.U8(cell.effect);
            }
            if (hasParameter)
            {
                out.U8(cell.parameter);
            }
        }
    }
    out.PatchU16(sizeAt, static_cast<std::uint32_t>(out.Size() - start));
}

void WriteInstrument(ByteWriter& out, const ModuleInstrument& instrument)
{
    const bool hasSample = !instrument.samples.empty();
    // Without a sample the header ends after the sample count: 4 + 22 + 1 + 2 = 29 bytes.
    out.U32(hasSample ? kInstrumentHeaderSize : 29);
    out.Text(instrument.name, 22);
    out.U8(0);  // type
    out.U16(hasSample ? 1 : 0);
    if (!hasSample)
    {
        return;
    }
    out.U32(kSampleHeaderSize);
    out.Zeros(96);  // every note plays sample 0
    const ModuleEnvelope& envelope = instrument.volumeEnvelope;
    // All twelve slots are written, four bytes each, so the fields after them stay at fixed
    // offsets however few points there are.
    for (std::size_t i = 0; i < 12; ++i)
    {
        if (i < envelope.points.size())
        {
            out.U16(envelope.points[i].tick);
            out.U16(envelope.points[i].value);
        }
        else
        {
            out.U32(0);
        }
    }
    out.Zeros(48);  // panning envelope points
    out.U8(static_cast<std::uint32_t>(envelope.points.size()));
    out.U8(0);  // panning points
    // An absent index of -1 is stored as 0; the flag bits in volumeType tell the reader whether it
    // counts.
    out.U8(static_cast<std::uint32_t>(std::max(envelope.sustainPoint, 0)));
    out.U8(static_cast<std::uint32_t>(std::max(envelope.loopStart, 0)));
    out.U8(static_cast<std::uint32_t>(std::max(envelope.loopEnd, 0)));
    out.Zeros(3);   // panning sustain and loop
    std::uint32_t volumeType = 0;
    if (!envelope.points.empty())
    {
        // Bit 0 turns the envelope on, bit 1 the sustain and bit 2 the loop, so a sustain without
        // a loop gives 3.
        volumeType = 1 | (envelope.sustainPoint >= 0 ? 2 : 0) | (envelope.loopStart >= 0 ? 4 : 0);
    }
    out.U8(volumeType);
    out.U8(0);      // panning type
    out.Zeros(4);   // vibrato type, sweep, depth, rate
    out.U16(instrument.fadeout);
    // 241 header bytes are out by now, counted from the size field, so this pads 22 more. Any
    // field added above must change the 241.
    out.Zeros(kInstrumentHeaderSize - 241);

    // Transposition that makes baseNote sound at sampleRate.
    const double semitones = 12.0 * std::log2(instrument.sampleRate / kBaseRate) + (kBaseNote - instrument.baseNote);
    // Rounding to the nearest semitone leaves at most half of one for finetune, in 1/128 steps.
    // For 44100 Hz at base note 49, semitones is about 28.78, giving relativeNote 29 and finetune
    // -28.
    int relativeNote = static_cast<int>(std::floor(semitones + 0.5));
    int finetune = static_cast<int>(std::lround((semitones - relativeNote) * 128.0));
    relativeNote = std::clamp(relativeNote, -96, 95);
    finetune = std::clamp(finetune, -128, 127);

    const auto byteLength = static_cast<std::uint32_t>(instrument.samples.size() * 2);
    out.U32(byteLength);
    // Loop fields are in bytes, hence the doubling: a start at sample 1000 is stored as 2000.
    out.U32(instrument.loopLength > 0 ? instrument.loopStart * 2 : 0);
    out.U32(instrument.loopLength * 2);
    out.U8(instrument.volume);
    out.U8(static_cast<std::uint8_t>(static_cast<std::int8_t>(finetune)));
    out.U8((instrument.loopLength > 0 ? 1 : 0) | 0x10);  // forward loop, 16-bit
    out.U8(instrument.panning);
    out.U8(static_cast<std::uint8_t>(static_cast<std::int8_t>(relativeNote)));
    out.U8(0);
    out.Text(instrument.name, 22);

    std::int16_t previous = 0;
    for (std::int16_t sample : instrument.samples)
    {
        // Unsigned arithmetic lets the difference wrap modulo 65536, and the reader's running sum
        // wraps back. Going from 30000 to -30000 stores 5536, and 30000 + 5536 = 35536 reads as
        // -30000 in 16 bits.
        const auto delta = static_cast<std::uint16_t>(static_cast<std::uint16_t>(sample) -
                                                      static_cast<std::uint16_t>(previous));
        out.U16(delta);
        previous = sample;
    }
}

}  // namespace

// Negative sizes count as zero here, giving a pattern with no cells instead of a huge allocation;
// CheckSong later rejects it.
ModulePattern::ModulePattern(int rows, int channels)
    : rows_(rows), channels_(channels),
      cells_(static_cast<std::size_t>(std::max(rows, 0)) * static_cast<std::size_t>(std::max(channels, 0)))
{
}

// Cells lie row by row, so with 4 channels row 2, channel 1 is index 9. An index past the last
// cell throws std::out_of_range.
ModuleCell& ModulePattern::At(int row, int channel)
{
    return cells_.at(static_cast<std::size_t>(row) * static_cast<std::size_t>(channels_) +
                     static_cast<std::size_t>(channel));
}

const ModuleCell& ModulePattern::At(int row, int channel) const
{
    return cells_.at(static_cast<std::size_t>(row) * static_cast<std::size_t>(channels_) +
                     static_cast<std::size_t>(channel));
}

// Validation comes before the first byte, so a failure returns an empty vector and never a partial
// file. On success error is left untouched.
std::vector<std::uint8_t> WriteXm(const ModuleSong& song, std::string* error)
{
    if (!CheckSong(song, error))
    {
        return {};
    }
    ByteWriter out;
    out.Text("Extended Module: ", 17);
    out.Text(song.name, 20);
    out.U8(0x1a);
    out.Text("Quorbit", 20);
    out.U16(0x0104);
    out.U32(kHeaderSize);
    out.U16(static_cast<std::uint32_t>(song.orders.size()));
    out.U16(static_cast<std::uint32_t>(song.restartPosition));
    out.U16(static_cast<std::uint32_t>(song.channels));
    out.U16(static_cast<std::uint32_t>(song.patterns.size()));
    out.U16(static_cast<std::uint32_t>(song.instruments.size()));
    out.U16(1);  // linear frequency table
    out.U16(static_cast<std::uint32_t>(song.speed));
    out.U16(static_cast<std::uint32_t>(song.tempo));
    for (std::size_t i = 0; i < 256; ++i)
    {
        // The order table has a fixed 256 entries; those beyond the song's length are zero and the
        // order count written earlier tells the reader to ignore them.
        out.U8(i < song.orders.size() ? song.orders[i] : 0);
    }
    for (const ModulePattern& pattern : song.patterns)
    {
        WritePattern(out, pattern);
    }
    // File order sets the numbering that cells use: the first instrument written is number 1. Each
    // one's sample data directly follows its headers.
    for (const ModuleInstrument& instrument : song.instruments)
    {
        WriteInstrument(out, instrument);
    }
    return out.Take();
}

}  // namespace platform
