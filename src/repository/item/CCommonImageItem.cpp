#include "repository/item/CCommonImageItem.h"

#include <algorithm>

#include "output/OutputDevice.h"
#include "repository/item/PictureItemOutput.h"
#include "supporter/TempFileManager.h"

CString CCommonImageItem::GetBoundValue() const {
    CString path;
    if (GetOwner().FindCommonImage(GetValue(), path))
        return path;
    return GetValue();
}

CString CCommonImageItem::GetFileName() const {
    const CString value = GetBoundValue();
    if (const int slash = value.ReverseFind(u'/'); slash >= 0)
        return value.Mid(slash + 1);
    if (const int slash = value.ReverseFind(u'\\'); slash >= 0)
        return value.Mid(slash + 1);
    return value;
}

CString CCommonImageItem::GetPicturePath() const {
    const CString value = GetBoundValue();
    const int slash = std::max(value.ReverseFind(u'\\'), value.ReverseFind(u'/'));
    const CString name = value.Mid(slash + 1);
    if (name.IsEmpty())
        return CString();
    // A picture the host handed over lies in the temp folder under a name
    // the control made; anything else is a name among the server's common
    // pictures and never a path of its own.
    CString folder = slash >= 0 ? value.Left(slash) : CString();
    CString temp = GetTempFolder();
    folder.TrimRight(CString("/\\"));
    temp.TrimRight(CString("/\\"));
    if (slash >= 0 && !temp.IsEmpty() && folder.CompareNoCase(temp) == 0)
        return value;
    return Settings().fileURL + Settings().commonImageFolder + name;
}

void CCommonImageItem::LoadPicture(double scale) {
    ReloadPictureFile(GetPicturePath(), scale);
}

void CCommonImageItem::Draw(CDC* dc, double x, double y, double scale) {
    if (!dc || !IsVisibleOn(dc) || !DeviceTakesPictures(dc))
        return;
    if (!Settings().imagesByReference)
        LoadPicture(scale);
    PictureRecordNames names;
    names.pictureName = GetFileName();
    names.referencePath = Settings().fileURL + Settings().commonImageFolder + names.pictureName;
    names.byReferencePath = GetPicturePath();
    PictureOutputOptions options;
    options.itemText = false;
    EmitItemPicture(*this, dc, x, y, scale, names, options);
}
