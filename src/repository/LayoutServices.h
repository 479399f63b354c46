#pragma once
// What the components need of the engines above the model while they lay
// out pages: evaluating expressions (both paths), parsing expressions made at
// run time, and finding the data sets of the run. The engine hands one
// implementation to the form before a run (CReportForm::SetLayoutServices);
// the components reach it through their form and never call up into the
// expression or data libraries themselves.

#include <memory>

#include "output/RowBuffer.h"
#include "output/RowSorter.h"
#include "platform/CString.h"
#include "repository/ExpressionContext.h"
#include "repository/ExpressionTree.h"

class IItemOwner;

// The owner control's settings that the layout reads.
struct LayoutSettings {
    // "isPreviewMode": the screen page hides main-band items below the
    // first child component.
    bool previewMode = false;
    // The preview's continuous page: only the main band, at offset 0.
    bool mainBandOnly = false;
    // "Excel.ExportLineItem": line items take part in the column grid.
    bool exportLineItems = false;
};

// One item as the layout placed it on a page: what the layout dump lists.
struct PlacedItem {
    int page = 0;
    // "<component id>.<band id>" of the band that holds the item.
    CString band;
    CString kind;
    CString id;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    CString text;
    // A crosstab cell's row line and column line; -1 for other items.
    int line = -1;
    int column = -1;
};

class ILayoutServices {
public:
    virtual ~ILayoutServices() = default;

    // The run's evaluation context: page state, arguments, the host's values.
    virtual ExpressionContext& GetExpressionContext() = 0;

    // The tree path: the value of the tree with `component` as the owner
    // (and `item` as the current item), quote protection turned back; the
    // empty text for a null tree.
    virtual CString EvaluateFormExpression(IExpressionComponent* component, const ExprNode* tree) = 0;
    virtual CString EvaluateItemExpression(IExpressionComponent* component, const void* item,
                                           const ExprNode* tree) = 0;
    // The text-level path, used for aggregate arguments once per row.
    virtual CString EvaluateExpressionText(IExpressionComponent* component, const CString& text) = 0;
    // The engine's parse of a text made at run time; null when it gives none.
    virtual std::unique_ptr<IParsedExpression> ParseExpression(const CString& text) = 0;

    // The data set stored under `name` (a component id), else the one of the
    // form's SQL definition `sqlid`; a sorted view sharing the stored rows
    // when keys are given. Null when there is none.
    virtual std::shared_ptr<DATASET_DATAINFO> FindDataset(const CString& name, const CString& sqlid,
                                                          const SortKeyList* keys) = 0;
    // The first row's cell of "[sqlid]column"; empty when there is none.
    virtual CString GetDatasetFirstRowValue(const CString& sqlid, const CString& reference) = 0;

    virtual const LayoutSettings& GetLayoutSettings() const {
        static const LayoutSettings defaults;
        return defaults;
    }
    // The control the items of the run draw for; null for the default owner.
    virtual IItemOwner* GetItemOwner() { return nullptr; }
    // Told of every item a drawing pass places; the layout dump listens here.
    virtual void OnItemPlaced(const PlacedItem& /*item*/) {}
    // False when nobody listens, so that the placed items are not described.
    virtual bool ListensForPlacedItems() const { return true; }
};
