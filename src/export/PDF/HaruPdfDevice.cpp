#include "export/PDF/HaruPdfDevice.h"

#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_fontdef.h>
#include <hpdf_pages.h>
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "export/PDF/PdfCrypto.h"
#include "export/PDF/PdfPngReader.h"
#include "export/PDF/ShapeOutlines.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/FontEngine.h"
#include "platform/HexDigits.h"
#include "platform/UnicodeText.h"

struct HaruSession {
    HPDF_Doc doc = nullptr; // null once saved or when creation failed
    // Embedded TrueType faces by file and member index: the name libHaru
    // registered, empty for a file it refused.
    std::map<std::pair<std::string, int>, std::string> trueTypeNames;
    // The code of each character in a single-byte encoding, by encoding.
    std::map<std::string, std::map<char32_t, unsigned char>> codes;
    int embeddedCount = 0;
    bool chineseFonts = false;
    bool japaneseFonts = false;
    // What the picture reader said of the pictures it could not read whole.
    std::vector<CString> pictureMessages;
};

namespace {

constexpr const char* kKoreanEncoding = "KSCms-UHC-H";
// The lean of a face drawn italic without an italic face, and the stroke
// that thickens one drawn bold without a bold face (a share of the size).
constexpr double kSlant = 0.2;
constexpr double kBoldStroke = 0.03;
constexpr const char* kCreator = "ZelReport v4.0";
constexpr const char* kProducer = "ZelReport v4.0 (4.0.1504.701)";

std::mutex g_ownerPasswordMutex;
CString g_defaultOwnerPassword; // guarded by g_ownerPasswordMutex

HPDF_REAL Real(double v) {
    return static_cast<HPDF_REAL>(v);
}

HPDF_REAL Component(unsigned byte) {
    return static_cast<HPDF_REAL>(byte / 255.0);
}

// libHaru keeps the first error on the document and then refuses every
// later call, saving included. Each operation clears it when it is done, so
// that one refused call loses only its own output; and since a refused call
// may leave a path or a text object open (libHaru refuses the closing call
// too while the error stands), such an object is ended first, or it would
// keep every later shape and text off the page.
class ErrorScope {
public:
    explicit ErrorScope(HPDF_Doc doc, HPDF_Page page = nullptr) : m_doc(doc), m_page(page) {}
    ~ErrorScope() {
        if (!m_doc || HPDF_GetError(m_doc) == HPDF_OK)
            return;
        HPDF_ResetError(m_doc);
        if (m_page) {
            const HPDF_UINT16 mode = HPDF_Page_GetGMode(m_page);
            if (mode == HPDF_GMODE_PATH_OBJECT)
                HPDF_Page_EndPath(m_page);
            else if (mode == HPDF_GMODE_TEXT_OBJECT)
                HPDF_Page_EndText(m_page);
            HPDF_ResetError(m_doc);
        }
    }
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;

private:
    HPDF_Doc m_doc;
    HPDF_Page m_page;
};

std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return platform::WideToAnsiBytes(CString::FromUtf8(name).View());
}

// Adds a CID font definition named `fullName` with the metrics of libHaru's
// DotumChe of the same style, so that any face can be set in the Korean
// encoding: the reader substitutes the font by name.
void RegisterKoreanFont(HPDF_Doc doc, const std::string& fullName, int style) {
    static const char* const kMetrics[] = {"DotumChe", "DotumChe,Bold", "DotumChe,Italic",
                                           "DotumChe,BoldItalic"};
    if (style < 0 || style > 3 || fullName.size() > HPDF_LIMIT_MAX_NAME_LEN)
        return;
    HPDF_FontDef metrics = HPDF_Doc_FindFontDef(doc, kMetrics[style]);
    if (!metrics || !metrics->init_fn)
        return;
    HPDF_FontDef def = HPDF_CIDFontDef_New(doc->mmgr, const_cast<char*>(fullName.c_str()), metrics->init_fn);
    if (def)
        HPDF_Doc_RegisterFontDef(doc, def); // frees the definition when it refuses it
}

// libHaru writes font names into the file as they are, so a blank or a
// delimiter would break the font's dictionaries ("Malgun Gothic"). Blanks
// are dropped, as font names are written without them, and delimiters
// become '-'.
std::string PdfFontName(const std::string& name) {
    std::string out;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F)
            continue;
        switch (c) {
        case '(':
        case ')':
        case '<':
        case '>':
        case '[':
        case ']':
        case '{':
        case '}':
        case '/':
        case '%':
        case '#':
            out.push_back('-');
            break;
        default:
            out.push_back(ch);
        }
    }
    return out;
}

const std::map<std::u16string, std::u16string>& KoreanFontNameMap() {
    static const std::map<std::u16string, std::u16string> map = {
        {u"바탕", u"Batang"},
        {u"바탕체", u"BatangChe"},
        {u"궁서", u"Gungsuh"},
        {u"궁서체", u"GungsuhChe"},
        {u"굴림", u"Gulim"},
        {u"굴림체", u"GulimChe"},
        {u"돋움", u"Dotum"},
        {u"돋움체", u"DotumChe"},
        {u"HY그래픽M", u"HYGraphic-Medium"},
        {u"HY궁서B", u"HYGungSo-Bold"},
        {u"HY견고딕", u"HYGothic-Extra"},
        {u"HY중고딕", u"HYGothic-Medium"},
        {u"HY헤드라인M", u"HYHeadLine-Medium"},
        {u"HY견명조", u"HYMyeongJo-Extra"},
        {u"HY신명조", u"HYSinMyeongJo-Medium"},
        {u"HY엽서L", u"HYPost-Light"},
        {u"HY얕은샘물M", u"HYShortSamul-Medium"},
        {u"휴먼옛체", u"Yet R"},
        {u"휴먼매직체", u"Magic R"},
        {u"맑은 고딕", u"Malgun Gothic"},
        {u"새굴림", u"New Gulim"},
    };
    return map;
}

std::string RandomOwnerPassword() {
    std::string out;
    for (uint8_t b : pdfcrypto::RandomBytes(16)) {
        out.push_back(platform::kLowerHexDigits[b >> 4]);
        out.push_back(platform::kLowerHexDigits[b & 15]);
    }
    return out;
}

