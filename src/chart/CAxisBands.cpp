// Measuring the bands the axes need around the plot: label and title
// widths and heights, wrapped and shortened label texts.

#include <algorithm>
#include <cmath>
#include <memory>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CHLineController.h"
#include "chart/CHorizontalLine.h"
#include "chart/ChartValueFormat.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartTextLayout.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CDC.h"
#include "platform/CheckedCast.h"

namespace {

// Reference lines whose labels can widen the side bands.
constexpr int kBandReferenceLines = 3;

// Selects a chart font for the lifetime of the object.
class AxisFontScope {
public:
    AxisFontScope(CDC* dc, const CString& face, int style, int size)
        : m_dc(dc), m_font(CreateChartFont(face, style, size)) {
        m_old = m_dc->SelectObject(m_font.get());
    }
    // The destructor body runs before m_font is released, so the font is out of the device context
    // by the time it is deleted.
    ~AxisFontScope() { m_dc->SelectObject(m_old); }
    AxisFontScope(const AxisFontScope&) = delete;
    AxisFontScope& operator=(const AxisFontScope&) = delete;
    CFont* Font() const { return m_font.get(); }

private:
    CDC* m_dc;
    std::unique_ptr<CFont> m_font;
    CFont* m_old = nullptr;
};

// A missing chart, controller or line entry counts as not shown. LayoutAxes and
// MeasureLineLabelWidth share this test, so they agree on when reference lines claim room.
bool AnyReferenceLineShown(const CChart* chart) {
    const CHLineController* lines = chart ? chart->GetHLineController() : nullptr;
    if (!lines)
        return false;
    for (int i = 0; i < kBandReferenceLines && i < static_cast<int>(lines->GetLines().size()); ++i) {
        const CHorizontalLine* line = lines->GetLines()[static_cast<size_t>(i)].get();
        if (line && line->IsVisible())
            return true;
    }
    return false;
}

} // namespace

bool CAxis::ShowsAxisLegend() const {
    return type == 0 && legendvisible && MajorType() == chart_type::kBar;
}

// Counts the lines the text takes when broken at line feeds and wherever a piece exceeds `width`,
// between characters rather than words, and raises labelwidth to the widest piece on the way. The
// count is at least 1, also for an empty text.
int CAxis::WrapLabelLines(CDC* dc, const CString& text, CFont* font, const CString& face, int size,
                          int width) {
    const int space = MeasureTextWidth(dc, font, face, size, CString(" "));
    // A space of no width tries one character at a time.
    const int tried = space > 0 ? std::max(1, width / space) : 1;
    if (text.IsEmpty() || MeasureTextWidth(dc, font, face, size, text.Left(1)) > width)
        return 1;
    CString rest = text;
    int count = 0;
    while (true) {
        const int feed = rest.Find(u'\n');
        if (feed < 0 && MeasureTextWidth(dc, font, face, size, rest) <= width)
            break;
        CString line = feed < 0 ? rest : rest.Left(feed);
        if (MeasureTextWidth(dc, font, face, size, line) > width) {
            // The first try is as many characters as spaces would fit, for example 60 / 4 = 15; it
            // is then shortened one character at a time and never lengthened.
            line = line.Left(std::min(tried, line.GetLength()));
            while (!line.IsEmpty() && MeasureTextWidth(dc, font, face, size, line) > width)
                line = line.Left(line.GetLength() - 1);
            // An empty piece would take nothing off the rest, and the loop would not end.
            if (line.IsEmpty())
                return 1;
        }
        labelwidth = std::max(labelwidth, MeasureTextWidth(dc, font, face, size, line));
        rest = rest.Mid(line.GetLength());
        if (!rest.IsEmpty() && rest[0] == u'\n')
            rest = rest.Mid(1);
        ++count;
    }
    // The rest is empty after a closing line feed, so "ab" plus a line feed counts as one line,
    // not two.
    if (!rest.IsEmpty()) {
        ++count;
        labelwidth = std::max(labelwidth, MeasureTextWidth(dc, font, face, size, rest));
    }
    return std::max(count, 1);
}

