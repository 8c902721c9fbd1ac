// Ghost runs: samples, the keep-or-drop rule and the file form; see ghost_run.h.
#include "board/ghost_run.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ball/ball.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace {

// Records a ball tick by tick, plays the samples back onto a ghost ball and turns a run into bytes
// and back. A race starts with Reset, grows by AddSample and ends in KeepFaster, which either
// moves the recording into the best run or drops it. ApplySample shows the sample at the playback
// position and Advance moves that position. Save passes Encode's bytes to the disk; Load passes
// the file's bytes to Decode and then checks the level name, so Encode and Decode must agree on
// every field and its order.
constexpr char kMagic[4] = {'Q', 'G', 'H', 'O'};
constexpr std::uint32_t kVersion = 1;
// Three for the position and six for the other fields. The value lists in Encode and Decode must
// match this number and each other's order, because the file size check is computed from it.
constexpr std::size_t kFloatsPerSample = 9;
// A ghost file is never larger than its largest possible run.
constexpr std::size_t kMaxFileBytes = 32 + GhostRun::kMaxLevelName + GhostRun::kMaxSamples * kFloatsPerSample * 4;

// The lowest byte goes first whatever the machine's own byte order: the value 1 becomes 1, 0, 0,
// 0.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void PutFloat(std::vector<std::uint8_t>& out, float value)
{
    std::uint32_t bits = 0;
    // Copies the bit pattern, so the float comes back from the file exactly and no decimal
    // rounding takes place.
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

// Reads little-endian values from a byte span; any read past the end fails and stays failed.
class Reader {
public:
    // Keeps a reference, not a copy: the byte vector must outlive the reader.
    explicit Reader(const std::vector<std::uint8_t>& source) : bytes(source) {}
    bool U32(std::uint32_t& value)
    {
        // Comparing what is left avoids an overflowing at + 4, but relies on at never passing the
        // end. A failed read leaves both value and at as they were.
        if (bytes.size() - at < 4) {
            ok = false;
            return false;
        }
        value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
        }
        at += 4;
        return true;
    }
    bool Float(float& value)
    {
        std::uint32_t bits = 0;
        if (!U32(bits)) {
            return false;
        }
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    std::size_t Left() const { return bytes.size() - at; }

    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
    bool ok = true;
};

bool SafeLevelName(std::string_view level)
{
    if (level.empty() || level.size() > GhostRun::kMaxLevelName) {
        return false;
    }
    // Dots, slashes, backslashes, colons and spaces are all refused, so the name can only be a
    // plain file name inside the ghosts folder.
    return std::all_of(level.begin(), level.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

}  // namespace

void GhostRun::Reset(std::string_view level)
{
    samples.clear();
    levelName = std::string(level.substr(0, kMaxLevelName));
    raceTime = kUnfinished;
    playback = 0;
}

void GhostRun::AddSample(const Ball& ball)
{
    if (samples.size() >= kMaxSamples) {
        return;
    }
    GhostSample sample;
    sample.position = ball.position;
    sample.hamsterPhase = ball.hamsterPhase;
    sample.hamsterHeading = ball.hamsterHeading;
    sample.hamsterLean = ball.hamsterLean;
    sample.hamsterSpin = ball.hamsterSpin;
    // The two counters are stored as floats so that a sample is nine values of one kind;
    // ApplySample casts them back to int.
    sample.gravityAxis = static_cast<float>(ball.gravityAxis);
    sample.dizzyTimer = static_cast<float>(ball.dizzyTimer);
    samples.push_back(sample);
}

void GhostRun::ApplySample(Ball& ghost) const
{
    // Must come before the clamp below, where size() - 1 would wrap round on an empty run.
    if (samples.empty()) {
        return;
    }
    // With three samples, a playback of 5 shows index 2 and a negative one shows index 0.
    const std::size_t index = std::min(static_cast<std::size_t>(std::max(playback, 0)), samples.size() - 1);
    const GhostSample& sample = samples[index];
    // Taken before the position is overwritten, so the ghost keeps the place it had before this
    // sample.
    ghost.previousPosition = ghost.position;
    ghost.position = sample.position;
    ghost.hamsterPhase = sample.hamsterPhase;
    ghost.hamsterHeading = sample.hamsterHeading;
    ghost.hamsterLean = sample.hamsterLean;
    ghost.hamsterSpin = sample.hamsterSpin;
    ghost.gravityAxis = static_cast<int>(sample.gravityAxis);
    ghost.dizzyTimer = static_cast<int>(sample.dizzyTimer);
    // The shell rolls by the distance between the samples, as a ball's own tick rolls it.
    ghost.look.rolling.Track(ghost.position);
}

void GhostRun::Advance()
{
    // Adding 1 on the left avoids subtracting from an unsigned size. With three samples playback
    // goes 0, 1, 2 and then stays at 2.
    if (!samples.empty() && static_cast<std::size_t>(playback) + 1 < samples.size()) {
        ++playback;
    }
}

bool GhostRun::KeepFaster(GhostRun& best, GhostRun& recording)
{
    bool changed = false;
    // An unfinished best goes first, even when the recording turns out to be no use either; the
    // caller still learns that best changed.
    if (!best.Finished() && (!best.samples.empty() || !best.levelName.empty())) {
        best = GhostRun();
        changed = true;
    }
    if (recording.Finished() && !recording.samples.empty() && (!best.Finished() || recording.raceTime < best.raceTime)) {
        best = std::move(recording);
        best.playback = 0;
        changed = true;
    }
    // Runs on both paths: it drops a losing recording and gives a moved-from one a definite empty
    // state.
    recording = GhostRun();
    return changed;
}

std::vector<std::uint8_t> GhostRun::Encode() const
{
    std::vector<std::uint8_t> out;
    const std::size_t nameLength = std::min(levelName.size(), kMaxLevelName);
    const std::size_t count = std::min(samples.size(), kMaxSamples);
    // The 20 bytes are five four-byte fields: magic, version, time, name length and count. A
    // five-letter level with two samples takes 20 + 5 + 72 = 97 bytes.
    out.reserve(20 + nameLength + count * kFloatsPerSample * 4);
    for (char c : kMagic) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    PutU32(out, kVersion);
    PutU32(out, static_cast<std::uint32_t>(raceTime));
    PutU32(out, static_cast<std::uint32_t>(nameLength));
    for (std::size_t i = 0; i < nameLength; ++i) {
        out.push_back(static_cast<std::uint8_t>(levelName[i]));
    }
    PutU32(out, static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const GhostSample& s = samples[i];
        for (float value : {s.position.x, s.position.y, s.position.z, s.hamsterPhase, s.hamsterHeading, s.hamsterLean,
                            s.hamsterSpin, s.gravityAxis, s.dizzyTimer}) {
            PutFloat(out, value);
        }
    }
    return out;
}

bool GhostRun::Decode(const std::vector<std::uint8_t>& bytes)
{
    *this = GhostRun();
    if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        return false;
    }
    // Everything is read into locals and moved into the run only at the end, so a return of false
    // at any point leaves the run empty.
    Reader reader(bytes);
    reader.at = 4;
    std::uint32_t version = 0, time = 0, nameLength = 0, count = 0;
    // The name length is checked against both the limit and the bytes left before the string is
    // built from them.
    if (!reader.U32(version) || version != kVersion || !reader.U32(time) || !reader.U32(nameLength) ||
        nameLength > kMaxLevelName || reader.Left() < nameLength) {
        return false;
    }
    std::string name(reinterpret_cast<const char*>(bytes.data() + reader.at), nameLength);
    reader.at += nameLength;
    // The rest must match the count exactly, so missing and trailing bytes are both refused. The
    // limit on count also bounds the vector allocated below.
    if (!reader.U32(count) || count == 0 || count > kMaxSamples ||
        reader.Left() != static_cast<std::size_t>(count) * kFloatsPerSample * 4) {
        return false;
    }
    const int raceTimeRead = static_cast<int>(time);
    // A stored time above the int range turns negative in the cast and is caught here too.
    if (raceTimeRead < 0 || raceTimeRead >= kUnfinished) {
        return false;  // only finished runs are ever written
    }
    std::vector<GhostSample> read(count);
    for (GhostSample& s : read) {
        float values[kFloatsPerSample];
        for (float& value : values) {
            // The result can be ignored because the exact size check above already guarantees
            // these bytes.
            reader.Float(value);
        }
        s.position = Vector3(values[0], values[1], values[2]);
        s.hamsterPhase = values[3];
        s.hamsterHeading = values[4];
        s.hamsterLean = values[5];
        s.hamsterSpin = values[6];
        s.gravityAxis = values[7];
        s.dizzyTimer = values[8];
        for (float value : values) {
            // The limit also keeps gravityAxis and dizzyTimer within the range of int, which
            // ApplySample's casts need.
            if (!std::isfinite(value) || std::fabs(value) > 1e9f) {
                return false;  // not a number or absurd: damaged
            }
        }
    }
    samples = std::move(read);
    levelName = std::move(name);
    raceTime = raceTimeRead;
    return reader.ok;
}

std::string GhostRun::FileName(std::string_view level)
{
    if (!SafeLevelName(level)) {
        return std::string();
    }
    return "ghosts\\" + std::string(level) + ".ghost";
}

// The run is emptied before level is read, so level must not be a view of this run's own
// levelName.
bool GhostRun::Load(std::string_view level)
{
    *this = GhostRun();
    const std::string name = FileName(level);
    if (name.empty()) {
        return false;
    }
    const std::string path = platform::ResolveRead(name);
    if (path.empty()) {
        return false;
    }
    std::optional<std::vector<std::uint8_t>> bytes = platform::ReadFile(path, kMaxFileBytes);
    if (!bytes.has_value() || !Decode(*bytes)) {
        *this = GhostRun();
        return false;
    }
    // A file renamed from another level's is not this level's run.
    if (levelName != level) {
        *this = GhostRun();
        return false;
    }
    return true;
}

bool GhostRun::Save() const
{
    // Decode refuses an unfinished time and a count of zero, so such a run could never be loaded
    // again.
    if (!Finished() || samples.empty()) {
        return false;
    }
    const std::string name = FileName(levelName);
    const std::string path = name.empty() ? std::string() : platform::ResolveWrite(name);
    if (path.empty()) {
        return false;
    }
    return platform::WriteFileAtomic(path, Encode());
}