CString ExceptionText(const CException& e) {
    CString text = e.GetErrorMessage();
    return text.IsEmpty() ? CString::FromUtf8(e.what()) : text;
}

} // namespace

void HaruErrorHandler(unsigned long, unsigned long, void*) {}

CString MapKoreanFaceName(const CString& face) {
    const auto& map = KoreanFontNameMap();
    auto it = map.find(face.Str());
    return it != map.end() && !it->second.empty() ? CString(it->second) : face;
}

void SetHaruDefaultOwnerPassword(const CString& password) {
    std::lock_guard<std::mutex> lock(g_ownerPasswordMutex);
    g_defaultOwnerPassword = password;
}

CString GetHaruDefaultOwnerPassword() {
    std::lock_guard<std::mutex> lock(g_ownerPasswordMutex);
    return g_defaultOwnerPassword;
}

// ---------------------------------------------------------------------------
// HaruPdfCDC

struct HaruPdfCDC::State {
    std::shared_ptr<HaruSession> session;
    HPDF_Page page = nullptr;
    int bkMode = TRANSPARENT;
    // GDI keeps a current position across LineTo calls; a PDF path does not
    // outlive its stroke, so the position is kept here, in page space.
    double penX = 0, penY = 0;
    bool hasPen = false; // before any MoveTo the position is the device's (0, 0)

    HPDF_Doc Doc() const { return session ? session->doc : nullptr; }
    // The page while its document exists.
    HPDF_Page Page() const { return Doc() ? page : nullptr; }
};

HaruPdfCDC::HaruPdfCDC(std::shared_ptr<HaruSession> session, void* page, CDC* reference)
    : PDFCDC1(reference), m_state(std::make_unique<State>()) {
    m_state->session = std::move(session);
    m_state->page = static_cast<HPDF_Page>(page);
    HPDF_Page p = m_state->Page();
    if (!p)
        return;
    ErrorScope errors(m_state->Doc(), m_state->Page());
    HPDF_Page_SetLineWidth(p, 0.5f);
    HPDF_Page_SetFilter(p, HPDF_STREAM_FILTER_FLATE_DECODE);
    HPDF_SetCompressionMode(m_state->Doc(), HPDF_COMP_ALL);
}

HaruPdfCDC::~HaruPdfCDC() = default;

namespace {

struct PageSpace {
    HPDF_Page page;
    CPoint origin;
    double height;
    double X(double x) const { return origin.x + x; }
    double Y(double y) const { return height - (origin.y + y); }
};

PageSpace SpaceOf(HPDF_Page page, const CDC& dc) {
    return PageSpace{page, dc.GetViewportOrg(), page ? HPDF_Page_GetHeight(page) : 0.0};
}

// Writes the outline as a path; `skipLines` leaves its straight segments out.
void WriteOutline(HPDF_Page page, ShapeOutline& outline, bool skipLines) {
    for (; !outline.IsDone(); outline.Next()) {
        double c[6] = {};
        switch (outline.CurrentSegment(c)) {
        case SEG_MOVETO:
            HPDF_Page_MoveTo(page, Real(c[0]), Real(c[1]));
            break;
        case SEG_LINETO:
            if (!skipLines)
                HPDF_Page_LineTo(page, Real(c[0]), Real(c[1]));
            break;
        case SEG_QUADTO:
            HPDF_Page_CurveTo2(page, Real(c[0]), Real(c[1]), Real(c[2]), Real(c[3]));
            break;
        case SEG_CUBICTO:
            HPDF_Page_CurveTo(page, Real(c[0]), Real(c[1]), Real(c[2]), Real(c[3]), Real(c[4]), Real(c[5]));
            break;
        case SEG_CLOSE:
            HPDF_Page_ClosePath(page);
            break;
        default:
            return;
        }
    }
}

COLORREF BrushColor(CBrush* brush) {
    LOGBRUSH lb{};
    if (brush)
        brush->GetLogBrush(&lb);
    return lb.lbColor;
}

void SetFill(HPDF_Page page, COLORREF c) {
    HPDF_Page_SetRGBFill(page, Component(GetRValue(c)), Component(GetGValue(c)), Component(GetBValue(c)));
}

} // namespace

CFont* HaruPdfCDC::SelectObject(CFont* font) {
    if (!font)
        return nullptr; // the caller's fault; it learns it from the null result
    LOGFONTW lf{};
    if (font->GetLogFont(&lf) == 0)
        return nullptr; // a font never created selects nothing anywhere
    if (HPDF_Page page = m_state->Page()) {
        ErrorScope errors(m_state->Doc(), m_state->Page());
        const CString name = MapKoreanFaceName(CString(lf.lfFaceName));
        const bool bold = lf.lfWeight == FW_BOLD;
        const bool italic = lf.lfItalic == 1;
        const char* suffix = "";
        int style = 0;
        if (bold && italic) {
            suffix = ",BoldItalic";
            style = 3;
        } else if (italic) {
            suffix = ",Italic";
            style = 2;
        } else if (bold) {
            suffix = ",Bold";
            style = 1;
        }
        const long long size = std::llabs(static_cast<long long>(lf.lfHeight));
        if (size > 0 && name.CompareNoCase(CString("System")) != 0) {
            std::string base = PdfFontName(platform::WideToAnsiBytes(name.View()));
            if (base.empty())
                base = "DotumChe"; // a font without a face gets the one whose metrics all fonts here use
            const std::string full = base + suffix;
            HPDF_Doc doc = m_state->Doc();
            if (!HPDF_Doc_FindFontDef(doc, full.c_str()))
                RegisterKoreanFont(doc, full, style);
            if (HPDF_Font f = HPDF_GetFont(doc, full.c_str(), kKoreanEncoding))
                HPDF_Page_SetFontAndSize(page, f, static_cast<HPDF_REAL>(size));
        }
    }
    CDC::SelectObject(font);
    CDC* ref = GetReferenceDC();
    return ref ? ref->SelectObject(font) : nullptr;
}

COLORREF HaruPdfCDC::SetTextColor(COLORREF color) {
    const COLORREF previous = GetTextColor();
    CDC::SetTextColor(color);
    if (HPDF_Page page = m_state->Page()) {
        ErrorScope errors(m_state->Doc(), m_state->Page());
        SetFill(page, color);
    }
    return previous;
}

