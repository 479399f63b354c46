#pragma once
// The small conversions every XML writer of the DOCX package uses, and the
// area and line-style codes the page device, the document and its tables
// and shapes share.

#include <string>
#include <string_view>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "supporter/XmlText.h"

// Where an object of a page goes: the body page being drawn, the one page
// header or the one page footer of the document.
enum DocxArea : int { kDocxAreaBody = -1, kDocxAreaHeader = 0, kDocxAreaFooter = 1 };

// Line styles of borders and shapes; 1 is never produced.
enum DocxLineStyle : int {
    kDocxLineNone = -1,
    kDocxLineSingle = 0,
    kDocxLineDotted = 2,
    kDocxLineDashed = 3,
    kDocxLineDotDash = 4,
};

// Every part starts with it (after the byte-order mark).
inline constexpr std::string_view kDocxXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// The run between a field's instruction and its result: what follows it,
// up to the field's end, is the result as last laid out.
inline constexpr std::string_view kDocxFieldSeparate = "<w:fldChar w:fldCharType=\"separate\"/>";

// " & < > as entities; the characters XML 1.0 forbids are dropped and an
// unpaired surrogate becomes U+FFFD, so a part stays well-formed whatever
// the data holds. The apostrophe is kept as it is.
CString EscapeXmlText(const CString& text);
// The same, written into the part.
void AppendXmlText(XmlText& xml, const CString& text);
// Red, green and blue of 0x00BBGGRR as six lower-case hexadecimal digits.
std::string ColorToHex(COLORREF color);
// A coordinate in points as the writer keeps it: truncated toward zero,
// held inside the int range.
int TruncatePoints(double value);
// Points to twips (× 20) and to the table writer's row units (× 19.5),
// truncated toward zero.
int PointsToTwips(int points);
int PointsToTableTwips(int points);
// The position of `value` in ascending distinct edges; -1 when absent.
int FindEdgeIndex(const std::vector<int>& edges, int value);
// Points to EMU through whole millimetres, as the picture anchors have it.
long long PointsToEmu(int points);

// The WordprocessingML namespace set of the document, header and footer roots.
inline constexpr std::string_view kDocxNamespaces =
    " xmlns:ve=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
    " xmlns:o=\"urn:schemas-microsoft-com:office:office\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:w10=\"urn:schemas-microsoft-com:office:word\""
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:wne=\"http://schemas.microsoft.com/office/word/2006/wordml\">";
