#pragma once
// Small builders for model tests.

#include <memory>

#include "repository/CDCBand.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/CMasterDataComponent.h"
#include "repository/component/CTableComponent.h"
#include "repository/item/CCellItem.h"
#include "repository/item/CTextItem.h"

inline std::unique_ptr<CReportItem> MakeText(const char* id, int x1, int y1, int x2, int y2,
                                             int fontSize = 10) {
    ReportItemProps p;
    p.type = CString("TEXT");
    p.id = CString(id);
    p.topLeft = {x1, y1};
    p.bottomRight = {x2, y2};
    p.fontSize = fontSize;
    return std::make_unique<CTextItem>(std::move(p));
}

inline std::unique_ptr<CReportComponent> MakeComponent(const char* type, const char* id, int rx, int ry,
                                                       int rwidth = 100, int rheight = 50) {
    if (CString(type) == CString("TABLE"))
        return std::make_unique<CTableComponent>(CString(type), CString(id), rx, ry, rwidth, rheight, 0);
    return std::make_unique<CMasterDataComponent>(CString(type), CString(id), rx, ry, rwidth, rheight, 0,
                                                  CString(), BandList(), DataRepetition());
}

inline std::unique_ptr<CDCBand> MakeBand(const char* id, int height) {
    return std::make_unique<CDCBand>(CString(id), CString(), CString(), 0, height, CStringArray(),
                                     SortColumnList(), CStringArray(), 0, 0, 0, 0, 0, ExpressionMap());
}
