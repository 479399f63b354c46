#pragma once
// The items of a report with the query whose row each one reads: the query
// of the innermost data component it lies in. Crosstabs, charts and grids
// read their own data set their own way, so their items have none, as the
// items outside every data component.

#include <functional>

class CDCBand;
class CReportComponent;
class CReportForm;
class CReportItem;
class CSQLInfo;

struct ScopedItemVisitor {
    // Each component once, with the query its items read (null: none; a
    // data component whose query the report does not have also gets null).
    std::function<void(const CReportComponent&, const CSQLInfo*)> component;
    // Each band of a component, and each item, with that query.
    std::function<void(const CReportComponent&, const CDCBand&, const CSQLInfo*)> band;
    std::function<void(const CReportComponent&, const CReportItem&, const CSQLInfo*)> item;
};

// Walks the components of the form from its root; nothing without one.
void VisitScopedItems(const CReportForm& form, const ScopedItemVisitor& visitor);
