/*
 * Keeps the settings of the data labels together with the slots that graphs fill while they draw.
 * A reset reserves a number of default slots and sets the running index to 0; each add call then
 * takes the slot at that index and moves on. The index, not the list size, tells the drawing code
 * how many slots were collected, so list and index have to change together.
 */
#include "chart/CDataLabel.h"

#include <string>

CDataLabel::CDataLabel(int type_, int visible_, const ChartBoxStyle& style, const CString& format_,
                       const CString& Expression_, int leadervisible_, int leaderthickness_,
                       COLORREF leadercolor_, int leaderstyle_, int labelPosition_, int halign_,
                       int labelrotation_, CChart* chart_)
    : CChartTextBox(style, chart_), type(type_), visible(visible_), format(format_), Expression(Expression_),
      leadervisible(leadervisible_), leaderthickness(leaderthickness_), leadercolor(leadercolor_),
      leaderstyle(leaderstyle_), labelPosition(labelPosition_), halign(halign_),
      labelrotation(labelrotation_) {}

std::array<int, 3> CDataLabel::GetLeaderColorRGB() const {
    return ChartColorTriple(leadercolor, {0, 0, 0});
}

std::unique_ptr<CDataLabel> CloneDataLabel(const CDataLabel& label) {
    return std::make_unique<CDataLabel>(label);
}

// The running indexes are left at their initial 0 and the lists at null, so adding a label to the
// copy throws until a reset gives it slots.
CDataLabel::CDataLabel(const CDataLabel& other)
    : CChartTextBox(other), type(other.type), visible(other.visible), format(other.format),
      Expression(other.Expression), leadervisible(other.leadervisible),
      leaderthickness(other.leaderthickness), leadercolor(other.leadercolor), leaderstyle(other.leaderstyle),
      labelPosition(other.labelPosition), halign(other.halign), labelrotation(other.labelrotation) {}

// Leaves the size, the angles, originaly and hidden as they are; a slot fresh from a reset still
// has their defaults.
void CLabelInfo::Set(int x_, int y_, int category_, int series_, const CString& valuetext_, int major_,
                     const CString& percenttext_) {
    x = x_;
    y = y_;
    category = category_;
    series = series_;
    valuetext = valuetext_;
    major = major_;
    percenttext = percenttext_;
}

void CLabelInfo::SetPie(int x_, int y_, int width_, int height_, double startangle_, double endangle_,
                        int category_, int series_, const CString& valuetext_, int major_,
                        const CString& percenttext_) {
    Set(x_, y_, category_, series_, valuetext_, major_, percenttext_);
    width = width_;
    height = height_;
    startangle = startangle_;
    endangle = endangle_;
}

// The index counts from 0: a fourth label on a list of three is reported as slot 3 of 3 slots.
CString CLabelSlotException::GetErrorMessage() const {
    const std::string text = std::string("Data label slot ") + std::to_string(m_index) + " of the " + m_list +
                             " is beyond the " + std::to_string(m_size) + " slots its graph reserved.";
    return CString(text.c_str());
}

namespace {

std::unique_ptr<CLabelInfoList> MakeLabelSlots(int n) {
    auto list = std::make_unique<CLabelInfoList>();
    for (int i = 0; i < n; ++i)
        list->push_back(std::make_unique<CLabelInfo>());
    return list;
}

// The slot a graph may fill next; refuses one beyond the list.
CLabelInfo& NextLabelSlot(CLabelInfoList* list, int& next, const char* name) {
    // A missing list counts as size 0, so it is refused in the same way as a full one.
    const int size = list ? static_cast<int>(list->size()) : 0;
    if (!list || next < 0 || next >= size)
        throw CLabelSlotException(name, next, size);
    // The index advances after the check, so a refused call leaves it unchanged.
    return *(*list)[static_cast<size_t>(next++)];
}

} // namespace

// Replacing the list destroys its old slots; pointers taken from it earlier dangle.
void CDataLabel::ResetValueLabels(int n) {
    valuelabels = MakeLabelSlots(n);
    nextvaluelabel = 0;
}

void CDataLabel::ResetAccumLabels(int n) {
    accumlabels = MakeLabelSlots(n);
    nextaccumlabel = 0;
}

void CDataLabel::AppendAccumLabels(int n) {
    if (!accumlabels)
        return;
    const int old = static_cast<int>(accumlabels->size());
    for (int i = 0; i < n; ++i)
        accumlabels->push_back(std::make_unique<CLabelInfo>());
    // Jumps over reserved slots that were not filled: with 5 reserved and 3 filled, the next label
    // goes to slot 5, and slots 3 and 4 count as collected with their default contents.
    nextaccumlabel = old;
}

void CDataLabel::AddValueLabel(int x, int y, int category, int series, const CString& valuetext,
                               const CString& percenttext, int major) {
    NextLabelSlot(valuelabels.get(), nextvaluelabel, "value labels")
        .Set(x, y, category, series, valuetext, major, percenttext);
}

void CDataLabel::AddAccumLabel(int x, int y, int category, int series, const CString& valuetext, int major) {
    // The percentage text stays empty; the drawing rules for minor labels read the value text
    // only.
    NextLabelSlot(accumlabels.get(), nextaccumlabel, "minor graph labels")
        .Set(x, y, category, series, valuetext, major, CString());
}

void CDataLabel::AddPieLabel(int x, int y, int width, int height, double startangle, double endangle,
                             int category, int series, const CString& valuetext, const CString& percenttext,
                             int major) {
    // Pie labels share the list and the index of the value labels, so ResetValueLabels has to
    // reserve room for both.
    NextLabelSlot(valuelabels.get(), nextvaluelabel, "value labels")
        .SetPie(x, y, width, height, startangle, endangle, category, series, valuetext, major, percenttext);
}