CBrush* HaruPdfCDC::SelectBrush(CBrush* brush) {
    if (!brush)
        return nullptr;
    if (HPDF_Page page = m_state->Page()) {
        ErrorScope errors(m_state->Doc(), m_state->Page());
        SetFill(page, BrushColor(brush));
    }
    SetBrushMode(BLACK_BRUSH);
    CDC* ref = GetReferenceDC();
    return ref ? ref->SelectObject(brush) : nullptr;
}

CPen* HaruPdfCDC::SelectPen(CPen* pen) {
    if (!pen)
        return nullptr;
    if (HPDF_Page page = m_state->Page()) {
        ErrorScope errors(m_state->Doc(), m_state->Page());
        LOGPEN lp{};
        pen->GetLogPen(&lp);
        const COLORREF c = lp.lopnColor;
        HPDF_Page_SetRGBStroke(page, Component(GetRValue(c)), Component(GetGValue(c)),
                               Component(GetBValue(c)));
    }
    CDC* ref = GetReferenceDC();
    return ref ? ref->SelectObject(pen) : nullptr;
}

CPoint HaruPdfCDC::MoveTo(int x, int y) {
    const PageSpace s = SpaceOf(m_state->Page(), *this);
    m_state->penX = s.X(x);
    m_state->penY = s.Y(y);
    m_state->hasPen = true;
    return CPoint(x, y);
}

BOOL HaruPdfCDC::LineTo(int x, int y) {
    const PageSpace s = SpaceOf(m_state->Page(), *this);
    if (!m_state->hasPen)
        MoveTo(0, 0);
    if (s.page) {
        ErrorScope errors(m_state->Doc(), m_state->Page());
        HPDF_Page_MoveTo(s.page, Real(m_state->penX), Real(m_state->penY));
        HPDF_Page_LineTo(s.page, Real(s.X(x)), Real(s.Y(y)));
        HPDF_Page_Stroke(s.page);
    }
    m_state->penX = s.X(x);
    m_state->penY = s.Y(y);
    return TRUE;
}

BOOL HaruPdfCDC::Polygon(const CPoint* points, int count) {
    const PageSpace s = SpaceOf(m_state->Page(), *this);
    if (!s.page || !points || count <= 0)
        return TRUE;
    ErrorScope errors(m_state->Doc(), m_state->Page());
    HPDF_Page_MoveTo(s.page, Real(s.X(points[0].x)), Real(s.Y(points[0].y)));
    for (int i = 1; i < count; ++i)
        HPDF_Page_LineTo(s.page, Real(s.X(points[i].x)), Real(s.Y(points[i].y)));
    HPDF_Page_LineTo(s.page, Real(s.X(points[0].x)), Real(s.Y(points[0].y)));
    HPDF_Page_ClosePath(s.page);
    if (GetBrushMode() == NULL_BRUSH)
        HPDF_Page_Stroke(s.page);
    else
        HPDF_Page_FillStroke(s.page);
    return TRUE;
}

void HaruPdfCDC::FillRect(const CRect& rect, CBrush* brush) {
    const PageSpace s = SpaceOf(m_state->Page(), *this);
    if (!s.page)
        return;
    ErrorScope errors(m_state->Doc(), m_state->Page());
    SetFill(s.page, BrushColor(brush));
    HPDF_Page_Rectangle(s.page, Real(s.X(rect.left)), Real(s.Y(rect.bottom)),
                        Real(static_cast<double>(rect.right) - rect.left),
                        Real(static_cast<double>(rect.bottom) - rect.top));
    HPDF_Page_Fill(s.page);
}

void HaruPdfCDC::FillEllipse(int left, int top, int right, int bottom) {
    const PageSpace s = SpaceOf(m_state->Page(), *this);
    if (!s.page)
        return;
    ErrorScope errors(m_state->Doc(), m_state->Page());
    PDFArc arc(s.X(left), s.Y(bottom), static_cast<double>(right) - left, static_cast<double>(bottom) - top,
               0, 360, ARC_PIE);
    WriteOutline(s.page, arc, false);
    HPDF_Page_Fill(s.page);
}

BOOL HaruPdfCDC::Ellipse(int left, int top, int right, int bottom) {
    const PageSpace s = SpaceOf(m_state->Page(), *this);
    if (!s.page)
        return TRUE;
    ErrorScope errors(m_state->Doc(), m_state->Page());
    PDFArc arc(s.X(left), s.Y(bottom), static_cast<double>(right) - left, static_cast<double>(bottom) - top,
               0, 360, ARC_PIE);
    WriteOutline(s.page, arc, true);
    if (GetBrushMode() == NULL_BRUSH)
        HPDF_Page_Stroke(s.page);
    else
        HPDF_Page_FillStroke(s.page);
    return TRUE;
}

int HaruPdfCDC::SetBkMode(int mode) {
    const int previous = m_state->bkMode;
    m_state->bkMode = mode;
    return previous;
}

namespace {

// The single-byte encodings of libHaru whose characters it can name in an
// embedded TrueType font's encoding (Latin, Greek, Cyrillic), most common
// first. Its Arabic, Hebrew and Thai encodings are left out: it writes no
// glyph names for them, so a reader would show nothing, and the first two
// would need shaping and right-to-left order besides.
constexpr const char* kSingleByteEncodings[] = {
    "WinAnsiEncoding", "CP1250",     "CP1251",     "CP1253",     "CP1254",     "CP1257",
    "ISO8859-2",       "ISO8859-3",  "ISO8859-4",  "ISO8859-5",  "ISO8859-7",  "ISO8859-9",
    "ISO8859-10",      "ISO8859-13", "ISO8859-14", "ISO8859-15", "ISO8859-16", "KOI8-R"};

// The characters those encodings cover and libHaru names. The Greek mu is
// left to the Korean font: libHaru names it "mu", which readers take for
// the micro sign, a glyph many faces lack.
bool IsSingleByteAlphabet(char32_t cp) {
    if (cp == 0x03BC)
        return false;
    return (cp >= 0x80 && cp <= 0x052F) || (cp >= 0x1E00 && cp <= 0x1FFF) || (cp >= 0x2000 && cp <= 0x22FF);
}

// The CID fonts of libHaru for characters the Korean code page lacks, with
// the code page their encoding takes.
struct CidFallback {
    const char* font;
    const char* encoding;
    const char* charset;
};
constexpr CidFallback kChineseFallback{"SimSun", "GBK-EUC-H", "GBK"};
constexpr CidFallback kJapaneseFallback{"MS-Gothic", "90ms-RKSJ-H", "CP932"};

// The character in a multibyte code page; empty when it has no code there.
std::string EncodeIn(const char* charset, char32_t cp) {
    iconv_t cd = iconv_open(charset, "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string();
    char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                  static_cast<char>((cp >> 16) & 0xFF), static_cast<char>((cp >> 24) & 0xFF)};
    char out[16] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = sizeof in, outLeft = sizeof out;
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || inLeft != 0)
        return std::string();
    return std::string(out, sizeof out - outLeft);
}

