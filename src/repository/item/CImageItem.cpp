#include "repository/item/CImageItem.h"

#include "output/OutputDevice.h"
#include "repository/item/PictureItemOutput.h"

CString CImageItem::GetFileName() const {
    const CString& value = GetValue();
    const int slash = value.ReverseFind(u'\\');
    return slash < 0 ? value : value.Mid(slash + 1);
}

CString CImageItem::GetServerPath(const CString& fileName) const {
    return Settings().fileURL + Settings().imageFolder + fileName;
}

void CImageItem::LoadPicture(double scale) {
    if (GetEmbedded()) {
        ReloadPictureFile(GetValue(), scale);
        return;
    }
    // Only the bare file name reaches the server path: a designed Windows
    // path or a relative path with folders both name a file of the report's
    // picture folder.
    const CString& value = GetValue();
    CString name;
    if (value.IsEmpty() || value.ReverseFind(u'\\') < 0)
        name = value.Mid(value.ReverseFind(u'/') + 1);
    else
        name = value.Mid(value.ReverseFind(u'\\') + 1);
    if (name.IsEmpty()) {
        ReloadPictureFile(CString(), scale);
        return;
    }
    const CString path = GetServerPath(name);
    if (Settings().imageCache)
        SetPictureFile(path, scale);
    else
        ReloadPictureFile(path, scale);
}

void CImageItem::Draw(CDC* dc, double x, double y, double scale) {
    if (!dc || !IsVisibleOn(dc) || !DeviceTakesPictures(dc))
        return;
    if (!Settings().imagesByReference)
        LoadPicture(scale);
    PictureRecordNames names;
    names.pictureName = GetFileName();
    names.referencePath = GetServerPath(names.pictureName);
    names.byReferencePath = names.referencePath;
    EmitItemPicture(*this, dc, x, y, scale, names);
}
