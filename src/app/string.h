// The engine's text class.
//
// A String is either null (never given text, or given a null text) or holds a
// zero-terminated text. Every operation that takes a text treats null as "".
// Indices and counts are clamped to the text, so no operation can reach
// outside it.
#pragma once

#include <string>

class String {
public:
    String() = default;
    String(const char* text);   // NOLINT: implicit on purpose, like a literal
    String(const String&) = default;
    String(String&&) noexcept = default;
    String& operator=(const String&) = default;
    String& operator=(String&&) noexcept = default;
    String& operator=(const char* text);

    // Replaces the text; a null text makes the string null again.
    void Set(const char* text);
    // Replaces the text with the first n characters of buffer (fewer if a zero
    // byte comes first).
    void Set(const char* buffer, int n);
    int Length() const;
    // Index of the first occurrence of text, or -1.
    int Find(const char* text) const;

    void Append(const char* text);
    void Append(const char* buffer, int n);
    void Append(char character, int count);
    // Appends "\r\n".
    void AppendNewline();
    // Replaces the text with printf-style formatting.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // n characters from start; empty when start is at or beyond the end.
    String Substring(int start, int n) const;
    void Erase(int start, int n);
    // Removes the first occurrence of text; false if there was none.
    bool Remove(const char* text);
    // Inserts text before index (clamped to the length).
    void Insert(const char* text, int index);
    // Replaces the first occurrence of from by to; false if there was none.
    bool Replace(const char* from, const char* to);
    void Truncate(int n);

    // Appends "<name>value</name>", nothing escaped.
    void AppendElement(const char* name, const char* value);
    // Each top-level element as "name: content\r\n".
    String ToLines() const;

    // The text; "" for a null string. Valid until the next change.
    const char* CStr() const { return text_.c_str(); }
    bool IsNull() const { return isNull_; }
    const std::string& Str() const { return text_; }

private:
    std::string text_;
    bool isNull_ = true;
};

bool operator==(const String& a, const char* b);
