#pragma once
// Fonts from report font descriptions: a face name, a style code (0 regular,
// 1 bold, 2 italic, 3 bold italic; any other value regular), a size (the em
// height in the device's logical units: fonts are made with height -size)
// and an angle in whole degrees (escapement angle x 10). Common-font
// references ("[CF]" and an id) resolve through the control's common fonts.
// Sizes are bounded to +-100000 before they are negated.

#include <memory>

#include "platform/CDC.h"
#include "platform/CString.h"

class IOutputControl;

// Copies at most 31 characters of the face into the record, terminated.
void CopyFaceName(LOGFONTW& logFont, const CString& face);

// Weight 700 for styles 1 and 3, else 0 (don't care); italic for 2 and 3;
// "SansSerif" in any case becomes "Arial".
std::unique_ptr<CFont> CreateReportFont(const CString& face, int style, int size, int angle);
// A spec of at least five characters starting with exactly "[CF]" names a
// common font by the id after it; an unknown id or an empty face gives the
// control's default face. Any other spec is the face itself.
std::unique_ptr<CFont> CreateFontFromSpec(const IOutputControl* owner, const CString& spec, int style,
                                          int size, int angle);
// The face a spec resolves to (what CreateFontFromSpec uses).
CString ResolveFontSpec(const IOutputControl* owner, const CString& spec);
// Height as given, weight 700 or 400, italic by style, face cut to 31
// characters (empty when none is given), everything else 0.
void FillLogFont(LOGFONTW& logFont, int height, const CString& face, int style);
std::unique_ptr<CFont> CreateFontByWeight(const CString& face, int weight, bool italic, int height);

// A font selected for a while: the selection puts the previous font back
// and deletes the one it selected (or lets go of its share of a shared one).
struct FontSelection {
    CFont* previous = nullptr;
    CDC* device = nullptr;
    std::unique_ptr<CFont> selected;
    std::shared_ptr<CFont> shared;
    ~FontSelection();
};
void BeginFontSelection(FontSelection& selection, CDC* device, std::unique_ptr<CFont> font);
// The same with a font others share: it lives at least while selected.
void BeginFontSelection(FontSelection& selection, CDC* device, std::shared_ptr<CFont> font);
void FontSelectionRestore(FontSelection& selection);

// 1 when the face is one of the ten faces every PDF viewer knows by name
// (ignoring case), else 0.
int IsKnownFontName(const CString& face);
// The width of the text in the face, style and size, in the units of the size.
int MeasureStringWidth(CDC* device, const CString& face, int style, int size, const CString& text);
// The width of the text's extent with the device's current font.
int GetAttribTextWidth(CDC* device, const CString& text);
