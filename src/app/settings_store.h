// Named per-user values: integers, floats, booleans and raw bytes.
//
// One store per product key. The values live in one text file under the
// config root (platform/paths.h); the key "SOFTWARE\Velmora\Nibbly Pets"
// gives the file "Velmora.Nibbly Pets.settings". Open reads the file, the
// writes change the copy in memory, Close saves it (to a temporary file
// renamed into place) when anything changed. Every read and write happens
// between Open and Close; outside them reads give the fallback and writes are
// dropped.
//
// Each value keeps the kind it was written with: "int" is a 4-byte number;
// floats, bools and bytes are binary (4 bytes, 1 byte, any size). A reader
// asking for another kind or size than the one stored gets its fallback, so a
// damaged or hand-edited file can only bring defaults back, never garbage.
// Lines that do not parse are skipped; the rest of the file still counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SettingsStore {
public:
    // Result codes of ReadBytes.
    static constexpr int kOk = 0;
    static constexpr int kNotFound = 2;
    static constexpr int kMoreData = 234;

    // Largest value the file may hold; longer ones are skipped on reading.
    static constexpr std::size_t kMaxValueBytes = 65536;

    SettingsStore();
    ~SettingsStore();   // closes (and so saves) if still open
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // path = "SOFTWARE\" + productKey.
    void SetKey(const char* productKey);
    // Loads the file of the current key (a missing or unreadable file is an
    // empty store). Opens nest: reopening an open store keeps its unsaved
    // changes, and only the Close that matches the first Open saves, so an
    // owner that holds the store open around several savers writes the file
    // once.
    void Open();
    // Ends one Open; the last one saves when anything changed (removing the
    // temporary files of earlier interrupted saves first), then closes.
    void Close();
    // How many times this store has written its file.
    int Writes() const { return writes_; }

    // The value exists, of any kind and size.
    bool Exists(const char* name) const;
    // A 4-byte "int" value, else fallback.
    std::int32_t ReadInt(const char* name, std::int32_t fallback = 0) const;
    // A 4-byte binary value as IEEE single, else fallback.
    float ReadFloat(const char* name, float fallback = 0.0f) const;
    // ReadFloat of a value with a range: fallback also when the stored value
    // is not a number, infinite, or outside low..high (a damaged value reads
    // as the default and is written back healed).
    float ReadFloatInRange(const char* name, float fallback, float low, float high) const;
    // A 1-byte binary value: true when it is 1, false otherwise; fallback when
    // the value is missing or of another kind or size.
    bool ReadBool(const char* name, bool fallback = false) const;
    // Copies a binary value of at most size bytes into buffer: kOk; kNotFound
    // when missing or not binary (buffer untouched); kMoreData when larger
    // than size (buffer untouched). actualSize, if given, gets the stored size.
    int ReadBytes(const char* name, void* buffer, std::size_t size, std::size_t* actualSize = nullptr) const;

    void WriteInt(const char* name, std::int32_t value);
    void WriteFloat(const char* name, float value);
    // Stores 1 only when value is true.
    void WriteBool(const char* name, bool value);
    void WriteBytes(const char* name, const void* data, std::size_t size);

    bool IsOpen() const { return open_; }
    // "SOFTWARE\..." as given to SetKey.
    const std::string& Path() const { return path_; }
    // The file this key maps to; "" without a key or config root.
    std::string FilePath() const;

private:
    enum class Kind { Int, Binary };
    struct Value {
        Kind kind = Kind::Binary;
        std::vector<std::uint8_t> bytes;
    };

    const Value* Find(const char* name) const;
    void Put(const char* name, Kind kind, const void* data, std::size_t size);
    void Parse(const std::vector<std::uint8_t>& text);
    std::string Serialise() const;

    std::string path_;
    bool open_ = false;
    int depth_ = 0;
    int writes_ = 0;
    bool dirty_ = false;
    std::map<std::string, Value> values_;
};
