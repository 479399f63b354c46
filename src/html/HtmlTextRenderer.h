#pragma once
// Lays an HTML value out in an item's box: the value is parsed into tokens
// (HtmlDomTokenizer), the tags and styles set the style of each text piece,
// pieces are put on lines that break at the box's right edge, and tables
// become HtmlTables with a placeholder run in the text. The items draw and
// export the runs and tables; the renderer draws nothing.
//
// Whatever the text holds, the layout ends and throws nothing: a value
// larger than the configured cap, or one the run stops the layout of, is
// laid out as nothing, tables nest at
// most kMaxTableDepth deep (deeper tables are read as the text of their
// cells), and a piece too wide for its box goes one character to a line.

#include <functional>
#include <vector>

#include "html/HtmlDomTokenizer.h"
#include "html/HtmlTableLayout.h"
#include "html/HtmlTextStyle.h"
#include "output/HtmlRuns.h"
#include "platform/CDC.h"

class HtmlTextRenderer final : public IHtmlTextRenderer {
public:
    static constexpr int kMaxTableDepth = 16;

    // `maxBytes` caps the size of a value (UTF-8 bytes).
    static constexpr size_t kDefaultMaxBytes = 4 * 1024 * 1024;

    explicit HtmlTextRenderer(size_t maxBytes = kDefaultMaxBytes) : m_maxBytes(maxBytes) {}
    // `cancelled` is the run's stop and deadline: once it says true the
    // layout ends, with nothing laid out.
    HtmlTextRenderer(std::function<bool()> cancelled, size_t maxBytes = kDefaultMaxBytes)
        : m_maxBytes(maxBytes), m_cancelled(std::move(cancelled)) {}

    void RenderHtmlText(CDC* dc, const HtmlRenderRequest& request) override;
    const std::vector<HtmlTextRun>& GetRuns() const override { return m_runs; }
    const std::vector<HtmlTable>& GetTables() const override { return m_tables; }
    // The table colour, which stays 0: items fill no box for it.
    int GetCount() const override { return m_tableColor; }
    // Why the last value was laid out as nothing; empty when it was not.
    const CString& GetError() const { return m_error; }

    // The measuring operations the layout uses (public for the tests).
    static int CountFittingChars(CDC* dc, const CString& face, int style, int size, const CString& text,
                                 int textWidth, int available);
    // The height of a text run of that font size.
    static int RunHeightForSize(int size);

private:
    struct TableResult {
        int next = 0;
        int width = 0;
        int height = 0;
        int lastIndex = 0;
    };
    struct Piece {
        HtmlTextStyle style;
        CString text;
    };

    // The token loop and the tag effects.
    void RunTokens(CDC* dc);
    void PushElement(int tokenIndex, const CString& name);
    void ApplyOpeningTag(const CString& name, CDC* dc, bool noBreak);
    void CloseElement(CDC* dc, const CString& name, bool noBreak);
    void QueueText(const CString& text);
    void ApplyFontAttributes(HtmlTextStyle& cur, bool combineItalicBold);
    HtmlTextStyle& Top() { return m_styles[static_cast<size_t>(m_top)]; }

    // Counts a unit of work; true once the run has asked the layout to stop.
    bool Stopping();

    // The line layout.
    void EndLine(CDC* dc);
    void FlushLine(CDC* dc);
    int AlignX(const CString& alignment, int x, int indent, int lineWidth) const;
    void AddTextRun(CDC* dc, const HtmlTextStyle& style, const CString& text, int x);
    void ComputeLineHeights(CDC* dc, std::vector<HtmlTextRun>& runs, bool limitWidth);

    // Tables.
    TableResult ReadTable(CDC* dc, int index, int tableIndex, int defaultBackground);
    int SkipTooDeepTable(int index);
    void AddTableRun(int width, int height, int tableIndex);
    void ReadCellToken(CDC* dc, int index);
    void FlushCell(CDC* dc, HtmlTableCell& cell, HtmlGridCell& size);
    void ReadBorderAttribute(BorderLineMap& borders, const CString& name, const CString& value) const;

    size_t m_maxBytes;
    std::function<bool()> m_cancelled;
    uint64_t m_work = 0;
    bool m_stopped = false;
    CDC m_measuring;
    CString m_error;

    HtmlTokenList m_tokens;
    std::vector<Piece> m_queue;
    std::vector<Piece> m_cellPieces;
    std::vector<HtmlTextStyle> m_styles;
    std::vector<CString> m_elements;
    const HtmlTokenPayload* m_attributes = nullptr;
    std::vector<int> m_orderedCounters;
    std::vector<CString> m_listKinds;
    int m_centreMarks = 0;
    std::vector<HtmlTextRun> m_runs;
    std::vector<HtmlTable> m_tables;

    CString m_currentFace;
    int m_currentStyle = 0;
    int m_currentSize = 10;
    int m_top = 0;
    int m_tableDepth = 0;
    int m_penX = 0;
    int m_lineY = 0;
    int m_left = 0;
    int m_topEdge = 0;
    int m_width = 0;
    int m_height = 0;
    int m_rightEdge = 0;
    int m_bottomEdge = 0;
    int m_lineNumber = 0;
    bool m_listItemSeen = false;
    bool m_inTitle = false;
    bool m_inStyle = false;
    bool m_inSelect = false;
    bool m_inScript = false;
    bool m_centring = false;
    bool m_blockOpened = false;
    int m_tableColor = 0;
    int m_pendingSize = 10;
    int m_blockHeight = 0;
    int m_cellLine = 0;
    bool m_cellLinePending = false;
    double m_scale = 1.0;
};
