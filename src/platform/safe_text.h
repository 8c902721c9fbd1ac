// SafeText: text built into a caller's fixed buffer without allocating.
//
// Everything here may run inside a signal handler: no allocation, no locale, no stdio, no locks.
// The buffer is always zero-terminated; text that does not fit is cut off (Full() tells).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class SafeText {
public:
    // buffer must hold at least one byte; it is emptied.
    SafeText(char* buffer, std::size_t capacity);

    void Append(const char* text);   // null appends nothing
    void Append(const char* text, std::size_t count);
    void Append(char character);
    // Decimal, at least minimumDigits digits (zero-padded).
    void AppendDecimal(std::int64_t value, int minimumDigits = 1);
    void AppendUnsigned(std::uint64_t value, int minimumDigits = 1);
    // Upper-case hexadecimal, at least minimumDigits digits.
    void AppendHex(std::uint64_t value, int minimumDigits = 1);
    // "<name>" value "</name>", nothing escaped.
    void AppendElement(const char* name, const char* value);

    const char* Text() const { return buffer_; }
    std::size_t Length() const { return length_; }
    bool Full() const { return full_; }
    void Clear();

private:
    char* buffer_;
    std::size_t capacity_;
    std::size_t length_ = 0;
    bool full_ = false;
};

// strlen that may run in a signal handler (null counts as empty).
std::size_t SafeLength(const char* text);

}  // namespace platform
