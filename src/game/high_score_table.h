// HighScoreTable: the best tournament scores with the players' names, best first, and its file.
//
// The file is a run of 260-byte entries: a little-endian signed 32-bit score, then a 256-byte name that
// ends at its first NUL. There is no header or count: the entry count is the file length divided by 260,
// rounded up, and a trailing piece shorter than an entry reads as if padded with zeros. Entries are taken
// as stored on load; the capacity applies when an entry is added. Saves are atomic.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class HighScoreTable {
public:
    static constexpr std::size_t kNameBytes = 256;
    static constexpr std::size_t kEntryBytes = 4 + kNameBytes;
    // Larger files are not the game's: they are refused before anything is allocated.
    static constexpr std::size_t kMaxFileBytes = kEntryBytes * 1000;

    struct Entry {
        std::string name;  // at most 255 characters
        std::int32_t score = 0;
    };

    explicit HighScoreTable(int capacity);
    virtual ~HighScoreTable() = default;  // 0

    // 1: replaces the table with the file's entries; -1 (table unchanged, a log line) when the file cannot
    // be read or is not a high-score file; otherwise the number of entries read.
    virtual int Load(const std::string& path);
    // 2: writes every entry; false (file untouched) when the write fails.
    virtual bool Save(const std::string& path) const;
    // 3: the 1-based place a score would take (the first entry it beats; an equal score ranks below), or 0.
    virtual int Rank(std::int32_t score) const;
    // 4: inserts after every entry scoring at least as much, when that place is within the capacity, then
    // trims the table to the capacity.
    virtual void Add(const std::string& name, std::int32_t score);
    // 5, 6: by 1-based position; 0 and "" outside the table.
    virtual std::int32_t ScoreAt(int position) const;
    virtual std::string NameAt(int position) const;

    // The file's bytes for the table, and the table read from such bytes (no size limit beyond the caller's).
    std::vector<std::uint8_t> ToBytes() const;
    void FromBytes(std::span<const std::uint8_t> bytes);

    // The five entries a new installation starts with.
    void AddDefaults();

    int capacity;
    std::vector<Entry> entries;
};
