/*
 * Draws the toolbar's button pictures with QPainter and registers them as PNG resources, so no
 * image files are needed for them. Registration walks the picture table and renders each command
 * three times, as normal, highlighted and disabled; the command number selects the motif, and the
 * result is encoded in memory and stored under the id for that look. The motif functions share one
 * painter and use fixed pixel coordinates within the picture, and each sets the pen and brush it
 * needs because the previous one leaves its own behind. Some motifs draw text, so a
 * QGuiApplication must exist before registration.
 */
#include "preview/ToolbarPictures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <vector>

#include "output/PictureHelpers.h"

namespace {

// Each command here needs a matching case in DrawButton, or its picture stays without a motif. The
// array size is fixed at 20: adjust it with the rows, since a missing row would be filled with
// zeros and registered under id 0.
constexpr std::array<ToolbarPictureIds, 20> kPictures = {{
    {32768, 279, 280, 277}, // export
    {32769, 267, 269, 268}, // print
    {32770, 282, 284, 283}, // print setup
    {32771, 300, 302, 301}, // first page
    {32772, 264, 266, 265}, // previous page
    {32773, 261, 263, 262}, // next page
    {32774, 303, 305, 304}, // last page
    {32775, 273, 275, 274}, // zoom out
    {32776, 270, 272, 271}, // zoom in
    {32837, 255, 257, 256}, // fit page width
    {32838, 252, 254, 253}, // whole page
    {32847, 317, 318, 316}, // search
    {32841, 285, 287, 286}, // export to PDF and open
    {32839, 297, 299, 298}, // export to XLSX and open
    {32842, 288, 290, 289}, // export to DOCX and open
    {32844, 294, 296, 295}, // export to PPTX and open
    {32845, 291, 293, 292}, // export to HWP and open
    {32779, 306, 308, 307}, // refresh
    {32846, 309, 311, 310}, // show list
    {32780, 258, 260, 259}, // exit
}};

// One quiet palette for every picture: dark slate lines, a blue accent.
const QColor kInk(0x3C, 0x4A, 0x55);
// Also serves to wipe a gap in lines already drawn, as in DrawExport and DrawExit.
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kPaperShade(0xE8, 0xEE, 0xF3);
const QColor kAccent(0x1E, 0x78, 0xD2);
const QColor kAccentLight(0xD6, 0xE8, 0xFA);
const QColor kGreen(0x2E, 0x8B, 0x57);
const QColor kRed(0xC6, 0x3A, 0x32);

QPen InkPen(qreal width = 1.4, const QColor& colour = kInk) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet with a folded top-right corner.
void DrawSheet(QPainter& p, const QRectF& r, const QColor& fill = kPaper) {
    const qreal fold = 5;
    QPainterPath sheet;
    sheet.moveTo(r.left(), r.top());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.right(), r.bottom());
    sheet.lineTo(r.left(), r.bottom());
    sheet.closeSubpath();
    p.setPen(InkPen());
    p.setBrush(fill);
    p.drawPath(sheet);
    // The flap is left open and unfilled: its slanted side is already part of the sheet's outline.
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(Qt::NoBrush);
    p.drawPath(corner);
}