// One stretch of a text drawn in one font, or one character drawn as a
// replacement box (no font).
struct TextPiece {
    HPDF_Font font = nullptr;
    std::string encoding; // of a single-byte piece
    std::string bytes;
    bool box = false;
    // A face without the weight or slant asked for: its outlines are
    // stroked or slanted, as the other devices do.
    bool strokeBold = false;
    bool slant = false;
    int first = 0, end = 0; // UTF-16 units of the text
};

// Splits a text into the fonts libHaru can show it in: the face the item's
// family, weight and slant resolve to, embedded in a single-byte encoding,
// for the Latin, Greek and Cyrillic characters it has (so that they take
// that face's glyphs and widths, its bold and italic faces included); the
// page's Korean font for the rest of what the legacy code page has (Hangul,
// and every character when the face cannot be embedded); another embedded
// face for letters neither has; the Chinese or Japanese CID font for
// ideographs the Korean code page lacks; and a replacement box for the
// rest, which is reported.
class TextSplitter {
public:
    TextSplitter(HaruSession& session, HPDF_Font korean, const LOGFONTW& lf)
        : m_session(session), m_korean(korean), m_lf(lf) {}

    std::vector<TextPiece> Split(const char16_t* text, int count) {
        std::vector<TextPiece> pieces;
        for (int i = 0; i < count;) {
            size_t pairUnits = 1;
            const char32_t cp = platform::CodePointAt(std::u16string_view(text, static_cast<size_t>(count)),
                                                      static_cast<size_t>(i), pairUnits);
            const int units = static_cast<int>(pairUnits);
            TextPiece piece = Classify(cp, std::u16string_view(text + i, static_cast<size_t>(units)),
                                       pieces.empty() ? nullptr : &pieces.back());
            piece.first = i;
            i += units;
            piece.end = i;
            if (piece.font && !pieces.empty() && pieces.back().font == piece.font &&
                pieces.back().strokeBold == piece.strokeBold && pieces.back().slant == piece.slant) {
                pieces.back().bytes += piece.bytes;
                pieces.back().end = piece.end;
            } else if (piece.font || piece.box) {
                pieces.push_back(std::move(piece));
            } else if (!pieces.empty()) {
                pieces.back().end = piece.end; // an invisible character keeps its advance
            }
        }
        return pieces;
    }

private:
    bool Bold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
    bool Italic() const { return m_lf.lfItalic != 0; }
    const char* StyleSuffix() const {
        if (m_lf.lfWeight == FW_BOLD && Italic())
            return ",BoldItalic";
        if (Italic())
            return ",Italic";
        return m_lf.lfWeight == FW_BOLD ? ",Bold" : "";
    }

    const platform::FontFace* Like() {
        if (!m_likeResolved) {
            m_likeResolved = true;
            const platform::ResolvedFace resolved = platform::ResolveFontFace(
                std::u16string(m_lf.lfFaceName), Bold() ? FW_BOLD : FW_NORMAL, Italic());
            m_like = resolved.face;
            m_likeSyntheticBold = resolved.syntheticBold;
            m_likeSyntheticItalic = resolved.syntheticItalic;
        }
        return m_like.get();
    }

    // A piece in a font the reader picks by name (the Korean and the other
    // CID fonts): stroked or slanted where the item's family has no bold or
    // italic face, as the other devices draw it; where it has one, the
    // style of the font's name asks the reader for it (a bold name only for
    // the weight 700, so other heavy weights are stroked).
    void StyleByName(TextPiece& piece) {
        Like();
        piece.strokeBold = Bold() && (m_likeSyntheticBold || m_lf.lfWeight != FW_BOLD);
        piece.slant = Italic() && m_likeSyntheticItalic;
    }

    std::string Family() { return Like() ? Like()->FamilyName() : std::string(); }

    TextPiece Classify(char32_t cp, std::u16string_view units, const TextPiece* previous) {
        TextPiece piece;
        ErrorScope errors(m_session.doc);
        // Blanks, digits and Latin letters between letters of a single-byte
        // piece stay in it, so that words keep their blanks.
        if (cp < 0x80 && cp >= 0x20 && previous && !previous->encoding.empty()) {
            piece.font = previous->font;
            piece.encoding = previous->encoding;
            piece.bytes = std::string(1, static_cast<char>(cp));
            piece.strokeBold = previous->strokeBold;
            piece.slant = previous->slant;
            return piece;
        }
        // A blank after Korean text stays with it: the Korean font's
        // advances are not the layout's, and a piece starting at the blank
        // could be overrun by the text before it, which would join two
        // words for a reader.
        if (cp == 0x20 && previous && previous->font == m_korean) {
            piece.font = m_korean;
            piece.bytes = " ";
            StyleByName(piece);
            return piece;
        }
        // The Korean font carries no outlines and metrics of its own: the
        // reader draws its glyphs from a face it picks by the name, with the
        // fixed widths of the Korean metrics. So the characters of the
        // item's own face take that face, embedded; other Latin, Greek and
        // Cyrillic letters (full-width in the Korean font) a face that has
        // them.
        if (cp >= 0x20 && cp < 0x7F && SingleByte(cp, previous, piece, true))
            return piece;
        if (IsSingleByteAlphabet(cp) && SingleByte(cp, previous, piece, false))
            return piece;
        std::string bytes = platform::WideToAnsiBytes(units);
        if (cp < 0x80 || platform::AnsiBytesToWide(bytes).View() == units) {
            piece.font = m_korean;
            piece.bytes = std::move(bytes);
            StyleByName(piece);
            return piece;
        }
        for (const CidFallback& cid : {kChineseFallback, kJapaneseFallback}) {
            std::string code = EncodeIn(cid.charset, cp);
            if (code.empty())
                continue;
            if (HPDF_Font font = CidFont(cid)) {
                piece.font = font;
                piece.bytes = std::move(code);
                StyleByName(piece);
                return piece;
            }
        }
        // Nothing here can show it: a box, and a word for the log. A
        // character no face has at all is reported by the fallback search.
        const platform::FallbackGlyph glyph = platform::FindFallbackGlyph(cp, Bold(), Like(), true);
        if (glyph.codePoint == 0)
            return piece; // an invisible formatting character: nothing to draw
        if (glyph.codePoint == cp)
            platform::ReportMissingGlyph(cp, Family(), true);
        piece.box = true;
        return piece;
    }

