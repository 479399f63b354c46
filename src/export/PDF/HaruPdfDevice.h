#pragma once
// The PDF export over libHaru (used when the control's usePDF2 option is
// off): HaruPdfWriter holds one libHaru document for an export and hands out
// one HaruPdfCDC per page, the PDF device context that turns the drawing
// layer's requests into libHaru page calls.
//
// Text is set in Korean CID fonts (not embedded) with the "KSCms-UHC-H"
// encoding and passed in the legacy code page; any face name becomes such a
// font, with DotumChe's metrics, under its own name (Korean face names are
// first mapped to the names the fonts are known by). What that code page
// lacks goes, as far as libHaru can express it, to the face's (or the
// fallback face's) embedded TrueType font in a single-byte encoding (Latin,
// Greek, Cyrillic) or to the Chinese or Japanese CID font; anything else is
// drawn as an empty box and reported to the thread's font warning sink. Curved shapes come from
// PDFArc outlines built in page space, so angles run counter-clockwise on the
// page. Every line is 0.5 point wide.
//
// libHaru's errors are swallowed: a refused call leaves its output out and
// the page goes on. The writer and its devices are used by one thread.

#include <memory>
#include <string>
#include <vector>

#include "output/WriterDeviceContexts.h"
#include "platform/CString.h"

namespace platform {
class AtomicFileWriter;
}
struct HaruSession; // the libHaru document, shared by the writer and its devices

// The libHaru page device. It draws on the page that was current when it was
// made; once the writer has saved, it draws nothing.
class HaruPdfCDC final : public PDFCDC1 {
public:
    HaruPdfCDC(std::shared_ptr<HaruSession> session, void* page, CDC* reference);
    ~HaruPdfCDC() override;

    // Sets the font of later text: the face's Korean CID font with the style
    // of the weight (700 is bold) and italic flag, at abs(lfHeight) points.
    // A font of height 0 or the face "System" changes nothing on the page.
    // The font also goes to the reference, whose previous font is returned.
    CFont* SelectObject(CFont* font) override;
    using PDFCDC1::SelectObject;
    // Also the fill colour; returns the previous text colour.
    COLORREF SetTextColor(COLORREF color) override;

    CBrush* SelectBrush(CBrush* brush) override;
    CPen* SelectPen(CPen* pen) override;
    CPoint MoveTo(int x, int y) override;
    BOOL LineTo(int x, int y) override;
    BOOL Polygon(const CPoint* points, int count) override;
    void FillRect(const CRect& rect, CBrush* brush) override;
    void FillEllipse(int left, int top, int right, int bottom) override;
    BOOL Ellipse(int left, int top, int right, int bottom) override;
    int SetBkMode(int mode) override;
    // Turned clockwise on the page by the angle.
    void TextOutRotated(int x, int y, const CString& text, int angle) override;
    BOOL TextOut(int x, int y, const char16_t* text, int count) override;
    using CDC::TextOut;
    // A PNG file; with flags != 0 its pure white is transparent. This path
    // keeps no register of pictures: an empty path draws nothing.
    void DrawImage(int x, int y, int width, int height, int flags, const std::string& ansiPath,
                   const CString& embeddedName, const CString& key) override;
    // The fifth argument is the corner radius; the others after it are not used.
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight, int penWidth,
                   int penStyle) override;
    using CDC::RoundRect;
    void FillRoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) override;
    CString FindImage(const CString& key) const override;
    void FillPie(int x, int y, int width, int height, int start, int extent) override;
    void Arc(int x, int y, int width, int height, int start, int extent) override;
    // Pure white is transparent.
    void DrawRGBImage(int x, int y, int width, int height, const std::vector<BYTE>& pixels) override;
    void DrawBitmap(CDC* source, CBitmap* bitmap, int x, int y, int width, int height) override;

private:
    // The text with its baseline start at page point (px, py); when turned,
    // set with a text matrix that turns it clockwise by the angle.
    void ShowText(double px, double py, const char16_t* text, int count, bool turned, int angle);

    struct State;
    std::unique_ptr<State> m_state;
};

class HaruPdfWriter {
public:
    // Creates the document (with the document information entries and the
    // Korean fonts and encodings); no page yet. When the document cannot be
    // created, every later call does nothing and Save reports failure.
    HaruPdfWriter(CDC* reference, const CString& path, int pageWidth, int pageHeight);
    ~HaruPdfWriter();
    HaruPdfWriter(const HaruPdfWriter&) = delete;
    HaruPdfWriter& operator=(const HaruPdfWriter&) = delete;

    bool HasDocument() const;

    // Protects the file. A non-empty password opens it with all rights (the
    // user password written is the password followed by "1"); an empty one
    // lets anyone open it under the permissions, the owner password being
    // the default owner password setting. Call before SetPermission.
    void SetPasswords(const CString& password);
    // The permission bits of the exporter (print 4, edit all 8, copy 16,
    // edit 32).
    void SetPermission(int bits);
    // Adds a page of the writer's size and makes it current; 0 or libHaru's
    // error status.
    int NewPage();
    // A device on the current page; the caller deletes it before the next page.
    std::unique_ptr<HaruPdfCDC> CreateDC();
    // Writes the file and frees the document; the writer saves once. False
    // when nothing was written (no document, a second call, a write failure,
    // which leaves no partial file behind); `failure`, when given, receives
    // the file error of a write failure.
    bool Save(CString* failure = nullptr);
    // The same into a file the caller has opened (a confined folder's),
    // which is committed when the document was made: 0 or the errno of the
    // failure (EIO when libHaru could not make the document; the file is
    // then discarded).
    int TrySave(platform::AtomicFileWriter& file);

    // What the picture reader said of each picture it could not read whole
    // (a damaged PNG), in order, for the caller to show in a box each.
    std::vector<CString> GetPictureMessages() const;

    const CString& GetPath() const { return m_path; }
    void SetPath(const CString& path) { m_path = path; }
    int GetPageWidth() const { return m_pageWidth; }
    void SetPageWidth(int width) { m_pageWidth = width; }
    int GetPageHeight() const { return m_pageHeight; }
    void SetPageHeight(int height) { m_pageHeight = height; }

private:
    // The whole file in memory; the document is freed either way.
    bool TakeBytes(std::vector<uint8_t>& bytes);

    CDC* m_reference;
    CString m_path;
    int m_pageWidth;
    int m_pageHeight;
    std::shared_ptr<HaruSession> m_session;
    void* m_page = nullptr;
};

// libHaru's error callback: reports nothing and stops nothing.
void HaruErrorHandler(unsigned long errorNo, unsigned long detailNo, void* userData);

// The name under which a Korean face is set ("굴림" -> "Gulim"); any other
// face is returned unchanged.
CString MapKoreanFaceName(const CString& face);

// The owner password of files protected without a password. Empty (the
// default): a fresh random one for every file, so that nobody holds the
// owner rights of such a file.
void SetHaruDefaultOwnerPassword(const CString& password);
CString GetHaruDefaultOwnerPassword();
