/*
 * Turns the calls an item makes on an output device into lines of text, so that a test can compare
 * them with a reviewed file. The first part formats values, item records, text entries and
 * barcodes; the recording devices use it in their overrides, which add one line per call to their
 * log instead of writing a document. At the end, the item is drawn on a screen and on one device
 * of each kind, with a fresh clone each time, and the logs are joined into one table with a
 * heading per device. The wording and order of the formatted text are therefore part of the
 * expected results.
 */
#include "ItemRecordingDevices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/RecordingDC.h"
#include "support/ReviewedFile.h"

namespace itemrec {

// The match is on raw text, so the prefix "AddText" also finds "AddTextItem" and "AddTextFrame"
// lines. A prefix with the space after the name, "AddText ", finds that call alone. The order of
// the calls is kept.
std::vector<std::string> CallLog::StartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& call : calls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            out.push_back(call);
    return out;
}

// Each call ends in a line feed, the last one too, so another heading can follow directly. An
// empty log gives an empty string.
std::string CallLog::Text() const {
    std::string out;
    for (const auto& call : calls)
        out += call + "\n";
    return out;
}

// Prints up to six significant digits without trailing zeros: 12.50 becomes 12.5, 20.0 becomes 20
// and 100.123456 becomes 100.123. Whole coordinates thus look the same whether a device takes them
// as int or as double.
std::string Num(double value) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

// A COLORREF holds red in its lowest byte, so the parts are taken out one by one to print them in
// the usual red, green, blue order. RGB(0, 120, 0) becomes #007800.
std::string Color(COLORREF color) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<unsigned>(GetRValue(color)),
                  static_cast<unsigned>(GetGValue(color)), static_cast<unsigned>(GetBValue(color)));
    return buf;
}

