#include "platform/CDC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPolygon>
#include <QRawFont>
#include <QString>
#include <QTransform>

#include "platform/CheckedCast.h"
#include "platform/FontEngine.h"
#include "platform/GraphicsPath.h"
#include "platform/QtSupport.h"
#include "platform/TextShaping.h"
#include "platform/UnicodeText.h"

namespace platform {

void PaintTarget::Attach(CDC& dc, QPainter* painter, bool glyphRuns) {
    if (!painter) {
        Detach(dc);
        return;
    }
    auto t = std::make_shared<PaintTarget>();
    t->painter = painter;
    t->glyphRuns = glyphRuns;
    dc.m_target = std::move(t);
}

void PaintTarget::Detach(CDC& dc) {
    dc.m_target.reset();
}

std::shared_ptr<BitmapData> PaintTarget::BitmapOf(const CDC& dc) {
    return dc.m_target ? dc.m_target->bitmap : nullptr;
}

namespace {
bool HasGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
} // namespace

void EnsureGuiApplication() {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    if (QCoreApplication::instance())
        return;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "zelviewer";
    static char* argv[] = {name, nullptr};
    // Kept for the life of the process: Qt objects made later rely on it.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

namespace {

// --- glyph outlines as painter paths, in font units ------------------------

class PathSink final : public GlyphOutlineSink {
public:
    explicit PathSink(QPainterPath& p) : m_path(p) {}
    void MoveTo(double x, double y) override { m_path.moveTo(x, y); }
    void LineTo(double x, double y) override { m_path.lineTo(x, y); }
    void QuadTo(double cx, double cy, double x, double y) override { m_path.quadTo(cx, cy, x, y); }
    void CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override {
        m_path.cubicTo(c1x, c1y, c2x, c2y, x, y);
    }
    void Close() override { m_path.closeSubpath(); }

private:
    QPainterPath& m_path;
};

struct GlyphCache {
    std::mutex mutex;
    std::map<std::pair<const FontFace*, uint32_t>, QPainterPath> paths;
    std::map<const FontFace*, std::shared_ptr<const FontFace>> keep; // keys stay valid
};

GlyphCache& Glyphs() {
    static GlyphCache* cache = new GlyphCache();
    return *cache;
}

QPainterPath GlyphPath(const std::shared_ptr<const FontFace>& face, uint32_t glyph) {
    GlyphCache& c = Glyphs();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto key = std::make_pair(face.get(), glyph);
    if (auto it = c.paths.find(key); it != c.paths.end())
        return it->second;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    PathSink sink(path);
    face->DecomposeGlyph(glyph, sink);
    c.keep.emplace(face.get(), face);
    c.paths.emplace(key, path);
    return path;
}

// --- glyph coverage, filled once and blended at each place drawn ----------

// Filling a glyph's outline smoothed is by far the costliest part of drawing
// text into a bitmap, and a page draws the same few glyphs at the same sizes
// over and over. Qt's rasteriser works on the outline in 1/64ths of a pixel
// and what it covers depends only on where the outline lies in the pixel
// grid, so the coverage of a glyph under one linear transform at one
// fraction of a pixel serves at every whole-pixel offset. It is made by Qt
// itself (the glyph filled on a clear picture) and blended as Qt blends an
// opaque solid fill onto a 32-bit picture, so the pixels are the ones the
// fill itself gives.
struct CoverageMask {
    int left = 0; // of the mask's first pixel from the whole-pixel origin
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
};

struct CoverageKey {
    const FontFace* face;
    uint32_t glyph;
    double m11, m12, m21, m22, fx, fy;
    bool operator<(const CoverageKey& o) const {
        return std::tie(face, glyph, m11, m12, m21, m22, fx, fy) <
               std::tie(o.face, o.glyph, o.m11, o.m12, o.m21, o.m22, o.fx, o.fy);
    }
};

struct CoverageCache {
    std::mutex mutex;
    std::map<CoverageKey, std::shared_ptr<const CoverageMask>> masks;
    // The faces the keys name, kept alive with their masks: a face let go
    // while its masks stayed could leave its address to another face, whose
    // glyphs would then be drawn with the first face's shapes.
    std::set<std::shared_ptr<const FontFace>> faces;
    size_t bytes = 0;
};

CoverageCache& Coverages() {
    static CoverageCache* cache = new CoverageCache();
    return *cache;
}

// The bytes of masks kept at most (text of usual sizes takes a few hundred
// a glyph); past it the cache starts again.
constexpr size_t kMaxCoverageBytes = size_t{32} << 20;
// Glyphs wider or taller than this many pixels, and offsets beyond the
// other limit, are left to the painter.
constexpr double kMaxCoverageSide = 256;
constexpr double kMaxCoverageOffset = 1 << 20;

// The rounded product of a colour's channels and a coverage, as Qt's
// blending computes it.
inline uint32_t ByteMul(uint32_t x, uint32_t a) {
    uint32_t t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

std::shared_ptr<const CoverageMask> MakeCoverageMask(const QPainterPath& path, const QTransform& local) {
    const QRectF box = local.mapRect(path.controlPointRect());
    if (!box.isValid() || !(box.width() < kMaxCoverageSide && box.height() < kMaxCoverageSide))
        return nullptr;
    auto mask = std::make_shared<CoverageMask>();
    // Two pixels of room on each side: smoothing reaches into the pixels the
    // outline touches.
    mask->left = static_cast<int>(std::floor(box.left())) - 2;
    mask->top = static_cast<int>(std::floor(box.top())) - 2;
    mask->width = static_cast<int>(std::ceil(box.right())) + 2 - mask->left;
    mask->height = static_cast<int>(std::ceil(box.bottom())) + 2 - mask->top;
    QImage picture(mask->width, mask->height, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return nullptr;
    picture.fill(0);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setTransform(local * QTransform::fromTranslate(-mask->left, -mask->top));
        painter.fillPath(path, QColor(255, 255, 255));
    }
    mask->coverage.resize(static_cast<size_t>(mask->width) * mask->height);
    for (int y = 0; y < mask->height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < mask->width; ++x)
            mask->coverage[static_cast<size_t>(y) * mask->width + x] = static_cast<uint8_t>(qAlpha(line[x]));
    }
    return mask;
}

// Fills the glyph's outline under `transform` in `color` onto the bitmap
// through its coverage mask; false when this cannot be done so (the
// caller fills the outline itself).
bool BlendGlyphCoverage(QImage& image, const std::shared_ptr<const FontFace>& face, uint32_t glyph,
                        const QPainterPath& path, const QTransform& transform, QRgb color) {
    const double dx = transform.dx(), dy = transform.dy();
    if (!(std::fabs(dx) < kMaxCoverageOffset && std::fabs(dy) < kMaxCoverageOffset))
        return false;
    const double wholeX = std::floor(dx), wholeY = std::floor(dy);
    const CoverageKey key{face.get(),      glyph,           transform.m11(), transform.m12(),
                          transform.m21(), transform.m22(), dx - wholeX,     dy - wholeY};
    std::shared_ptr<const CoverageMask> mask;
    {
        CoverageCache& cache = Coverages();
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (auto it = cache.masks.find(key); it != cache.masks.end())
            mask = it->second;
    }
    if (!mask) {
        mask = MakeCoverageMask(path, QTransform(key.m11, key.m12, key.m21, key.m22, key.fx, key.fy));
        if (!mask)
            return false;
        CoverageCache& cache = Coverages();
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (cache.bytes + mask->coverage.size() > kMaxCoverageBytes) {
            cache.masks.clear();
            cache.faces.clear();
            cache.bytes = 0;
        }
        if (cache.masks.emplace(key, mask).second) {
            cache.bytes += mask->coverage.size();
            cache.faces.insert(face);
        }
    }
    // A glyph that reaches the picture's edge is cut by Qt's rasteriser,
    // which changes the coverage next to the cut: the painter fills it.
    const int originX = static_cast<int>(wholeX) + mask->left;
    const int originY = static_cast<int>(wholeY) + mask->top;
    if (originX < 0 || originY < 0 || originX + mask->width > image.width() ||
        originY + mask->height > image.height())
        return false;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = 0; y < mask->height; ++y) {
        const uint8_t* coverage = mask->coverage.data() + static_cast<size_t>(y) * mask->width;
        auto* line = reinterpret_cast<uint32_t*>(bits + (originY + y) * stride);
        for (int x = 0; x < mask->width; ++x) {
            const uint32_t c = coverage[x];
            uint32_t& pixel = line[originX + x];
            if (c == 255)
                pixel = color;
            else if (c != 0)
                pixel = ByteMul(color, c) + ByteMul(pixel, 255 - c);
        }
    }
    return true;
}

// Glyph runs are drawn from fonts of this size, scaled by the transform.
constexpr int kRunFontPixels = 100;

// The font file as a font of Qt's database, so that a PDF printer embeds it
// and keeps the text: a font loaded from its file alone is drawn as
// outlines there. Invalid when the database's font is not that file. The
// font is made anew for each use: Qt's fonts belong to the thread that made
// them, and a print may run on any thread.
QRawFont DatabaseFontOfFile(const std::string& file) {
    static std::mutex mutex;
    // The file's family and style in the database; empty: not usable.
    static std::map<std::string, std::pair<QString, QString>> names;
    std::pair<QString, QString> name;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto found = names.find(file);
        if (found == names.end()) {
            const QRawFont own(QString::fromStdString(file), kRunFontPixels);
            const int id =
                HasGuiApplication() ? QFontDatabase::addApplicationFont(QString::fromStdString(file)) : -1;
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            std::pair<QString, QString> entry;
            if (own.isValid() && !families.isEmpty()) {
                QFont font(families.front());
                font.setStyleName(own.styleName());
                font.setPixelSize(kRunFontPixels);
                const QRawFont database = QRawFont::fromFont(font);
                if (database.isValid() && database.fontTable("head") == own.fontTable("head") &&
                    database.fontTable("cmap") == own.fontTable("cmap"))
                    entry = {families.front(), own.styleName()};
            }
            found = names.emplace(file, entry).first;
        }
        name = found->second;
    }
    if (name.first.isEmpty())
        return QRawFont();
    QFont font(name.first);
    font.setStyleName(name.second);
    font.setPixelSize(kRunFontPixels);
    return QRawFont::fromFont(font);
}

// The font a glyph run of the face is drawn with; invalid when the face
// cannot be drawn that way (a face inside a collection, a file Qt's
// database does not take) and is drawn as outlines.
QRawFont GlyphRunFont(const platform::FontFace& face) {
    if (face.FaceIndex() != 0 || face.FilePath().empty())
        return QRawFont();
    return DatabaseFontOfFile(face.FilePath());
}

// The glyph as a glyph of its font, `em` pixels to the em, stretched by
// `stretch` and leaned for a synthetic italic, at `pen` on the baseline of
// `base`.
void DrawGlyphRun(QPainter& painter, const QRawFont& font, uint32_t glyph, double em, double stretch,
                  bool italic, double pen, const QColor& color, const QTransform& base) {
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(0, 0)});
    const double k = em / kRunFontPixels;
    painter.setTransform(QTransform(stretch * k, 0, italic ? -0.2 * stretch * k : 0, k, pen, 0) * base);
    painter.setPen(color);
    painter.drawGlyphRun(QPointF(0, 0), run);
}

