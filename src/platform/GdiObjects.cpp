#include "platform/GdiObjects.h"

#include <algorithm>
#include <cstring>

#include "platform/FontEngine.h"
#include "platform/QtSupport.h"

// ---------------------------------------------------------------------------
// CFont

BOOL CFont::DeleteObject() {
    bool had = m_instance != nullptr;
    m_instance.reset();
    return had ? TRUE : FALSE;
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* logFont) {
    if (!logFont)
        return FALSE;
    LOGFONTW lf = *logFont;
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    m_instance = platform::CreateFontInstance(lf);
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const char16_t* faceName) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (faceName) {
        for (int i = 0; i < LF_FACESIZE - 1 && faceName[i]; ++i)
            lf.lfFaceName[i] = faceName[i];
    }
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONTW* logFont) const {
    if (!m_instance || !logFont)
        return 0;
    *logFont = m_instance->logFont;
    return static_cast<int>(sizeof(LOGFONTW));
}

// ---------------------------------------------------------------------------
// CPen and CBrush

BOOL CPen::DeleteObject() {
    bool had = m_handle != nullptr;
    m_handle.reset();
    return had ? TRUE : FALSE;
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    auto h = std::make_shared<Handle>();
    // The user style is the dashed pen of rounded outlines (see MakePen).
    h->style = (style >= PS_SOLID && style <= PS_USERSTYLE) ? style : PS_SOLID;
    h->width = std::clamp(width, 0, 10000);
    h->color = color & 0x00FFFFFF;
    m_handle = std::move(h);
    return TRUE;
}

BOOL CPen::CreateUserStylePen(int width, COLORREF color, const std::vector<double>& dashes) {
    CreatePen(PS_USERSTYLE, width, color);
    const bool usable = dashes.size() % 2 == 0 && dashes.size() <= 16 &&
                        std::all_of(dashes.begin(), dashes.end(), [](double d) { return d > 0 && d < 1e4; });
    if (usable) {
        auto h = std::make_shared<Handle>(*m_handle);
        h->dashes = dashes;
        m_handle = std::move(h);
    }
    return TRUE;
}

int CPen::GetLogPen(LOGPEN* logPen) const {
    if (!m_handle || !logPen)
        return 0;
    logPen->lopnStyle = static_cast<UINT>(m_handle->style);
    logPen->lopnWidth = CPoint(m_handle->width, 0);
    logPen->lopnColor = m_handle->color;
    return static_cast<int>(sizeof(LOGPEN));
}

BOOL CBrush::DeleteObject() {
    bool had = m_handle != nullptr;
    m_handle.reset();
    return had ? TRUE : FALSE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    auto h = std::make_shared<Handle>();
    h->style = BS_SOLID;
    h->color = color & 0x00FFFFFF;
    m_handle = std::move(h);
    return TRUE;
}

BOOL CBrush::CreateNullBrush() {
    auto h = std::make_shared<Handle>();
    h->style = BS_NULL;
    m_handle = std::move(h);
    return TRUE;
}

int CBrush::GetLogBrush(LOGBRUSH* logBrush) const {
    if (!m_handle || !logBrush)
        return 0;
    logBrush->lbStyle = m_handle->style;
    logBrush->lbColor = m_handle->color;
    logBrush->lbHatch = 0;
    return static_cast<int>(sizeof(LOGBRUSH));
}

// ---------------------------------------------------------------------------
// CBitmap

CBitmap::CBitmap() = default;
CBitmap::~CBitmap() = default;

BOOL CBitmap::DeleteObject() {
    bool had = m_data != nullptr;
    m_data.reset();
    return had ? TRUE : FALSE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    (void)dc; // every device here is 32-bit colour
    return CreateBitmap(width, height);
}

BOOL CBitmap::CreateBitmap(int width, int height) {
    if (!platform::BitmapSizeAllowed(width, height))
        return FALSE;
    auto data = std::make_shared<platform::BitmapData>();
    // GDI's zero-size compatible bitmap is one monochrome pixel.
    data->image = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    if (data->image.isNull())
        return FALSE;
    data->image.fill(Qt::black);
    m_data = std::move(data);
    return TRUE;
}

CSize CBitmap::GetSize() const {
    if (!m_data)
        return CSize();
    return CSize(m_data->image.width(), m_data->image.height());
}

// ---------------------------------------------------------------------------
// Stock objects

namespace platform {

bool BitmapSizeAllowed(int64_t width, int64_t height) {
    return width >= 0 && height >= 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
           width * height <= kMaxBitmapPixels;
}

namespace {

struct StockObjects {
    CBrush white{RGB(255, 255, 255)}, ltgray{RGB(192, 192, 192)}, gray{RGB(128, 128, 128)},
        dkgray{RGB(64, 64, 64)}, black{RGB(0, 0, 0)}, nullBrush;
    CPen whitePen{PS_SOLID, 1, RGB(255, 255, 255)}, blackPen{PS_SOLID, 1, RGB(0, 0, 0)},
        nullPen{PS_NULL, 1, 0};
    CFont systemFont, guiFont;
    StockObjects() {
        nullBrush.CreateNullBrush();
        // The default GUI font of a Korean desktop: Gulim at 12 pixels.
        guiFont.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"굴림");
        systemFont.CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"굴림");
    }
};

} // namespace

CGdiObject* GetStockObject(int index) {
    static StockObjects* stock = new StockObjects(); // never destroyed: device contexts may outlive statics
    switch (index) {
    case WHITE_BRUSH:
        return &stock->white;
    case LTGRAY_BRUSH:
        return &stock->ltgray;
    case GRAY_BRUSH:
        return &stock->gray;
    case DKGRAY_BRUSH:
        return &stock->dkgray;
    case BLACK_BRUSH:
        return &stock->black;
    case NULL_BRUSH:
        return &stock->nullBrush;
    case WHITE_PEN:
        return &stock->whitePen;
    case BLACK_PEN:
        return &stock->blackPen;
    case NULL_PEN:
        return &stock->nullPen;
    case SYSTEM_FONT:
        return &stock->systemFont;
    case DEFAULT_GUI_FONT:
        return &stock->guiFont;
    default:
        return nullptr;
    }
}

} // namespace platform
