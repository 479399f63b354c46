#pragma once
// A page document built in code as recording would build it, and small helpers
// to turn XML into the bytes of a ZRF file.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "document/ZelBarcodeItem.h"
#include "document/ZelDoc.h"
#include "document/ZelHtmlItem.h"
#include "document/ZelImageItem.h"
#include "document/ZelShapeItem.h"
#include "document/ZelTextItem.h"
#include "platform/CxImage.h"
#include "supporter/Compression.h"

// Texts in failure messages as text, not bytes.
inline void PrintTo(const CString& text, std::ostream* out) {
    *out << '"' << text.ToUtf8() << '"';
}

namespace zeldoctest {

inline std::string Deflate(const std::string& bytes) {
    int length = 0;
    std::vector<uint8_t> packed =
        DeflateBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), length);
    return std::string(reinterpret_cast<const char*>(packed.data()), static_cast<size_t>(length));
}

inline std::unique_ptr<CxImage> SmallPicture() {
    auto picture = std::make_unique<CxImage>();
    picture->Create(5, 3, 24);
    for (long y = 0; y < 3; ++y)
        for (long x = 0; x < 5; ++x)
            picture->SetPixelColor(x, y,
                                   RGBQUAD{static_cast<BYTE>(40 * x), static_cast<BYTE>(80 * y), 200, 0});
    return picture;
}

inline std::unique_ptr<ZelTextItem> MakeText(ZelDoc& doc, const CString& id, int x, int y,
                                             const CString& text) {
    auto item = std::make_unique<ZelTextItem>();
    item->id = id;
    item->x = x;
    item->y = y;
    item->width = 120;
    item->height = 18;
    item->text = text;
    item->fontid = doc.AddFont(u"맑은 고딕", 0, 10);
    item->forecolorid = doc.AddColor(RGB(0, 0, 0));
    item->backcolorid = doc.AddColor(RGB(255, 255, 255));
    item->border = doc.AddBorder(doc.AddLine(0, 1, doc.AddColor(RGB(0, 0, 255))), CString(), CString(),
                                 CString(), CString(), CString());
    item->transparent = true;
    return item;
}

