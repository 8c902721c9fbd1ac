// Bounds-checked little-endian byte streams for the world's binary file formats.
//
// ByteReader never reads past its span: every read reports failure instead, and once a read has failed
// the reader stays failed, so a parser can read a whole record and check once. Counts read from a file are
// accepted only when the bytes they announce can still be present, so a corrupt count can never cause a
// huge allocation. ByteWriter appends the same encodings to a growing buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace meshfile {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

    // True while every read so far has succeeded.
    bool Ok() const { return !failed; }
    // Marks the stream as failed (used by parsers for semantic errors).
    void Fail() { failed = true; }
    std::size_t Remaining() const { return failed ? 0 : bytes.size() - offset; }
    bool AtEnd() const { return !failed && offset == bytes.size(); }

    std::int32_t ReadInt();
    std::uint16_t ReadUint16();
    float ReadFloat();
    // Copies n raw bytes to dst; fails (leaving dst untouched) when fewer remain.
    bool ReadBytes(void* dst, std::size_t n);

    // A signed count of records of at least minRecordBytes each: fails when negative or when the remaining
    // bytes cannot hold that many records.
    std::optional<std::size_t> ReadCount(std::size_t minRecordBytes);

    // A length-prefixed text of at most maxLength bytes as the files store it (the bytes usually include a
    // terminating zero, which is cut off together with anything after it). Fails on a negative or oversized
    // length.
    std::optional<std::string> ReadLengthText(std::size_t maxLength);

private:
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    bool failed = false;
};

class ByteWriter {
public:
    void WriteInt(std::int32_t value);
    void WriteUint16(std::uint16_t value);
    void WriteFloat(float value);
    void WriteBytes(const void* src, std::size_t n);
    // The length (including the terminating zero) followed by the text and its zero.
    void WriteLengthText(const std::string& text);

    const std::vector<std::uint8_t>& Bytes() const { return bytes; }
    std::vector<std::uint8_t> Take() { return std::move(bytes); }

private:
    std::vector<std::uint8_t> bytes;
};

}  // namespace meshfile
