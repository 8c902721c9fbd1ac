// SafeText; see safe_text.h. Only plain loops over the caller's buffer.
#include "platform/safe_text.h"

namespace platform {

// Builds text in a buffer the caller owns. Every append, whether of a number, a character or an
// element, ends in the counted Append, which alone checks the room left and terminates the text
// after adding to it. Numbers are split into digits lowest first in a local array, then appended
// in reverse.
SafeText::SafeText(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity)
{
    buffer_[0] = '\0';
}

void SafeText::Clear()
{
    length_ = 0;
    full_ = false;
    buffer_[0] = '\0';
}

void SafeText::Append(const char* text, std::size_t count)
{
    if (text == nullptr) return;
    for (std::size_t i = 0; i < count; ++i) {
        // One byte stays reserved for the terminator: with a capacity of 4, three characters fit
        // and the fourth sets full_.
        if (length_ + 1 >= capacity_) {
            full_ = true;
            break;
        }
        buffer_[length_++] = text[i];
    }
    buffer_[length_] = '\0';
}

void SafeText::Append(const char* text)
{
    Append(text, SafeLength(text));
}

void SafeText::Append(char character)
{
    Append(&character, 1);
}

void SafeText::AppendUnsigned(std::uint64_t value, int minimumDigits)
{
    char digits[24];
    int count = 0;
    // The body runs at least once, so zero still yields the digit 0.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && count < 24);
    while (count < minimumDigits && count < 24) digits[count++] = '0';
    while (count > 0) Append(digits[--count]);
}

void SafeText::AppendDecimal(std::int64_t value, int minimumDigits)
{
    if (value < 0) {
        Append('-');
        // Negating the smallest int64 would overflow, so the 1 is added back after the cast: -5
        // becomes 4, then 5.
        AppendUnsigned(static_cast<std::uint64_t>(-(value + 1)) + 1, minimumDigits);
    } else {
        AppendUnsigned(static_cast<std::uint64_t>(value), minimumDigits);
    }
}

void SafeText::AppendHex(std::uint64_t value, int minimumDigits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    char digits[20];
    int count = 0;
    do {
        digits[count++] = kDigits[value & 15];
        value >>= 4;
    } while (value != 0 && count < 20);
    while (count < minimumDigits && count < 20) digits[count++] = '0';
    while (count > 0) Append(digits[--count]);
}

void SafeText::AppendElement(const char* name, const char* value)
{
    Append('<');
    Append(name);
    Append('>');
    Append(value);
    Append("</");
    Append(name);
    Append('>');
}

std::size_t SafeLength(const char* text)
{
    if (text == nullptr) return 0;
    std::size_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

}  // namespace platform
