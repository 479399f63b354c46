#include "repository/item/CCellItem.h"

#include <cmath>

CCellItem::CCellItem(const CCellItem& other)
    : ReportItemOf(other), m_merge(other.m_merge), m_initMergeExpr(other.m_initMergeExpr),
      m_startRow(other.m_startRow), m_endRow(other.m_endRow), m_startCol(other.m_startCol),
      m_endCol(other.m_endCol), m_suppressing(other.m_suppressing), m_cellKind(other.m_cellKind) {}

bool CCellItem::IsBlobColumnType(const CString& columnType) {
    return columnType.Find(CString(u"BLOB")) >= 0 || columnType.CompareNoCase(CString(u"image")) == 0 ||
           columnType.CompareNoCase(CString(u"bytea")) == 0 ||
           columnType.CompareNoCase(CString(u"LONG RAW")) == 0;
}

CCellItem::Content CCellItem::GetContent() const {
    if (IsBlobColumnType(GetColumnType()))
        return Content::Blob;
    if (!GetFaceName().IsEmpty() && GetFontStyle() != -1 && GetFontSize() != -1)
        return Content::Text;
    return Content::Picture;
}

CString CCellItem::GetContentKind() const {
    if (GetColumnName().IsEmpty())
        return CString(u"TEXT");
    if (!m_drewWithFont)
        return CString(u"IMAGECOLUMN");
    return CString(GetColumnInfo().IsEmpty() ? u"USERCOLUMN" : u"COLUMN");
}

void CCellItem::LoadBlobPicture(double scale) {
    SetPicture(nullptr);
    SetTintedPicture(nullptr);
    SetImageSource(GetValue());
    SetPicture(GetOwner().LoadColumnPicture(GetValue()));
    FitPictureToItem(scale);
}

void CCellItem::LoadValuePicture(double scale) {
    // Every output prepares its picture afresh: a value that names nothing
    // (or an empty one) must not leave the picture of an earlier output.
    SetPicture(nullptr);
    SetTintedPicture(nullptr);
    SetImageSource(GetValue());
    if (Settings().imageCache)
        SetPictureFile(GetValue(), scale);
    else
        ReloadPictureFile(GetValue(), scale);
}
