#pragma once
#include <map>
// What the master layout asks of one band: the content of its current page
// design, its height for the current row, and the row context that its
// expressions read.

#include <vector>

#include "repository/CDCBand.h"
#include "repository/LayoutServices.h"

class CReportForm;
class CDataComponent;

namespace master_bands {

// The band's own content while its group index is below 2, else band page
// group index - 2 (the band's own content when that page is missing).
ComponentList& DesignComponents(CDCBand& band);
const ItemList& DesignItems(const CDCBand& band);
// The data children of the design ("MDC", "SDC", "CROSSTAB", and "GRID" on
// the band's own content), ranked by ry, then rx.
std::vector<CReportComponent*> DesignDataComponents(const CDCBand& band);
// The lowest item bottom of the design; 0 without items.
int DesignItemBottom(const CDCBand& band);

// The band's height for the component's current row: its height expression
// (the integer part of the result; 0 hides the band) or its own height.
int EvaluatedHeight(CReportForm* form, CDataComponent* component, const CDCBand& band);
// The kind and group level of the band being output, which the aggregates'
// forward moves read.
void SetRowContext(CReportForm* form, const CDCBand& band);
// The number after the first two characters of a band name ("GF3" 3); 0
// when there is none.
int LevelOf(const CString& bandName);
// The owner control's settings of the run; the defaults without services.
const LayoutSettings& Settings(const CReportForm* form);

// A group footer band's name ("GF" and a level).
bool IsGroupFooterName(const CString& name);
// Resets the child components of the band and of its band pages for a new
// run; tables start again with their first part.
void ResetDesignChildren(CDCBand& band, CReportForm* form);
// Moves the band to its next page design; true when it went back to its
// own design (the entry is done).
bool NextPageDesign(CDCBand& band);
// Outputs the items of the band's current design for the owner's current
// row at page point (x, y). The data band blanks a value that repeats the
// row above's in a column of its suppress list: the first column or
// user-column item of each listed column shows it.
// `texts`, when given, holds the text some items show instead of their
// bound value (the part of a cut value that a page shows).
void PlaceDesignItems(const LayoutParams& params, CDataComponent* owner, const CDCBand& band, int x, int y,
                      const std::map<const CReportItem*, CString>* texts = nullptr);

} // namespace master_bands
