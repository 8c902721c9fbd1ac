// Settings file; see settings_store.h.
//
// File format, one value per line, written sorted by name:
//   int <decimal> <name>
//   bin <hex bytes, or "-" when empty> <name>
// The name is the rest of the line; it never holds a line break (such names
// are refused on writing).
#include "app/settings_store.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <span>

#include "platform/file_io.h"
#include "platform/paths.h"

namespace {

// Holds named settings in memory during a session and keeps them in one file per product key.
// SetKey comes first, because the file name is made from the key. The first Open loads the file
// into a map, reads and writes then touch only that map, and the last matching Close writes the
// file if something was put in. Nested Open and Close pairs share the session through a depth
// count. Outside a session reads give their fallback and writes are dropped.
bool UsableName(const char* name)
{
    return name != nullptr && name[0] != '\0' && std::strpbrk(name, "\r\n") == nullptr;
}

// Takes both letter cases, though Serialise writes only lower case. The -1 lets Parse reject the
// whole value.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "SOFTWARE\Velmora\Nibbly Pets" -> "Velmora.Nibbly Pets.settings": the root
// word is dropped, separators become dots, and nothing that could name a
// directory survives.
std::string FileNameForPath(const std::string& path)
{
    std::string rest = path;
    const std::string root = "SOFTWARE\\";
    if (rest.compare(0, root.size(), root) == 0) {
        rest.erase(0, root.size());
    }
    std::string name;
    for (char c : rest) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '/') {
            name.push_back('.');
        } else if (byte < 32 || byte == 127) {
            name.push_back('_');
        } else {
            name.push_back(c);
        }
    }
    // Reached when the path held nothing beyond the root, as after SetKey with null or an empty
    // key.
    if (name.empty()) {
        name = "default";
    }
    return name + ".settings";
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore()
{
    // Opens left without a Close are folded into one, so the single Close below reaches zero and
    // saves. At depth 0 that Close does nothing.
    if (depth_ > 1) {
        depth_ = 1;
    }
    Close();
}

// Must not be called between Open and Close: Close works out the file name afresh and would save
// the loaded values under the new key.
void SettingsStore::SetKey(const char* productKey)
{
    path_ = "SOFTWARE\\";
    path_ += productKey != nullptr ? productKey : "";
}

std::string SettingsStore::FilePath() const
{
    const std::string& config = platform::GetRoots().config;
    // With no key or no config folder there is no file: Open then starts with an empty map and
    // Close saves nothing, but values still work during the session.
    if (path_.empty() || config.empty()) {
        return {};
    }
    return (std::filesystem::path(config) / FileNameForPath(path_)).string();
}

void SettingsStore::Open()
{
    // Only the outermost Open loads. A nested one must not, as it would throw away values written
    // but not yet saved.
    if (depth_++ > 0) {
        return;
    }
    values_.clear();
    dirty_ = false;
    // Set before the file is looked for, so a first run with no file can still write settings.
    open_ = true;
    std::string file = FilePath();
    if (file.empty()) {
        return;
    }
    if (std::optional<std::vector<std::uint8_t>> text = platform::ReadFile(file, platform::ContentKind::Settings)) {
        Parse(*text);
    }
}

