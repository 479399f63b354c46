// The workbook's fixed theme: the Office colours, fonts and effects that
// spreadsheet programs expect to find, with the per-script faces a Korean
// installation uses.

#include <algorithm>

#include "export/OOXML/OfficeTheme.h"
#include "export/OOXML/XlsxDocument.h"

namespace {

using ScriptFaces = OfficeThemeScriptFace;

// In the order of the major list; the minor list puts the first three last.
constexpr ScriptFaces kScriptFaces[] = {
    {"Jpan", "ＭＳ Ｐゴシック", "ＭＳ Ｐゴシック"},
    {"Hang", "맑은 고딕", "맑은 고딕"},
    {"Hans", "宋体", "宋体"},
    {"Hant", "新細明體", "新細明體"},
    {"Arab", "Times New Roman", "Arial"},
    {"Hebr", "Times New Roman", "Arial"},
    {"Thai", "Tahoma", "Tahoma"},
    {"Ethi", "Nyala", "Nyala"},
    {"Beng", "Vrinda", "Vrinda"},
    {"Gujr", "Shruti", "Shruti"},
    {"Khmr", "MoolBoran", "DaunPenh"},
    {"Knda", "Tunga", "Tunga"},
    {"Guru", "Raavi", "Raavi"},
    {"Cans", "Euphemia", "Euphemia"},
    {"Cher", "Plantagenet Cherokee", "Plantagenet Cherokee"},
    {"Yiii", "Microsoft Yi Baiti", "Microsoft Yi Baiti"},
    {"Tibt", "Microsoft Himalaya", "Microsoft Himalaya"},
    {"Thaa", "MV Boli", "MV Boli"},
    {"Deva", "Mangal", "Mangal"},
    {"Telu", "Gautami", "Gautami"},
    {"Taml", "Latha", "Latha"},
    {"Syrc", "Estrangelo Edessa", "Estrangelo Edessa"},
    {"Orya", "Kalinga", "Kalinga"},
    {"Mlym", "Kartika", "Kartika"},
    {"Laoo", "DokChampa", "DokChampa"},
    {"Sinh", "Iskoola Pota", "Iskoola Pota"},
    {"Mong", "Mongolian Baiti", "Mongolian Baiti"},
    {"Viet", "Times New Roman", "Arial"},
    {"Uigh", "Microsoft Uighur", "Microsoft Uighur"},
};

void AppendScriptFace(std::string& xml, const char* script, const char* face) {
    xml += "<a:font script=\"";
    xml += script;
    xml += "\" typeface=\"";
    xml += face;
    xml += "\"/>";
}

} // namespace

std::span<const OfficeThemeScriptFace> DefaultOfficeScriptFaces() {
    return kScriptFaces;
}

std::string BuildXlsxTheme() {
    return std::string(kXlsxXmlDeclaration) + BuildOfficeTheme("Cambria", "Calibri", kScriptFaces);
}

