#pragma once
// The one place where the band layouts hand an item over to be output. A
// layout never draws a loaded item itself: it asks PlaceItem to bind a
// clone (or a working copy made like one) to the owner's current row, fit
// it, have it draw itself at the band's origin on the page (Draw, or
// DrawRow for an item that grows with its text) and drop it. Items never
// read a data set while they draw.

#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/CString.h"
#include "repository/component/CReportComponent.h"
#include "repository/item/CReportItem.h"

class CDataComponent;

// The working copies of the design items that a data component places row
// after row: one per design item, made again from the design for every
// placement (as a clone would be) but reusing its storage. Nothing keeps a
// placed item beyond its placement, so one copy serves every row; a
// placement that starts while its design item's copy is still in use (a
// nested layout) gets a clone of its own.
class PlacementScratch {
    struct Entry;

public:
    PlacementScratch() = default;
    // A copied component starts with copies of its own.
    PlacementScratch(const PlacementScratch&) {}
    PlacementScratch& operator=(const PlacementScratch&) {
        m_items.clear();
        return *this;
    }
    void Clear() { m_items.clear(); }

    // The design item's working copy, in use until the lease ends; an empty
    // lease when the copy is in use already.
    class Lease {
    public:
        Lease() = default;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();
        CReportItem* get() const;
        // The index of the item's column in the owner's data set as looked
        // up before for the same owner and column name; -1 when not known.
        int KnownColumn(const CReportComponent* owner, const CString& name) const;
        void KeepColumn(const CReportComponent* owner, const CString& name, int index);
        // The owner of the known column when it is a data component, whose
        // cells the binding reads in place; null otherwise.
        const CDataComponent* ColumnRows() const;

    private:
        friend class PlacementScratch;
        Entry* m_entry = nullptr;
    };
    void Acquire(const CReportItem& design, Lease& lease);

private:
    struct Entry {
        std::unique_ptr<CReportItem> item;
        bool busy = false;
        // A column index found once holds for the run: a data set's columns
        // are those of its definition.
        const CReportComponent* columnOwner = nullptr;
        CString columnName;
        int columnIndex = -1;
        const CDataComponent* columnRows = nullptr;
    };
    std::unordered_map<const CReportItem*, Entry> m_items;
};

struct ItemPlacement {
    const LayoutParams* params = nullptr;
    // The component whose band holds the item: it answers the item's
    // references and aggregates.
    CReportComponent* owner = nullptr;
    // The band's id, as the dump names it.
    CString bandId;
    // Page position of the band's origin; item points are relative to it.
    int x = 0;
    int y = 0;
    // 0 for an item of the page header band, 1 of the page tail band, -1
    // elsewhere.
    int pageBandMarker = -1;
    // The kind and group level of the band being output (-1 for none), for
    // the value binding.
    int bandKind = -1;
    int groupLevel = -1;
    // The text to show instead of the item's bound value (a repeated value
    // that the data band suppresses); null to bind as usual.
    const CString* text = nullptr;
    // Whether the owner's designed area cuts the item; a crosstab measures
    // its own space and grows beyond its designed height.
    bool clipToOwner = true;
    // A crosstab cell's row line and column line, for the layout dump.
    int line = -1;
    int column = -1;
    // Where the item's working copy comes from; null to clone it.
    PlacementScratch* scratch = nullptr;
};

// Outputs the item and returns the height it took. With params->draw 0 the
// item is only bound and measured.
int PlaceItem(const ItemPlacement& placement, const CReportItem& item);

// A column, picture-column or cell item with a column name takes that
// column's value of the owner's current row (or the owner's answer to the
// name as a reference).
void BindRowValue(CReportComponent* owner, CReportItem& item);
// Binds the item (a clone) for the owner's current row: the base value by
// its type (common text or picture of the control, argument, meta text),
// then its property expressions in ascending order of their property code,
// then the display format and mask of the final value (the unformatted
// value kept as the meta text; a numeric value stays unformatted for a mode
// that keeps raw numbers). `bandKind` and `groupLevel` are those of the band
// being output, -1 for none. An expression that throws ends the binding;
// what was applied before stays.
void BindItemValue(CReportForm* form, const ExportMode& mode, CReportComponent* owner, CReportItem& item,
                   int bandKind, int groupLevel);
// BindItemValue for no band, formatted as for the screen: for the items a
// component only measures, or draws into a picture of its own, whose values
// never reach a writer as cells.
void BindItemValueDefault(CReportForm* form, CReportComponent* owner, CReportItem& item);
// BindRowValue with the index of the item's column already looked up (-1
// when the owner has no such column).
void BindRowValueAt(CReportComponent* owner, CReportItem& item, int index);
// Whether BindRowValue binds the item at all.
bool IsRowBound(const CReportComponent* owner, const CReportItem& item);
// The text the item shows for the owner's current row: BindRowValue and
// BindItemValue on a clone.
CString BoundItemText(CReportForm* form, const ExportMode& mode, CReportComponent* owner,
                      const CReportItem& item, int bandKind = -1, int groupLevel = -1);

// A colour text as its three decimal components (red, green, blue):
// "#rgb" or "#rrggbb", a colour name of the output layer, or three numbers
// separated by commas (each cut at its '.'); false for anything else.
bool SplitColorText(const CString& text, CString rgb[3]);
// The text before its first '.', the whole text without one.
CString IntegerPartText(const CString& text);

// The automatic font fit: from `fontSize` at 100 percent text width, the
// percentage goes down to `minPercentage`, then the size goes down by one
// and the percentage starts again at 100, until `fits` holds. It always
// ends: the size never goes below 1, where the smallest percentage is kept.
struct FontFit {
    int fontSize = 0;
    int percentage = 100;
};
FontFit FitFontSize(int fontSize, int minPercentage, const std::function<bool(int, int)>& fits);