// --- painting ----------------------------------------------------------------

class ScopedPainter {
public:
    ScopedPainter(PaintTarget& target, CPoint viewport, bool antialias) {
        if (target.painter) {
            m_painter = target.painter;
            m_painter->save();
            m_external = true;
        } else if (target.bitmap && !target.bitmap->image.isNull()) {
            m_own.begin(&target.bitmap->image);
            m_painter = &m_own;
        }
        if (m_painter) {
            m_painter->translate(viewport.x, viewport.y);
            m_painter->setRenderHint(QPainter::Antialiasing, antialias);
            m_painter->setRenderHint(QPainter::TextAntialiasing, antialias);
        }
    }
    ~ScopedPainter() {
        if (m_external)
            m_painter->restore();
        else if (m_own.isActive())
            m_own.end();
    }
    QPainter* operator->() { return m_painter; }
    QPainter* get() { return m_painter; }
    explicit operator bool() const { return m_painter != nullptr; }

private:
    QPainter m_own;
    QPainter* m_painter = nullptr;
    bool m_external = false;
};

QPen MakePen(const CPen::Handle* h) {
    if (!h || h->style == PS_NULL)
        return QPen(Qt::NoPen);
    QPen pen(ToQColor(h->color));
    if (h->width <= 1) {
        // One-pixel lines leave out their last pixel, as GDI draws them.
        pen.setWidth(0);
        pen.setCapStyle(Qt::FlatCap);
        switch (h->style) {
        case PS_DASH:
            pen.setStyle(Qt::DashLine);
            break;
        case PS_DOT:
            pen.setStyle(Qt::DotLine);
            break;
        case PS_DASHDOT:
            pen.setStyle(Qt::DashDotLine);
            break;
        case PS_DASHDOTDOT:
            pen.setStyle(Qt::DashDotDotLine);
            break;
        default:
            break;
        }
    } else {
        // Wide GDI pens are solid with round ends and joins.
        pen.setWidth(h->width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    if (h->style == PS_USERSTYLE) {
        // The dashed outlines of rounded boxes, at any width: dashes and
        // gaps of four times the line's width, as the PDF cuts the same
        // outline (its pattern counts in twice the width it strokes).
        pen.setCapStyle(Qt::FlatCap);
        if (h->dashes.empty())
            pen.setDashPattern({4.0, 4.0});
        else
            pen.setDashPattern(QList<qreal>(h->dashes.begin(), h->dashes.end()));
    }
    return pen;
}

QBrush MakeBrush(const CBrush::Handle* h) {
    if (!h || h->style == BS_NULL)
        return QBrush(Qt::NoBrush);
    return QBrush(ToQColor(h->color));
}

} // namespace

// Declared in TextShaping.h, where it says why.
bool NeedsShaping(const char16_t* text, int count) {
    for (int i = 0; i < count; ++i) {
        char16_t c = text[i];
        if ((c >= 0x0600 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
            return true;
    }
    return false;
}

namespace {

// The families of a font file as Qt's font database knows them, the file
// added to it on first use (once per process).
QStringList ApplicationFontFamilies(const std::string& file) {
    // Qt's font database exists only beside a GUI application; a process
    // that made a plain one (a host of its own) draws without shaping.
    if (!HasGuiApplication())
        return {};
    static std::mutex mutex;
    static std::map<std::string, QStringList> families;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = families.find(file);
    if (it == families.end()) {
        int id = QFontDatabase::addApplicationFont(QString::fromStdString(file));
        it = families.emplace(file, id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList())
                 .first;
    }
    return it->second;
}

// A Qt font of the instance's file and size, or none when Qt cannot take
// the file. Text the instance's face cannot show (Arabic in a Korean face)
// is shaped in the face that fallback gives for its first such character,
// since the shaper merges no other font in.
std::optional<QFont> ShapingFont(const FontInstance& instance, const char16_t* text, int count) {
    FontInstance fi = instance;
    for (int i = 0; i < count; ++i) {
        if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i]) || fi.face->HasGlyph(text[i]) ||
            text[i] < 0x20)
            continue;
        if (auto other = FindFallbackFace(text[i], fi.logFont.lfWeight >= FW_SEMIBOLD, fi.face.get()))
            fi.face = other;
        break;
    }
    const std::string& file = fi.face->FilePath();
    if (file.empty())
        return std::nullopt;
    EnsureGuiApplication();
    QStringList names = ApplicationFontFamilies(file);
    if (names.isEmpty())
        return std::nullopt;
    QString family = QString::fromStdString(fi.face->FamilyName());
    QFont font(names.contains(family) ? family : names.front());
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fi.em))));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setWeight(fi.face->WeightClass() >= FW_SEMIBOLD ? QFont::Bold : QFont::Normal);
    font.setItalic(fi.face->IsItalic());
    if (fi.xScale != 1.0)
        font.setStretch(std::clamp(static_cast<int>(std::lround(fi.xScale * 100)), 1, 4000));
    return font;
}

