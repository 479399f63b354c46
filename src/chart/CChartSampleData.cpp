// Made-up rows for a chart without data: its axes are laid out as if the
// chart held typical data of its type.

#include <cmath>
#include <initializer_list>

#include "chart/CChart.h"
#include "platform/CString.h"
#include "platform/Collections.h"

namespace {

// The row gets exactly one column per text, with no padding, so each caller must supply the full
// column count its chart type needs.
CStringArray SampleDataRow(std::initializer_list<const char16_t*> texts) {
    CStringArray row;
    for (const char16_t* text : texts)
        row.Add(CString(text));
    return row;
}

ChartDataRows SingleSeriesSample() {
    return {SampleDataRow({u"A", u"S", u"12", u""})};
}

// Series run in the outer loop and years in the inner one, giving 20 rows in which both years and
// series first appear in their natural order. The value index is series first, then year:
// kValues[1][2] is "48", the value of B in 2001.
ChartDataRows MultiSeriesSample() {
    static const char16_t* const kYears[] = {u"1999", u"2000", u"2001", u"2002", u"2003"};
    static const char16_t* const kSeries[] = {u"A", u"B", u"C", u"D"};
    static const char16_t* const kValues[4][5] = {{u"30", u"55", u"120", u"133", u"142"},
                                                  {u"13", u"36", u"48", u"65", u"60"},
                                                  {u"30", u"40", u"47", u"46", u"45"},
                                                  {u"51", u"46", u"42", u"52", u"48"}};
    ChartDataRows rows;
    for (int s = 0; s < 4; ++s) {
        for (int y = 0; y < 5; ++y)
            rows.push_back(SampleDataRow({kYears[y], kSeries[s], kValues[s][y], u""}));
    }
    return rows;
}

// Series 1 has five points and series 2 has three. Only the category 1.0 occurs in both, so the
// two series mostly stand at different positions.
ChartDataRows DotSample() {
    return {SampleDataRow({u"0.1", u"1", u"10", u""}), SampleDataRow({u"0.4", u"2", u"10", u""}),
            SampleDataRow({u"0.5", u"1", u"15", u""}), SampleDataRow({u"0.7", u"2", u"15", u""}),
            SampleDataRow({u"1.0", u"1", u"13", u""}), SampleDataRow({u"1.0", u"2", u"13", u""}),
            SampleDataRow({u"1.3", u"1", u"14", u""}), SampleDataRow({u"1.5", u"1", u"18", u""})};
}

// Each number serves as both category and value. 46 is listed twice on purpose of the row count:
// ten rows hold nine distinct categories, so a build that sums by category would turn the two into
// one cell of 92.
ChartDataRows ProbabilityPaperSample() {
    ChartDataRows rows;
    for (const char16_t* v : {u"31", u"35", u"36", u"41", u"42", u"44", u"45", u"46", u"46", u"47"})
        rows.push_back(SampleDataRow({v, u"1", v, u""}));
    return rows;
}

// These columns do not follow the usual category, series, value, group order. After the label come
// a middle, an upper and a lower number, and the middle is the mean of the other two: for 2001,
// (30 + 10) / 2 = 20. Keep that relation and the column order when changing a row.
ChartDataRows TriDotLineSample() {
    return {SampleDataRow({u"2001", u"20", u"30", u"10"}), SampleDataRow({u"2002", u"15", u"25", u"5"}),
            SampleDataRow({u"2003", u"40", u"60", u"20"}), SampleDataRow({u"2004", u"17", u"20", u"14"}),
            SampleDataRow({u"2005", u"7", u"10", u"4"}),   SampleDataRow({u"2006", u"25", u"40", u"10"})};
}

// Rows have five columns here, a label and four numbers, of which the third number is the largest
// in its row. The labels ascend from row to row. The bound of 30 must match the rows listed,
// because a larger bound would fill the rest with null pointers that the loop below would hand to
// CString.
ChartDataRows StockSample() {
    static const char16_t* const kRows[30][5] = {
        {u"20021110", u"1350", u"1410", u"1500", u"1250"}, {u"20021111", u"1212", u"1220", u"1600", u"1134"},
        {u"20021112", u"1258", u"1430", u"1550", u"1150"}, {u"20021113", u"1325", u"1540", u"1652", u"1290"},
        {u"20021114", u"1356", u"1450", u"1656", u"1261"}, {u"20021115", u"1324", u"1230", u"1573", u"1112"},
        {u"20021116", u"1382", u"1270", u"1535", u"1225"}, {u"20021117", u"1446", u"1320", u"1568", u"1205"},
        {u"20021118", u"1578", u"1490", u"1622", u"1324"}, {u"20021119", u"1519", u"1300", u"1662", u"1274"},
        {u"20021120", u"1360", u"1310", u"1550", u"1200"}, {u"20021121", u"1222", u"1420", u"1534", u"1200"},
        {u"20021122", u"1248", u"1430", u"1605", u"1150"}, {u"20021123", u"1375", u"1340", u"1552", u"1190"},
        {u"20021124", u"1346", u"1350", u"1556", u"1161"}, {u"20021125", u"1314", u"1330", u"1573", u"1232"},
        {u"20021126", u"1352", u"1470", u"1535", u"1225"}, {u"20021127", u"1426", u"1330", u"1568", u"1105"},
        {u"20021128", u"1538", u"1390", u"1622", u"1224"}, {u"20021129", u"1519", u"1250", u"1662", u"1274"},
        {u"20021200", u"1390", u"1410", u"1650", u"1230"}, {u"20021201", u"1282", u"1212", u"1534", u"1200"},
        {u"20021202", u"1278", u"1420", u"1505", u"1250"}, {u"20021203", u"1365", u"1530", u"1652", u"1290"},
        {u"20021204", u"1356", u"1440", u"1656", u"1261"}, {u"20021205", u"1344", u"1250", u"1573", u"1212"},
        {u"20021206", u"1332", u"1260", u"1535", u"1225"}, {u"20021207", u"1426", u"1370", u"1668", u"1105"},
        {u"20021208", u"1518", u"1480", u"1522", u"1124"}, {u"20021209", u"1509", u"1390", u"1662", u"1274"}};
    ChartDataRows rows;
    for (const auto& r : kRows)
        rows.push_back(SampleDataRow({r[0], r[1], r[2], r[3], r[4]}));
    return rows;
}

// Fixed six-decimal text, so whole numbers keep their zeros: -3 becomes "-3.000000".
CString SampleSixDecimals(double value) {
    CString text;
    text.Format(u"%f", value);
    return text;
}

// A surface with two peaks and a pit over a 21 x 21 grid, x changing
// slowest. Grid points, powers and exponentials are single precision.
ChartDataRows ContourSample() {
    ChartDataRows rows;
    // Both loops include 20, which makes 21 steps each and 441 rows; reserving them up front
    // avoids regrowth.
    rows.reserve(21 * 21);
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 20; ++j) {
            // Each coordinate is computed from its index rather than by adding 0.3 repeatedly, so
            // rounding errors do not pile up. Index 0 gives -3, 10 gives 0 and 20 gives 3.
            const float x = static_cast<float>(i * 0.3 - 3);
            const float y = static_cast<float>(j * 0.3 - 3);
            // The f suffixes select the single precision overloads; a plain 2.0 would move the
            // work to double and could change the last printed digits. The negative bases are
            // valid for pow because the exponents are whole numbers.
            const float peak = std::exp(-std::pow(x, 2.0f) - std::pow(y + 1.0f, 2.0f));
            const float ripple = std::exp(-std::pow(x, 2.0f) - std::pow(y, 2.0f));
            // The double constants make this sum double precision, and it is narrowed to float
            // only when written. At x = 0 and y = 0 the second term vanishes and peak is exp(-1),
            // so z is 3 * 0.367879, written as "1.103638".
            const double z = 3.0 * std::pow(1.0f - x, 2.0f) * peak -
                             10.0 * (0.2 * x - std::pow(x, 3.0f) - std::pow(y, 5.0f)) * ripple;
            CStringArray row;
            row.Add(SampleSixDecimals(x));
            row.Add(SampleSixDecimals(y));
            row.Add(SampleSixDecimals(static_cast<float>(z)));
            row.Add(CString(u"1"));
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

} // namespace

// The rows go in through SetData like real ones and replace the chart's data. Draw calls this when
// HasData is false, lays out and draws the frame, then sets empty lists again, so the samples do
// not outlast that drawing. A type whose rows need another column layout needs its own case here.
void CChart::MakeSampleData() {
    ChartDataRows rows;
    switch (majorgraphtype) {
    case chart_type::kDot:
        rows = DotSample();
        break;
    case chart_type::kProbPaper:
        rows = ProbabilityPaperSample();
        break;
    case chart_type::kStock:
        rows = StockSample();
        break;
    case chart_type::kTriDotLine:
        rows = TriDotLineSample();
        break;
    case chart_type::kContour:
        rows = ContourSample();
        break;
    default:
        // Types without their own case, such as bar, line, pie and radar, get 20 rows in four
        // series when multiseries is set, otherwise a single row.
        rows = multiseries != 0 ? MultiSeriesSample() : SingleSeriesSample();
        break;
    }
    SetData(rows);
}