    // `ownFaceOnly`: only the item's own face, no fallback.
    bool SingleByte(char32_t cp, const TextPiece* previous, TextPiece& piece, bool ownFaceOnly) {
        std::shared_ptr<const platform::FontFace> face;
        if (Like() && Like()->HasGlyph(cp) && platform::IsEmbeddableTrueType(*Like()))
            face = m_like;
        else if (!ownFaceOnly)
            face = platform::FindFallbackFace(cp, Bold(), Like(), true);
        if (!face)
            return false;
        const std::string name = TrueTypeName(*face);
        if (name.empty())
            return false;
        // The previous piece's encoding first, so that a word stays one piece.
        std::vector<const char*> order;
        if (previous && !previous->encoding.empty())
            order.push_back(previous->encoding.c_str());
        for (const char* encoding : kSingleByteEncodings)
            order.push_back(encoding);
        for (const char* encoding : order) {
            const auto& codes = Codes(encoding);
            const auto it = codes.find(cp);
            if (it == codes.end())
                continue;
            HPDF_Font font = HPDF_GetFont(m_session.doc, name.c_str(), encoding);
            if (!font)
                continue;
            piece.font = font;
            piece.encoding = encoding;
            piece.bytes = std::string(1, static_cast<char>(it->second));
            // Stroked only where the family has no bold face; slanted only
            // where it has no italic one.
            piece.strokeBold = Bold() && face->WeightClass() < FW_SEMIBOLD;
            piece.slant = Italic() && !face->IsItalic();
            return true;
        }
        return false;
    }

    const std::map<char32_t, unsigned char>& Codes(const std::string& encoding) {
        auto it = m_session.codes.find(encoding);
        if (it != m_session.codes.end())
            return it->second;
        std::map<char32_t, unsigned char>& codes = m_session.codes[encoding];
        if (HPDF_Encoder encoder = HPDF_GetEncoder(m_session.doc, encoding.c_str()))
            for (unsigned b = 0x20; b <= 0xFF; ++b) {
                const HPDF_UNICODE u = HPDF_Encoder_GetUnicode(encoder, static_cast<HPDF_UINT16>(b));
                if (b != 0x7F && u != 0 && u != 0xFFFF)
                    codes.emplace(u, static_cast<unsigned char>(b));
            }
        return codes;
    }

    // The name libHaru embeds the face under; empty when it cannot read it.
    std::string TrueTypeName(const platform::FontFace& face) {
        const auto key = std::make_pair(face.FilePath(), face.FaceIndex());
        auto it = m_session.trueTypeNames.find(key);
        if (it != m_session.trueTypeNames.end())
            return it->second;
        std::string native, name;
        if (platform::TryNativePath(CString::FromUtf8(key.first), native))
            name = LoadTrueType(native, platform::IsTrueTypeCollection(key.first) ? key.second : -1);
        return m_session.trueTypeNames[key] = name;
    }

    // libHaru registers an embedded face under its font name, and gives back
    // a font of that name already registered instead of loading the file:
    // such a name is most often one of the Korean fonts set under a face
    // name ("NanumGothic"). So the face is loaded while the other definition
    // is renamed, and is itself registered under a name of this writer's
    // own, which no face name can take; the file keeps the font's name.
    std::string LoadTrueType(const std::string& native, int member) {
        HPDF_Doc doc = m_session.doc;
        auto load = [&] {
            ErrorScope errors(doc);
            const char* loaded =
                member >= 0
                    ? HPDF_LoadTTFontFromFile2(doc, native.c_str(), static_cast<HPDF_UINT>(member), HPDF_TRUE)
                    : HPDF_LoadTTFontFromFile(doc, native.c_str(), HPDF_TRUE);
            return loaded ? HPDF_Doc_FindFontDef(doc, loaded) : nullptr;
        };
        HPDF_FontDef def = load();
        if (def && def->type != HPDF_FONTDEF_TYPE_TRUETYPE) {
            HPDF_FontDef other = def;
            const std::string otherName = other->base_font;
            other->base_font[0] = '\x01'; // out of the way while the face loads
            def = load();
            std::snprintf(other->base_font, sizeof other->base_font, "%s", otherName.c_str());
        }
        if (!def || def->type != HPDF_FONTDEF_TYPE_TRUETYPE)
            return std::string();
        const std::string own = "ZelEmbedded-" + std::to_string(++m_session.embeddedCount);
        std::snprintf(def->base_font, sizeof def->base_font, "%s", own.c_str());
        return own;
    }

    HPDF_Font CidFont(const CidFallback& cid) {
        bool& ready = cid.font == kChineseFallback.font ? m_session.chineseFonts : m_session.japaneseFonts;
        ErrorScope errors(m_session.doc);
        if (!ready) {
            ready = true;
            if (cid.font == kChineseFallback.font) {
                HPDF_UseCNSFonts(m_session.doc);
                HPDF_UseCNSEncodings(m_session.doc);
            } else {
                HPDF_UseJPFonts(m_session.doc);
                HPDF_UseJPEncodings(m_session.doc);
            }
        }
        const std::string full = std::string(cid.font) + StyleSuffix();
        return HPDF_GetFont(m_session.doc, full.c_str(), cid.encoding);
    }