// The runs of a line no single face can show, each in its own face; empty
// when one face shows it all (the text engine then shapes it in that face).
std::vector<ShapedRun> ShapedRunsOfMixedLine(const FontInstance& fi, const char16_t* text, int count,
                                             bool rtl) {
    std::vector<ShapedRun> runs;
    const bool bold = fi.logFont.lfWeight >= FW_SEMIBOLD;
    if (!SingleShapingFace(fi.face, bold, false, text, count))
        ShapeTextInFaces(fi.face, bold, false, text, count, rtl, runs);
    return runs;
}

// The width of shaped runs in pixels.
double ShapedRunsWidth(const FontInstance& fi, const std::vector<ShapedRun>& runs) {
    double width = 0;
    for (const ShapedRun& run : runs)
        for (const ShapedGlyph& g : run.glyphs)
            width += g.advance * fi.em / run.face->UnitsPerEm() * fi.xScale;
    return width;
}

// The shaped width of the text; -1 when it cannot be shaped.
double ShapedWidth(const FontInstance& fi, const char16_t* text, int count) {
    std::vector<ShapedRun> runs = ShapedRunsOfMixedLine(fi, text, count, false);
    if (!runs.empty())
        return ShapedRunsWidth(fi, runs);
    std::optional<QFont> font = ShapingFont(fi, text, count);
    if (!font)
        return -1;
    return QFontMetricsF(*font).horizontalAdvance(QString(reinterpret_cast<const QChar*>(text), count));
}

} // namespace