std::string BuildOfficeTheme(const char* majorLatin, const char* minorLatin,
                             std::span<const OfficeThemeScriptFace> scriptFaces) {
    std::string xml;
    xml +=
        "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office 테마\">"
        "<a:themeElements><a:clrScheme name=\"Office\">"
        "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
        "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>"
        "<a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2><a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>"
        "<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1><a:accent2><a:srgbClr val=\"C0504D\"/></a:accent2>"
        "<a:accent3><a:srgbClr val=\"9BBB59\"/></a:accent3><a:accent4><a:srgbClr val=\"8064A2\"/></a:accent4>"
        "<a:accent5><a:srgbClr val=\"4BACC6\"/></a:accent5><a:accent6><a:srgbClr val=\"F79646\"/></a:accent6>"
        "<a:hlink><a:srgbClr val=\"0000FF\"/></a:hlink><a:folHlink><a:srgbClr val=\"800080\"/></a:folHlink>"
        "</a:clrScheme><a:fontScheme name=\"Office\">";
    xml += "<a:majorFont><a:latin typeface=\"";
    xml += majorLatin;
    xml += "\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>";
    for (const ScriptFaces& faces : scriptFaces)
        AppendScriptFace(xml, faces.script, faces.major);
    xml += "</a:majorFont><a:minorFont><a:latin typeface=\"";
    xml += minorLatin;
    xml += "\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>";
    const size_t lastOfMinor = std::min<size_t>(3, scriptFaces.size());
    for (size_t i = lastOfMinor; i < scriptFaces.size(); ++i)
        AppendScriptFace(xml, scriptFaces[i].script, scriptFaces[i].minor);
    for (size_t i = 0; i < lastOfMinor; ++i)
        AppendScriptFace(xml, scriptFaces[i].script, scriptFaces[i].minor);
    xml += "</a:minorFont></a:fontScheme>";
    xml +=
        "<a:fmtScheme name=\"Office\"><a:fillStyleLst><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
        "<a:gradFill rotWithShape=\"1\"><a:gsLst>"
        "<a:gs pos=\"0\"><a:schemeClr val=\"phClr\"><a:tint val=\"50000\"/><a:satMod val=\"300000\"/>"
        "</a:schemeClr></a:gs>"
        "<a:gs pos=\"35000\"><a:schemeClr val=\"phClr\"><a:tint val=\"37000\"/><a:satMod val=\"300000\"/>"
        "</a:schemeClr></a:gs>"
        "<a:gs pos=\"100000\"><a:schemeClr val=\"phClr\"><a:tint val=\"15000\"/><a:satMod val=\"350000\"/>"
        "</a:schemeClr></a:gs></a:gsLst><a:lin ang=\"16200000\" scaled=\"1\"/></a:gradFill>"
        "<a:gradFill rotWithShape=\"1\"><a:gsLst>"
        "<a:gs pos=\"0\"><a:schemeClr val=\"phClr\"><a:shade val=\"51000\"/><a:satMod val=\"130000\"/>"
        "</a:schemeClr></a:gs>"
        "<a:gs pos=\"80000\"><a:schemeClr val=\"phClr\"><a:shade val=\"93000\"/><a:satMod val=\"130000\"/>"
        "</a:schemeClr></a:gs>"
        "<a:gs pos=\"100000\"><a:schemeClr val=\"phClr\"><a:shade val=\"94000\"/><a:satMod val=\"135000\"/>"
        "</a:schemeClr></a:gs></a:gsLst><a:lin ang=\"16200000\" scaled=\"0\"/></a:gradFill></a:fillStyleLst>"
        "<a:lnStyleLst>"
        "<a:ln w=\"9525\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:schemeClr val=\"phClr\">"
        "<a:shade val=\"95000\"/><a:satMod val=\"105000\"/></a:schemeClr></a:solidFill>"
        "<a:prstDash val=\"solid\"/></a:ln>"
        "<a:ln w=\"25400\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:schemeClr val=\"phClr\"/>"
        "</a:solidFill><a:prstDash val=\"solid\"/></a:ln>"
        "<a:ln w=\"38100\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:schemeClr val=\"phClr\"/>"
        "</a:solidFill><a:prstDash val=\"solid\"/></a:ln></a:lnStyleLst>"
        "<a:effectStyleLst>"
        "<a:effectStyle><a:effectLst><a:outerShdw blurRad=\"40000\" dist=\"20000\" dir=\"5400000\" "
        "rotWithShape=\"0\"><a:srgbClr val=\"000000\"><a:alpha val=\"38000\"/></a:srgbClr></a:outerShdw>"
        "</a:effectLst></a:effectStyle>"
        "<a:effectStyle><a:effectLst><a:outerShdw blurRad=\"40000\" dist=\"23000\" dir=\"5400000\" "
        "rotWithShape=\"0\"><a:srgbClr val=\"000000\"><a:alpha val=\"35000\"/></a:srgbClr></a:outerShdw>"
        "</a:effectLst></a:effectStyle>"
        "<a:effectStyle><a:effectLst><a:outerShdw blurRad=\"40000\" dist=\"23000\" dir=\"5400000\" "
        "rotWithShape=\"0\"><a:srgbClr val=\"000000\"><a:alpha val=\"35000\"/></a:srgbClr></a:outerShdw>"
        "</a:effectLst><a:scene3d><a:camera prst=\"orthographicFront\"><a:rot lat=\"0\" lon=\"0\" rev=\"0\"/>"
        "</a:camera><a:lightRig rig=\"threePt\" dir=\"t\"><a:rot lat=\"0\" lon=\"0\" rev=\"1200000\"/>"
        "</a:lightRig></a:scene3d><a:sp3d><a:bevelT w=\"63500\" h=\"25400\"/></a:sp3d></a:effectStyle>"
        "</a:effectStyleLst>"
        "<a:bgFillStyleLst><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
        "<a:gradFill rotWithShape=\"1\"><a:gsLst>"
        "<a:gs pos=\"0\"><a:schemeClr val=\"phClr\"><a:tint val=\"40000\"/><a:satMod val=\"350000\"/>"
        "</a:schemeClr></a:gs>"
        "<a:gs pos=\"40000\"><a:schemeClr val=\"phClr\"><a:tint val=\"45000\"/><a:shade val=\"99000\"/>"
        "<a:satMod val=\"350000\"/></a:schemeClr></a:gs>"
        "<a:gs pos=\"100000\"><a:schemeClr val=\"phClr\"><a:shade val=\"20000\"/><a:satMod val=\"255000\"/>"
        "</a:schemeClr></a:gs></a:gsLst><a:path path=\"circle\">"
        "<a:fillToRect l=\"50000\" t=\"-80000\" r=\"50000\" b=\"180000\"/></a:path></a:gradFill>"
        "<a:gradFill rotWithShape=\"1\"><a:gsLst>"
        "<a:gs pos=\"0\"><a:schemeClr val=\"phClr\"><a:tint val=\"80000\"/><a:satMod val=\"300000\"/>"
        "</a:schemeClr></a:gs>"
        "<a:gs pos=\"100000\"><a:schemeClr val=\"phClr\"><a:shade val=\"30000\"/><a:satMod val=\"200000\"/>"
        "</a:schemeClr></a:gs></a:gsLst><a:path path=\"circle\">"
        "<a:fillToRect l=\"50000\" t=\"50000\" r=\"50000\" b=\"50000\"/></a:path></a:gradFill>"
        "</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/>"
        "</a:theme>";
    return xml;
}
