#pragma once
// Draws the parts of a page that HTML has no element for (charts, barcodes)
// as pictures, through the same page renderer as the preview and the picture
// export, onto a white bitmap at three pixels per page unit.

#include "document/HtmlDocumentWriter.h"

class ZelDoc;

class HtmlItemPainter final : public IHtmlChartPainter {
public:
    explicit HtmlItemPainter(ZelDoc& doc) : m_doc(doc) {}
    bool PaintChart(const ZelChartComponent& chart, HtmlChartPicture& picture) override;
    bool PaintItem(const ZelItem& item, HtmlChartPicture& picture) override;

private:
    ZelDoc& m_doc;
};
