# Prints what openpyxl reads of a workbook, one fact a line, for the XLSX
# writer's tests: sheets, cells (type, value, number format), merges, column
# widths, row heights and pictures with their anchors.
import sys
import openpyxl

wb = openpyxl.load_workbook(sys.argv[1])
print("sheets", len(wb.worksheets))
for index, ws in enumerate(wb.worksheets):
    print("sheet %d name=%s" % (index, ws.title))
    print("dimension %d %s" % (index, ws.dimensions))
    for row in ws.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            kind = "n" if isinstance(cell.value, (int, float)) else "s"
            print("cell %d %s %s %r fmt=%s" % (index, cell.coordinate, kind, cell.value, cell.number_format))
    for merged in sorted(str(r) for r in ws.merged_cells.ranges):
        print("merge %d %s" % (index, merged))
    for letter, dim in sorted(ws.column_dimensions.items()):
        if dim.customWidth:
            print("width %d %s %.2f" % (index, letter, dim.width))
    for number, dim in sorted(ws.row_dimensions.items()):
        if dim.height is not None:
            print("height %d %d %g" % (index, number, dim.height))
    for image in ws._images:
        anchor = image.anchor
        print("picture %d from=%d,%d to=%d,%d size=%dx%d" % (
            index, anchor._from.col, anchor._from.row, anchor.to.col, anchor.to.row, image.width, image.height))
print("end")