// The last line stops halfway, like the end of a paragraph. With left 10, right 17, top 11 and
// count 3, the lines lie at y 11, 14.5 and 18, and the third ends at x 13.5. A count of 1 gives
// just the short line.
void DrawTextLines(QPainter& p, qreal left, qreal right, qreal top, int count, qreal gap = 3.5) {
    p.setPen(QPen(QColor(0x9A, 0xA8, 0xB4), 1.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i) {
        const qreal y = top + i * gap;
        p.drawLine(QPointF(left, y), QPointF(i == count - 1 ? (left + right) / 2 : right, y));
    }
}

// A filled arrow head at `tip` pointing along (dx, dy) (a unit direction).
void DrawArrowHead(QPainter& p, QPointF tip, qreal dx, qreal dy, qreal size, const QColor& colour) {
    const QPointF back(tip.x() - dx * size, tip.y() - dy * size);
    // The direction turned by 90 degrees, giving half the base. For tip (29, 15.5), direction (1,
    // 0) and size 5, the base corners are (24, 18.75) and (24, 12.25).
    const QPointF side(-dy * size * 0.65, dx * size * 0.65);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(back + side);
    head.lineTo(back - side);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
}

void DrawArrowLine(QPainter& p, QPointF from, QPointF to, const QColor& colour, qreal width = 2.2) {
    // The two points must differ, because the direction is divided by this length.
    const qreal length = std::hypot(to.x() - from.x(), to.y() - from.y());
    const qreal dx = (to.x() - from.x()) / length;
    const qreal dy = (to.y() - from.y()) / length;
    const qreal head = 5;
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    // The shaft stops 4 pixels before the tip, 1 pixel inside the head, so its round cap neither
    // shows at the point nor leaves a gap at the base.
    p.drawLine(from, QPointF(to.x() - dx * head * 0.8, to.y() - dy * head * 0.8));
    DrawArrowHead(p, to, dx, dy, head, colour);
}

// A positive shift moves the whole printer to the left. The parts overlap on purpose: the body
// hides the lower edge of the fed sheet, and the printed sheet lies over the body.
void DrawPrinter(QPainter& p, qreal shift = 0) {
    p.setPen(InkPen());
    p.setBrush(kPaper);
    p.drawRect(QRectF(11 - shift, 4.5, 12, 7)); // paper fed in
    p.setBrush(kPaperShade);
    p.drawRoundedRect(QRectF(6.5 - shift, 10.5, 21, 10), 2.5, 2.5); // body
    p.setBrush(kPaper);
    p.drawRect(QRectF(10.5 - shift, 16.5, 13, 9.5)); // paper out
    DrawTextLines(p, 13 - shift, 21 - shift, 20, 2, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(24 - shift, 13.5), 1.3, 1.3);
}

void DrawGear(QPainter& p, QPointF centre, qreal radius) {
    QPainterPath gear;
    const int teeth = 8;
    // Sixteen steps of 22.5 degrees alternate between tooth and valley. Each holds its radius for
    // 20.25 degrees, and the remaining 2.25 form the slanted flank to the next. With radius 6 the
    // teeth reach 6 and the valleys 4.32.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal angle = M_PI * i / teeth;
        const qreal r = (i % 2 == 0) ? radius : radius * 0.72;
        const qreal a0 = angle - M_PI / (teeth * 2) * 0.9;
        const qreal a1 = angle + M_PI / (teeth * 2) * 0.9;
        const QPointF p0(centre.x() + r * std::cos(a0), centre.y() + r * std::sin(a0));
        const QPointF p1(centre.x() + r * std::cos(a1), centre.y() + r * std::sin(a1));
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    gear.addEllipse(centre, radius * 0.32, radius * 0.32);
    // The circle lies inside the toothed outline, so the odd-even rule leaves it as a hole through
    // which the picture beneath shows.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(kPaper, 1.2));
    p.setBrush(kAccent);
    p.drawPath(gear);
}

// A triangle pointing left (dir -1) or right (dir 1), its tip at x.
void DrawTriangle(QPainter& p, qreal tipX, int dir, const QColor& colour) {
    const qreal cy = 15.5;
    const qreal width = 8;
    const qreal half = 7;
    QPainterPath path;
    path.moveTo(tipX, cy);
    // The direction is used as a factor and must be 1 or -1. Tip 21 with direction 1 puts the base
    // at x 13; tip 13 with direction -1 puts it at x 21.
    path.lineTo(tipX - dir * width, cy - half);
    path.lineTo(tipX - dir * width, cy + half);
    path.closeSubpath();
    p.setPen(QPen(colour, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colour);
    p.drawPath(path);
}

void DrawNavigation(QPainter& p, int dir, bool toEnd) {
    if (!toEnd) {
        DrawTriangle(p, 17 + dir * 4, dir, kAccent);
        return;
    }
    DrawTriangle(p, 17 + dir * 3, dir, kAccent);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // Both bars stand 1.5 pixels beyond the tip: forward the tip is at 20 and the bar starts at
    // 21.5, backward the tip is at 14 and the bar ends at 12.5.
    const qreal barX = dir > 0 ? 21.5 : 10;
    p.drawRoundedRect(QRectF(barX, 8.5, 2.5, 14), 1, 1);
}

// The sign picks the mark in the lens: negative a minus, positive a plus, 0 none. The handle is
// drawn first so that the lens covers its inner end.
void DrawMagnifier(QPainter& p, QPointF centre, qreal radius, int sign) {
    const qreal handleStart = radius * 0.72;
    p.setPen(QPen(kInk, 3.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(centre.x() + handleStart, centre.y() + handleStart),
               QPointF(centre.x() + radius * 1.55, centre.y() + radius * 1.55));
    p.setPen(InkPen(1.8));
    p.setBrush(kAccentLight);
    p.drawEllipse(centre, radius, radius);
    if (sign == 0)
        return;
    p.setPen(QPen(kAccent, 2, Qt::SolidLine, Qt::RoundCap));
    const qreal arm = radius * 0.5;
    p.drawLine(QPointF(centre.x() - arm, centre.y()), QPointF(centre.x() + arm, centre.y()));
    if (sign > 0)
        p.drawLine(QPointF(centre.x(), centre.y() - arm), QPointF(centre.x(), centre.y() + arm));
}

void DrawFitWidth(QPainter& p) {
    DrawSheet(p, QRectF(10.5, 4.5, 13, 22));
    DrawArrowLine(p, QPointF(17, 15.5), QPointF(29, 15.5), kAccent, 1.8);
    DrawArrowLine(p, QPointF(17, 15.5), QPointF(5, 15.5), kAccent, 1.8);
}

void DrawWholePage(QPainter& p) {
    DrawSheet(p, QRectF(11.5, 7.5, 11, 16));
    DrawTextLines(p, 14, 19, 13, 3, 3);
    // Corner marks of the frame the page fits into.
    p.setPen(QPen(kAccent, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The frame's left, right, top and bottom edges, and the length of each corner mark's arms.
    const qreal l = 6.5, r = 27.5, t = 3.5, b = 27.5, m = 5;
    p.drawPolyline(QPolygonF({QPointF(l, t + m), QPointF(l, t), QPointF(l + m, t)}));
    p.drawPolyline(QPolygonF({QPointF(r - m, t), QPointF(r, t), QPointF(r, t + m)}));
    p.drawPolyline(QPolygonF({QPointF(l, b - m), QPointF(l, b), QPointF(l + m, b)}));
    p.drawPolyline(QPolygonF({QPointF(r - m, b), QPointF(r, b), QPointF(r, b - m)}));
}

void DrawExport(QPainter& p) {
    DrawSheet(p, QRectF(7.5, 4.5, 14, 21));
    DrawTextLines(p, 10, 17, 11, 3);
    // Clears a band across the sheet's right edge so the arrow stands apart from it; this must
    // come after the sheet and before the arrow.
    p.setPen(QPen(kPaper, 5));
    p.drawLine(QPointF(15, 19), QPointF(26, 19));
    DrawArrowLine(p, QPointF(14, 19), QPointF(29, 19), kGreen, 2.4);
}

void DrawSearch(QPainter& p) {
    DrawSheet(p, QRectF(6.5, 4.5, 14, 19));
    DrawTextLines(p, 9, 16, 10, 3);
    DrawMagnifier(p, QPointF(20, 17), 5, 0);
}

void DrawBadge(QPainter& p, const QString& label, const QColor& colour) {
    DrawSheet(p, QRectF(10.5, 3.5, 15, 23));
    const QRectF band(5, 13, 24, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(band, 2, 2);
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the label fitting the 10-pixel band whatever the screen's resolution.
    font.setPixelSize(8);
    font.setBold(true);
    font.setStretch(QFont::SemiCondensed);
    p.setFont(font);
    p.setPen(Qt::white);
    // The extra half pixel at the bottom lowers the centred text by a quarter pixel.
    p.drawText(band.adjusted(0, 0, 0, 0.5), Qt::AlignCenter, label);
}

void DrawRefresh(QPainter& p) {
    const QPointF centre(17, 15.5);
    const qreal radius = 8;
    const QRectF box(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2);
    p.setPen(QPen(kGreen, 2.4, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Qt's angles run counter-clockwise from three o'clock in 1/16 degrees.
    p.drawArc(box, 100 * 16, 290 * 16);
    // The arc ends at 390 degrees, which is 30, leaving a gap of 70 degrees up to its start at
    // 100. The end point is about (23.9, 11.5); the sine is subtracted because y grows downwards
    // in the picture.
    const qreal end = (100 + 290) * M_PI / 180;
    const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
    // The arc runs counter-clockwise: the head points along its tangent.
    DrawArrowHead(p, tip + QPointF(-std::sin(end) * 2.5, -std::cos(end) * 2.5), -std::sin(end),
                  -std::cos(end), 5.5, kGreen);
}

void DrawList(QPainter& p) {
    for (int i = 0; i < 4; ++i) {
        const qreal y = 8.5 + i * 5;
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawRoundedRect(QRectF(7, y - 1.5, 3, 3), 0.6, 0.6);
        p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Rows alternate between long and short, ending at x 27 and 23.
        p.drawLine(QPointF(13, y), QPointF(i % 2 == 0 ? 27 : 23, y));
    }
}

void DrawExit(QPainter& p) {
    p.setPen(InkPen(1.6));
    p.setBrush(kPaperShade);
    p.drawRect(QRectF(7.5, 5.5, 12, 20)); // door frame
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(16.5, 16), 1.1, 1.1);
    // Opens the frame's right side, at x 19.5, for the arrow to pass through.
    p.setPen(QPen(kPaper, 5));
    p.drawLine(QPointF(19, 15.5), QPointF(25, 15.5));
    DrawArrowLine(p, QPointF(16, 15.5), QPointF(29, 15.5), kRed, 2.4);
}

void DrawButton(QPainter& p, UINT command) {
    switch (command) {
    case 32768:
        DrawExport(p);
        break;
    case 32769:
        DrawPrinter(p);
        break;
    case 32770:
        // Moved 2 pixels left to make room for the gear, which is drawn afterwards over the
        // printer's lower right.
        DrawPrinter(p, 2);
        DrawGear(p, QPointF(25, 22), 6);
        break;
    case 32771:
        DrawNavigation(p, -1, true);
        break;
    case 32772:
        DrawNavigation(p, -1, false);
        break;
    case 32773:
        DrawNavigation(p, 1, false);
        break;
    case 32774:
        DrawNavigation(p, 1, true);
        break;
    case 32775:
        DrawMagnifier(p, QPointF(15, 13.5), 7, -1);
        break;
    case 32776:
        DrawMagnifier(p, QPointF(15, 13.5), 7, 1);
        break;
    case 32837:
        DrawFitWidth(p);
        break;
    case 32838:
        DrawWholePage(p);
        break;
    case 32847:
        DrawSearch(p);
        break;
    case 32841:
        DrawBadge(p, QStringLiteral("PDF"), QColor(0xD3, 0x2F, 0x2F));
        break;
    case 32839:
        DrawBadge(p, QStringLiteral("XLS"), QColor(0x1D, 0x6F, 0x42));
        break;
    case 32842:
        DrawBadge(p, QStringLiteral("DOC"), QColor(0x2B, 0x57, 0x9A));
        break;
    case 32844:
        DrawBadge(p, QStringLiteral("PPT"), QColor(0xD0, 0x4A, 0x23));
        break;
    case 32845:
        DrawBadge(p, QStringLiteral("HWP"), QColor(0x1A, 0x8C, 0xC8));
        break;
    case 32779:
        DrawRefresh(p);
        break;
    case 32846:
        DrawList(p);
        break;
    case 32780:
        DrawExit(p);
        break;
    // An unknown command adds nothing, so the picture keeps only its background.
    default:
        break;
    }
}

// Highlighted adds a panel before the motif is drawn; Disabled recolours the pixels after it.
enum class Look { Normal, Highlighted, Disabled };

QImage Picture(UINT command, Look look) {
    // ARGB32 stores colours not multiplied by alpha, so the grey step below can read and write
    // them directly as QRgb.
    QImage image(kToolbarPictureWidth, kToolbarPictureHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (look == Look::Highlighted) {
        p.setPen(QPen(QColor(0x9C, 0xC8, 0xF0), 1));
        p.setBrush(QColor(0xE4, 0xF0, 0xFC));
        // The half-pixel inset puts the 1-pixel outline exactly on the outermost pixels instead of
        // half outside the image.
        p.drawRoundedRect(QRectF(0.5, 0.5, kToolbarPictureWidth - 1, kToolbarPictureHeight - 1), 4, 4);
    }
    DrawButton(p, command);
    // Painting has to be finished before the pixels are rewritten through scanLine.
    p.end();
    if (look == Look::Disabled) {
        // Grey and faded, so an unavailable button reads as such at a glance.
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = line[x];
                // Squeezes brightness into 150 to 240: black becomes 150, white 240, and kInk,
                // with a qGray of 70, becomes 174. Multiplying before dividing matters, as 90 /
                // 255 is 0 in integers. Alpha falls to 70 percent, so 255 becomes 178 and clear
                // pixels stay clear.
                const int grey = 150 + qGray(c) * 90 / 255;
                line[x] = qRgba(grey, grey, grey, qAlpha(c) * 70 / 100);
            }
        }
    }
    return image;
}

std::vector<uint8_t> EncodePng(const QImage& image) {
    QByteArray bytes;
    // The buffer writes into bytes, which therefore has to be declared first and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

std::span<const ToolbarPictureIds> ToolbarPictureTable() {
    // The span points at the constant table itself, so it stays valid for the whole run of the
    // program.
    return kPictures;
}

void RegisterToolbarPictures() {
    // Later calls return at once, so the 60 pictures, three for each of 20 commands, are drawn and
    // encoded just once per process.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const auto& entry : kPictures) {
        RegisterPngResource(entry.normal, EncodePng(Picture(entry.command, Look::Normal)));
        RegisterPngResource(entry.highlighted, EncodePng(Picture(entry.command, Look::Highlighted)));
        RegisterPngResource(entry.disabled, EncodePng(Picture(entry.command, Look::Disabled)));
    }
}
