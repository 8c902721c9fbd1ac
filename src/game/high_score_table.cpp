// The high-score table; see high_score_table.h.
#include "game/high_score_table.h"

#include <algorithm>
#include <cstring>

#include "app/debug_log.h"
#include "platform/file_io.h"

// Keeps scores in descending order and converts them to and from fixed-size records. Add maintains
// the order and Rank relies on it, while FromBytes takes entries in the order given, without
// sorting or trimming. Load and Save add file access and logging around the byte conversion.
// Callers count positions from 1, the vector from 0.
HighScoreTable::HighScoreTable(int tableCapacity) : capacity(tableCapacity) {}

void HighScoreTable::AddDefaults()
{
    Add("SIR WIGGINS", 70045);
    Add("PEPPERCORN", 45322);
    Add("MOSSY", 26424);
    Add("TOFFEE", 16877);
    Add("BRAMBLE", 3);
}

// With the default entries a score of 30000 gives 3, the place of 26424. An empty table gives 0,
// as does a score that beats no entry; the capacity plays no part.
int HighScoreTable::Rank(std::int32_t score) const
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].score < score) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

void HighScoreTable::Add(const std::string& name, std::int32_t score)
{
    std::size_t place = 0;
    while (place < entries.size() && entries[place].score >= score) {
        ++place;
    }
    // A negative capacity counts as 0; cast directly to an unsigned type it would become a huge
    // limit.
    if (place < static_cast<std::size_t>(std::max(capacity, 0))) {
        Entry entry;
        entry.name = name.substr(0, kNameBytes - 1);
        entry.score = score;
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(place), std::move(entry));
    }
    // Also shortens a loaded table that is longer than the capacity, even when the new score found
    // no place.
    if (entries.size() > static_cast<std::size_t>(std::max(capacity, 0))) {
        entries.resize(static_cast<std::size_t>(std::max(capacity, 0)));
    }
}

std::int32_t HighScoreTable::ScoreAt(int position) const
{
    if (position < 1 || static_cast<std::size_t>(position) > entries.size()) {
        return 0;
    }
    return entries[static_cast<std::size_t>(position - 1)].score;
}

std::string HighScoreTable::NameAt(int position) const
{
    if (position < 1 || static_cast<std::size_t>(position) > entries.size()) {
        return {};
    }
    return entries[static_cast<std::size_t>(position - 1)].name;
}

std::vector<std::uint8_t> HighScoreTable::ToBytes() const
{
    std::vector<std::uint8_t> bytes(entries.size() * kEntryBytes, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::uint8_t* out = bytes.data() + i * kEntryBytes;
        // Shifting an unsigned copy writes the low byte first on any host: 70045 is 0x1119D and
        // becomes 9D 11 01 00.
        auto score = static_cast<std::uint32_t>(entries[i].score);
        for (int b = 0; b < 4; ++b) {
            out[b] = static_cast<std::uint8_t>(score >> (8 * b));
        }
        const std::string& name = entries[i].name;
        // Copying at most 255 bytes into the zeroed buffer leaves the name its closing NUL.
        std::memcpy(out + 4, name.data(), std::min(name.size(), kNameBytes - 1));
    }
    return bytes;
}

void HighScoreTable::FromBytes(std::span<const std::uint8_t> bytes)
{
    entries.clear();
    for (std::size_t at = 0; at < bytes.size(); at += kEntryBytes) {
        // A short last entry counts its missing bytes as zero.
        std::uint8_t raw[kEntryBytes] = {};
        std::memcpy(raw, bytes.data() + at, std::min(kEntryBytes, bytes.size() - at));
        Entry entry;
        std::uint32_t score = 0;
        for (int b = 0; b < 4; ++b) {
            score |= static_cast<std::uint32_t>(raw[b]) << (8 * b);
        }
        entry.score = static_cast<std::int32_t>(score);
        const char* name = reinterpret_cast<const char*>(raw + 4);
        // The bounded length keeps the read inside the record when the name field holds no NUL.
        entry.name.assign(name, strnlen(name, kNameBytes - 1));
        entries.push_back(std::move(entry));
    }
}

int HighScoreTable::Load(const std::string& path)
{
    if (path.empty()) {
        return -1;
    }
    std::optional<std::vector<std::uint8_t>> bytes = platform::ReadFile(path, kMaxFileBytes);
    if (!bytes) {
        gDebugLog.Log("HighScoreTable: %s cannot be read or is too large; the table is kept", path.c_str());
        return -1;
    }
    // Reached only after a successful read, because FromBytes clears the table first. An empty
    // file therefore leaves an empty table and returns 0.
    FromBytes(*bytes);
    return static_cast<int>(entries.size());
}

bool HighScoreTable::Save(const std::string& path) const
{
    if (path.empty()) {
        return false;
    }
    std::vector<std::uint8_t> bytes = ToBytes();
    if (!platform::WriteFileAtomic(path, bytes)) {
        gDebugLog.Log("HighScoreTable: %s could not be written", path.c_str());
        return false;
    }
    return true;
}
