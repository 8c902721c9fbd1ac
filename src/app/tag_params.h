// TagParams: the parameters a name carries as tagged text ("E:NODIZZY<TIME>300</TIME>",
// "BADBALL<CHASE>400</CHASE><SIZE>20</SIZE>"), and the one reader of tag numbers.
//
// Every region rule, bad ball and machinery kind that reads parameters out of a name goes through here, so
// that one number means the same everywhere. Tag names compare without regard to letter case; a tag given
// twice counts with its last value; a missing tag gives the caller's default. The tags also stay readable in
// their written order for rules whose effect depends on it ("ONCE" before or after the points of an action).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/tag_reader.h"

// A tag's content as a whole number: leading blanks, an optional sign, then decimal digits (the magnitude held
// at 1,000,000,000); 0 when no digit follows.
int TagInt(std::string_view text);
// A tag's content as a plain decimal number (sign, digits, fraction, exponent; no hexadecimal, infinity or
// NaN, nothing beyond the float range); 0 when the text does not start with one.
double TagNumber(std::string_view text);
// "TRUE" or "YES", letter case ignored.
bool TagYes(std::string_view text);

class TagParams {
public:
    TagParams() = default;
    // Reads every element of text (nothing else of the text counts).
    explicit TagParams(std::string_view text);

    // The tags in written order.
    const std::vector<Tag>& Tags() const { return tags_; }
    // The content of the last tag of that name, or null.
    const std::string* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    int Int(std::string_view name, int fallback) const;
    float Float(std::string_view name, float fallback) const;
    bool Yes(std::string_view name) const;

private:
    std::vector<Tag> tags_;
};