    HaruSession& m_session;
    HPDF_Font m_korean;
    LOGFONTW m_lf;
    bool m_likeResolved = false;
    std::shared_ptr<const platform::FontFace> m_like;
    bool m_likeSyntheticBold = false;
    bool m_likeSyntheticItalic = false;
};

} // namespace

void HaruPdfCDC::ShowText(double px, double py, const char16_t* text, int count, bool turned, int angle) {
    HPDF_Page page = m_state->Page();
    HPDF_Font korean = HPDF_Page_GetCurrentFont(page);
    const HPDF_REAL size = HPDF_Page_GetCurrentFontSize(page);
    CFont* current = GetCurrentFont();
    LOGFONTW lf{};
    const double theta = -angle / 180.0 * 3.141592;
    const double c = std::cos(theta), s = std::sin(theta);
    // `slant`: the text matrix leans the glyphs as the other devices lean
    // a face that has no italic.
    auto begin = [&](double d, bool slant = false) {
        HPDF_Page_BeginText(page);
        const double k = slant ? kSlant : 0.0;
        if (!turned && !slant)
            HPDF_Page_MoveTextPos(page, Real(px + d), Real(py));
        else
            HPDF_Page_SetTextMatrix(page, Real(c), Real(s), Real(k * c - s), Real(k * s + c),
                                    Real(px + d * c), Real(py + d * s));
    };
    if (!korean || count <= 0 || !current || current->GetLogFont(&lf) == 0) {
        // No font of this device's own yet: the text goes as it always did.
        begin(0);
        HPDF_Page_ShowText(
            page,
            count > 0
                ? platform::WideToAnsiBytes(std::u16string_view(text, static_cast<size_t>(count))).c_str()
                : "");
        HPDF_Page_EndText(page);
        return;
    }
    const std::vector<TextPiece> pieces = TextSplitter(*m_state->session, korean, lf).Split(text, count);
    // Each piece starts where the layout measured it, so that text drawn in
    // several fonts keeps to the place laid out for it.
    std::vector<int> advances(static_cast<size_t>(count));
    CDC* ref = GetReferenceDC();
    if (!(ref ? ref->GetTextAdvances(text, count, advances.data())
              : GetTextAdvances(text, count, advances.data())))
        std::fill(advances.begin(), advances.end(), 0);
    std::vector<double> offsets(static_cast<size_t>(count) + 1, 0.0);
    for (int i = 0; i < count; ++i)
        offsets[static_cast<size_t>(i) + 1] =
            offsets[static_cast<size_t>(i)] + advances[static_cast<size_t>(i)];
    const COLORREF color = GetTextColor();
    for (const TextPiece& piece : pieces) {
        const double d = offsets[static_cast<size_t>(piece.first)];
        if (piece.font) {
            ErrorScope errors(m_state->Doc(), page);
            if (piece.strokeBold) {
                // The outlines are stroked in the text colour as well as
                // filled, inside a saved state that keeps the lines' pen.
                HPDF_Page_GSave(page);
                HPDF_Page_SetRGBStroke(page, Component(GetRValue(color)), Component(GetGValue(color)),
                                       Component(GetBValue(color)));
                HPDF_Page_SetLineWidth(page, Real(kBoldStroke * size));
            }
            begin(d, piece.slant);
            HPDF_Page_SetFontAndSize(page, piece.font, size);
            if (piece.strokeBold)
                HPDF_Page_SetTextRenderingMode(page, HPDF_FILL_THEN_STROKE);
            HPDF_Page_ShowText(page, piece.bytes.c_str());
            if (piece.strokeBold)
                HPDF_Page_SetTextRenderingMode(page, HPDF_FILL);
            HPDF_Page_EndText(page);
            if (piece.strokeBold)
                HPDF_Page_GRestore(page);
            continue;
        }
        // The replacement: the outline of an empty box in the text colour,
        // as wide as the character was laid out.
        const double w = std::max(offsets[static_cast<size_t>(piece.end)] - d, size * 0.5);
        ErrorScope errors(m_state->Doc(), page);
        HPDF_Page_GSave(page);
        HPDF_Page_Concat(page, Real(c), Real(s), Real(-s), Real(c), Real(px + d * c), Real(py + d * s));
        HPDF_Page_SetRGBStroke(page, Component(GetRValue(color)), Component(GetGValue(color)),
                               Component(GetBValue(color)));
        HPDF_Page_SetLineWidth(page, Real(std::max(0.5, size / 16.0)));
        HPDF_Page_Rectangle(page, Real(w * 0.1), 0, Real(w * 0.8), Real(size * 0.7));
        HPDF_Page_Stroke(page);
        HPDF_Page_GRestore(page);
    }
    ErrorScope errors(m_state->Doc(), page);
    HPDF_Page_SetFontAndSize(page, korean, size);
}

BOOL HaruPdfCDC::TextOut(int x, int y, const char16_t* text, int count) {
    const PageSpace s = SpaceOf(m_state->Page(), *this);
    if (!s.page)
        return TRUE;
    ErrorScope errors(m_state->Doc(), m_state->Page());
    ShowText(s.X(x), s.Y(y), text, text ? count : 0, false, 0);
    return TRUE;
}

void HaruPdfCDC::TextOutRotated(int x, int y, const CString& text, int angle) {
    const PageSpace s = SpaceOf(m_state->Page(), *this);
    if (!s.page || text.IsEmpty())
        return;
    // Report fonts carry negative heights (character height); only a font
    // without a size has nothing to set.
    CFont* font = GetCurrentFont();
    LOGFONTW lf{};
    if (!font || font->GetLogFont(&lf) == 0 || lf.lfHeight == 0)
        return;
    ErrorScope errors(m_state->Doc(), m_state->Page());
    ShowText(s.X(x), s.Y(y), text.GetString(), text.GetLength(), true, angle);
}