bool AddApplicationFontFile(const std::string& file) {
    if (!HasGuiApplication())
        return false;
    return !ApplicationFontFamilies(file).isEmpty();
}
} // namespace platform

using platform::PaintTarget;
using platform::ScopedPainter;

// ---------------------------------------------------------------------------
// Construction and objects

CDC::CDC() {
    SelectStockObject(DEFAULT_GUI_FONT);
    SelectStockObject(BLACK_PEN);
    SelectStockObject(WHITE_BRUSH);
}

CDC::~CDC() = default;

BOOL CDC::CreateCompatibleDC(CDC* reference) {
    (void)reference;
    m_memoryDC = true;
    m_deleted = false;
    m_target.reset();
    m_bitmap = nullptr;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    m_deleted = true;
    m_target.reset();
    m_bitmap = nullptr;
    return TRUE;
}

const void* CDC::GetSafeHdc() const {
    return m_deleted ? nullptr : this;
}

bool CDC::HasOutput() const {
    return m_target && (m_target->painter || m_target->bitmap);
}

CFont* CDC::SelectObject(CFont* font) {
    if (!font || !font->IsCreated())
        return nullptr;
    CFont* old = m_font;
    m_font = font;
    m_fontHandle = font->Instance();
    return old;
}

CPen* CDC::SelectObject(CPen* pen) {
    if (!pen || !pen->IsCreated())
        return nullptr;
    CPen* old = m_pen;
    m_pen = pen;
    m_penHandle = pen->GetHandle();
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush || !brush->IsCreated())
        return nullptr;
    CBrush* old = m_brush;
    m_brush = brush;
    m_brushHandle = brush->GetHandle();
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    // Only a memory device context takes a bitmap.
    if (!bitmap || !bitmap->IsCreated() || !m_memoryDC)
        return nullptr;
    CBitmap* old = m_bitmap;
    m_bitmap = bitmap;
    auto t = std::make_shared<PaintTarget>();
    t->bitmap = bitmap->GetData();
    m_target = std::move(t);
    return old;
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (!object)
        return nullptr;
    switch (object->GetObjectKind()) {
    case CGdiObject::Kind::Font:
        return SelectObject(static_cast<CFont*>(object));
    case CGdiObject::Kind::Pen:
        return SelectObject(static_cast<CPen*>(object));
    case CGdiObject::Kind::Brush:
        return SelectObject(static_cast<CBrush*>(object));
    case CGdiObject::Kind::Bitmap:
        return SelectObject(static_cast<CBitmap*>(object));
    }
    return nullptr;
}

CGdiObject* CDC::SelectStockObject(int index) {
    return SelectObject(platform::GetStockObject(index));
}

CFont* CDC::GetCurrentFont() const {
    return m_font;
}
CPen* CDC::GetCurrentPen() const {
    return m_pen;
}
CBrush* CDC::GetCurrentBrush() const {
    return m_brush;
}

COLORREF CDC::SetTextColor(COLORREF color) {
    COLORREF old = m_textColor;
    m_textColor = color & 0x00FFFFFF;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF color) {
    COLORREF old = m_bkColor;
    m_bkColor = color & 0x00FFFFFF;
    return old;
}

int CDC::SetBkMode(int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    int old = m_bkMode;
    m_bkMode = mode;
    return old;
}

UINT CDC::SetTextAlign(UINT flags) {
    UINT old = m_textAlign;
    m_textAlign = flags;
    return old;
}

int CDC::SetStretchBltMode(int mode) {
    int old = m_stretchMode;
    m_stretchMode = mode;
    return old;
}

int CDC::SetPolyFillMode(int mode) {
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    int old = m_polyFillMode;
    m_polyFillMode = mode;
    return old;
}

std::shared_ptr<const platform::FontInstance> CDC::CurrentFontInstance() const {
    if (m_fontHandle)
        return m_fontHandle;
    return static_cast<CFont*>(platform::GetStockObject(DEFAULT_GUI_FONT))->Instance();
}

// ---------------------------------------------------------------------------
// Text

BOOL CDC::TextOut(int x, int y, const CString& text) {
    return TextOut(x, y, text.GetString(), text.GetLength());
}

CSize CDC::GetTextExtent(const CString& text) const {
    return GetTextExtent(text.GetString(), text.GetLength());
}

CSize CDC::GetTextExtent(const char16_t* text, int count) const {
    auto fi = CurrentFontInstance();
    int64_t w = (text && count > 0) ? fi->TextWidth(text, count) : 0;
    if (text && count > 0 && platform::NeedsShaping(text, count)) {
        double shaped = platform::ShapedWidth(*fi, text, count);
        if (shaped >= 0)
            w = std::llround(shaped);
    }
    w = std::clamp<int64_t>(w, 0, INT32_MAX);
    return CSize(static_cast<LONG>(w), fi->metrics.tmHeight);
}

BOOL CDC::GetTextMetrics(TEXTMETRICW* metrics) const {
    if (!metrics || m_deleted)
        return FALSE;
    *metrics = CurrentFontInstance()->metrics;
    return TRUE;
}

BOOL CDC::GetTextAdvances(const char16_t* text, int count, int* advances) const {
    if (count < 0 || (count > 0 && (!text || !advances)))
        return FALSE;
    CurrentFontInstance()->Advances(text, count, advances);
    return TRUE;
}

