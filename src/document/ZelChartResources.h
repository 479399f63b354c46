#pragma once
// How the chart mirrors turn the live chart's fonts, lines and colours into
// resource ids of the page document and back. Capturing registers each
// resource once in the document and lists its id on the page being
// recorded; rebuilding looks the ids up again. An id that names nothing was
// reported by the document's lookup; the rebuilt part then gets the chart
// model's plain default (Arial 10 regular, black, no line, white ground).

#include "chart/CChartTextBox.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class ZelDoc;
class ZelPage;

// The document and page a chart is captured into; the page may be null when
// a chart is captured outside recording.
struct ZelChartCapture {
    ZelDoc* doc = nullptr;
    ZelPage* page = nullptr;

    CString Font(const CString& face, int style, int size) const;
    CString Color(COLORREF color) const;
    // Registers the line's colour and the line, listing both on the page.
    CString Line(int style, int thickness, COLORREF color) const;
};

// The ids of a text box's look (titles, legends, labels).
struct ZelChartBoxIds {
    CString fontid;
    CString fontcolorid;
    CString lineid;
    CString backgroundid;
    bool transparent = false;
};
ZelChartBoxIds CaptureChartBox(const ZelChartCapture& capture, const CChartTextBox& box);

struct ZelChartFont {
    CString face = CString("Arial");
    int style = 0;
    int size = 10;
};

struct ZelChartLine {
    int style = 0;
    int thickness = 0;
    COLORREF color = 0;
};

ZelChartFont ResolveChartFont(const ZelDoc* doc, const CString& id);
// The fallback stands in for an empty id as well as for a missing colour.
COLORREF ResolveChartColor(const ZelDoc* doc, const CString& id, COLORREF fallback = 0);
ZelChartLine ResolveChartLine(const ZelDoc* doc, const CString& id);

// The text-box look of a title, legend or label from its ids.
ChartBoxStyle ResolveChartBoxStyle(const ZelDoc* doc, const CString& fontId, const CString& fontColorId,
                                   const CString& lineId, const CString& backgroundId, bool transparent);
