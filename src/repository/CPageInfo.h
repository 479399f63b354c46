#pragma once
// The page set-up of a report: orientation, paper size and margins (points),
// page-size name, background colour, repeating page ranges and language.
//
// The doubles are the values as written; each has a rounded int field that
// the preview and printing use. The top and left margins carry one extra
// point. Width and height are always the portrait paper size; a landscape
// page swaps them only in the oriented getters.

#include <memory>
#include <utility>
#include <vector>

#include "platform/Collections.h"
#include "platform/WinTypes.h"
#include "supporter/PageOrientationText.h"

// A range of pages (start page, end page) that repeat.
using RepeatPageRange = std::pair<int, int>;
using RepeatPageList = std::vector<RepeatPageRange>;

class CPageInfo : public CObject {
public:
    CPageInfo(const CString& orientation, double dwidth, double dheight, double dtopmargin,
              double dbottommargin, double dleftmargin, double drightmargin, const CString& pageSize);
    CPageInfo(const CPageInfo& other);
    CPageInfo& operator=(const CPageInfo&) = delete;
    const char* GetKindName() const override { return "CPageInfo"; }

    const CString& GetOrientation() const { return m_orientation; }
    // Kept as "Portrait" or "Landscape" (OrientationName), so that every
    // reader of the page set-up turns the page alike.
    void SetOrientation(const CString& v) { m_orientation = OrientationName(v); }
    const CString& GetLoadedOrientation() const { return m_loadedOrientation; }
    void SetLoadedOrientation(const CString& v) { m_loadedOrientation = OrientationName(v); }
    const CString& GetPageSize() const { return m_pageSize; }
    void SetPageSize(const CString& v) { m_pageSize = v; }
    const CString& GetLanguage() const { return m_language; }
    void SetLanguage(const CString& v) { m_language = v; }
    COLORREF GetBgColor() const { return m_bgColor; }
    void SetBgColor(COLORREF v) { m_bgColor = v; }
    // Null when the definition gave no ranges.
    const RepeatPageList* GetRepeatPages() const { return m_repeatPages.get(); }
    void SetRepeatPages(std::unique_ptr<RepeatPageList> list) { m_repeatPages = std::move(list); }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetTopMargin() const { return m_topMargin; }
    int GetBottomMargin() const { return m_bottomMargin; }
    int GetLeftMargin() const { return m_leftMargin; }
    int GetRightMargin() const { return m_rightMargin; }
    void SetWidth(int v) { m_width = v; }
    void SetHeight(int v) { m_height = v; }
    void SetTopMargin(int v) { m_topMargin = v; }
    void SetBottomMargin(int v) { m_bottomMargin = v; }
    void SetLeftMargin(int v) { m_leftMargin = v; }
    void SetRightMargin(int v) { m_rightMargin = v; }

    double GetDWidth() const { return m_dwidth; }
    double GetDHeight() const { return m_dheight; }
    double GetDTopMargin() const { return m_dtopMargin; }
    double GetDBottomMargin() const { return m_dbottomMargin; }
    double GetDLeftMargin() const { return m_dleftMargin; }
    double GetDRightMargin() const { return m_drightMargin; }
    void SetDWidth(double v);
    void SetDHeight(double v);
    void SetDTopMargin(double v);
    void SetDBottomMargin(double v);
    void SetDLeftMargin(double v);
    void SetDRightMargin(double v);

    // Portrait when the orientation is "Portrait" in any letter case.
    bool IsPortrait() const;
    int GetPaperWidth() const;
    int GetPaperHeight() const;
    int GetPrintableWidth() const;
    int GetPrintableHeight() const;

    // Half away from zero with the engine's bias, kept inside the int range.
    static int RoundPoints(double v);

private:
    CString m_orientation;
    CString m_loadedOrientation;
    int m_width = 0;
    int m_height = 0;
    int m_topMargin = 0;
    int m_bottomMargin = 0;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    CString m_pageSize;
    double m_dwidth = 0;
    double m_dheight = 0;
    double m_dtopMargin = 0;
    double m_dbottomMargin = 0;
    double m_dleftMargin = 0;
    double m_drightMargin = 0;
    COLORREF m_bgColor = 0xFFFFFF;
    std::unique_ptr<RepeatPageList> m_repeatPages;
    CString m_language;
};
