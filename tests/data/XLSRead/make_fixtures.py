#!/usr/bin/env python3
"""Makes the workbook reader's fixtures with independent writers.

    /usr/bin/python3 tests/data/XLSRead/make_fixtures.py

The fixtures are kept in the repository, so the tests need none of these
writers; making them again needs python3-xlwt and gnumeric (apt-get install).

xlwt.xls: python3-xlwt (shared strings long enough to run across CONTINUE
records, integers and decimals, formulas, merged cells, dates, a hidden
sheet, column widths and row heights).
lo.xls: LibreOffice's conversion of an XLSX made here with openpyxl (RK and
MULRK numbers, shared formulas, dates, a hyperlink, a picture, page setup,
frozen panes, defined names); lo.xlsx is that XLSX converted back, the
formula texts openpyxl sees.
gnumeric.xls: gnumeric's ssconvert of the same XLSX.
xlwt-formats.xls and lo-formats.xls: cell formats (fonts, number formats,
alignment, borders, fills) written by python3-xlwt and by LibreOffice from an
openpyxl XLSX.
lo-chart.xls: LibreOffice's conversion of an XLSX with an embedded chart and
a chart sheet.

    /usr/bin/python3 tests/data/XLSRead/make_fixtures.py --formats-and-charts

makes only the last three.
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl
import xlwt
from openpyxl.drawing.image import Image
from PIL import Image as PILImage

here = os.path.dirname(os.path.abspath(__file__))
tmp = tempfile.mkdtemp()


def make_xlwt():
    wb = xlwt.Workbook(encoding="utf-8")
    sh = wb.add_sheet("Numbers")
    sh.write(0, 0, "Item")
    sh.write(0, 1, "Amount")
    for i in range(1, 21):
        sh.write(i, 0, "row %d" % i)
        sh.write(i, 1, i * 7)
        sh.write(i, 2, i / 8.0 + 0.001)
        sh.write(i, 3, -i * 1000003)
    sh.write(21, 1, xlwt.Formula("SUM(B2:B21)"))
    sh.write(21, 2, xlwt.Formula('IF(B22>100,"big","small")'))
    sh.write(21, 3, xlwt.Formula("AVERAGE(D2:D21)*2"))
    sh.write(22, 0, True)
    sh.write(22, 1, False)
    date_style = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    time_style = xlwt.easyxf(num_format_str="HH:MM:SS")
    sh.write(23, 0, datetime.date(2020, 1, 1), date_style)
    sh.write(23, 1, datetime.datetime(1999, 12, 31, 6, 30), xlwt.easyxf(num_format_str="YYYY-MM-DD HH:MM"))
    sh.write(23, 2, datetime.time(12, 0, 0), time_style)
    sh.write_merge(25, 26, 0, 2, "merged block")
    sh.col(0).width = 256 * 20
    sh.col(3).width = 256 * 14
    sh.row(1).height_mismatch = True
    sh.row(1).height = 600
    long_sheet = wb.add_sheet("Texts")
    # Enough distinct long strings to fill several CONTINUE records, some
    # 16-bit, so that strings run across the record boundaries.
    for i in range(400):
        text = ("text %d " % i) * (5 + i % 40)
        if i % 7 == 0:
            text += "\u00e9t\u00e9 \uc548\ub155 \u4e2d\u6587"
        long_sheet.write(i, 0, text)
        long_sheet.write(i, 1, "short %d" % (i % 13))
    hidden = wb.add_sheet("Hidden")
    hidden.write(0, 0, "not shown")
    hidden.visibility = 1
    wb.save(os.path.join(here, "xlwt.xls"))


def make_xlsx(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Report"
    ws.append(["Region", "Q1", "Q2", "Total", "Share"])
    data = [("North", 120, 130), ("South", 95, 110), ("East", 200, 180), ("West", 75, 90),
            ("Centre", 1000000, 2000000), ("Tiny", 0.25, 0.5)]
    for i, (name, a, b) in enumerate(data, start=2):
        ws.append([name, a, b])
        ws.cell(row=i, column=4, value="=B%d+C%d" % (i, i))
        ws.cell(row=i, column=5, value="=D%d/SUM($D$2:$D$7)" % i)
    ws["A9"] = "Dates"
    ws["B9"] = datetime.date(2021, 3, 15)
    ws["B9"].number_format = "yyyy-mm-dd"
    ws["C9"] = datetime.datetime(1900, 2, 28, 12, 0)
    ws["C9"].number_format = "yyyy-mm-dd hh:mm"
    ws["D9"] = datetime.time(18, 45)
    ws["D9"].number_format = "hh:mm"
    ws["A10"] = True
    ws["B10"] = "=1/0"
    ws["C10"] = '=IF(A10,"yes","no")'
    ws["A11"] = "link"
    ws["A11"].hyperlink = "https://example.org/report"
    ws.merge_cells("A12:C13")
    ws["A12"] = "merged"
    ws.column_dimensions["A"].width = 18
    ws.row_dimensions[3].height = 30
    ws.freeze_panes = "B2"
    ws.page_setup.orientation = "landscape"
    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws.page_margins.left = 1.0
    ws.oddHeader.center.text = "Quarterly"
    pic = PILImage.new("RGB", (40, 30), (200, 30, 30))
    pic_path = os.path.join(tmp, "pic.png")
    pic.save(pic_path)
    ws.add_image(Image(pic_path), "G2")
    wb.defined_names.append(openpyxl.workbook.defined_name.DefinedName("Totals", attr_text="Report!$D$2:$D$7"))
    second = wb.create_sheet("Second")
    second["A1"] = "=Report!D2*2"
    second["A2"] = "second sheet"
    third = wb.create_sheet("Hidden")
    third["A1"] = 1
    third.sheet_state = "hidden"
    wb.save(path)


def make_xlwt_formats():
    wb = xlwt.Workbook(encoding="utf-8")
    sh = wb.add_sheet("Formats")
    styles = [
        "font: name Times New Roman, height 280, bold on, italic on, colour red",
        "font: underline single, struck_out on, colour blue; align: horiz center, vert top, wrap on",
        "borders: left thin, right medium, top dashed, bottom double, left_colour green, "
        "bottom_colour red; align: horiz right, rotation 90",
        "pattern: pattern solid, fore_colour yellow; font: colour dark_blue; align: shrink_to_fit on",
        "font: name Courier New, height 160, escapement superscript; align: vert center, horiz left",
        "protection: cell_locked false; borders: top thick, top_colour blue",
    ]
    for i, text in enumerate(styles):
        sh.write(i, 0, "styled %d" % i, xlwt.easyxf(text))
    sh.write(6, 0, 1234.5678, xlwt.easyxf(num_format_str="#,##0.00"))
    sh.write(7, 0, 0.125, xlwt.easyxf(num_format_str="0.0%"))
    sh.write(8, 0, -42, xlwt.easyxf("font: colour green", num_format_str='"EUR" #,##0;[Red]-#,##0'))
    sh.write(9, 0, datetime.date(2022, 5, 6), xlwt.easyxf("font: bold on", num_format_str="DD.MM.YYYY"))
    sh.write(10, 0, 3.0e10, xlwt.easyxf(num_format_str="0.00E+00"))
    wb.save(os.path.join(here, "xlwt-formats.xls"))


def make_lo_formats(path):
    from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Formats"
    ws["A1"] = "bold Arial 14"
    ws["A1"].font = Font(name="Arial", size=14, bold=True, color="FF0000")
    ws["A2"] = "italic underlined"
    ws["A2"].font = Font(name="DejaVu Serif", size=9, italic=True, underline="single", strike=True)
    ws["A3"] = "boxed"
    thin, thick = Side(style="thin", color="0000FF"), Side(style="thick", color="008000")
    ws["A3"].border = Border(left=thin, right=thick, top=Side(style="dotted"), bottom=Side(style="double"))
    ws["A4"] = "filled"
    ws["A4"].fill = PatternFill("solid", fgColor="FFFF00")
    ws["A5"] = "aligned"
    ws["A5"].alignment = Alignment(horizontal="center", vertical="top", wrap_text=True, text_rotation=45)
    ws["A6"] = 1234.5
    ws["A6"].number_format = "#,##0.00"
    ws["A7"] = 0.25
    ws["A7"].number_format = "0.00%"
    ws["A8"] = 7
    ws["A8"].number_format = '0" units"'
    ws["A8"].alignment = Alignment(horizontal="right", shrink_to_fit=True)
    ws["A9"] = datetime.date(2023, 7, 1)
    ws["A9"].number_format = "d mmm yyyy"
    ws["A9"].fill = PatternFill("solid", fgColor="C0C0C0")
    wb.save(path)


def make_lo_chart(path):
    from openpyxl.chart import BarChart, LineChart, Reference
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws.append(["Month", "Sales", "Costs"])
    for i, (a, b) in enumerate([(10, 7), (14, 9), (9, 8), (17, 10)], start=1):
        ws.append(["M%d" % i, a, b])
    bar = BarChart()
    bar.title = "Sales"
    bar.add_data(Reference(ws, min_col=2, min_row=1, max_col=3, max_row=5), titles_from_data=True)
    bar.set_categories(Reference(ws, min_col=1, min_row=2, max_row=5))
    ws.add_chart(bar, "E2")
    sheet = wb.create_chartsheet("Chart")
    line = LineChart()
    line.title = "Trend"
    line.add_data(Reference(ws, min_col=2, min_row=1, max_row=5), titles_from_data=True)
    sheet.add_chart(line)
    wb.save(path)


def convert(src, fmt, outdir):
    profile = os.path.join(tmp, "lo-profile")
    subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + profile, "--convert-to", fmt,
                    "--outdir", outdir, src], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_formats_and_charts():
    make_xlwt_formats()
    for name, make in (("lo-formats", make_lo_formats), ("lo-chart", make_lo_chart)):
        src = os.path.join(tmp, name + ".xlsx")
        make(src)
        convert(src, "xls", tmp)
        shutil.copy(os.path.join(tmp, name + ".xls"), os.path.join(here, name + ".xls"))


if sys.argv[1:] == ["--formats-and-charts"]:
    make_formats_and_charts()
    shutil.rmtree(tmp)
    sys.exit(0)
make_xlwt()
make_formats_and_charts()
src = os.path.join(tmp, "lo.xlsx")
make_xlsx(src)
convert(src, "xls", tmp)
shutil.copy(os.path.join(tmp, "lo.xls"), os.path.join(here, "lo.xls"))
back = os.path.join(tmp, "back")
os.mkdir(back)
convert(os.path.join(here, "lo.xls"), "xlsx", back)
shutil.copy(os.path.join(back, "lo.xlsx"), os.path.join(here, "lo.xlsx"))
if shutil.which("ssconvert"):
    subprocess.run(["ssconvert", src, os.path.join(here, "gnumeric.xls")], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
else:
    print("ssconvert missing: gnumeric.xls not made", file=sys.stderr)
shutil.rmtree(tmp)
