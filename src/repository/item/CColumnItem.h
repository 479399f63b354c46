#pragma once
// An item bound to a data-set column (also a meta-data column, type text
// "METACOLUMN"). Its bound value is shown as plain text, as laid-out HTML,
// as HTML rendered into a picture or, for binary column types, as the
// picture the value names; spreadsheet writers get it as a typed cell.

#include <memory>

#include "output/WriterDeviceContexts.h"
#include "repository/item/CReportItem.h"

class CColumnItem : public ReportItemOf<CColumnItem> {
public:
    explicit CColumnItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CColumnItem"; }

    void Draw(CDC* dc, double x, double y, double scale) override;
    void DrawRow(CDC* dc, double x, double y, int draw, double scale) override;

    // Column types whose values name pictures: any type holding "BLOB"
    // (upper case only), and "image", "bytea" and "LONG RAW" in any case.
    static bool IsPictureColumnType(const CString& colType);
    // True when the mask is a date mask (made of date tokens and separators
    // only, so that a currency code such as "USD" is not one) and the value
    // reads as a date or a date and time.
    static bool IsDateCell(const CString& mask, const CString& value);

    // Picture columns: the picture the value names, fetched through the
    // owner (shared with its image cache, never copied), fitted to the item.
    using CReportItem::LoadPicture;
    void LoadPicture(double scale);

    // The HTML of the value rendered as a picture for one output.
    struct HtmlPicture {
        std::shared_ptr<CxImage> picture;
        // The fitted size in device units.
        int width = 0;
        int height = 0;
        // A name unique to this rendering (picture keys, page documents).
        CString name;
        // The inner box it is placed in, in report units.
        double left = 0;
        double top = 0;
        double boxWidth = 0;
        double boxHeight = 0;
    };

private:
    // --- shared steps (CColumnItem.cpp) -----------------------------------
    bool RenderHtmlPicture(double x, double y, double scale, HtmlPicture& out);
    void OutputHtmlPicture(CDC* dc, const HtmlPicture& html, double scale);
    // Puts out the HTML runs the layout left on the item; the plain text
    // they hold.
    CString OutputHtmlRuns(CDC* dc, double x, double y, double scale, bool resetHAlign);
    CString RowHtmlText(CDC* dc, double x, double y, double scale, int draw, bool makeFont);
    CString RowPlainText(CDC* dc, double x, double y, double scale, int draw);
    void DrawOnPage(CDC* dc, int kind, double x, double y, double scale, const ItemDeviceBox& box,
                    const HtmlPicture* html);

    // --- writers (CColumnItemWriters.cpp) -----------------------------------
    void DrawOnWriter(CDC* dc, int kind, double x, double y, double scale, const ItemDeviceBox& box,
                      const HtmlPicture* html);
    CString ProduceText(CDC* dc, double x, double y, double scale, const HtmlPicture* html);
    // The lines of the value as shown (a number through its mask).
    CString ProduceShownText(ExportCDC* writer, const PageTextEntry& entry, double x, double y, double scale);
    // The entry of the item at the band origin (x, y), before its text is
    // laid out.
    // With the placement only, the entry carries no styles, kind, digits or
    // mask.
    PageTextEntry MakeTextEntry(double x, double y, const ItemDeviceBox& box, EntryDetail detail) const;
    // The value rendered as a picture, on a writer that keeps marked-up
    // text as an item of its own.
    void RecordHtmlPicture(CDC* dc, double x, double y, const HtmlPicture& html);

    // --- rows (CColumnItemRow.cpp) ------------------------------------------
    void DrawRowOnWriter(CDC* dc, int kind, double x, double y, int draw, double scale,
                         const ItemDeviceBox& box);
    void DrawRowOnPage(CDC* dc, int kind, double x, double y, int draw, double scale,
                       const ItemDeviceBox& box);

    // --- picture columns (CColumnItemPicture.cpp) ---------------------------
    void DrawPictureColumn(CDC* dc, int kind, double x, double y, double scale, const ItemDeviceBox& box);
};
