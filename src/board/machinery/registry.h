// The machinery registry: how a board turns its level's named points into level objects.
//
// Each board (a level or an arena) lists its kinds as one table of rows (name, how the name matches, the skill
// the kind needs, the factory). For a point, every row is tried in table order and the last row that matches
// decides: when its skill condition holds its factory makes the object, otherwise the point yields nothing.
// A factory is a function of the board (Host), so that it may hand the kind the board's extra meshes and keep
// the object in the board's own lists; the object itself only ever sees the MachineContext.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "board/machinery/machine.h"
#include "platform/text_case.h"
#include "world/mesh_world.h"

enum class PointMatch {
    Prefix,  // the point's name begins with the row's name, letter case ignored
    Whole,   // the whole name equals the row's name, letter case ignored
};

enum class SkillNeed {
    Any,
    NotEasy,  // normal or hard skill (rumble boards count as normal)
};

template <class Host>
struct MachineRow {
    std::string_view name;
    PointMatch match;
    SkillNeed skill;
    std::unique_ptr<LevelObject> (*make)(Host& host, const NamedPoint& point);
};

inline bool PointMatches(PointMatch match, std::string_view rowName, std::string_view pointName) {
    return match == PointMatch::Whole ? text::EqualsNoCase(pointName, rowName)
                                      : text::StartsWithNoCase(pointName, rowName);
}

// The row that decides for a point name (the last match), or null.
template <class Host>
const MachineRow<Host>* DecidingRow(std::span<const MachineRow<Host>> rows, std::string_view pointName) {
    const MachineRow<Host>* decided = nullptr;
    for (const MachineRow<Host>& row : rows) {
        if (PointMatches(row.match, row.name, pointName)) {
            decided = &row;
        }
    }
    return decided;
}

// The object the rows make for a point (null: none). skill is the context's (0 easy).
template <class Host>
std::unique_ptr<LevelObject> CreateFromRows(Host& host, std::span<const MachineRow<Host>> rows,
                                            const NamedPoint& point, int skill) {
    const MachineRow<Host>* row = DecidingRow(rows, point.name);
    if (row == nullptr || row->make == nullptr) {
        return nullptr;
    }
    if (row->skill == SkillNeed::NotEasy && skill == 0) {
        return nullptr;
    }
    return row->make(host, point);
}

template <class Host, std::size_t N>
std::unique_ptr<LevelObject> CreateFromRows(Host& host, const MachineRow<Host> (&rows)[N], const NamedPoint& point,
                                            int skill) {
    return CreateFromRows(host, std::span<const MachineRow<Host>>(rows), point, skill);
}