void SettingsStore::Close()
{
    // After two Opens the first Close goes from 2 to 1 and returns; the second reaches 0 and goes
    // on to save. A Close too many is ignored rather than taking the depth below zero.
    if (depth_ == 0 || --depth_ > 0) {
        return;
    }
    open_ = false;
    if (!dirty_) {
        return;
    }
    dirty_ = false;
    std::string file = FilePath();
    if (file.empty()) {
        return;
    }
    std::error_code ec;
    // Passing ec makes a failure here come back as a code instead of an exception; the code is not
    // looked at.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    platform::RemoveStaleTemporaries(file);
    std::string text = Serialise();
    ++writes_;
    // A failed save keeps the old file; like every settings write failure it
    // is not reported.
    platform::WriteFileAtomic(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

const SettingsStore::Value* SettingsStore::Find(const char* name) const
{
    // Reads all come through here, so a closed store looks empty even though the map still holds
    // the last session's values.
    if (!open_ || name == nullptr) {
        return nullptr;
    }
    auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
}

bool SettingsStore::Exists(const char* name) const
{
    return Find(name) != nullptr;
}

std::int32_t SettingsStore::ReadInt(const char* name, std::int32_t fallback) const
{
    const Value* value = Find(name);
    // Kind and size must both match, so a value written by WriteFloat gives the fallback here, not
    // its bits read as an integer.
    if (value == nullptr || value->kind != Kind::Int || value->bytes.size() != 4) {
        return fallback;
    }
    std::int32_t result;
    std::memcpy(&result, value->bytes.data(), 4);
    return result;
}

float SettingsStore::ReadFloat(const char* name, float fallback) const
{
    const Value* value = Find(name);
    if (value == nullptr || value->kind != Kind::Binary || value->bytes.size() != 4) {
        return fallback;
    }
    float result;
    std::memcpy(&result, value->bytes.data(), 4);
    return result;
}

float SettingsStore::ReadFloatInRange(const char* name, float fallback, float low, float high) const
{
    const float value = ReadFloat(name, fallback);
    // Written so that a NaN (every comparison false) fails it too.
    return value >= low && value <= high ? value : fallback;
}

bool SettingsStore::ReadBool(const char* name, bool fallback) const
{
    const Value* value = Find(name);
    if (value == nullptr || value->kind != Kind::Binary || value->bytes.size() != 1) {
        return fallback;
    }
    // A stored byte other than 1 reads as false; the fallback is only for a missing value or one
    // of the wrong kind or size.
    return value->bytes[0] == 1;
}

int SettingsStore::ReadBytes(const char* name, void* buffer, std::size_t size, std::size_t* actualSize) const
{
    const Value* value = Find(name);
    if (value == nullptr || value->kind != Kind::Binary) {
        return kNotFound;
    }
    // Filled in before the size check, so a caller that gets kMoreData knows how large a buffer to
    // come back with. The buffer is untouched in that case.
    if (actualSize != nullptr) {
        *actualSize = value->bytes.size();
    }
    if (value->bytes.size() > size) {
        return kMoreData;
    }
    if (!value->bytes.empty()) {
        std::memcpy(buffer, value->bytes.data(), value->bytes.size());
    }
    return kOk;
}

void SettingsStore::Put(const char* name, Kind kind, const void* data, std::size_t size)
{
    // Refused values are dropped without a word to the caller. The size limit is the one Parse
    // applies to binary values, so what gets in here can be loaded again.
    if (!open_ || !UsableName(name) || size > kMaxValueBytes || (data == nullptr && size > 0)) {
        return;
    }
    Value& value = values_[name];
    value.kind = kind;
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
    value.bytes.assign(bytes, bytes + size);
    dirty_ = true;
}

void SettingsStore::WriteInt(const char* name, std::int32_t value)
{
    Put(name, Kind::Int, &value, sizeof value);
}

void SettingsStore::WriteFloat(const char* name, float value)
{
    // Stored as raw bytes, so the exact value survives the round trip through hex, which rounded
    // decimal text might not allow.
    Put(name, Kind::Binary, &value, sizeof value);
}

void SettingsStore::WriteBool(const char* name, bool value)
{
    std::uint8_t byte = value ? 1 : 0;
    Put(name, Kind::Binary, &byte, 1);
}

void SettingsStore::WriteBytes(const char* name, const void* data, std::size_t size)
{
    Put(name, Kind::Binary, data, size);
}

// Each line stands alone: a malformed one is skipped and the rest still load. Skipped lines never
// enter the map, so they vanish from the file at the next save.
void SettingsStore::Parse(const std::vector<std::uint8_t>& text)
{
    std::string_view all(reinterpret_cast<const char*>(text.data()), text.size());
    while (!all.empty()) {
        std::size_t end = all.find('\n');
        std::string_view line = all.substr(0, end);
        all = end == std::string_view::npos ? std::string_view() : all.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::size_t firstBlank = line.find(' ');
        if (firstBlank == std::string_view::npos) {
            continue;
        }
        // Only the first two blanks split the line, so names may contain blanks: "int 5 Music
        // Volume" gives kind "int", field "5" and name "Music Volume". A line with nothing after
        // the second blank is skipped.
        std::size_t secondBlank = line.find(' ', firstBlank + 1);
        if (secondBlank == std::string_view::npos || secondBlank + 1 >= line.size()) {
            continue;
        }
        std::string_view kind = line.substr(0, firstBlank);
        std::string_view field = line.substr(firstBlank + 1, secondBlank - firstBlank - 1);
        std::string name(line.substr(secondBlank + 1));
        // Callers look names up as C strings, which end at the first zero byte, so such a name
        // could not be found.
        if (name.find('\0') != std::string::npos) {
            continue;
        }
        Value value;
        if (kind == "int") {
            std::int32_t number = 0;
            auto [ptr, error] = std::from_chars(field.data(), field.data() + field.size(), number);
            // The pointer check rejects trailing characters, as in "12x"; a number too large for
            // 32 bits is reported through error.
            if (error != std::errc() || ptr != field.data() + field.size()) {
                continue;
            }
            value.kind = Kind::Int;
            value.bytes.resize(4);
            std::memcpy(value.bytes.data(), &number, 4);
        } else if (kind == "bin") {
            value.kind = Kind::Binary;
            if (field != "-") {
                if (field.size() % 2 != 0 || field.size() / 2 > kMaxValueBytes) {
                    continue;
                }
                bool good = true;
                value.bytes.reserve(field.size() / 2);
                for (std::size_t i = 0; i < field.size(); i += 2) {
                    int high = HexDigit(field[i]);
                    int low = HexDigit(field[i + 1]);
                    if (high < 0 || low < 0) {
                        good = false;
                        break;
                    }
                    // The pair "1f" gives 1 * 16 + 15 = 31.
                    value.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
                }
                if (!good) {
                    continue;
                }
            }
        } else {
            continue;
        }
        // When a name occurs twice, the later line replaces the earlier one, even if the kinds
        // differ.
        values_[name] = std::move(value);
    }
}

std::string SettingsStore::Serialise() const
{
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (const auto& [name, value] : values_) {
        if (value.kind == Kind::Int) {
            std::int32_t number;
            // Relies on an Int value having exactly four bytes, which both WriteInt and Parse
            // ensure.
            std::memcpy(&number, value.bytes.data(), 4);
            text += "int " + std::to_string(number) + " ";
        } else {
            text += "bin ";
            if (value.bytes.empty()) {
                text += "-";
            }
            for (std::uint8_t byte : value.bytes) {
                // High half first, to match Parse: 31 becomes "1" and then "f".
                text.push_back(kHex[byte >> 4]);
                text.push_back(kHex[byte & 15]);
            }
            text += " ";
        }
        text += name;
        text += "\n";
    }
    return text;
}