DWORD CDC::GetFontUnicodeRanges(std::vector<WCRANGE>* ranges) const {
    if (m_deleted)
        return 0;
    const auto& r = CurrentFontInstance()->face->UnicodeRanges();
    if (ranges)
        *ranges = r;
    return static_cast<DWORD>(r.size());
}

std::string CDC::GetResolvedFontFamily() const {
    return CurrentFontInstance()->face->FamilyName();
}

BOOL CDC::TextOut(int x, int y, const char16_t* text, int count) {
    if (m_deleted)
        return FALSE;
    if (!text || count <= 0)
        return TRUE;
    auto fi = CurrentFontInstance();
    std::vector<int> advances(static_cast<size_t>(count));
    fi->Advances(text, count, advances.data());
    double width = 0;
    for (int a : advances)
        width += a;
    std::optional<QFont> shaping;
    // A line mixing scripts that no one face has is drawn run by run, each
    // run in the face the unshaped path would take for it.
    std::vector<platform::ShapedRun> shapedRuns;
    // Hebrew needs no joining, but its order comes from the text engine too.
    if (platform::NeedsShaping(text, count) || platform::HasRightToLeft(text, count)) {
        shapedRuns = platform::ShapedRunsOfMixedLine(*fi, text, count, (m_textAlign & TA_RTLREADING) != 0);
        if (!shapedRuns.empty())
            width = std::round(platform::ShapedRunsWidth(*fi, shapedRuns));
        else
            shaping = platform::ShapingFont(*fi, text, count);
        if (shaping)
            width = std::round(QFontMetricsF(*shaping).horizontalAdvance(
                QString(reinterpret_cast<const QChar*>(text), count)));
    }
    if (m_textAlign & TA_UPDATECP) {
        x = m_position.x;
        y = m_position.y;
    }
    if (m_textAlign & TA_UPDATECP)
        m_position.x += platform::SaturatingCast<LONG>(width);
    if (!HasOutput())
        return TRUE;

    ScopedPainter p(*m_target, m_viewportOrg, m_textAntialiasing);
    if (!p)
        return TRUE;
    const TEXTMETRICW& tm = fi->metrics;
    double ox = 0;
    if ((m_textAlign & TA_CENTER) == TA_CENTER)
        ox = -width / 2.0;
    else if (m_textAlign & TA_RIGHT)
        ox = -width;
    double oy;
    if ((m_textAlign & TA_BASELINE) == TA_BASELINE)
        oy = 0;
    else if (m_textAlign & TA_BOTTOM)
        oy = -tm.tmDescent;
    else
        oy = tm.tmAscent;

    // Escapement is counter-clockwise in tenths of a degree; y grows down.
    QTransform base;
    base.translate(x, y);
    base.rotate(-fi->logFont.lfEscapement / 10.0);
    base.translate(ox, oy);

    // The painter's own transformation (viewport origin, a lender's
    // transformation) stays under everything drawn here.
    const QTransform world = p->transform();
    base = base * world;
    if (m_bkMode == OPAQUE) {
        p->setTransform(base);
        p->fillRect(QRectF(0, -tm.tmAscent, width, tm.tmHeight), platform::ToQColor(m_bkColor));
    }

    const platform::FontFace& face = *fi->face;
    double s = fi->Scale();
    if (shaping) {
        p->setTransform(base);
        p->setFont(*shaping);
        p->setPen(platform::ToQColor(m_textColor));
        p->setLayoutDirection((m_textAlign & TA_RTLREADING) ? Qt::RightToLeft : Qt::LeftToRight);
        p->drawText(QPointF(0, 0), QString(reinterpret_cast<const QChar*>(text), count));
    }
    QColor color = platform::ToQColor(m_textColor);
    // The device's own 32-bit picture, drawn smoothed and unclipped, takes
    // glyphs through their coverage (the painter's fill gives the same).
    QImage* coverageImage = nullptr;
    if (!m_target->painter && m_target->bitmap && m_textAntialiasing &&
        m_target->bitmap->image.format() == QImage::Format_RGB32 && !p->hasClipping() &&
        p->compositionMode() == QPainter::CompositionMode_SourceOver && color.alpha() == 255)
        coverageImage = &m_target->bitmap->image;
    double boldShift = fi->syntheticBold ? std::max(1.0, fi->em / 32.0) : 0.0;
    double pen = 0;
    p->setPen(Qt::NoPen);
    // The font of the glyph runs a printer gets, for the face last used.
    const platform::FontFace* runFace = nullptr;
    QRawFont runFont;
    // One glyph of a face, `gs` pixels per font unit up and `xs` across,
    // at (x, y) on the baseline: a glyph run for a printer, else its
    // outline filled.
    auto drawGlyph = [&](const std::shared_ptr<const platform::FontFace>& drawnFace, uint32_t glyph,
                         double gs, double xs, double x, double y) {
        const QTransform at = QTransform::fromTranslate(0, y) * base;
        if (m_target->glyphRuns && !fi->syntheticBold) {
            if (drawnFace.get() != runFace) {
                runFace = drawnFace.get();
                runFont = platform::GlyphRunFont(*drawnFace);
            }
            if (runFont.isValid()) {
                platform::DrawGlyphRun(*p.get(), runFont, glyph, gs * drawnFace->UnitsPerEm(), xs / gs,
                                       fi->syntheticItalic, x, color, at);
                return;
            }
        }
        QPainterPath path = platform::GlyphPath(drawnFace, glyph);
        if (path.isEmpty())
            return;
        // Font units (y up) to the baseline frame; a synthetic italic
        // leans the outline as GDI's simulation does.
        QTransform t(xs, 0, fi->syntheticItalic ? xs * 0.2 : 0, -gs, x, 0);
        auto fill = [&](const QTransform& transform) {
            if (!coverageImage || !platform::BlendGlyphCoverage(*coverageImage, drawnFace, glyph, path,
                                                                transform, color.rgba())) {
                p->setTransform(transform);
                p->fillPath(path, color);
            }
        };
        fill(t * at);
        if (boldShift > 0)
            fill(t * QTransform::fromTranslate(boldShift, 0) * at);
    };
    for (const platform::ShapedRun& run : shapedRuns) {
        const double gs = fi->em / run.face->UnitsPerEm(), xs = gs * fi->xScale;
        for (const platform::ShapedGlyph& g : run.glyphs) {
            drawGlyph(run.face, g.glyph, gs, xs, pen + g.xOffset * xs, -g.yOffset * gs);
            pen += g.advance * xs;
        }
    }
    for (int i = 0; i < count && !shaping && shapedRuns.empty(); ++i) {
        size_t pairUnits = 1;
        char32_t cp = platform::CodePointAt(std::u16string_view(text, static_cast<size_t>(count)),
                                            static_cast<size_t>(i), pairUnits);
        const int units = static_cast<int>(pairUnits);
        if (cp >= 0x20) {
            uint32_t glyph = face.GlyphIndex(cp);
            std::shared_ptr<const platform::FontFace> drawnFace = fi->face;
            double gs = s, squeeze = 1.0;
            if (glyph == 0) {
                // A character the face lacks is shown in a face that has it,
                // at the same em, and narrowed into the advance the layout
                // measured, so that it never runs into the next character.
                const platform::FallbackGlyph fallback =
                    platform::FindFallbackGlyph(cp, fi->logFont.lfWeight >= FW_SEMIBOLD, fi->face.get());
                if (fallback.codePoint == 0) {
                    pen += advances[static_cast<size_t>(i)];
                    i += units - 1;
                    continue; // an invisible formatting character
                }
                if (const auto& other = fallback.face) {
                    const int upem = other->UnitsPerEm();
                    if (upem > 0) {
                        cp = fallback.codePoint;
                        drawnFace = other;
                        glyph = other->GlyphIndex(cp);
                        gs = fi->em / upem;
                        const double natural = other->CharAdvance(cp) * gs * fi->xScale;
                        const double measured = advances[static_cast<size_t>(i)];
                        if (natural > measured && natural > 0)
                            squeeze = measured / natural;
                    }
                }
            }
            drawGlyph(drawnFace, glyph, gs, gs * fi->xScale * squeeze, pen, 0);
        }
        pen += advances[static_cast<size_t>(i)];
        i += units - 1;
    }
    // Underline and strike-out of the font, one stroke each along the text.
    if (fi->logFont.lfUnderline || fi->logFont.lfStrikeOut) {
        p->setTransform(base);
        auto thick = [&](int units) { return std::max(1.0, std::round(units * s)); };
        if (fi->logFont.lfUnderline) {
            double yy = std::round(-face.UnderlinePosition() * s);
            p->fillRect(QRectF(0, yy, width, thick(face.UnderlineThickness())), color);
        }
        if (fi->logFont.lfStrikeOut) {
            double yy = std::round(-face.StrikeoutPosition() * s);
            p->fillRect(QRectF(0, yy, width, thick(face.StrikeoutSize())), color);
        }
    }
    p->setTransform(world);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Lines and shapes

CPoint CDC::MoveTo(int x, int y) {
    CPoint old = m_position;
    m_position = CPoint(x, y);
    return old;
}

BOOL CDC::LineTo(int x, int y) {
    if (m_deleted)
        return FALSE;
    CPoint from = m_position;
    m_position = CPoint(x, y);
    if (!HasOutput())
        return TRUE;
    ScopedPainter p(*m_target, m_viewportOrg, m_shapeAntialiasing);
    if (!p)
        return TRUE;
    p->setPen(platform::MakePen(m_penHandle.get()));
    p->drawLine(QPoint(from.x, from.y), QPoint(x, y));
    return TRUE;
}

BOOL CDC::Polyline(const CPoint* points, int count) {
    if (m_deleted || !points || count < 2)
        return FALSE;
    if (!HasOutput())
        return TRUE;
    ScopedPainter p(*m_target, m_viewportOrg, m_shapeAntialiasing);
    if (!p)
        return TRUE;
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    p->setPen(platform::MakePen(m_penHandle.get()));
    p->drawPolyline(poly);
    return TRUE;
}

BOOL CDC::Polygon(const CPoint* points, int count) {
    if (m_deleted || !points || count < 2)
        return FALSE;
    if (!HasOutput())
        return TRUE;
    ScopedPainter p(*m_target, m_viewportOrg, m_shapeAntialiasing);
    if (!p)
        return TRUE;
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    p->setPen(platform::MakePen(m_penHandle.get()));
    p->setBrush(platform::MakeBrush(m_brushHandle.get()));
    p->drawPolygon(poly, m_polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return TRUE;
}

namespace {
// GDI's shapes cover left .. right - 1 and top .. bottom - 1 with their pen.
QRectF ShapeRect(int l, int t, int r, int b) {
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    // In doubles: the corners may lie far apart at the ends of the int range.
    return QRectF(l, t, std::max(0.0, static_cast<double>(r) - l - 1),
                  std::max(0.0, static_cast<double>(b) - t - 1));
}
} // namespace

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    if (m_deleted)
        return FALSE;
    if (!HasOutput())
        return TRUE;
    ScopedPainter p(*m_target, m_viewportOrg, m_shapeAntialiasing);
    if (!p)
        return TRUE;
    p->setPen(platform::MakePen(m_penHandle.get()));
    p->setBrush(platform::MakeBrush(m_brushHandle.get()));
    p->drawRect(ShapeRect(left, top, right, bottom));
    return TRUE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    if (m_deleted)
        return FALSE;
    if (!HasOutput())
        return TRUE;
    ScopedPainter p(*m_target, m_viewportOrg, m_shapeAntialiasing);
    if (!p)
        return TRUE;
    p->setPen(platform::MakePen(m_penHandle.get()));
    p->setBrush(platform::MakeBrush(m_brushHandle.get()));
    p->drawRoundedRect(ShapeRect(left, top, right, bottom), std::abs(cornerWidth) / 2.0,
                       std::abs(cornerHeight) / 2.0);
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    if (m_deleted)
        return FALSE;
    if (!HasOutput())
        return TRUE;
    ScopedPainter p(*m_target, m_viewportOrg, m_shapeAntialiasing);
    if (!p)
        return TRUE;
    p->setPen(platform::MakePen(m_penHandle.get()));
    p->setBrush(platform::MakeBrush(m_brushHandle.get()));
    p->drawEllipse(ShapeRect(left, top, right, bottom));
    return TRUE;
}

void CDC::FillRect(const CRect& rect, CBrush* brush) {
    if (m_deleted || !brush || !brush->IsCreated() || !HasOutput())
        return;
    auto h = brush->GetHandle();
    if (h->style == BS_NULL)
        return;
    CRect r = rect;
    r.NormalizeRect();
    if (r.IsRectEmpty())
        return;
    ScopedPainter p(*m_target, m_viewportOrg, false);
    if (!p)
        return;
    p->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), platform::ToQColor(h->color));
}

