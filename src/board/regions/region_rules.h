// Region rules: what a board does when a ball touches a named region, as ordered tables.
//
// A rule is (how the name matches, the word, a condition, an action, whether later tables still run). A board's
// rules are its level's (or arena's) own table followed by the generic table that every board shares; every
// row whose name matches and whose condition holds acts, in table order, so several rules can apply to one
// name. A level row marked Flow::Stop keeps the tables after its own from running (the level rule replaces
// the generic one). The region's name is the whole object name, parameters included.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/text_case.h"

class Ball;
struct TouchRecord;

enum class RegionMatch {
    Exact,      // the whole name equals the word, letter case ignored
    Prefix,     // the name begins with the word, letter case ignored
    ExactCase,  // byte for byte ("N:GOAL", "N:MOUSETRAP", "N:SINKPLATFORM")
    AnyKind,    // the name from its third character on equals the word, whatever its prefix ("N:ZIP", "E:ZIP")
};

enum class Flow {
    Continue,  // the tables after this one run too
    Stop,      // no later table runs for this touch
};

// One touch as the rules see it.
struct RegionHit {
    Ball& ball;
    const TouchRecord& touch;
    const std::string& name;
};

template <class Host>
struct RegionRule {
    RegionMatch match;
    std::string_view word;
    bool (*condition)(const Host& host, const RegionHit& hit);  // null: always
    void (*action)(Host& host, const RegionHit& hit);
    Flow flow = Flow::Continue;
};

constexpr bool RegionMatches(RegionMatch match, std::string_view word, std::string_view name) {
    switch (match) {
    case RegionMatch::Exact:
        return text::EqualsNoCase(name, word);
    case RegionMatch::Prefix:
        return text::StartsWithNoCase(name, word);
    case RegionMatch::ExactCase:
        return name == word;
    case RegionMatch::AnyKind:
        return name.size() >= 2 && text::EqualsNoCase(name.substr(2), word);
    }
    return false;
}

// Runs every matching rule of the table in order. A row marked Flow::Stop whose name matches keeps the later
// tables from running whether or not its condition held; the answer is false then.
template <class Host>
bool ApplyRegionRules(Host& host, std::span<const RegionRule<Host>> rules, const RegionHit& hit) {
    bool more = true;
    for (const RegionRule<Host>& rule : rules) {
        if (!RegionMatches(rule.match, rule.word, hit.name)) {
            continue;
        }
        if (rule.flow == Flow::Stop) {
            more = false;
        }
        if (rule.condition == nullptr || rule.condition(host, hit)) {
            rule.action(host, hit);
        }
    }
    return more;
}

template <class Host, std::size_t N>
bool ApplyRegionRules(Host& host, const RegionRule<Host> (&rules)[N], const RegionHit& hit) {
    return ApplyRegionRules(host, std::span<const RegionRule<Host>>(rules), hit);
}
