/*
 * Moves the look of a chart between live values and resource ids. On the way in, the capture
 * methods ask the document for the id of a font, colour or line and list that id on the page. On
 * the way out, the resolve functions look an id up and start from default values, so a failed
 * lookup still gives something that can be drawn.
 */
#include "document/ZelChartResources.h"

#include "document/ZelDoc.h"
#include "document/ZelDocObject.h"
#include "document/ZelPage.h"

// The document must be set, since it is used without a test; the page is tested because it may be
// null.
CString ZelChartCapture::Font(const CString& face, int style, int size) const {
    const CString id = doc->AddFont(face, style, size);
    if (page)
        page->AddFontId(id);
    return id;
}

CString ZelChartCapture::Color(COLORREF color) const {
    const CString id = doc->AddColor(color);
    if (page)
        page->AddColorId(id);
    return id;
}

// The colour goes first because the document compares lines by colour id, not by colour value.
// Equal colours give the same id, so a second line of style 0, thickness 1 and the same colour
// finds the first one.
CString ZelChartCapture::Line(int style, int thickness, COLORREF color) const {
    const CString colorId = Color(color);
    const CString id = doc->AddLine(style, thickness, colorId);
    if (page)
        page->AddLineId(id);
    return id;
}

ZelChartBoxIds CaptureChartBox(const ZelChartCapture& capture, const CChartTextBox& box) {
    ZelChartBoxIds ids;
    ids.fontid = capture.Font(box.GetFontName(), box.GetFontStyle(), box.GetFontSize());
    ids.fontcolorid = capture.Color(box.GetFontColor());
    ids.lineid = capture.Line(box.GetBorderStyle(), box.GetBorderThickness(), box.GetBorderColor());
    ids.backgroundid = capture.Color(box.GetBackground());
    ids.transparent = box.GetTransparent() != 0;
    return ids;
}

ZelChartFont ResolveChartFont(const ZelDoc* doc, const CString& id) {
    ZelChartFont font;
    // An empty id skips the lookup, which would otherwise note a failure for a part that simply
    // has no font.
    if (const ZelFontObject* found = doc && !id.IsEmpty() ? doc->FindFont(id) : nullptr) {
        font.face = found->GetName();
        font.style = found->GetStyle();
        font.size = found->GetSize();
    }
    return font;
}

COLORREF ResolveChartColor(const ZelDoc* doc, const CString& id, COLORREF fallback) {
    const ZelColorObject* found = doc && !id.IsEmpty() ? doc->FindColor(id) : nullptr;
    return found ? found->GetColor() : fallback;
}

ZelChartLine ResolveChartLine(const ZelDoc* doc, const CString& id) {
    ZelChartLine line;
    if (const ZelLineObject* found = doc && !id.IsEmpty() ? doc->FindLine(id) : nullptr) {
        line.style = found->GetType();
        line.thickness = found->GetThickness();
        // A line that is found but whose colour is missing keeps its style and thickness and turns
        // black (0).
        line.color = ResolveChartColor(doc, found->GetColorId());
    }
    return line;
}

ChartBoxStyle ResolveChartBoxStyle(const ZelDoc* doc, const CString& fontId, const CString& fontColorId,
                                   const CString& lineId, const CString& backgroundId, bool transparent) {
    const ZelChartFont font = ResolveChartFont(doc, fontId);
    const ZelChartLine border = ResolveChartLine(doc, lineId);
    ChartBoxStyle style;
    style.fontname = font.face;
    style.fontstyle = font.style;
    style.fontsize = font.size;
    style.fontcolor = ResolveChartColor(doc, fontColorId);
    style.borderthickness = border.thickness;
    style.bordercolor = border.color;
    style.borderstyle = border.style;
    // White must be passed here: the default fallback of 0 would paint a black ground behind black
    // text.
    style.background = ResolveChartColor(doc, backgroundId, 0x00FFFFFF);
    style.transparent = transparent ? 1 : 0;
    return style;
}