void CDC::FillSolidRect(const CRect& rect, COLORREF color) {
    CBrush brush(color);
    FillRect(rect, &brush);
}

// ---------------------------------------------------------------------------
// GDI+'s half: paths, pens and brushes

namespace {

// GDI+ puts pixel centres on whole coordinates. Qt's smoothed drawing puts
// them on halves, so a path is moved by half a pixel on its way there; Qt's
// aliased drawing already samples whole coordinates, taking a pixel whose
// centre lies on a left or top edge and leaving one on a right or bottom
// edge, as GDI+ does.
constexpr double kSmoothShift = 0.5;
constexpr double kAliasedShift = 0;

QPainterPath ToQtPath(const GraphicsPath& path, double shift) {
    QPainterPath q;
    q.setFillRule(Qt::OddEvenFill);
    for (const GraphicsPath::Figure& f : path.Figures()) {
        for (size_t i = 0; i < f.points.size(); ++i) {
            const QPointF p(f.points[i].x + shift, f.points[i].y + shift);
            switch (f.types[i]) {
            case GraphicsPath::PointType::Start:
                q.moveTo(p);
                break;
            case GraphicsPath::PointType::Line:
                q.lineTo(p);
                break;
            case GraphicsPath::PointType::Bezier:
                if (i + 2 < f.points.size()) {
                    q.cubicTo(p, QPointF(f.points[i + 1].x + shift, f.points[i + 1].y + shift),
                              QPointF(f.points[i + 2].x + shift, f.points[i + 2].y + shift));
                    i += 2;
                } else {
                    q.lineTo(p);
                }
                break;
            }
        }
        if (f.closed)
            q.closeSubpath();
    }
    return q;
}

QColor ToQColorAlpha(COLORREF c, uint8_t alpha) {
    QColor q = platform::ToQColor(c);
    q.setAlpha(alpha);
    return q;
}

QBrush ToQtBrush(const PathBrush& b, double shift) {
    switch (b.kind) {
    case PathBrush::Kind::Solid:
        return QBrush(ToQColorAlpha(b.color, b.alpha));
    case PathBrush::Kind::Texture: {
        if (b.tile.empty())
            return QBrush(Qt::NoBrush);
        QImage image(b.tileWidth, b.tileHeight, QImage::Format_ARGB32);
        for (int y = 0; y < b.tileHeight; ++y)
            for (int x = 0; x < b.tileWidth; ++x)
                image.setPixel(x, y, b.tile[static_cast<size_t>(y) * b.tileWidth + x]);
        QBrush brush(image);
        brush.setTransform(QTransform::fromTranslate(b.offsetX, b.offsetY));
        return brush;
    }
    case PathBrush::Kind::LinearGradient: {
        if (b.from.x == b.to.x && b.from.y == b.to.y)
            return QBrush(ToQColorAlpha(b.color, b.alpha));
        QLinearGradient g(QPointF(b.from.x + shift, b.from.y + shift),
                          QPointF(b.to.x + shift, b.to.y + shift));
        g.setColorAt(0, ToQColorAlpha(b.color, b.alpha));
        g.setColorAt(1, ToQColorAlpha(b.color2, b.alpha2));
        g.setSpread(QGradient::RepeatSpread);
        return QBrush(g);
    }
    }
    return QBrush(Qt::NoBrush);
}

QPen ToQtPen(const PathPen& p) {
    QPen pen(ToQColorAlpha(p.color, p.alpha));
    pen.setWidthF(std::max(0.0, p.width));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (p.dashes.size() >= 2) {
        QList<qreal> pattern;
        for (double d : p.dashes)
            pattern << std::max(d, 1e-3);
        if (pattern.size() % 2)
            pattern << pattern.back();
        pen.setDashPattern(pattern);
    }
    return pen;
}

bool PathIsDrawable(const GraphicsPath& path) {
    for (const GraphicsPath::Figure& f : path.Figures())
        for (const PathPoint& p : f.points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1e7 || std::fabs(p.y) > 1e7)
                return false;
    return !path.IsEmpty();
}

} // namespace

