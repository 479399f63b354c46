#pragma once
// Measuring, breaking and drawing the short texts of a chart: axis titles
// and labels, legend entries, chart titles, data labels and value texts.
//
// Texts are drawn with the font selected into the device unless a function
// takes one; lines are set at exactly the font's character height |lfHeight|,
// without leading. "\n" breaks a line; a tab advances to the next multiple of
// eight space widths (one stop further when the move would be shorter than a
// space). A line breaks inside a word as anywhere else: after at most
// width / (space width) characters, earlier while that prefix is too wide.
//
// Horizontal codes: 0 left, 1 centre, 2 right; vertical: 0 top, 1 centre,
// 2 bottom; others act as 0. Scaled forms take an origin (ox, oy), added
// after scaling, and a zoom factor; a scaled font height is
// (int)(|lfHeight| * scale + 0.5), the 0.5 left out when scale is exactly 1.
//
// Bold text in a face of the bold-face list advances by its own bold
// widths; in any other face it is drawn glyph by glyph at the widths of the
// regular weight, so that it keeps the layout measured for regular text.

#include <memory>

#include "platform/CDC.h"
#include "platform/CString.h"

int GetTextWidth(CDC* dc, const CString& text);
// The width of one line with tab stops (the dc's current font measures; the
// font argument is not read). With a face name holding "체" after its first
// character and an odd height, each character above U+0090 counts one unit
// narrower.
int MeasureTextWidth(CDC* dc, CFont* font, const CString& face, int height, const CString& text);
// (0, 0, widest line, line count * line height); (0, 0, 0, 0) for an empty text.
std::unique_ptr<CRect> MeasureTextBlock(CDC* dc, const CString& text);
int CountWrappedLines(CDC* dc, const CString& text, int width);
int FitTextToWidth(CDC* dc, const CString& text, CFont* font, const CString& face, int height, int width);
int CountTextColumns(CDC* dc, const CString& text, int height);

// y is the baseline.
void DrawTabbedText(CDC* dc, const CString& text, int x, int y);
// The turn comes from the selected font's escapement.
void DrawRotatedTabbedText(CDC* dc, const CString& text, int x, int y, int angle);
void DrawTextInBox(CDC* dc, const CString& text, int x, int y, int width, int height, int hcode, int vcode);
void DrawCenteredText(CDC* dc, const CString& text, int x, int y, int width, int height);
// Breaks at the unscaled box width with the unscaled font and draws zoomed.
void DrawLabelText(CDC* dc, const CString& text, int x, int y, int width, int height, int hcode, int vcode,
                   int ox, int oy, double scale);
void DrawScaledText(CDC* dc, const CString& text, int x, int y, int ox, int oy, double scale);
// Characters one under the other in columns running right to left; vcode
// other than 0-2 starts each column at the box's top line.
void DrawStackedText(CDC* dc, const CString& text, int x, int y, int width, int height, int hcode, int vcode);
void DrawVerticalText(CDC* dc, const CString& text, int x, int y, int width, int height, int hcode, int vcode,
                      int ox, int oy, double scale);
// Turned by angle degrees (90 runs downwards); lines break along the box
// height and stand side by side across its width. referenceLength is a
// character count that centres shorter lines against lines of that length.
void DrawRotatedLabelText(CDC* dc, const CString& text, int x, int y, int width, int height, int ox, int oy,
                          double scale, int angle, int referenceLength);

// The value with at most seven decimals and no trailing zeros: 2.5, 3,
// 0.1234568, -1.25.
CString NumberToLabelText(double value);
bool IsUnlistedFace(const CString& face);
void InitBoldFaceNames();
