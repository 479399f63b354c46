#include "repository/item/CReportItem.h"

void CReportItem::SetPictureFile(const CString& path, double scale) {
    (void)path, (void)scale;
}

void CReportItem::ReloadPictureFile(const CString& path, double scale) {
    (void)path, (void)scale;
}

void CReportItem::LoadPicture(const CString& path, int width, int height, double scale) {
    (void)path, (void)width, (void)height, (void)scale;
}

void CReportItem::FitPictureToItem(double scale) {
    (void)scale;
}

void CReportItem::FitPictureToBox(double scale, int width, int height) {
    (void)scale, (void)width, (void)height;
}