// Drops characters from the end until the lines fit `limit`, and writes the shortened text back to
// the caller. At font size 12 and limit 24, three lines (36) are too high and two (24) fit. A last
// single character is kept even if it does not fit, so the returned count can still exceed the
// limit.
int CAxis::CutLabelToFit(CDC* dc, CString& text, CFont* font, int width, int limit) {
    int lines = FitTextToWidth(dc, text, font, labelfontname, labelfontsize, width);
    for (int k = text.GetLength() - 1; k >= 1 && lines * labelfontsize > limit; --k) {
        const CString cut = text.Left(k);
        lines = FitTextToWidth(dc, cut, font, labelfontname, labelfontsize, width);
        if (lines * labelfontsize <= limit || k == 1)
            text = cut;
    }
    return lines;
}

// The title counts by its font size, not its text width. labelwidth and labellines only grow here,
// so values left by an earlier call still count.
int CAxis::MeasureSideBandWidth(CDC* dc) {
    int w = hgap;
    const CGraph* major = chart ? chart->GetMajorGraph() : nullptr;
    if (major && major->GetSubType() == 3)
        w += titlefontsize + hgap;
    if (titlevisible)
        w += titlefontsize + hgap;
    if (!labelvisible || !dc)
        return w;
    AxisFontScope font(dc, labelfontname, labelfontstyle, labelfontsize);
    const bool hbar = MajorType() == chart_type::kHBar;
    if (labeltexts) {
        for (const CString& label : *labeltexts) {
            // Only horizontal bar charts wrap these labels, at maxlabelwidth, and WrapLabelLines
            // raises labelwidth itself. Other charts take each label's full width.
            if (hbar)
                labellines = std::max(labellines, WrapLabelLines(dc, label, font.Font(), labelfontname,
                                                                 labelfontsize, maxlabelwidth));
            else
                labelwidth = std::max(labelwidth,
                                      MeasureTextWidth(dc, font.Font(), labelfontname, labelfontsize, label));
        }
    }
    if (hbar && type == 1)
        return labelwidth / 2;
    return w + labelwidth + hgap;
}

int CAxis::MeasureDepthBandWidth(CDC* dc) {
    const int w = titlevisible ? titlefontsize + 2 * hgap : hgap;
    if (!labelvisible || !dc)
        return w;
    AxisFontScope font(dc, labelfontname, labelfontstyle, labelfontsize);
    if (labeltexts) {
        for (const CString& label : *labeltexts) {
            const int width = MeasureTextWidth(dc, font.Font(), labelfontname, labelfontsize, label);
            // The 2 extra pixels are added only for a new maximum: widths 30 and 31 give 32, and
            // measuring the same labels again leaves it at 32.
            if (width > labelwidth)
                labelwidth = width + 2;
        }
    }
    return w + labelwidth + hgap;
}

// Labels wider than maxlabelwidth are wrapped and, where too high for one tick's slot, shortened
// inside labeltexts itself, so whatever reads the labels later gets the cut text.
int CAxis::MeasureSecondaryBandWidth(CDC* dc, int available, double /*scale*/) {
    // No ticks: one slot for the whole height.
    const int slot = available / std::max(tickcount, 1);
    const int w = titlevisible ? titlefontsize + 2 * hgap : hgap;
    if (!labelvisible || !dc)
        return w;
    AxisFontScope font(dc, labelfontname, labelfontstyle, labelfontsize);
    if (labeltexts) {
        if (onelinelabel)
            labellines = 1;
        for (CString& label : *labeltexts) {
            const int width = MeasureTextWidth(dc, font.Font(), labelfontname, labelfontsize, label);
            if (onelinelabel) {
                if (width > labelwidth)
                    labelwidth = width + 2;
                continue;
            }
            if (width <= maxlabelwidth) {
                labelwidth = std::max(labelwidth, width);
                continue;
            }
            labelwidth = maxlabelwidth;
            // One line plus 4 pixels is allowed even when the slot is smaller. With 200 pixels and
            // 5 ticks the slot is 40, so at font size 12 three lines (36) stay and four (48) are
            // cut.
            const int limit = std::max(slot, labelfontsize + 4);
            int lines = FitTextToWidth(dc, label, font.Font(), labelfontname, labelfontsize, maxlabelwidth);
            if (lines * labelfontsize > limit)
                labellines = CutLabelToFit(dc, label, font.Font(), maxlabelwidth, limit);
            else
                labellines = std::max(labellines, lines);
        }
    }
    return w + labelwidth + hgap;
}