namespace {

// Paints a path on the target: paint(painter, path as Qt takes it, pixel
// shift). A deleted device fails; a device with nothing to draw on, or a
// path with no drawable point, draws nothing and succeeds.
template <class Paint>
BOOL PaintGraphicsPath(bool deleted, bool hasOutput, PaintTarget* target, CPoint viewport,
                       const GraphicsPath& path, bool antialias, Paint paint) {
    if (deleted)
        return FALSE;
    if (!hasOutput || !target || !PathIsDrawable(path))
        return TRUE;
    ScopedPainter p(*target, viewport, antialias);
    if (!p)
        return TRUE;
    const double shift = antialias ? kSmoothShift : kAliasedShift;
    paint(*p.get(), ToQtPath(path, shift), shift);
    return TRUE;
}

} // namespace

BOOL CDC::FillPath(const GraphicsPath& path, const PathBrush& brush, bool antialias) {
    return PaintGraphicsPath(m_deleted, HasOutput(), m_target.get(), m_viewportOrg, path, antialias,
                             [&](QPainter& painter, const QPainterPath& qtPath, double shift) {
                                 painter.fillPath(qtPath, ToQtBrush(brush, shift));
                             });
}

BOOL CDC::StrokePath(const GraphicsPath& path, const PathPen& pen, bool antialias) {
    return PaintGraphicsPath(m_deleted, HasOutput(), m_target.get(), m_viewportOrg, path, antialias,
                             [&](QPainter& painter, const QPainterPath& qtPath, double) {
                                 painter.strokePath(qtPath, ToQtPen(pen));
                             });
}