void HaruPdfCDC::DrawImage(int x, int y, int width, int height, int flags, const std::string& ansiPath,
                           const CString&, const CString&) {
    const PageSpace s = SpaceOf(m_state->Page(), *this);
    if (!s.page || ansiPath.empty())
        return;
    std::string native;
    if (!platform::TryNativePath(platform::AnsiBytesToWide(ansiPath), native))
        return;
    // libHaru's PNG loader stops the whole process on a damaged file, so the
    // picture is checked by the library's own reader first, which reports
    // the damage. A file that is not there stays silent, as libHaru is.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(native, ec))
        return;
    PdfPngReader check(CString::FromUtf8(native));
    check.Process();
    if (!check.GetError().IsEmpty() && m_state->session)
        m_state->session->pictureMessages.push_back(check.GetError());
    if (!check.HasImage())
        return;
    ErrorScope errors(m_state->Doc(), m_state->Page());
    HPDF_Image image = HPDF_LoadPngImageFromFile(m_state->Doc(), native.c_str());
    if (!image)
        return;
    if (flags)
        HPDF_Image_SetColorMask(image, 255, 255, 255, 255, 255, 255);
    HPDF_Page_DrawImage(s.page, image, Real(s.X(x)), Real(s.Y(y) - height), Real(width), Real(height));
}

void HaruPdfCDC::RoundRect(int x1, int y1, int x2, int y2, int r, int, int, int) {
    // Each edge and each corner is a path of its own.
    MoveTo(x2 - r, y1);
    LineTo(x1 + r, y1);
    Arc(x1, y1, 2 * r, 2 * r, 90, 90);
    MoveTo(x2, y2 - r);
    LineTo(x2, y1 + r);
    Arc(x2 - 2 * r, y1, 2 * r, 2 * r, 0, 90);
    MoveTo(x2 - r, y2);
    LineTo(x1 + r, y2);
    Arc(x2 - 2 * r, y2 - 2 * r, 2 * r, 2 * r, 270, 90);
    MoveTo(x1, y2 - r);
    LineTo(x1, y1 + r);
    Arc(x1, y2 - 2 * r, 2 * r, 2 * r, 180, 90);
}

void HaruPdfCDC::FillRoundRect(int x1, int y1, int x2, int y2, int r, int) {
    FillPie(x1, y1, 2 * r, 2 * r, 90, 90);
    FillPie(x2 - 2 * r, y1, 2 * r, 2 * r, 0, 90);
    FillPie(x2 - 2 * r, y2 - 2 * r, 2 * r, 2 * r, 270, 90);
    FillPie(x1, y2 - 2 * r, 2 * r, 2 * r, 180, 90);
    const PageSpace s = SpaceOf(m_state->Page(), *this);
    if (!s.page)
        return;
    ErrorScope errors(m_state->Doc(), m_state->Page());
    const double w = static_cast<double>(x2) - x1, h = static_cast<double>(y2) - y1;
    const double rects[3][4] = {
        {s.X(x1) + r, s.Y(y2), w - 2.0 * r, h},
        {s.X(x1), s.Y(static_cast<double>(y2) - r), static_cast<double>(r), h - 2.0 * r},
        {s.X(static_cast<double>(x2) - r), s.Y(static_cast<double>(y2) - r), static_cast<double>(r),
         h - 2.0 * r},
    };
    for (const auto& rc : rects) {
        HPDF_Page_Rectangle(s.page, Real(rc[0]), Real(rc[1]), Real(rc[2]), Real(rc[3]));
        HPDF_Page_Fill(s.page);
    }
}

CString HaruPdfCDC::FindImage(const CString&) const {
    return CString();
}

void HaruPdfCDC::FillPie(int x, int y, int width, int height, int start, int extent) {
    const PageSpace s = SpaceOf(m_state->Page(), *this);
    if (!s.page)
        return;
    ErrorScope errors(m_state->Doc(), m_state->Page());
    PDFArc arc(s.X(x), s.Y(static_cast<double>(y) + height), width, height, start, extent, ARC_PIE);
    WriteOutline(s.page, arc, false);
    HPDF_Page_Fill(s.page);
}

void HaruPdfCDC::Arc(int x, int y, int width, int height, int start, int extent) {
    const PageSpace s = SpaceOf(m_state->Page(), *this);
    if (!s.page)
        return;
    ErrorScope errors(m_state->Doc(), m_state->Page());
    PDFArc arc(s.X(x), s.Y(static_cast<double>(y) + height), width, height, start, extent, ARC_OPEN);
    WriteOutline(s.page, arc, false);
    HPDF_Page_Stroke(s.page);
}

void HaruPdfCDC::DrawRGBImage(int x, int y, int width, int height, const std::vector<BYTE>& pixels) {
    const PageSpace s = SpaceOf(m_state->Page(), *this);
    if (!s.page || width <= 0 || height <= 0 || !platform::BitmapSizeAllowed(width, height) ||
        pixels.size() / 3 < static_cast<uint64_t>(width) * static_cast<uint64_t>(height))
        return;
    ErrorScope errors(m_state->Doc(), m_state->Page());
    HPDF_Image image = HPDF_LoadRawImageFromMem(m_state->Doc(), pixels.data(), static_cast<HPDF_UINT>(width),
                                                static_cast<HPDF_UINT>(height), HPDF_CS_DEVICE_RGB, 8);
    if (!image)
        return;
    HPDF_Image_SetColorMask(image, 255, 255, 255, 255, 255, 255);
    const double iw = HPDF_Image_GetWidth(image), ih = HPDF_Image_GetHeight(image);
    HPDF_Page_DrawImage(s.page, image, Real(s.X(x)), Real(s.Y(y) - ih), Real(iw), Real(ih));
}