// Besides returning the height, this stores line counts and widths in members, and in the wrapped
// layout it shortens labels and series names in place.
int CAxis::MeasureBandHeight(CDC* dc, int available, double /*scale*/) {
    const bool hbar = MajorType() == chart_type::kHBar;
    // No ticks: the whole width is one slot.
    const int slot = available / std::max(hbar ? tickcount + 2 : tickcount, 1);
    // A horizontal bar chart divides by two more than its ticks: 700 pixels and 5 ticks give a
    // slot of 100.
    const int b = std::max(slot, labelfontsize);
    int h = titlevisible ? titlefontsize + 2 * vgap : vgap;
    if (!labelvisible || !dc)
        return h;
    // LayoutAxes returns its new rectangle only after this call, so this is the one the chart
    // already held; without it the zero test is skipped.
    const CRect* plot = chart ? chart->GetPlotRect() : nullptr;
    // A category axis drawn at zero gets no label room below the plot when zero lies off the
    // bottom edge and axislabelposition is set. At height 300, scale -50 to 100 puts zero at 100 *
    // 300 / 150 = 200, so the band ends here; 0 to 100 gives 300 and the labels keep their room.
    if (type == 0 && plot && drawonzero) {
        const CAxisController* controller = chart->GetAxisController();
        const CAxis* value = controller ? controller->FindAxis(1) : nullptr;
        if (value) {
            const double span = value->GetScaleMax() - value->GetScaleMin();
            const int height = plot->bottom - plot->top;
            const int zero =
                span != 0 ? platform::SaturatingCast<int>(std::fabs(value->GetScaleMax()) * height / span)
                          : 0;
            if (zero != height && axislabelposition)
                return h;
        }
    }
    const bool legend = ShowsAxisLegend();
    AxisFontScope font(dc, labelfontname, labelfontstyle, labelfontsize);
    if (rotatedlabels) {
        if (!onelinelabel) {
            labellines = legendlines = labelareaheight;
            if (legend)
                return h + (labellines + legendlines) * labelfontsize + 2 * vgap;
            return h + labellines * labelfontsize + vgap;
        }
        // Turned labels add their text width to the height of the band. The line counts hold the
        // character count of the longest text here, and both widths start from 0 on each call.
        labellines = legendlines = 1;
        rotatedlabelwidth = rotatedlegendwidth = 0;
        if (labeltexts)
            for (const CString& label : *labeltexts) {
                if (label.IsEmpty())
                    continue;
                labellines = std::max(labellines, label.GetLength());
                rotatedlabelwidth =
                    std::max(rotatedlabelwidth,
                             MeasureTextWidth(dc, font.Font(), labelfontname, labelfontsize, label));
            }
        if (legend && legendtexts)
            for (const CString& text : *legendtexts) {
                if (text.IsEmpty())
                    continue;
                legendlines = std::max(legendlines, text.GetLength());
                rotatedlegendwidth =
                    std::max(rotatedlegendwidth,
                             MeasureTextWidth(dc, font.Font(), labelfontname, labelfontsize, text));
            }
        return h + rotatedlabelwidth + rotatedlegendwidth + (legend ? 2 * vgap : vgap);
    }
    if (onelinelabel) {
        if (labeltexts)
            for (const CString& label : *labeltexts)
                categorylabelwidth =
                    std::max(categorylabelwidth,
                             MeasureTextWidth(dc, font.Font(), labelfontname, labelfontsize, label));
        labellines = 1;
        h += vgap + labelfontsize;
        if (legend) {
            legendlines = 1;
            h += vgap + labelfontsize;
        }
        return h;
    }
    if (labeltexts) {
        for (CString& label : *labeltexts) {
            // Measured before the label can be cut, so the recorded width is that of the text as
            // it stood.
            categorylabelwidth = std::max(
                categorylabelwidth, MeasureTextWidth(dc, font.Font(), labelfontname, labelfontsize, label));
            const int lines = FitTextToWidth(dc, label, font.Font(), labelfontname, labelfontsize, b);
            if (lines * labelfontsize > maxlabelheight)
                labellines = CutLabelToFit(dc, label, font.Font(), b, maxlabelheight);
            else
                labellines = std::max(labellines, lines);
        }
    }
    h += labellines * labelfontsize + vgap;
    if (legend && legendtexts) {
        // Series names share a category's slot; no series: the whole slot.
        const int legendSlot = b / std::max(seriescount, 1);
        int most = 1;
        for (CString& text : *legendtexts) {
            int lines = FitTextToWidth(dc, text, font.Font(), labelfontname, labelfontsize, legendSlot);
            if (lines * labelfontsize > maxlegendheight)
                lines = CutLabelToFit(dc, text, font.Font(), legendSlot, maxlegendheight);
            // Direction 1 counts one line per character, taken from the text after any cut.
            if (legendtextdir == 1)
                lines = text.GetLength();
            most = std::max(most, lines);
        }
        legendlines = most;
        h += legendlines * labelfontsize + vgap;
    }
    return h;
}

