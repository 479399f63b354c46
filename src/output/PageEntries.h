#pragma once
// The page entries: the one vocabulary between the report and every writer.
//
// An item (and the page-document renderer, from what a page document
// recorded) describes what it puts on the page as one of a few entries,
// complete enough for the richest format; each writer takes what its format
// can express of them (see ExportCDC's Add...Entry calls and the drawing
// facade's DeviceAdd... dispatch). No entry names a format.
//
// Every entry carries the item it comes from as a ZelItemRecord (its id,
// links, colours, font, alignment, spacing, margins, borders, line and edge
// styles, in report units) and its box on the device, in device units.

#include <cstdint>
#include <memory>
#include <vector>

#include "output/BorderLines.h"
#include "output/RichTextStyle.h"
#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/CxImage.h"
#include "platform/GdiTypes.h"

// Where an export collects what it could not write and went on after (a
// picture that would not encode).
class IExportWarnings {
public:
    virtual ~IExportWarnings() = default;
    virtual void AddWarning(const CString& text) = 0;
};

// The four margins of an entry, in device units.
struct EntryMargins {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

// What the recording device context keeps of one item, in report units.
// Each add operation reads the fields of its kind.
struct ZelItemRecord {
    CString id;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    COLORREF fgColor = 0;
    COLORREF bgColor = 0xFFFFFF;
    int transparent = 1;
    int editable = 0;
    int linked = 0;
    CString linkFileName;
    const CMapStringToString* linkArgs = nullptr;
    CString linkStyle;
    int isPreview = 1;
    int isPrint = 1;
    int bandPlacement = -1;
    const IBorderLines* borders = nullptr;
    // Text and HTML items.
    CString textLines;
    CString fontName;
    int fontStyle = 0;
    int fontSize = 0;
    int hAlign = 0;
    int vAlign = 0;
    int underline = 0;
    COLORREF underlineColor = 0;
    int strike = 0;
    COLORREF strikeColor = 0;
    CString textDirectionText;
    int leftMargin = 0;
    int rightMargin = 0;
    int topMargin = 0;
    int bottomMargin = 0;
    int lineSpace = 0;
    int textSpace = 0;
    int textWidth = 100;
    int wordWrap = 0;
    int textDirection = 0;
    const IRichTextStyle* richTextStyle = nullptr;
    CString valueKind;
    CString format;
    CString metaText;
    CString columnType;
    int checkBox = 0;
    int checkState = 0;
    int highlightNone = 1;
    COLORREF highlightColor = 0;
    int superscript = 0;
    int subscript = 0;
    int textFlagA = 0;
    int textFlagB = 0;
    // Pictures: the name or path that refers to the picture.
    CString pictureName;
    int originalSize = 0;
    int fixedRate = 0;
    // Lines and shapes.
    int lineType = 0;
    int thickness = 0;
    int direction = 0;
    int arrowStart = 0;
    int arrowEnd = 0;
    int edgeType = 0;
    int edgeWidth = 0;
};

// An entry's box on the device, in device units.
struct EntryBox {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// What a writer wants laid out (through its own measuring, the lines going
// into the entry's `lines`) before it takes a text entry: nothing, the
// entry's text, or the text as it is shown (a number through its mask).
// Markup asks for marked-up text as it is: the writer keeps it as an item
// of its own, opened before the item's markup code puts the runs into it
// (see DeviceOpenMarkupEntry), the runs' text following in `lines`.
enum class TextEntryLayout { None, Text, ShownText, Markup };

// How much of an item a writer keeps beside its text and where it stands:
// everything the record holds (styles, links, the value's kind and mask),
// or only the placement (the box, visibility, font size and alignment). A
// writer of plain text keeps the placement, and an item then skips the
// record's strings and the kind decision, the costliest part of a cell's
// entry.
enum class EntryDetail { Placement, Full };

// A text: a text item's text, a column's value, a crosstab cell, a check
// box with its label, a text recorded on a page document.
struct PageTextEntry {
    ZelItemRecord item;
    EntryBox box;
    EntryMargins margins;
    // The text as the item holds it (a number's raw value).
    CString text;
    // The text as the item shows it: a number through its display mask.
    CString shownText;
    // The laid-out lines joined with "\n", as GetTextEntryLayout asked.
    CString lines;
    // The text is marked up (tags and runs): the item lays it out with its
    // own markup code, which puts the runs' text into `lines` (nothing when
    // the item showed it as a picture instead).
    bool markup = false;
    // The item cuts its text at the box's end and goes on with the rest in
    // the next page's box (a row that runs over pages): `lines` holds the
    // part placed here.
    bool fitting = false;
    // The text is the author's own (a fixed text, a check box's label):
    // writers that break lines themselves take `text` whole.
    bool authored = false;
    // An unbound box without text, only a frame or a fill: writers that
    // keep nothing but texts leave it out.
    bool placeholder = false;
    // The item records its value as bound, without laying it out.
    bool asBound = false;
    // Only the frame of a picture the item shows in its box (no text): the
    // box and its borders keep their place; `pictureShown` when a picture
    // was placed in it.
    bool pictureFrame = false;
    bool pictureShown = false;
    // The value and mask a cell that keeps value kinds holds, where the
    // item's kind decision turns a number's text into plain digits and its
    // own mask; empty otherwise.
    CString cellValue;
    CString cellFormat;
    // A cell of a cross table, which the table emits one by one with the
    // whole state each: it lies in the page's body (no band), and writers
    // that do not wrap text themselves take its value as bound, `text`, a
    // number shown through its mask (`shownText`) where a cell shows text.
    bool tableCell = false;
    // The cell goes out as a plain text box without inner margins where a
    // format places text in boxes (a slide).
    bool insetFree = false;
    // A number the item shows as a date (a real date mask over a value that
    // reads as one), written as a text without the mask; empty otherwise.
    CString dateText;
};

// One run of marked-up text as the page shows it: its text and its look.
// The size is the em height in report units; the style code is 0 regular,
// 1 bold, 2 italic, 3 bold italic.
struct MarkupTextRun {
    CString text;
    CString face;
    int size = 0;
    int style = 0;
    COLORREF color = 0;
    bool underline = false;
    bool strike = false;
};

// The kinds of shape entries.
enum class PageShapeKind { Line, Rectangle, RoundRectangle, Ellipse, Polygon };

// A line or a closed shape: the pen is the item's fgColor, lineType and
// thickness; the fill its bgColor unless transparent; a line runs by its
// direction; a rounded rectangle's corner is its edgeWidth.
struct PageShapeEntry {
    ZelItemRecord item;
    EntryBox box;
    PageShapeKind kind = PageShapeKind::Rectangle;
    // The corners of a polygon, in device units.
    std::vector<CPoint> points;
    // Device units per report unit: how the thickness, the corner and the
    // arrow heads reach a drawn device.
    double scale = 1;
    // The size of a line's arrow heads, in report units.
    int arrowSize = 0;
    // The shape is an edge of a table drawn with the table (the table's
    // back or front layer).
    int tableEdge = 0;
    // The item's value text, which a shape object may carry.
    CString text;
    // The report asks for lines also where the format has no line objects
    // (drawn as a picture there).
    int linesAsPictures = 0;
};

// A picture: a picture item, a picture or binary column, a chart or a
// barcode drawn as a picture, a picture recorded on a page document.
struct PagePictureEntry {
    ZelItemRecord item;
    EntryBox box;
    // The decoded picture, shared by every writer that takes it.
    std::shared_ptr<const CxImage> image;
    // Where the picture lies in the box: its offset from the box's corner
    // and the size it is shown at, in device units.
    double offsetX = 0;
    double offsetY = 0;
    double shownWidth = 0;
    double shownHeight = 0;
    // The picture goes out itself at its shown size, not cut to the box.
    bool asIs = false;
    // A writer that can takes the picture itself, cut to what fits the box;
    // otherwise a picture of the box, the picture drawn into it on white.
    bool sourcePicture = true;
    // The factor by which a picture of the box is resampled where a format
    // embeds its pixels (1: at its shown size).
    double resampleFactor = 1;
    // Device units per point of the drawing the entry belongs to.
    double scale = 1;
    // The frame the caller asked of the picture itself, apart from the
    // item's borders (null for none).
    const IBorderLines* frame = nullptr;
    // The picture fills a table cell, framed by the item's borders.
    bool inCell = false;
    // Lets entries of one picture share one embedded copy; -1 for none.
    int pictureNumber = -1;
    // What names the picture when one embedded copy serves every entry of
    // it: its source (and tint); the size and the content are added.
    CString resourceKey;
    // The text that goes with the picture (its alternative text).
    CString text;
    // Where a picture that cannot be written is reported; a writer the
    // entry is handed to (DeviceAddPicture) is one when none is given.
    IExportWarnings* warnings = nullptr;
    // The entry is a whole picture item: besides the picture (given only
    // when it is valid and the box is not empty) a writer gives the item's
    // frame where it frames items itself and leaves its text state
    // neutral; a recording device records the item (its record is `item`).
    bool wholeItem = false;
    // The margins of the frame where a writer gives it as an empty
    // bordered cell, in device units.
    EntryMargins frameMargins;
    // The frame goes out as an empty bordered box also on a writer that
    // otherwise leaves a whole item's frame to the picture.
    bool frameBox = false;
    // How a recording device names a whole item's picture: by
    // `pathReference` when it records pictures by path and `byPath` is set;
    // else a copy of a valid picture under `copyName`, numbered per
    // recording; else, without a picture, by `missingReference` when that
    // is not empty.
    bool byPath = true;
    CString pathReference;
    CString copyName;
    CString missingReference;
    // The picture alone, as a chart or a barcode is drawn: at its box as it
    // is (with `asIs`), without frame or cell; one that is missing or cannot
    // be written is reported.
    bool bare = false;
    // White counts as transparent where a format can say so.
    int whiteTransparent = 0;
};