void HaruPdfCDC::DrawBitmap(CDC* source, CBitmap* bitmap, int x, int y, int width, int height) {
    const PageSpace s = SpaceOf(m_state->Page(), *this);
    if (!s.page || !source || !bitmap || !bitmap->IsCreated() || width <= 0 || height <= 0 ||
        !platform::BitmapSizeAllowed(width, height))
        return;
    // Pixels the source cannot give (outside its bitmap) come out white.
    std::vector<BYTE> rgb;
    rgb.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            COLORREF c = source->GetPixel(col, row);
            if (c == 0xFFFFFFFF)
                c = RGB(255, 255, 255);
            rgb.push_back(GetRValue(c));
            rgb.push_back(GetGValue(c));
            rgb.push_back(GetBValue(c));
        }
    ErrorScope errors(m_state->Doc(), m_state->Page());
    HPDF_Image image = HPDF_LoadRawImageFromMem(m_state->Doc(), rgb.data(), static_cast<HPDF_UINT>(width),
                                                static_cast<HPDF_UINT>(height), HPDF_CS_DEVICE_RGB, 8);
    if (!image)
        return;
    const double iw = HPDF_Image_GetWidth(image), ih = HPDF_Image_GetHeight(image);
    HPDF_Page_GSave(s.page);
    HPDF_Page_Concat(s.page, Real(iw), 0, 0, Real(ih), Real(s.X(x)), Real(s.Y(y) - ih));
    HPDF_Page_ExecuteXObject(s.page, image);
    // The saved state is restored even when the picture was refused.
    if (HPDF_GetError(m_state->Doc()) != HPDF_OK)
        HPDF_ResetError(m_state->Doc());
    HPDF_Page_GRestore(s.page);
}

// ---------------------------------------------------------------------------
// HaruPdfWriter

HaruPdfWriter::HaruPdfWriter(CDC* reference, const CString& path, int pageWidth, int pageHeight)
    : m_reference(reference), m_path(path), m_pageWidth(pageWidth), m_pageHeight(pageHeight),
      m_session(std::make_shared<HaruSession>()) {
    HPDF_Doc doc = HPDF_New(&HaruErrorHandler, nullptr);
    if (!doc)
        return;
    // The document information entries are part of creating a document: a
    // document without them is not made at all.
    const std::string author = HostName();
    if (HPDF_SetInfoAttr(doc, HPDF_INFO_AUTHOR, author.c_str()) != HPDF_OK ||
        HPDF_SetInfoAttr(doc, HPDF_INFO_CREATOR, kCreator) != HPDF_OK ||
        HPDF_SetInfoAttr(doc, HPDF_INFO_PRODUCER, kProducer) != HPDF_OK) {
        HPDF_Free(doc);
        return;
    }
    ErrorScope errors(doc);
    HPDF_UseKREncodings(doc);
    HPDF_UseKRFonts(doc);
    m_session->doc = doc;
}

HaruPdfWriter::~HaruPdfWriter() {
    if (m_session->doc) {
        HPDF_Free(m_session->doc);
        m_session->doc = nullptr;
    }
}

bool HaruPdfWriter::HasDocument() const {
    return m_session->doc != nullptr;
}

std::vector<CString> HaruPdfWriter::GetPictureMessages() const {
    return m_session->pictureMessages;
}

void HaruPdfWriter::SetPasswords(const CString& password) {
    HPDF_Doc doc = m_session->doc;
    if (!doc)
        return;
    ErrorScope errors(doc);
    std::string owner, user;
    if (!password.IsEmpty()) {
        owner = platform::WideToAnsiBytes(password.View());
        user = owner + "1";
    } else {
        const CString setting = GetHaruDefaultOwnerPassword();
        owner = setting.IsEmpty() ? RandomOwnerPassword() : platform::WideToAnsiBytes(setting.View());
    }
    if (HPDF_SetPassword(doc, owner.c_str(), user.c_str()) == HPDF_OK)
        // 128-bit keys rather than libHaru's 40-bit default.
        HPDF_SetEncryptionMode(doc, HPDF_ENCRYPT_R3, 16);
}

void HaruPdfWriter::SetPermission(int bits) {
    HPDF_Doc doc = m_session->doc;
    if (!doc)
        return;
    ErrorScope errors(doc);
    HPDF_SetPermission(doc, static_cast<HPDF_UINT>(bits));
}

int HaruPdfWriter::NewPage() {
    HPDF_Doc doc = m_session->doc;
    if (!doc)
        return static_cast<int>(HPDF_INVALID_DOCUMENT);
    ErrorScope errors(doc);
    HPDF_Page page = HPDF_AddPage(doc);
    if (!page)
        return static_cast<int>(HPDF_GetError(doc));
    m_page = page;
    HPDF_Page_SetWidth(page, Real(m_pageWidth));
    return static_cast<int>(HPDF_Page_SetHeight(page, Real(m_pageHeight)));
}

std::unique_ptr<HaruPdfCDC> HaruPdfWriter::CreateDC() {
    return std::make_unique<HaruPdfCDC>(m_session, m_page, m_reference);
}

bool HaruPdfWriter::TakeBytes(std::vector<uint8_t>& bytes) {
    HPDF_Doc doc = m_session->doc;
    if (!doc)
        return false;
    bool made = false;
    try {
        HPDF_ResetError(doc);
        if (HPDF_SaveToStream(doc) == HPDF_OK) {
            bytes.resize(HPDF_GetStreamSize(doc));
            HPDF_UINT32 got = static_cast<HPDF_UINT32>(bytes.size());
            const HPDF_STATUS st = HPDF_ReadFromStream(doc, bytes.data(), &got);
            made = (st == HPDF_OK || st == HPDF_STREAM_EOF) && got == bytes.size() && !bytes.empty();
        }
    } catch (const std::bad_alloc&) {
        made = false;
    }
    HPDF_Free(doc);
    m_session->doc = nullptr;
    m_page = nullptr;
    return made;
}

bool HaruPdfWriter::Save(CString* failure) {
    // The file is written from memory in one step, so that a failure leaves
    // neither half a file nor a damaged earlier one behind.
    if (!m_session->doc)
        return false;
    std::vector<uint8_t> bytes;
    if (!TakeBytes(bytes))
        return false;
    try {
        platform::WriteFileAtomically(m_path, bytes.data(), bytes.size());
    } catch (const CException& e) {
        if (failure)
            *failure = ExceptionText(e);
        return false;
    }
    return true;
}

int HaruPdfWriter::TrySave(platform::AtomicFileWriter& file) {
    std::vector<uint8_t> bytes;
    if (!TakeBytes(bytes)) {
        file.Discard();
        return EIO;
    }
    int err = file.TryWrite(bytes.data(), bytes.size());
    if (!err)
        err = file.TryCommit();
    return err;
}
