#pragma once
// The limits a definition's geometry and font sizes must keep, checked while
// it is read so that layout never computes with a page, band, item or font it
// cannot place.
// README.md ("Limits of a report definition") states them for the people
// who write definitions; a value outside them ends the load with a message
// naming the element, the attribute and the value as written.
//
// A value that is not given keeps the loader's default; the checks apply to
// what the definition says.

#include "platform/XmlDom.h"

namespace loader {

class AttributeSet;

// 200 inches in points: longer than any paper, roll or screen page a report
// is laid out on, and small enough that sums of sides and positions stay
// far inside an int.
inline constexpr double kMaxPageSide = 14400.0;
// Item edges, band tops and component positions lie within one largest page
// side either side of the origin; sizes, margins and band heights reach at
// most one largest page side.
inline constexpr int kMaxCoordinate = 14400;
// A letter some 42 inches high: more than any poster or banner report sets,
// and small enough that a line of such letters, scaled for a zoomed page,
// stays far inside an int.
inline constexpr int kMaxFontSize = 3000;

// A page side given as `value` (read from `name`): a number above 0 and at
// most kMaxPageSide.
void CheckPageSide(const platform::XmlNode& e, const char* name, double value);
// A page margin, when given: from 0 to kMaxPageSide.
void CheckPageMargin(const platform::XmlNode& e, const char* name, double value);

// An integer attribute, when given, must be a whole number within
// [-kMaxCoordinate, kMaxCoordinate] (CheckCoordinate) or [0, kMaxCoordinate]
// (CheckSize). The text is checked, not the reading, so a value the lenient
// reading would cut short ("1e11", "20.5") or hold at the int range is
// refused instead.
void CheckCoordinate(const platform::XmlNode& e, const char* name);
void CheckSize(const platform::XmlNode& e, const char* name);
void CheckCoordinate(const AttributeSet& a, const char* name);
void CheckSize(const AttributeSet& a, const char* name);

// A size given in a list (a grid's CellWidths), `text` one entry of it.
void CheckListedSize(const platform::XmlNode& list, const CString& text);

// The `size` of the font table's entry `index`, when given: a whole number
// from 1 to kMaxFontSize. A size of 0 or less draws no text.
void CheckFontSize(const platform::XmlNode& font, int index);
// The `fontsize` of a rich-text run of `item`, when given: -1 (the item's
// own size, as when the attribute is left out) or as a font table size.
void CheckRunFontSize(const platform::XmlNode& style, const platform::XmlNode& item);

} // namespace loader