BOOL CDC::Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
    if (m_deleted)
        return FALSE;
    if (!HasOutput())
        return TRUE;
    const QRectF box = ShapeRect(left, top, right, bottom);
    if (box.width() <= 0 || box.height() <= 0)
        return TRUE;
    const double cx = box.center().x(), cy = box.center().y();
    constexpr double kDegrees = 180 / 3.14159265358979323846;
    const double a1 = std::atan2(y1 - cy, x1 - cx) * kDegrees;
    const double a2 = std::atan2(y2 - cy, x2 - cx) * kDegrees;
    // Anticlockwise on the screen is a falling angle with y downwards.
    double sweep = std::fmod(a1 - a2 + 720.0, 360.0);
    if (sweep == 0)
        sweep = 360;
    GraphicsPath path;
    path.AddPie(box.x(), box.y(), box.width(), box.height(), a1, -sweep);
    ScopedPainter p(*m_target, m_viewportOrg, m_shapeAntialiasing);
    if (!p)
        return TRUE;
    p->setPen(platform::MakePen(m_penHandle.get()));
    p->setBrush(platform::MakeBrush(m_brushHandle.get()));
    p->drawPath(ToQtPath(path, 0));
    return TRUE;
}

// ---------------------------------------------------------------------------
// Pixels

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop) {
    return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh,
                     DWORD rop) {
    (void)rop; // only SRCCOPY is used
    if (m_deleted || !source || width <= 0 || height <= 0 || sw <= 0 || sh <= 0)
        return FALSE;
    auto src = PaintTarget::BitmapOf(*source);
    if (!src)
        return FALSE;
    if (!HasOutput())
        return TRUE;
    ScopedPainter p(*m_target, m_viewportOrg, false);
    if (!p)
        return TRUE;
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->setRenderHint(QPainter::SmoothPixmapTransform, m_stretchMode == HALFTONE);
    QPoint so(source->GetViewportOrg().x, source->GetViewportOrg().y);
    p->drawImage(QRect(x, y, width, height), src->image, QRect(sx + so.x(), sy + so.y(), sw, sh));
    return TRUE;
}

BOOL CDC::DrawPixels(const CRect& dest, int width, int height, const uint32_t* argb, int stride,
                     const CRect* clip, bool smooth) {
    if (m_deleted || !argb || width <= 0 || height <= 0 || stride < width ||
        !platform::BitmapSizeAllowed(width, height))
        return FALSE;
    if (dest.IsRectEmpty())
        return TRUE;
    if (!HasOutput())
        return TRUE;
    ScopedPainter p(*m_target, m_viewportOrg, m_shapeAntialiasing);
    if (!p)
        return TRUE;
    QImage view(reinterpret_cast<const uchar*>(argb), width, height, static_cast<qsizetype>(stride) * 4,
                QImage::Format_ARGB32);
    if (clip)
        p->setClipRect(QRect(clip->left, clip->top, clip->Width(), clip->Height()));
    p->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    p->drawImage(QRectF(dest.left, dest.top, dest.Width(), dest.Height()), view);
    return TRUE;
}

COLORREF CDC::GetPixel(int x, int y) const {
    auto bmp = PaintTarget::BitmapOf(*this);
    if (!bmp)
        return 0xFFFFFFFF; // CLR_INVALID
    int px = x + m_viewportOrg.x, py = y + m_viewportOrg.y;
    if (!bmp->image.valid(px, py))
        return 0xFFFFFFFF;
    return platform::FromQRgb(bmp->image.pixel(px, py));
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    auto bmp = PaintTarget::BitmapOf(*this);
    if (!bmp)
        return 0xFFFFFFFF;
    int px = x + m_viewportOrg.x, py = y + m_viewportOrg.y;
    if (!bmp->image.valid(px, py))
        return 0xFFFFFFFF;
    bmp->image.setPixel(px, py, platform::ToQColor(color).rgb());
    return color & 0x00FFFFFF;
}

// ---------------------------------------------------------------------------
// Coordinates

CPoint CDC::SetViewportOrg(int x, int y) {
    CPoint old = m_viewportOrg;
    m_viewportOrg = CPoint(x, y);
    return old;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    CPoint old = m_viewportOrg;
    m_viewportOrg.Offset(dx, dy);
    return old;
}

// ---------------------------------------------------------------------------
// RasterDC

RasterDC::RasterDC(int width, int height, COLORREF background) {
    CreateCompatibleDC(nullptr);
    if (m_bitmap.CreateBitmap(width, height)) {
        m_bitmap.GetData()->image.fill(platform::ToQColor(background));
        SelectObject(&m_bitmap);
    }
}

RasterDC::~RasterDC() = default;

bool RasterDC::SavePng(const CString& path) const {
    auto data = m_bitmap.GetData();
    if (!data)
        return false;
    QString p = QString::fromStdU16String(path.Str());
    return data->image.save(p, "PNG");
}
