#pragma once
// A picture. An embedded picture's value is the path of the temp file the
// loader wrote from the definition's resources.

#include "repository/item/CReportItem.h"

class CImageItem : public ReportItemOf<CImageItem> {
public:
    explicit CImageItem(ReportItemProps props) : ReportItemOf(std::move(props)) {}
    const char* GetKindName() const override { return "CImageItem"; }

    int GetEmbedded() const { return m_embedded; }
    void SetEmbedded(int v) { m_embedded = v; }

    // Loads the picture again (unless pictures go by reference) and emits
    // it with the item's borders.
    void Draw(CDC* dc, double x, double y, double scale) override;
    // Loads the item's picture: an embedded picture from its temp file,
    // any other from the report server's picture folder.
    using CReportItem::LoadPicture;
    void LoadPicture(double scale);
    // The part of the value after its last backslash (all of it when there
    // is none): the name under which page documents know the picture.
    CString GetFileName() const;
    // The server path of the picture: file URL + picture folder + name.
    CString GetServerPath(const CString& fileName) const;

private:
    int m_embedded = 0;
};
