#pragma once
// A barcode on a page: the symbology and its settings, the value, and the
// resources of its text. The symbol encoders are built by drawing from these
// fields; a barcode given in a file as a picture made elsewhere (load type 1)
// keeps that picture instead of settings.

#include <memory>

#include "document/ZelItem.h"

class CxImage;

class ZelBarcodeItem : public ZelItem {
public:
    ZelBarcodeItem();
    ~ZelBarcodeItem() override;
    void PrefixIds(int n) override;
    void WriteKindXml(const CXmlNodeWrapper& itemNode) const override;
    void ReadKindXml(const CXmlNodeWrapper& itemNode) override;

    int type = 0;
    CString subtype;
    int rotate = 0;
    CString value;
    CString fontcolorid;
    CString fontid;
    int halign = 0;
    int valign = 0;
    bool textvisible = false;
    CString borderid;
    double barwidthscale = 0;
    double barheightscale = 0;
    int pdfcolumns = 5;
    int barheightoption = 0;
    CString qrcodeerrorcorrection;
    int qrcodecellsize = 0;
    CString encodemode;
    CString codabarstartchar;
    CString codabarstopchar;
    int codabarchecksum = 0;
    bool checksum = false;
    int datamatrixcellsize = 0;
    bool isgs1 = false;
    bool isautoscale = false;
    int maxicodemode = 0;
    int loadtype = 0;
    CString loadsrc;
    // The picture of a barcode made elsewhere; null unless the host's picture
    // source gave one.
    std::unique_ptr<CxImage> picture;
};
