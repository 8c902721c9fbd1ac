// Bounds-checked little-endian byte streams (see binary_stream.h).
#include "world/binary_stream.h"

#include <bit>

namespace meshfile {

// Values are copied byte for byte between memory and stream without swapping, so the host order
// must match the files.
static_assert(std::endian::native == std::endian::little, "the file formats are little-endian");

bool ByteReader::ReadBytes(void* dst, std::size_t n) {
    // Comparing n with the bytes left, instead of adding it to offset, cannot overflow; offset
    // never exceeds the size.
    if (failed || bytes.size() - offset < n) {
        failed = true;
        return false;
    }
    // An empty span may have a null data pointer, which memcpy must not get even for zero bytes.
    if (n > 0) std::memcpy(dst, bytes.data() + offset, n);
    offset += n;
    return true;
}

std::int32_t ByteReader::ReadInt() {
    // Preset because a failed read leaves it untouched: the caller then gets 0 and finds the
    // failure through Ok().
    std::int32_t value = 0;
    ReadBytes(&value, sizeof value);
    return value;
}

std::uint16_t ByteReader::ReadUint16() {
    std::uint16_t value = 0;
    ReadBytes(&value, sizeof value);
    return value;
}

float ByteReader::ReadFloat() {
    float value = 0.0f;
    ReadBytes(&value, sizeof value);
    return value;
}

std::optional<std::size_t> ByteReader::ReadCount(std::size_t minRecordBytes) {
    std::int32_t count = ReadInt();
    if (failed || count < 0) {
        failed = true;
        return std::nullopt;
    }
    std::size_t n = static_cast<std::size_t>(count);
    // Division avoids the overflow a product could have. With 40 bytes left and records of 12, at
    // most 3 are accepted. A minimum of 0 skips the check.
    if (minRecordBytes > 0 && n > Remaining() / minRecordBytes) {
        failed = true;
        return std::nullopt;
    }
    return n;
}

std::optional<std::string> ByteReader::ReadLengthText(std::size_t maxLength) {
    std::int32_t length = ReadInt();
    if (failed || length < 0 || static_cast<std::size_t>(length) > maxLength ||
        static_cast<std::size_t>(length) > Remaining()) {
        failed = true;
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    // Consumes the full announced length before the cut, so the next read starts behind the whole
    // field.
    ReadBytes(text.data(), text.size());
    std::size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

void ByteWriter::WriteBytes(const void* src, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(src);
    bytes.insert(bytes.end(), p, p + n);
}

void ByteWriter::WriteInt(std::int32_t value) { WriteBytes(&value, sizeof value); }
void ByteWriter::WriteUint16(std::uint16_t value) { WriteBytes(&value, sizeof value); }
void ByteWriter::WriteFloat(float value) { WriteBytes(&value, sizeof value); }

void ByteWriter::WriteLengthText(const std::string& text) {
    // "abc" is stored as length 4 and four bytes; an empty text as length 1 and a single zero.
    WriteInt(static_cast<std::int32_t>(text.size() + 1));
    WriteBytes(text.c_str(), text.size() + 1);
}

}  // namespace meshfile
