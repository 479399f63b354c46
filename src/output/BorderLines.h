#pragma once
// What the drawing layer reads of a border map: for a side key ("T", "B",
// "L", "R", "DU", "DD") the line drawn there, if any. Items, crosstab cells
// and the page-document renderer keep their border maps in their own form
// (side key to an owned line property) and hand the drawing layer a view of
// it through this interface.

#include <array>
#include <map>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// One line style: type -1 none, 0 solid, 1 dotted, 2 dashed, 3 dash-dot;
// thickness in model units; colour 0x00BBGGRR.
struct BorderLine {
    int type = -1;
    int thickness = 1;
    COLORREF color = 0;
    friend bool operator==(const BorderLine&, const BorderLine&) = default;
};

// The six sides, in the order of their keys above; a side's value is its
// index in BorderSideLines.
enum class BorderSide : int { Top, Bottom, Left, Right, DiagonalUp, DiagonalDown };
inline constexpr int kBorderSideCount = 6;

// The side's key ("T" for Top, ...), made once.
const CString& BorderSideKey(BorderSide side);

// The lines of all six sides, by BorderSide; `found` is false for a side the
// map has no line for.
struct BorderSideLines {
    std::array<BorderLine, kBorderSideCount> lines{};
    std::array<bool, kBorderSideCount> found{};
    // The side's line; null when the map has none.
    const BorderLine* Find(BorderSide side) const {
        const auto index = static_cast<size_t>(side);
        return found[index] ? &lines[index] : nullptr;
    }
};

class IBorderLines {
public:
    virtual ~IBorderLines() = default;
    // The line under the side key; false when the map has none.
    virtual bool FindBorderLine(const CString& side, BorderLine& line) const = 0;
    // What FindBorderLine gives for each of the six side keys, at once.
    // Writers that take every side of an entry read them here: a map can
    // answer all six in one pass instead of six lookups.
    virtual void FindBorderSides(BorderSideLines& sides) const;
};

// A border map of its own, for callers that build one on the spot.
class BorderLineMap : public IBorderLines {
public:
    void Set(const CString& side, const BorderLine& line) { m_lines[side] = line; }
    void Remove(const CString& side) { m_lines.erase(side); }
    bool FindBorderLine(const CString& side, BorderLine& line) const override {
        auto it = m_lines.find(side);
        if (it == m_lines.end())
            return false;
        line = it->second;
        return true;
    }
    bool IsEmpty() const { return m_lines.empty(); }

private:
    std::map<CString, BorderLine> m_lines;
};
