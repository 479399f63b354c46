#include "document/ZelBarcodeItem.h"

#include "document/IZrfPictureSource.h"
#include "document/ZelDoc.h"
#include "platform/CxImage.h"

ZelBarcodeItem::ZelBarcodeItem() : ZelItem(CString(u"ZelBarcodeItem")) {}

ZelBarcodeItem::~ZelBarcodeItem() = default;

void ZelBarcodeItem::PrefixIds(int n) {
    ZelItem::PrefixIds(n);
    fontcolorid = PrefixedId(n, fontcolorid);
    fontid = PrefixedId(n, fontid);
    borderid = PrefixedId(n, borderid);
}

void ZelBarcodeItem::WriteKindXml(const CXmlNodeWrapper& itemNode) const {
    CXmlNodeWrapper node = itemNode.InsertNode(u"Barcode");
    node.SetAttributeInt(u"type", type);
    node.SetAttributeText(u"subtype", subtype);
    node.SetAttributeInt(u"rotate", rotate);
    node.SetAttributeText(u"fontcolorid", fontcolorid);
    node.SetAttributeText(u"fontid", fontid);
    node.SetAttributeInt(u"halign", halign);
    node.SetAttributeInt(u"valign", valign);
    node.SetAttributeBool(u"textvisible", textvisible);
    node.SetAttributeText(u"borderid", borderid);
    node.SetAttributeDouble(u"barwidthscale", barwidthscale);
    node.SetAttributeDouble(u"barheightscale", barheightscale);
    node.SetAttributeInt(u"pdfcolumns", pdfcolumns);
    node.SetAttributeInt(u"barheightoption", barheightoption);
    node.SetAttributeText(u"qrcodeerrorcorrection", qrcodeerrorcorrection);
    node.SetAttributeInt(u"qrcodecellsize", qrcodecellsize);
    node.SetAttributeText(u"encodemode", encodemode);
    node.SetAttributeText(u"codabarstartchar", codabarstartchar);
    node.SetAttributeText(u"codabarstopchar", codabarstopchar);
    node.SetAttributeInt(u"codabarchecksum", codabarchecksum);
    node.SetAttributeInt(u"datamatrixcellsize", datamatrixcellsize);
    node.SetAttributeBool(u"isgs1", isgs1);
    node.SetAttributeBool(u"checksum", checksum);
    node.SetAttributeInt(u"maxicodemode", maxicodemode);
    node.SetAttributeBool(u"isautoscale", isautoscale);
    node.SetText(value);
}

void ZelBarcodeItem::ReadKindXml(const CXmlNodeWrapper& itemNode) {
    CXmlNodeWrapper node = itemNode.SelectSingleNode(u"Barcode");
    value = node.GetText();
    loadtype = node.GetAttributeInt(u"loadtype", 0);
    if (loadtype == 1) {
        loadsrc = node.GetAttributeText(u"loadsrc");
        if (!loadsrc.IsEmpty() && doc && doc->GetPictureSource())
            picture = doc->GetPictureSource()->FetchPicture(
                FormatString(u"%s3&imageid=%s", doc->GetImageRequestPrefix(), loadsrc), doc->GetImageBase());
        return;
    }
    type = node.GetAttributeInt(u"type", 0);
    subtype = node.GetAttributeText(u"subtype");
    rotate = node.GetAttributeInt(u"rotate", 0);
    fontcolorid = node.GetAttributeText(u"fontcolorid");
    fontid = node.GetAttributeText(u"fontid");
    halign = node.GetAttributeInt(u"halign", 0);
    valign = node.GetAttributeInt(u"valign", 0);
    textvisible = node.GetAttributeBool(u"textvisible", false);
    borderid = node.GetAttributeText(u"borderid");
    barwidthscale = node.GetAttributeDouble(u"barwidthscale", 0);
    barheightscale = node.GetAttributeDouble(u"barheightscale", 0);
    pdfcolumns = node.GetAttributeInt(u"pdfcolumns", 5);
    barheightoption = node.GetAttributeInt(u"barheightoption", 0);
    qrcodeerrorcorrection = node.GetAttributeText(u"qrcodeerrorcorrection");
    qrcodecellsize = node.GetAttributeInt(u"qrcodecellsize", 0);
    encodemode = node.GetAttributeText(u"encodemode");
    codabarstartchar = node.GetAttributeText(u"codabarstartchar");
    codabarstopchar = node.GetAttributeText(u"codabarstopchar");
    codabarchecksum = node.GetAttributeInt(u"codabarchecksum", 0);
    datamatrixcellsize = node.GetAttributeInt(u"datamatrixcellsize", 0);
    isgs1 = node.GetAttributeBool(u"isgs1", false);
    checksum = node.GetAttributeBool(u"checksum", false);
    maxicodemode = node.GetAttributeInt(u"maxicodemode", 0);
    isautoscale = node.GetAttributeBool(u"isautoscale", false);
}
