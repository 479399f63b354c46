#include "output/ReportFont.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "output/OutputControl.h"
#include "output/TextSupporter.h"

namespace {

int BoundedSize(int size) {
    return std::clamp(size, -100000, 100000);
}

bool IsBold(int style) {
    return style == 1 || style == 3;
}
bool IsItalic(int style) {
    return style == 2 || style == 3;
}

const char16_t* const kKnownFontNames[] = {
    u"ARIAL",       u"ARIAL BLACK",     u"ARIAL NARROW", u"ARIAL ROUNDED MT BOLD",
    u"COURIER NEW", u"TIMES NEW ROMAN", u"TAHOMA",       u"MS Gothic",
    u"MS PGothic",  u"MS Mincho",
};

} // namespace

void CopyFaceName(LOGFONTW& logFont, const CString& face) {
    std::fill(std::begin(logFont.lfFaceName), std::end(logFont.lfFaceName), u'\0');
    const int n = std::min(face.GetLength(), LF_FACESIZE - 1);
    std::copy_n(face.View().data(), n, logFont.lfFaceName);
}

std::unique_ptr<CFont> CreateReportFont(const CString& face, int style, int size, int angle) {
    LOGFONTW lf;
    lf.lfHeight = -BoundedSize(size);
    lf.lfWidth = 0;
    // Angles beyond a few turns mean the same turn; bounded so x 10 stays in range.
    lf.lfEscapement = std::clamp(angle, -36000, 36000) * 10;
    lf.lfOrientation = 0;
    lf.lfWeight = IsBold(style) ? FW_BOLD : FW_DONTCARE;
    lf.lfItalic = IsItalic(style) ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    // Fonts are made for every item measured or drawn: the names are made once.
    static const CString sansSerif(u"SansSerif"), arial(u"Arial");
    CopyFaceName(lf, face.CompareNoCase(sansSerif) == 0 ? arial : face);
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(&lf);
    return font;
}

CString ResolveFontSpec(const IOutputControl* owner, const CString& spec) {
    if (spec.GetLength() < 5 || spec.View().substr(0, 4) != u"[CF]")
        return spec;
    CString id = spec.Mid(4);
    CString face;
    if (!owner || !owner->FindCommonFont(id, face) || face.IsEmpty())
        face = owner ? owner->GetDefaultFontFace() : CString("Arial");
    return face;
}

std::unique_ptr<CFont> CreateFontFromSpec(const IOutputControl* owner, const CString& spec, int style,
                                          int size, int angle) {
    return CreateReportFont(ResolveFontSpec(owner, spec), style, size, angle);
}

void FillLogFont(LOGFONTW& logFont, int height, const CString& face, int style) {
    logFont = LOGFONTW();
    logFont.lfHeight = height;
    logFont.lfWeight = IsBold(style) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = IsItalic(style) ? 1 : 0;
    logFont.lfCharSet = DEFAULT_CHARSET;
    CopyFaceName(logFont, face);
}

std::unique_ptr<CFont> CreateFontByWeight(const CString& face, int weight, bool italic, int height) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    CopyFaceName(lf, face);
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(&lf);
    return font;
}

FontSelection::~FontSelection() {
    FontSelectionRestore(*this);
}

namespace {

// Selects the font the selection now holds (once any earlier one is undone).
void SelectHeldFont(FontSelection& selection, CDC* device, CFont* font) {
    selection.device = device;
    selection.previous = (device && font) ? device->SelectObject(font) : nullptr;
}

} // namespace

void BeginFontSelection(FontSelection& selection, CDC* device, std::unique_ptr<CFont> font) {
    FontSelectionRestore(selection);
    selection.selected = std::move(font);
    SelectHeldFont(selection, device, selection.selected.get());
}

void BeginFontSelection(FontSelection& selection, CDC* device, std::shared_ptr<CFont> font) {
    FontSelectionRestore(selection);
    selection.shared = std::move(font);
    SelectHeldFont(selection, device, selection.shared.get());
}

void FontSelectionRestore(FontSelection& selection) {
    if (selection.device && selection.previous)
        selection.device->SelectObject(selection.previous);
    selection.previous = nullptr;
    selection.device = nullptr;
    selection.selected.reset();
    selection.shared.reset();
}

int IsKnownFontName(const CString& face) {
    // Asked for every text a PDF page draws, mostly of the face asked for
    // before: the names are made once, the last answer kept.
    static const std::vector<CString> names(std::begin(kKnownFontNames), std::end(kKnownFontNames));
    thread_local CString lastFace;
    thread_local int lastAnswer = -1;
    if (lastAnswer >= 0 && face == lastFace)
        return lastAnswer;
    int answer = 0;
    for (const CString& name : names)
        if (face.CompareNoCase(name) == 0)
            answer = 1;
    lastFace = face;
    lastAnswer = answer;
    return answer;
}

int MeasureStringWidth(CDC* device, const CString& face, int style, int size, const CString& text) {
    if (!device || text.IsEmpty())
        return 0;
    size = BoundedSize(size);
    LOGFONTW lf;
    FillLogFont(lf, -size, face, style);
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(&lf);
    CFont* measuring = font.get();
    FontSelection selection;
    BeginFontSelection(selection, device, std::move(font));
    TextSupporter supporter(text.GetString(), 1, 0, 0, 0);
    supporter.Measure(device, measuring, static_cast<float>(size));
    int width = supporter.GetTotalWidth();
    FontSelectionRestore(selection);
    return width;
}

int GetAttribTextWidth(CDC* device, const CString& text) {
    return device ? device->GetTextExtent(text).cx : 0;
}
