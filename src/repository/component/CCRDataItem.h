#pragma once
// The cell template of one data field of a crosstab. It serves the cells
// under the column-side header named by its column reference and beside the
// row-side header named by its row reference ("CRCOLUMN0", "CRROW1",
// "CRSUMHEADER0", ...), for the data field of its index.

#include "repository/component/CrosstabItemDraw.h"
#include "repository/item/CColumnItem.h"

// What the data and total cell templates share: the data-field index of
// the cells they serve and the two headers those cells belong to.
template <class Derived> class CrosstabCellTemplate : public ReportItemOf<Derived, CColumnItem> {
public:
    CrosstabCellTemplate(ReportItemProps props, int index, const CString& crefitem, const CString& rrefitem)
        : ReportItemOf<Derived, CColumnItem>(std::move(props)), m_index(index), m_crefitem(crefitem),
          m_rrefitem(rrefitem) {
        // A cell shows text; it never fits a picture.
        this->SetOriginalSize(0);
        this->SetFixedRate(0);
    }

    // The data-field index of the cells it serves (-1 when the definition
    // gave none).
    int GetIndex() const { return m_index; }
    // The column-side and row-side header the cells belong to; an empty
    // reference matches no header.
    const CString& GetCRefItem() const { return m_crefitem; }
    const CString& GetRRefItem() const { return m_rrefitem; }

private:
    int m_index;
    CString m_crefitem;
    CString m_rrefitem;
};

class CCRDataItem : public CrosstabCellTemplate<CCRDataItem> {
public:
    using CrosstabCellTemplate::CrosstabCellTemplate;
    const char* GetKindName() const override { return "CCRDataItem"; }
    // A data cell goes to presentations as a text box without insets.
    void Draw(CDC* dc, double x, double y, double scale) override {
        DrawCrosstabCell(*this, dc, x, y, scale, CrosstabDrawOptions{true, true});
    }
};