// Each label is evaluated from its line's expression and measured in that line's own font; the
// widest one plus a gap is the room needed.
int CAxis::MeasureLineLabelWidth(CDC* dc) {
    const CHLineController* lines = chart ? chart->GetHLineController() : nullptr;
    if (!lines || !dc || !AnyReferenceLineShown(chart))
        return hgap;
    int widest = 0;
    for (int i = 0; i < kBandReferenceLines && i < static_cast<int>(lines->GetLines().size()); ++i) {
        const CHorizontalLine* line = lines->GetLines()[static_cast<size_t>(i)].get();
        if (!line || !line->IsVisible())
            continue;
        // The label as the line draws it beside itself.
        const CString text =
            EvaluateChartExpression(chart, CString(), line->GetLabelExpression(), CString("String"));
        AxisFontScope font(dc, line->GetLabelFontName(), line->GetLabelFontStyle(), line->GetLabelFontSize());
        widest = std::max(widest, MeasureTextWidth(dc, font.Font(), line->GetLabelFontName(),
                                                   line->GetLabelFontSize(), text));
    }
    return widest + hgap;
}

// The order matters. ComputeScales comes first because the bands are measured from the axes it
// sets up, and because it throws without a chart, which is used unchecked afterwards. The side
// margins come before the bottom one, whose slots depend on the width they leave, for example 800
// - 60 - 16 = 724.
std::unique_ptr<CRect> CAxisController::LayoutAxes(CDC* dc, const CRect& rect, double scale) {
    ComputeScales();
    // The loop over the secondary axes adds to the margins, so those of a former layout must be
    // cleared.
    leftmargin = rightmargin = bottommargin = 0;
    const bool minor = chart->GetMinorGraphType() != chart_type::kNone;
    const bool secondaryShown = minor && chart->GetSecondaryAxisVisible();
    if (chart->GetMajorGraphType() == chart_type::kHBar) {
        leftmargin = GetAxis(0)->MeasureSideBandWidth(dc);
        rightmargin = secondaryShown
                          ? GetAxis(2)->MeasureSecondaryBandWidth(dc, rect.bottom - rect.top, scale)
                          : chart->GetWidth() / 50;
        bottommargin =
            GetAxis(1)->MeasureBandHeight(dc, rect.right - rect.left - leftmargin - rightmargin, scale);
    } else {
        leftmargin = GetAxis(1)->MeasureSideBandWidth(dc);
        const CGraph* major = chart->GetMajorGraph();
        if (major && major->GetSubType() == 3) {
            rightmargin = GetAxis(3)->MeasureDepthBandWidth(dc);
        } else {
            const bool lines = AnyReferenceLineShown(chart);
            for (int i = 2; i < GetAxisCount(); ++i) {
                CAxis* axis = FindAxis(i);
                if (i == 3 || !axis)
                    continue;
                // While no secondary axis is shown, the entry still takes a fiftieth of the chart
                // width, 16 of 800; visible reference lines can widen that.
                int band = secondaryShown ? axis->MeasureSideBandWidth(dc) : chart->GetWidth() / 50;
                if (lines)
                    band = std::max(band, axis->MeasureLineLabelWidth(dc));
                if (axis->GetMinorAxisPosition() == 1)
                    rightmargin += band;
                else
                    leftmargin += band;
            }
        }
        bottommargin =
            chart->GetMajorGraphType() == chart_type::kRadar
                ? GetAxis(0)->GetRadarBandHeight()
                : GetAxis(0)->MeasureBandHeight(dc, rect.right - rect.left - rightmargin - leftmargin, scale);
    }
    return std::make_unique<CRect>(rect.left + leftmargin, rect.top, rect.right - rightmargin,
                                   rect.bottom - bottommargin);
}
