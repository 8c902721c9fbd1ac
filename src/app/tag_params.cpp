// Tag parameters and tag numbers.
#include "app/tag_params.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/text_case.h"

namespace {

// Parses tagged text into a list once, at construction, and answers lookups by searching that
// list. Int, Float and Yes share Find and then convert the content with TagInt, TagNumber or
// TagYes. The fallback covers only a missing tag: one that is present but unreadable gives 0.
bool Digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int TagInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && Digit(text[i]); ++i) {
        // Capping at each digit keeps value * 10 far inside long long and the result inside int:
        // "12345678901" gives 1000000000.
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1000000000LL);
    }
    return static_cast<int>(negative ? -value : value);
}

double TagNumber(std::string_view text) {
    // A string_view need not end in a zero byte, which strtod and the look-ahead at p[1] rely on.
    const std::string copy(text);
    const char* start = copy.c_str();
    while (*start == ' ' || *start == '\t') {
        ++start;
    }
    // strtod also reads hexadecimal numbers, infinities and NaNs; tags hold plain decimals only.
    const char* p = start;
    if (*p == '+' || *p == '-') {
        ++p;
    }
    // Accepts "5" and ".5" but turns away ".", "-", "inf" and "nan" before strtod sees them.
    if (!(Digit(*p) || (*p == '.' && Digit(p[1])))) {
        return 0.0;
    }
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        return 0.0;
    }
    char* end = nullptr;
    // Parsing begins at start, not p, so that the sign is included.
    const double v = std::strtod(start, &end);
    // Beyond the float range (where a conversion to float is undefined) counts as no number, like infinity.
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max() ? v : 0.0;
}

bool TagYes(std::string_view text) { return text::EqualsNoCase(text, "TRUE") || text::EqualsNoCase(text, "YES"); }

TagParams::TagParams(std::string_view text) {
    TagReader reader;
    const std::string copy(text);
    reader.OpenString(copy.c_str());
    while (std::unique_ptr<Tag> tag = reader.Next()) {
        tags_.push_back(std::move(*tag));
    }
}

const std::string* TagParams::Find(std::string_view name) const {
    // Searching backwards makes the last duplicate win. The returned pointer refers into tags_, so
    // it must not outlive this object.
    for (auto it = tags_.rbegin(); it != tags_.rend(); ++it) {
        if (text::EqualsNoCase(it->name, name)) {
            return &it->content;
        }
    }
    return nullptr;
}

int TagParams::Int(std::string_view name, int fallback) const {
    const std::string* content = Find(name);
    return content != nullptr ? TagInt(*content) : fallback;
}

float TagParams::Float(std::string_view name, float fallback) const {
    const std::string* content = Find(name);
    if (content == nullptr) {
        return fallback;
    }
    // Limits the result to a million either way, so "2000000" reads as 1000000; Int allows up to a
    // thousand million.
    return static_cast<float>(std::clamp(TagNumber(*content), -1.0e6, 1.0e6));
}

bool TagParams::Yes(std::string_view name) const {
    const std::string* content = Find(name);
    return content != nullptr && TagYes(*content);
}
