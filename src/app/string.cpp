// Text class; see string.h.
#include "app/string.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/tag_reader.h"

namespace {

// Keeps a std::string beside a null flag and passes caller positions through one clamp before they
// reach the std::string. Set, Append, Insert and Format clear the null flag even when they add
// nothing, while Erase, Replace and Truncate leave it alone. The stored text is "" for a null
// string, so readers need no null check.
std::size_t Clamp(int value, std::size_t limit)
{
    // The sign is tested before the cast: -1 as size_t would be huge, and min would then give the
    // limit instead of 0.
    if (value <= 0) {
        return 0;
    }
    return std::min(static_cast<std::size_t>(value), limit);
}

}  // namespace

String::String(const char* text)
{
    Set(text);
}

String& String::operator=(const char* text)
{
    Set(text);
    return *this;
}

void String::Set(const char* text)
{
    isNull_ = text == nullptr;
    text_ = text != nullptr ? text : "";
}

void String::Set(const char* buffer, int n)
{
    // Unlike Set with a null text, a null buffer here leaves an empty string that is not null.
    isNull_ = false;
    text_.clear();
    Append(buffer, n);
}

int String::Length() const
{
    return static_cast<int>(text_.size());
}

int String::Find(const char* text) const
{
    // An empty text matches at index 0, so null gives 0 as well, not -1.
    std::size_t at = text_.find(text != nullptr ? text : "");
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void String::Append(const char* text)
{
    isNull_ = false;
    if (text != nullptr) {
        text_ += text;
    }
}

void String::Append(const char* buffer, int n)
{
    isNull_ = false;
    if (buffer == nullptr || n <= 0) {
        return;
    }
    // strnlen stops at n, so the buffer needs no terminating zero.
    text_.append(buffer, strnlen(buffer, static_cast<std::size_t>(n)));
}

void String::Append(char character, int count)
{
    isNull_ = false;
    if (count > 0) {
        text_.append(static_cast<std::size_t>(count), character);
    }
}

void String::AppendNewline()
{
    Append("\r\n");
}

void String::Format(const char* format, ...)
{
    isNull_ = false;
    text_.clear();
    if (format == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring call uses up its argument list, so it gets a copy and the real call keeps
    // args.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
        // The extra byte holds the zero vsnprintf writes, and is cut off again afterwards: for
        // "42" the size goes 3, then 2. A negative length, meaning a format error, leaves the text
        // empty.
        text_.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text_.data(), text_.size(), format, args);
        text_.resize(static_cast<std::size_t>(length));
    }
    va_end(args);
}

String String::Substring(int start, int n) const
{
    String result("");
    std::size_t from = Clamp(start, text_.size());
    // The count is limited to what remains after from: "hello" with start 3 and n 10 gives "lo". A
    // negative start becomes 0 without shortening n.
    std::size_t count = Clamp(n, text_.size() - from);
    result.text_ = text_.substr(from, count);
    return result;
}

void String::Erase(int start, int n)
{
    std::size_t from = Clamp(start, text_.size());
    text_.erase(from, Clamp(n, text_.size() - from));
}

bool String::Remove(const char* text)
{
    return Replace(text, "");
}

void String::Insert(const char* text, int index)
{
    isNull_ = false;
    text_.insert(Clamp(index, text_.size()), text != nullptr ? text : "");
}

bool String::Replace(const char* from, const char* to)
{
    // An empty pattern would match at index 0 and turn Replace into an insertion, so it counts as
    // not found.
    if (from == nullptr || from[0] == '\0') {
        return false;
    }
    std::size_t at = text_.find(from);
    if (at == std::string::npos) {
        return false;
    }
    text_.replace(at, std::strlen(from), to != nullptr ? to : "");
    return true;
}

void String::Truncate(int n)
{
    // Clamping to the current size means this can only shorten; a negative n empties the text.
    text_.resize(Clamp(n, text_.size()));
}

void String::AppendElement(const char* name, const char* value)
{
    Append("<");
    Append(name);
    Append(">");
    Append(value);
    Append("</");
    Append(name);
    Append(">");
}

String String::ToLines() const
{
    String lines("");
    TagReader reader;
    reader.OpenString(CStr());
    // For example, "<A>1</A><B>2</B>" becomes "A: 1" and "B: 2", each ended by a newline pair.
    while (std::unique_ptr<Tag> tag = reader.Next()) {
        lines.Append(tag->name.c_str());
        lines.Append(": ");
        lines.Append(tag->content.c_str());
        lines.AppendNewline();
    }
    return lines;
}

bool operator==(const String& a, const char* b)
{
    // A null string, an empty one and a null b all compare equal.
    return a.Str() == (b != nullptr ? b : "");
}
