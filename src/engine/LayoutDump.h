#pragma once
// The layout dump: one line per item a drawing pass placed, in the order of
// placement, for comparing a report's layout with a reviewed text.
//
//   <page> <band> <kind> <id> <x> <y> <width> <height> "<text>"
//
// The band is "<component id>.<band id>"; the text is the item's evaluated
// value with backslashes, quotes and line breaks escaped (\\, \", \n, \r).

#include <string>
#include <vector>

#include "repository/LayoutServices.h"

class LayoutDump {
public:
    void Add(const PlacedItem& item) { m_lines.push_back(Line(item)); }
    const std::vector<std::string>& Lines() const { return m_lines; }
    // Every line followed by a line break.
    std::string Text() const;
    static std::string Line(const PlacedItem& item);

private:
    std::vector<std::string> m_lines;
};