// Three pages with every item kind the file carries, pictures, reference
// values, section flags, link arguments, style runs, and the preview and
// print flags off as well as on.
inline std::unique_ptr<ZelDoc> BuildSampleDocument() {
    auto doc = std::make_unique<ZelDoc>();
    doc->SetWidth(595);
    doc->SetHeight(842);
    doc->SetMarginLeft(20);
    doc->SetMarginRight(20);
    doc->SetMarginTop(30);
    doc->SetMarginBottom(30);
    doc->GetProperty().dwidth = 595.5;
    doc->GetProperty().dheight = 842.25;
    doc->SetRefValue(u"[A]title", u"Quarterly  <report> & more ");
    doc->SetRefValue(u"[META]author", u"김철수");

    ZelPage* page1 = doc->AddPage(1, u"Section one");
    auto title = MakeText(*doc, u"T1", 20, 30, u"  Sales & \"returns\" <2026>  ");
    title->underlined = 1;
    title->underlinecolor = RGB(255, 0, 0);
    title->halign = 2;
    title->textwidth = 90;
    title->linked = true;
    title->linkfileName = u"detail.zrf";
    title->linkstyle = u"URL";
    title->linkargs[u"year"] = u"2026";
    title->linkargs[u"region"] = u"서울 north";
    title->isprint = false; // shown, not printed
    title->bandtype = 3;
    page1->AddTextItem(std::move(title));

    auto rich = MakeText(*doc, u"T2", 20, 60, u"Line one\nbold part and red");
    rich->nohighlight = 0;
    rich->highlight = RGB(255, 255, 0);
    rich->iswordwrap = 1;
    rich->runs = std::make_unique<CRichTextStyleInfo>();
    TextStyleInfo bold(9, 12);
    bold.fontstyle = 1;
    bold.underline = 1;
    rich->runs->AddStyle(bold);
    TextStyleInfo red(23, 25);
    red.fontcolor = RGB(255, 0, 0);
    red.fontname = u"Arial";
    red.fontsize = 12;
    red.superscript = 1;
    rich->runs->AddStyle(red);
    rich->runs->m_defaults.bgtransparent = 0;
    rich->runs->m_defaults.bgcolor = RGB(255, 255, 0);
    page1->AddTextItem(std::move(rich));

    auto box = std::make_unique<ZelRectangleItem>();
    box->id = u"R1";
    box->x = 10;
    box->y = 10;
    box->width = 200;
    box->height = 100;
    box->lineid = doc->AddLine(2, 3, doc->AddColor(RGB(0, 128, 0)));
    box->backcolorid = doc->AddColor(RGB(240, 240, 240));
    box->edgetype = 1;
    box->edgewidth = 8;
    page1->AddShapeItem(std::move(box));

    auto line = std::make_unique<ZelLineItem>();
    line->id = u"L1";
    line->width = 300;
    line->lineid = doc->AddLine(0, 1, doc->AddColor(RGB(0, 0, 255)));
    line->linedir = 1;
    line->arrowendtype = 2;
    line->ispreview = false; // printed, not shown
    page1->AddShapeItem(std::move(line));

    doc->AddPicture(u"logo.png", CString(), SmallPicture(), 50, 30, true, false);
    auto picture = std::make_unique<ZelImageItem>();
    picture->id = u"I1";
    picture->x = 400;
    picture->width = 50;
    picture->height = 30;
    picture->imageid = u"logo.png";
    picture->borderid = doc->AddBorder(CString(), CString(), CString(), CString(), CString(), CString());
    picture->valign = 0;
    page1->AddImageItem(std::move(picture));

    ZelPage* page2 = doc->AddPage();
    auto circle = std::make_unique<ZelCircleItem>();
    circle->id = u"C1";
    circle->x = 50;
    circle->y = 50;
    circle->width = 40;
    circle->height = 40;
    circle->lineid = doc->AddLine(1, 2, doc->AddColor(RGB(0, 0, 0)));
    page2->AddShapeItem(std::move(circle));
    auto html = std::make_unique<ZelHtmlItem>();
    html->id = u"H1";
    html->y = 100;
    html->width = 300;
    html->height = 60;
    html->fontid = doc->AddFont(u"Arial", 1, 11);
    html->forecolorid = doc->AddColor(RGB(10, 20, 30));
    html->border = doc->AddBorder(doc->AddLine(0, 1, doc->AddColor(RGB(0, 0, 0))), CString(), CString(),
                                  CString(), CString(), CString());
    html->halign = 1;
    html->content = u"<p>Sales <b>rose</b></p>";
    auto fill = std::make_unique<ZelHtmlRect>();
    fill->x = 2;
    fill->width = 40;
    fill->height = 12;
    fill->color = static_cast<int>(RGB(200, 220, 255));
    html->AddPart(std::move(fill));
    auto run = std::make_unique<ZelHtmlText>();
    run->text = u"  Sales & <rose> ";
    run->x = 4;
    run->y = 101;
    run->width = 60;
    run->height = 13;
    run->color = static_cast<int>(RGB(200, 40, 0));
    run->fontName = u"맑은 고딕";
    run->fontStyle = 1;
    run->fontSize = 10;
    run->underlined = 1;
    run->valign = 2;
    html->AddPart(std::move(run));
    auto rule = std::make_unique<ZelHtmlLine>();
    rule->y = 120;
    rule->width = 300;
    rule->color = static_cast<int>(RGB(0, 0, 255));
    html->AddPart(std::move(rule));
    page2->AddHtmlItem(std::move(html));
    page2->AddTextItem(MakeText(*doc, u"T3", 0, 200, u"page two"));

    ZelPage* page3 = doc->AddPage(0, CString());
    auto code = std::make_unique<ZelBarcodeItem>();
    code->id = u"B1";
    code->width = 100;
    code->height = 40;
    code->type = 12;
    code->value = u"012345678905";
    code->fontid = doc->AddFont(u"Arial", 0, 8);
    code->fontcolorid = doc->AddColor(RGB(0, 0, 0));
    code->forecolorid = code->fontcolorid;
    code->borderid = doc->AddBorder(CString(), CString(), CString(), CString(), CString(), CString());
    code->barwidthscale = 1.5;
    code->isgs1 = true;
    code->datamatrixcellsize = 4;
    page3->AddBarcodeItem(std::move(code));
    auto last = MakeText(*doc, u"T4", 0, 0, u"last page");
    last->ispreview = false;
    last->isprint = false;
    page3->AddTextItem(std::move(last));
    return doc;
}

} // namespace zeldoctest