// Escapes line feeds, carriage returns and tabs so that a logged call stays on one line, and
// quotes and backslashes so that the end of the text is unambiguous.
std::string Quote(const CString& text) {
    std::string out = "\"";
    // Going byte by byte is enough, because the bytes of a multi-byte UTF-8 character are all
    // above the ASCII range and cannot be taken for one of the escaped characters. Korean text
    // stays readable in the table.
    for (char c : text.ToUtf8()) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

// The last two numbers are width and height, not the right and bottom edges.
std::string Box(double x, double y, double width, double height) {
    return Num(x) + "," + Num(y) + "," + Num(width) + "," + Num(height);
}

// Tells a missing border object, "none", from one that has no side set, "empty". A side reads as
// name:type/thickness/color, for example B:1/2/#B4B4B4.
std::string Borders(const IBorderLines* borders) {
    if (!borders)
        return "none";
    std::string out;
    // The sides are asked for in a fixed order, so the text does not depend on the order in which
    // the borders were added.
    for (const char16_t* side : {u"T", u"B", u"L", u"R", u"DU", u"DD"}) {
        // Declared inside the loop, so no value of one side can carry over into the next.
        BorderLine line;
        if (!borders->FindBorderLine(CString(side), line))
            continue;
        if (!out.empty())
            out += " ";
        out += CString(side).ToUtf8() + ":" + std::to_string(line.type) + "/" +
               std::to_string(line.thickness) + "/" + Color(line.color);
    }
    return out.empty() ? "empty" : out;
}

// The order is left, right, top, bottom. The cell margins in RecordingPptxCDC::AddCell are written
// left, top, right, bottom instead, so the two must not be compared by position.
std::string Margins(const EntryMargins& margins) {
    return "margins(" + Num(margins.left) + "," + Num(margins.right) + "," + Num(margins.top) + "," +
           Num(margins.bottom) + ")";
}

namespace {

// Writes "name=value" for each field that differs from its default.
class ItemRecordFieldWriter {
public:
    void Int(const char* name, long value, long def) {
        if (value != def)
            Word(name, std::to_string(value));
    }
    // The comparison is exact while the printed value is rounded, so a value of 1.0000001 with a
    // default of 1 is still written, as "=1".
    void Dbl(const char* name, double value, double def) {
        if (value != def)
            Word(name, Num(value));
    }
    void Col(const char* name, COLORREF value, COLORREF def) {
        if (value != def)
            Word(name, Color(value));
    }
    void Str(const char* name, const CString& value, const CString& def) {
        if (value != def)
            Word(name, Quote(value));
    }
    // Writes the field whatever its value; the comparison with the default is left to the other
    // methods. Each field starts with a space, so the finished text has one too many at the front,
    // which the callers cut off.
    void Word(const char* name, const std::string& value) { m_out += std::string(" ") + name + "=" + value; }
    const std::string& Text() const { return m_out; }

private:
    std::string m_out;
};

} // namespace

// Lists an item record with the id and box first and then just the fields that differ from a
// default record. This keeps the lines short, and a field that a drawing path newly sets shows up
// as an added word.
std::string RecordText(const ZelItemRecord& r) {
    // The defaults come from a default-constructed record, not from constants here, so a changed
    // default in the record type changes which fields appear.
    const ZelItemRecord d;
    ItemRecordFieldWriter w;
    // The id and the box are written even when they are empty or zero, so that a line can be
    // matched to its item.
    w.Word("id", Quote(r.id));
    w.Word("box", Box(r.x, r.y, r.width, r.height));
    w.Col("fg", r.fgColor, d.fgColor);
    w.Col("bg", r.bgColor, d.bgColor);
    w.Int("transparent", r.transparent, d.transparent);
    w.Int("editable", r.editable, d.editable);
    w.Int("linked", r.linked, d.linked);
    w.Str("linkFileName", r.linkFileName, d.linkFileName);
    // The number of arguments is recorded, not their contents. An existing but empty list is
    // written as 0, a missing one not at all.
    if (r.linkArgs)
        w.Word("linkArgs", std::to_string(r.linkArgs->GetCount()));
    w.Str("linkStyle", r.linkStyle, d.linkStyle);
    w.Int("isPreview", r.isPreview, d.isPreview);
    w.Int("isPrint", r.isPrint, d.isPrint);
    w.Int("bandPlacement", r.bandPlacement, d.bandPlacement);
    // The null check comes first, so the "none" of Borders does not appear here: missing borders
    // leave no word, and borders without a side give "(empty)".
    if (r.borders)
        w.Word("borders", "(" + Borders(r.borders) + ")");
    // The key is "text", but the value is the text already broken into lines.
    w.Str("text", r.textLines, d.textLines);
    w.Str("font", r.fontName, d.fontName);
    w.Int("fontStyle", r.fontStyle, d.fontStyle);
    w.Int("fontSize", r.fontSize, d.fontSize);
    w.Int("hAlign", r.hAlign, d.hAlign);
    w.Int("vAlign", r.vAlign, d.vAlign);
    w.Int("underline", r.underline, d.underline);
    w.Col("underlineColor", r.underlineColor, d.underlineColor);
    w.Int("strike", r.strike, d.strike);
    w.Col("strikeColor", r.strikeColor, d.strikeColor);
    w.Str("textDirectionText", r.textDirectionText, d.textDirectionText);
    w.Int("leftMargin", r.leftMargin, d.leftMargin);
    w.Int("rightMargin", r.rightMargin, d.rightMargin);
    w.Int("topMargin", r.topMargin, d.topMargin);
    w.Int("bottomMargin", r.bottomMargin, d.bottomMargin);
    w.Int("lineSpace", r.lineSpace, d.lineSpace);
    w.Int("textSpace", r.textSpace, d.textSpace);
    w.Int("textWidth", r.textWidth, d.textWidth);
    w.Int("wordWrap", r.wordWrap, d.wordWrap);
    w.Int("textDirection", r.textDirection, d.textDirection);
    // Rich text style is noted as present or not; its content does not enter the table.
    if (r.richTextStyle)
        w.Word("richTextStyle", "set");
    w.Str("valueKind", r.valueKind, d.valueKind);
    w.Str("format", r.format, d.format);
    w.Str("metaText", r.metaText, d.metaText);
    w.Str("columnType", r.columnType, d.columnType);
    w.Int("checkBox", r.checkBox, d.checkBox);
    w.Int("checkState", r.checkState, d.checkState);
    w.Int("highlightNone", r.highlightNone, d.highlightNone);
    w.Col("highlightColor", r.highlightColor, d.highlightColor);
    w.Int("superscript", r.superscript, d.superscript);
    w.Int("subscript", r.subscript, d.subscript);
    w.Int("textFlagA", r.textFlagA, d.textFlagA);
    w.Int("textFlagB", r.textFlagB, d.textFlagB);
    w.Str("pictureName", r.pictureName, d.pictureName);
    w.Int("originalSize", r.originalSize, d.originalSize);
    w.Int("fixedRate", r.fixedRate, d.fixedRate);
    w.Int("lineType", r.lineType, d.lineType);
    w.Int("thickness", r.thickness, d.thickness);
    w.Int("direction", r.direction, d.direction);
    w.Int("arrowStart", r.arrowStart, d.arrowStart);
    w.Int("arrowEnd", r.arrowEnd, d.arrowEnd);
    w.Int("edgeType", r.edgeType, d.edgeType);
    w.Int("edgeWidth", r.edgeWidth, d.edgeWidth);
    // Cuts the space before the first field. The id is written in all cases, so the text is never
    // empty here, where substr(1) would throw.
    return w.Text().substr(1);
}

// Puts the entry's own values before the bar and the record of its item after it. The box,
// margins, text and lines are there for each entry; the other parts appear only when they hold
// something.
std::string TextEntryText(const PageTextEntry& e) {
    std::string out = Box(e.box.left, e.box.top, e.box.width, e.box.height) + " " + Margins(e.margins) +
                      " text=" + Quote(e.text) + " lines=" + Quote(e.lines);
    if (!e.shownText.IsEmpty())
        out += " shown=" + Quote(e.shownText);
    // The format is tied to the value: it is written after the slash when there is a cell value,
    // and even an empty format then shows as a pair of quotes.
    if (!e.cellValue.IsEmpty())
        out += " cell=" + Quote(e.cellValue) + "/" + Quote(e.cellFormat);
    if (!e.dateText.IsEmpty())
        out += " date=" + Quote(e.dateText);
    // Flags that are set appear as bare words, in this order, and flags that are not set leave no
    // trace. An entry with markup and tableCell set gets " markup tableCell".
    const std::pair<bool, const char*> flags[] = {{e.markup, "markup"},
                                                  {e.fitting, "fitting"},
                                                  {e.authored, "authored"},
                                                  {e.placeholder, "placeholder"},
                                                  {e.asBound, "asBound"},
                                                  {e.pictureFrame, "frame"},
                                                  {e.pictureShown, "pictureShown"},
                                                  {e.tableCell, "tableCell"},
                                                  {e.insetFree, "insetFree"}};
    for (const auto& [on, name] : flags)
        if (on)
            out += std::string(" ") + name;
    return out + " | " + RecordText(e.item);
}

// Picks the layout a recording device of the given kind asks for with a text entry. The kinds are
// tested from top to bottom and each returns at once, so the last line is the rule for the kinds
// without a branch of their own.
TextEntryLayout RecordedTextEntryLayout(const std::string& kind, const PageTextEntry& e) {
    // The kind of value is compared without regard to case, so "number" counts as well.
    const bool number = e.item.valueKind.CompareNoCase(CString(u"Number")) == 0;
    // An authored entry with markup does not count as whole, so under the rules that use this it
    // can still get a layout.
    const bool whole = e.authored && !e.markup;
    // This kind and the next do not look at the entry at all: one never asks for a layout, the
    // other asks for the plain text each time.
    if (kind == "Text")
        return TextEntryLayout::None;
    if (kind == "Hwp")
        return TextEntryLayout::Text;
    // Outside a table cell this kind asks for the shown text, which no other branch does.
    if (kind == "Ods")
        return e.tableCell ? TextEntryLayout::None : TextEntryLayout::ShownText;
    // Markup is tested before asBound, so an entry with both set gets the markup layout.
    if (kind == "Zel")
        return e.markup ? TextEntryLayout::Markup : e.asBound ? TextEntryLayout::None : TextEntryLayout::Text;
    if (kind == "Xls")
        return e.markup || e.fitting ? TextEntryLayout::Text : TextEntryLayout::None;
    // The fitting flag overrides the rest. A number in a table cell gets no layout, but the same
    // entry with fitting set gets the text layout; so does a plain entry that is neither a number
    // nor whole nor in a table cell.
    if (kind == "Xlsx")
        return !e.fitting && (number || whole || e.tableCell) ? TextEntryLayout::None : TextEntryLayout::Text;
    // Unlike the default rule below, a table cell alone does not suppress the layout here.
    if (kind == "Hml")
        return whole ? TextEntryLayout::None : TextEntryLayout::Text;
    return whole || e.tableCell ? TextEntryLayout::None : TextEntryLayout::Text;
}

// Works like RecordText, with the type and value in front. These two are written in all cases,
// which also keeps the final substr(1) from meeting an empty text.
std::string BarcodeText(const ZelBarcodeRecord& b) {
    const ZelBarcodeRecord d;
    ItemRecordFieldWriter w;
    w.Word("type", std::to_string(b.type));
    w.Word("value", Quote(b.value));
    w.Str("subtype", b.subtype, d.subtype);
    w.Int("rotation", b.rotation, d.rotation);
    w.Col("textColor", b.textColor, d.textColor);
    w.Int("textVisible", b.textVisible, d.textVisible);
    // The scales go through Dbl because they are fractional; Int would cut 1.5 down to 1.
    w.Dbl("barWidthScale", b.barWidthScale, d.barWidthScale);
    w.Dbl("barHeightScale", b.barHeightScale, d.barHeightScale);
    w.Int("barHeightOption", b.barHeightOption, d.barHeightOption);
    w.Str("qrErrorCorrection", b.qrErrorCorrection, d.qrErrorCorrection);
    w.Int("qrCellSize", b.qrCellSize, d.qrCellSize);
    w.Str("codabarStart", b.codabarStart, d.codabarStart);
    w.Str("codabarStop", b.codabarStop, d.codabarStop);
    w.Int("codabarChecksum", b.codabarChecksum, d.codabarChecksum);
    w.Int("checksum", b.checksum, d.checksum);
    w.Str("encoding", b.encoding, d.encoding);
    w.Int("dataMatrixCellSize", b.dataMatrixCellSize, d.dataMatrixCellSize);
    w.Int("gs1", b.gs1, d.gs1);
    w.Int("maxiCodeMode", b.maxiCodeMode, d.maxiCodeMode);
    w.Int("pdfColumns", b.pdfColumns, d.pdfColumns);
    w.Int("autoScale", b.autoScale, d.autoScale);
    return w.Text().substr(1);
}

namespace {

// A picture is described by its size in pixels alone, so a change in its content does not show in
// the table. A null pointer is allowed and gives "picture=none".
std::string ItemRecPicture(const CxImage* picture) {
    if (!picture)
        return "picture=none";
    return "picture=" + std::to_string(picture->GetWidth()) + "x" + std::to_string(picture->GetHeight());
}

// Writes each value, zeros included, unlike the field writer above, because these are call
// arguments and not fields with defaults. The result starts with a space, so it can be appended
// directly to a call.
std::string ItemRecInts(std::initializer_list<std::pair<const char*, int>> values) {
    std::string out;
    for (const auto& [name, value] : values)
        out += std::string(" ") + name + "=" + std::to_string(value);
    return out;
}

} // namespace

// --- Text ---------------------------------------------------------------------
void RecordingTextCDC::AddTextItem(double x, double y, double width, double height, const CString& text) {
    // This call has one text and no margins or kind, so the text stands last on the line.
    log.Add("AddTextItem " + Box(x, y, width, height) + " " + Quote(text));
}

// --- Hwp ----------------------------------------------------------------------
void RecordingHwpCDC::AddImage(int x, int y, int width, int height, std::vector<uint8_t> jpeg) {
    // Of the encoded picture only the number of bytes is kept; the bytes themselves are released
    // when the call returns.
    log.Add("AddImage " + Box(x, y, width, height) + " bytes=" + std::to_string(jpeg.size()));
}
// The border comes as a call of its own, so its place in the log before or after other calls is
// part of what is compared.
void RecordingHwpCDC::SetRectBorder(int style, int width) {
    log.Add("SetRectBorder " + std::to_string(style) + " " + std::to_string(width));
}
// An empty kind is written as a pair of quotes, so a plain text can be told from one with a kind
// by looking at the line.
void RecordingHwpCDC::AddText(double x, double y, double width, double height, const CString& text,
                              const CString& kind, const EntryMargins& margins) {
    log.Add("AddText " + Box(x, y, width, height) + " " + Quote(text) + " kind=" + Quote(kind) + " " +
            Margins(margins));
}
void RecordingHwpCDC::AddLine(double x, double y, double width, double height, int direction, int lineType,
                              int thickness) {
    log.Add("AddLine " + Box(x, y, width, height) +
            ItemRecInts({{"direction", direction}, {"lineType", lineType}, {"thickness", thickness}}));
}

// --- Hml ----------------------------------------------------------------------
int RecordingHmlCDC::AddImageData(int x, int y, int width, int height, bool cell, const CString& base64,
                                  int flags, int pictureNumber) {
    // Numbers are handed out in call order and not reused, so each set of data has its own number
    // on this device. The number is both logged and returned, and AddImageObject logs the one it
    // is given, which makes the link between data and object visible.
    const int id = m_nextDataId++;
    log.Add("AddImageData " + Box(x, y, width, height) +
            ItemRecInts({{"cell", cell ? 1 : 0},
                         {"base64Length", base64.GetLength()},
                         {"flags", flags},
                         {"pictureNumber", pictureNumber}}) +
            " -> " + std::to_string(id));
    return id;
}
// The object carries no picture data of its own, just the number of the data it shows.
void RecordingHmlCDC::AddImageObject(int x, int y, int width, int height, int dataId, const CString& text,
                                     int pictureNumber) {
    log.Add("AddImageObject " + Box(x, y, width, height) + " dataId=" + std::to_string(dataId) + " " +
            Quote(text) + " pictureNumber=" + std::to_string(pictureNumber));
}
// Logs the arguments of the call and, for a cell that has a kind, also the shape settings the
// device holds at that moment.
void RecordingHmlCDC::AddCell(double x, double y, double width, double height, const CString& text,
                              const CString& kind, const IRichTextStyle* style, int lineSpace,
                              const EntryMargins& margins, int textDirection, int wordWrap, int hAlign,
                              int vAlign, int bandPlacement) {
    std::string line = "AddCell " + Box(x, y, width, height) + " " + Quote(text) + " kind=" + Quote(kind) +
                       " style=" + (style ? "set" : "none") + " " + Margins(margins) +
                       ItemRecInts({{"lineSpace", lineSpace},
                                    {"textDirection", textDirection},
                                    {"wordWrap", wordWrap},
                                    {"hAlign", hAlign},
                                    {"vAlign", vAlign},
                                    {"bandPlacement", bandPlacement}});
    // The shape is not an argument but state of the device, so it has to be filled in before the
    // call. For a cell without a kind it is left out, since it would only repeat whatever values
    // happen to be there. The substr(1) removes the space in front of the first name, giving
    // "shape(lineType=...".
    if (!kind.IsEmpty())
        line += " shape(" +
                ItemRecInts({{"lineType", shape.lineType},
                             {"thickness", shape.thickness},
                             {"direction", shape.direction},
                             {"edgeWidth", shape.edgeWidth},
                             {"arrowEnd", shape.arrowEnd},
                             {"arrowStart", shape.arrowStart}})
                    .substr(1) +
                ")";
    log.Add(line);
}

// --- Pptx ---------------------------------------------------------------------
CString RecordingPptxCDC::GetItemText() const {
    // Takes the lines collected by the device and removes the line feeds at the end, however many
    // there are: "a\nb\n\n" becomes "a\nb". Line feeds between lines stay.
    CString text = GetTextLines();
    // The test for an empty text must come first, because a text of line feeds alone shrinks to
    // nothing and the index would then be -1.
    while (!text.IsEmpty() && text[text.GetLength() - 1] == u'\n')
        text = text.Left(text.GetLength() - 1);
    return text;
}
// The margins are a CRect of whole numbers here, written left, top, right, bottom. The picture may
// be null, and the item text is logged apart from the cell's own text.
void RecordingPptxCDC::AddCell(int x, int y, int width, int height, const CString& text, const CString& kind,
                               const CRect& margins, const CxImage* picture, const CString& itemText) {
    log.Add("AddCell " + Box(x, y, width, height) + " " + Quote(text) + " kind=" + Quote(kind) + " margins(" +
            std::to_string(margins.left) + "," + std::to_string(margins.top) + "," +
            std::to_string(margins.right) + "," + std::to_string(margins.bottom) + ") " +
            ItemRecPicture(picture) + " itemText=" + Quote(itemText));
}
// The text is logged and not stored, so it has no effect on what GetItemText returns.
void RecordingPptxCDC::SetItemText(const CString& text) {
    log.Add("SetItemText " + Quote(text));
}
void RecordingPptxCDC::AddText(double x, double y, double width, double height, const CString& text,
                               const CString& kind, const EntryMargins& margins) {
    log.Add("AddText " + Box(x, y, width, height) + " " + Quote(text) + " kind=" + Quote(kind) + " " +
            Margins(margins));
}
// The two arrow ends are logged under the names of the parameters, which keeps a swapped start and
// end visible.
void RecordingPptxCDC::AddLine(double x, double y, double width, double height, int direction, int lineType,
                               int thickness, int startArrow, int endArrow) {
    log.Add("AddLine " + Box(x, y, width, height) +
            ItemRecInts({{"direction", direction},
                         {"lineType", lineType},
                         {"thickness", thickness},
                         {"startArrow", startArrow},
                         {"endArrow", endArrow}}));
}

// --- Docx ---------------------------------------------------------------------
void RecordingDocxCDC::AddImage(int x, int y, int width, int height, const CxImage& picture, int flags,
                                int pictureNumber) {
    // The picture comes by reference, so its address is passed to the helper and the "none" case
    // cannot occur.
    log.Add("AddImage " + Box(x, y, width, height) + " " + ItemRecPicture(&picture) +
            ItemRecInts({{"flags", flags}, {"pictureNumber", pictureNumber}}));
}
// A cell for this device carries the link text in the place where other devices have a kind.
void RecordingDocxCDC::AddCell(double x, double y, double width, double height, const CString& text,
                               const CString& linkText, int lineSpace, const EntryMargins& margins,
                               int textDirection, int bandPlacement) {
    log.Add(
        "AddCell " + Box(x, y, width, height) + " " + Quote(text) + " link=" + Quote(linkText) + " " +
        Margins(margins) +
        ItemRecInts(
            {{"lineSpace", lineSpace}, {"textDirection", textDirection}, {"bandPlacement", bandPlacement}}));
}
// Besides the arrow ends, the layer and band placement are logged, so the table shows in which
// layer and part of the page a shape was put.
void RecordingDocxCDC::AddLine(double x, double y, double width, double height, int direction, int lineType,
                               int thickness, int startArrow, int endArrow, int layer, int bandPlacement) {
    log.Add("AddLine " + Box(x, y, width, height) +
            ItemRecInts({{"direction", direction},
                         {"lineType", lineType},
                         {"thickness", thickness},
                         {"startArrow", startArrow},
                         {"endArrow", endArrow},
                         {"layer", layer},
                         {"bandPlacement", bandPlacement}}));
}
void RecordingDocxCDC::AddRect(double x, double y, double width, double height, int lineType, int thickness,
                               int layer, int bandPlacement) {
    log.Add("AddRect " + Box(x, y, width, height) +
            ItemRecInts({{"lineType", lineType},
                         {"thickness", thickness},
                         {"layer", layer},
                         {"bandPlacement", bandPlacement}}));
}
// Takes the same arguments as AddRect; just the name at the start of the line tells the two shapes
// apart.
void RecordingDocxCDC::AddEllipse(double x, double y, double width, double height, int lineType,
                                  int thickness, int layer, int bandPlacement) {
    log.Add("AddEllipse " + Box(x, y, width, height) +
            ItemRecInts({{"lineType", lineType},
                         {"thickness", thickness},
                         {"layer", layer},
                         {"bandPlacement", bandPlacement}}));
}

// --- Rtf ----------------------------------------------------------------------
void RecordingRtfCDC::AddText(int x, int y, int width, int height, const CString& text) {
    // The class has two AddText overloads, one with int and one with double coordinates. This one
    // is logged as "AddTextFrame", because Box prints whole numbers alike and the log could not
    // otherwise show which overload was called.
    log.Add("AddTextFrame " + Box(x, y, width, height) + " " + Quote(text));
}
// Fill and borders are separate calls without a color or line type among their arguments, so only
// the box can be recorded.
void RecordingRtfCDC::AddBoxFill(double x, double y, double width, double height) {
    log.Add("AddBoxFill " + Box(x, y, width, height));
}
void RecordingRtfCDC::AddBoxBorders(double x, double y, double width, double height) {
    log.Add("AddBoxBorders " + Box(x, y, width, height));
}
// The file extension is logged next to the byte count, so a change of picture format shows even if
// the size happens to stay the same.
void RecordingRtfCDC::AddImage(int x, int y, int width, int height, const CString& extension,
                               std::vector<uint8_t> bytes) {
    log.Add("AddImage " + Box(x, y, width, height) + " " + Quote(extension) +
            " bytes=" + std::to_string(bytes.size()));
}
// The overload for styled text: a null style is allowed and written as "none", and the content of
// a style is not recorded.
void RecordingRtfCDC::AddText(double x, double y, double width, double height, const CString& text,
                              const IRichTextStyle* style, const EntryMargins& margins) {
    log.Add("AddText " + Box(x, y, width, height) + " " + Quote(text) + " style=" + (style ? "set" : "none") +
            " " + Margins(margins));
}
void RecordingRtfCDC::AddLine(double x, double y, double width, double height, int direction, int lineType,
                              int thickness, int startArrow, int endArrow) {
    log.Add("AddLine " + Box(x, y, width, height) +
            ItemRecInts({{"direction", direction},
                         {"lineType", lineType},
                         {"thickness", thickness},
                         {"startArrow", startArrow},
                         {"endArrow", endArrow}}));
}
void RecordingRtfCDC::AddRect(double x, double y, double width, double height, int lineType, int thickness) {
    log.Add("AddRect " + Box(x, y, width, height) +
            ItemRecInts({{"lineType", lineType}, {"thickness", thickness}}));
}
void RecordingRtfCDC::AddEllipse(double x, double y, double width, double height, int lineType,
                                 int thickness) {
    log.Add("AddEllipse " + Box(x, y, width, height) +
            ItemRecInts({{"lineType", lineType}, {"thickness", thickness}}));
}

// --- Zel ----------------------------------------------------------------------
void RecordingZelCDC::AddHtmlLine(int x1, int y1, int x2, int y2, COLORREF color) {
    // These are two end points, unlike the position and size that Box writes, so they are
    // formatted separately.
    log.Add("AddHtmlLine " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," +
            std::to_string(y2) + " " + Color(color));
}
void RecordingZelCDC::AddHtmlRect(int x, int y, int width, int height, COLORREF color) {
    log.Add("AddHtmlRect " + Box(x, y, width, height) + " " + Color(color));
}
// The Zel calls take a whole item record. Texts, lines, rectangles and ellipses share RecordText,
// and the name at the start of the line is what tells them apart.
void RecordingZelCDC::AddText(const ZelItemRecord& record) {
    log.Add("AddText " + RecordText(record));
}
void RecordingZelCDC::AddHtml(const ZelItemRecord& record) {
    log.Add("AddHtml " + RecordText(record));
}
void RecordingZelCDC::AppendNote(const CString& text) {
    log.Add("AppendNote " + Quote(text));
}
// Reports the picture as taken each time, so the item follows the path for an accepted picture.
// The shared picture is used for its size and not kept.
bool RecordingZelCDC::AddImage(const ZelItemRecord& record, std::shared_ptr<const CxImage> picture) {
    log.Add("AddImage " + RecordText(record) + " " + ItemRecPicture(picture.get()));
    return true;
}
void RecordingZelCDC::AddLine(const ZelItemRecord& record) {
    log.Add("AddLine " + RecordText(record));
}
void RecordingZelCDC::AddRect(const ZelItemRecord& record) {
    log.Add("AddRect " + RecordText(record));
}
void RecordingZelCDC::AddEllipse(const ZelItemRecord& record) {
    log.Add("AddEllipse " + RecordText(record));
}
// Both records may contain fields of the same meaning, so the barcode's fields are set apart in
// parentheses after those of the item.
void RecordingZelCDC::AddBarcode(const ZelItemRecord& record, const ZelBarcodeRecord& barcode) {
    log.Add("AddBarcode " + RecordText(record) + " barcode(" + BarcodeText(barcode) + ")");
}

// --- Xls ----------------------------------------------------------------------
void RecordingXLSCDC::AddPicture(int x, int y, int width, int height, std::vector<uint8_t> bytes) {
    // This device gets the picture as encoded bytes, so a byte count is logged; the Xlsx device
    // below gets a picture object and logs its size in pixels.
    log.Add("AddPicture " + Box(x, y, width, height) + " bytes=" + std::to_string(bytes.size()));
}
void RecordingXLSCDC::AddText(double x, double y, double width, double height, const CString& text) {
    log.Add("AddText " + Box(x, y, width, height) + " " + Quote(text));
}

// --- Xlsx ---------------------------------------------------------------------
void RecordingXLSXCDC::AddImage(int x, int y, int width, int height, const CxImage& picture) {
    log.Add("AddImage " + Box(x, y, width, height) + " " + ItemRecPicture(&picture));
}
void RecordingXLSXCDC::AddText(double x, double y, double width, double height, const CString& text) {
    log.Add("AddText " + Box(x, y, width, height) + " " + Quote(text));
}
// A fill of 0 is written as "none". The line color has no such case, so 0 there is written as
// #000000.
void RecordingXLSXCDC::AddRect(double x, double y, double width, double height, COLORREF fill, int lineType,
                               int thickness, COLORREF lineColor, int rounded, int radius) {
    log.Add(
        "AddRect " + Box(x, y, width, height) + " fill=" + (fill == 0 ? std::string("none") : Color(fill)) +
        " lineColor=" + Color(lineColor) +
        ItemRecInts(
            {{"lineType", lineType}, {"thickness", thickness}, {"rounded", rounded}, {"radius", radius}}));
}
// There is no line type or thickness among the arguments; the fill follows the same rule as in
// AddRect.
void RecordingXLSXCDC::AddEllipse(double x, double y, double width, double height, COLORREF fill,
                                  COLORREF lineColor) {
    log.Add("AddEllipse " + Box(x, y, width, height) +
            " fill=" + (fill == 0 ? std::string("none") : Color(fill)) + " lineColor=" + Color(lineColor));
}

// --- Odt, Ods, Odp ------------------------------------------------------------
namespace {
// Shared by the Odt and Odp devices, so the same shape reads the same in both sections of the
// table.
std::string OdfShapeText(const OdfShape& shape) {
    const char* kind = shape.kind == OdfShape::Kind::Line      ? "line"
                       : shape.kind == OdfShape::Kind::Ellipse ? "ellipse"
                                                               : "rect";
    std::string text = std::string("AddShape ") + kind + " " +
                       Box(shape.x, shape.y, shape.width, shape.height) + " stroke=" + Color(shape.stroke) +
                       ItemRecInts({{"lineType", shape.lineType}, {"thickness", shape.thickness}});
    // A line has a direction but neither fill nor corners, so it returns here; the other two kinds
    // go on to the fill.
    if (shape.kind == OdfShape::Kind::Line)
        return text + ItemRecInts({{"direction", shape.direction}});
    // Here the transparent flag decides, not the color, so a black fill is written as #000000 and
    // differs from no fill.
    text += " fill=" + (shape.transparent ? std::string("none") : Color(shape.fill));
    // The corner radius is written for ellipses as well as rectangles, whatever its value.
    return text + ItemRecInts({{"cornerRadius", shape.cornerRadius}});
}
} // namespace

void RecordingOdtCDC::AddShape(const OdfShape& shape) {
    log.Add(OdfShapeText(shape));
}
void RecordingOdpCDC::AddShape(const OdfShape& shape) {
    log.Add(OdfShapeText(shape));
}
void RecordingOdtCDC::AddImage(int x, int y, int width, int height, const CxImage& picture) {
    log.Add("AddImage " + Box(x, y, width, height) + " " + ItemRecPicture(&picture));
}
void RecordingOdtCDC::AddText(double x, double y, double width, double height, const CString& text,
                              const EntryMargins& margins) {
    log.Add("AddText " + Box(x, y, width, height) + " " + Quote(text) + " " + Margins(margins));
}
// This line has no arguments for arrow ends, unlike the lines of the Pptx, Docx and Rtf devices.
void RecordingOdtCDC::AddLine(double x, double y, double width, double height, int direction, int lineType,
                              int thickness) {
    log.Add("AddLine " + Box(x, y, width, height) +
            ItemRecInts({{"direction", direction}, {"lineType", lineType}, {"thickness", thickness}}));
}
void RecordingOdtCDC::AddRect(double x, double y, double width, double height, int lineType, int thickness) {
    log.Add("AddRect " + Box(x, y, width, height) +
            ItemRecInts({{"lineType", lineType}, {"thickness", thickness}}));
}
void RecordingOdsCDC::AddImage(int x, int y, int width, int height, const CxImage& picture) {
    log.Add("AddImage " + Box(x, y, width, height) + " " + ItemRecPicture(&picture));
}
// No margins are passed to this device's text call, in contrast to the Odt and Odp ones.
void RecordingOdsCDC::AddText(double x, double y, double width, double height, const CString& text) {
    log.Add("AddText " + Box(x, y, width, height) + " " + Quote(text));
}
// The flags are logged as a plain number, just as they were passed.
void RecordingOdpCDC::AddImage(int x, int y, int width, int height, const CxImage& picture, int flags) {
    log.Add("AddImage " + Box(x, y, width, height) + " " + ItemRecPicture(&picture) +
            " flags=" + std::to_string(flags));
}
void RecordingOdpCDC::AddText(double x, double y, double width, double height, const CString& text,
                              const EntryMargins& margins) {
    log.Add("AddText " + Box(x, y, width, height) + " " + Quote(text) + " " + Margins(margins));
}
void RecordingOdpCDC::AddLine(double x, double y, double width, double height, int direction, int lineType,
                              int thickness) {
    log.Add("AddLine " + Box(x, y, width, height) +
            ItemRecInts({{"direction", direction}, {"lineType", lineType}, {"thickness", thickness}}));
}
void RecordingOdpCDC::AddRect(double x, double y, double width, double height, int lineType, int thickness) {
    log.Add("AddRect " + Box(x, y, width, height) +
            ItemRecInts({{"lineType", lineType}, {"thickness", thickness}}));
}

// --- the table ------------------------------------------------------------------
std::vector<std::unique_ptr<IRecordingDevice>> MakeRecordingDevices(CDC* reference) {
    // The order of these lines is the order of the sections in the table that ItemRecTable builds,
    // so a new kind is best added with the expected tables in mind. The returned vector owns the
    // devices.
    std::vector<std::unique_ptr<IRecordingDevice>> devices;
    devices.push_back(std::make_unique<RecordingTextCDC>(reference));
    devices.push_back(std::make_unique<RecordingHwpCDC>(reference));
    devices.push_back(std::make_unique<RecordingHmlCDC>(reference));
    devices.push_back(std::make_unique<RecordingPptxCDC>(reference));
    devices.push_back(std::make_unique<RecordingDocxCDC>(reference));
    devices.push_back(std::make_unique<RecordingRtfCDC>(reference));
    devices.push_back(std::make_unique<RecordingZelCDC>(reference));
    devices.push_back(std::make_unique<RecordingXLSCDC>(reference));
    devices.push_back(std::make_unique<RecordingXLSXCDC>(reference));
    devices.push_back(std::make_unique<RecordingOdtCDC>(reference));
    devices.push_back(std::make_unique<RecordingOdsCDC>(reference));
    devices.push_back(std::make_unique<RecordingOdpCDC>(reference));
    return devices;
}

namespace {

// Runs the given drawing function on the screen and then on each recording device, and returns all
// logs as one text. The function gets the item and the device, so the same loop serves Draw and
// DrawRow.
template <class DrawFn> std::string ItemRecTable(CReportItem& item, DrawFn draw) {
    // Comes before the first device and drawing call, so that the platform's application object is
    // there when fonts and pictures are used.
    platform::EnsureGuiApplication();
    std::ostringstream table;
    {
        RecordingDC screen;
        // Drawing may change an item, for example leave only the rest of its text as its value, so
        // each device gets a clone and the caller's item is not the one drawn.
        auto clone = item.Clone();
        draw(*clone, &screen);
        table << "[Screen]\n";
        for (const auto& call : screen.Calls())
            table << call << "\n";
    }
    // One plain device serves as reference for all the writers. It is declared before the loop, so
    // it is still there while any of them exists.
    CDC reference;
    // The vector returned by the call lives until the loop ends, so the device pointers stay valid
    // in each round.
    for (auto& device : MakeRecordingDevices(&reference)) {
        auto clone = item.Clone();
        draw(*clone, device->AsDC());
        // The heading is written even if the device got no call, so an item that puts out nothing
        // there shows as an empty section.
        table << "[" << device->KindName() << "]\n" << device->Log().Text();
    }
    return table.str();
}

} // namespace

// The position and scale are the same for each device, so differences between the sections come
// from the devices and not from the call.
std::string RecordItemOnEveryDevice(CReportItem& item, double x, double y, double scale) {
    return ItemRecTable(item, [&](CReportItem& clone, CDC* dc) { clone.Draw(dc, x, y, scale); });
}

// Does the same through DrawRow; the draw argument is handed on unchanged.
std::string RecordItemRowOnEveryDevice(CReportItem& item, double x, double y, int draw, double scale) {
    return ItemRecTable(item, [&](CReportItem& clone, CDC* dc) { clone.DrawRow(dc, x, y, draw, scale); });
}

// The name is relative to the item folder of the test data, so callers pass just the file name.
// The comparison and its failure message are left to the shared helper.
void ExpectItemTable(const std::string& table, const std::string& name) {
    const std::string path = std::string(ZEL_TEST_DATA_DIR) + "/item/" + name;
    zeltest::ExpectTextAsReviewed(table, path);
}

} // namespace itemrec
