/* The peer of the XLS export benchmark: writes, with libxlsxwriter, the
 * cells an export placed (dumped by xls_cells_dump.py from the exported
 * workbook) as an XLSX file: the same sheets, values, merged ranges, row
 * heights, column widths, fonts, fills and number formats. What writing
 * these cells costs with a spreadsheet library alone, no report engine.
 * The XLS benchmark feeds it from bench/xls/xls_cells_dump.py, the XLSX
 * benchmark from bench/xlsx/xlsx_cells_dump.py.
 *
 * usage: xlsxwriter_peer <cells.tsv> <out.xlsx>
 * Lines of the dump (fields separated by TAB):
 *   F id font size bold italic colour fill [numfmt]
 *                                            a cell format (colours 0xRRGGBB, fill -1: none;
 *                                            an empty or missing number format: General)
 *   S name                                   a new sheet
 *   W column width                           column width in characters
 *   H row height                             row height in points
 *   M first_row first_col last_row last_col  a merged range
 *   T row col format text                    a text cell (\n and \t escaped as \\n, \\t)
 *   N row col format number                  a number cell
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <xlsxwriter.h>

#define MAX_FORMATS 65536

static void unescape(char* s) {
    char* out = s;
    for (; *s; ++s) {
        if (*s == '\\' && s[1] == 'n') {
            *out++ = '\n';
            ++s;
        } else if (*s == '\\' && s[1] == 't') {
            *out++ = '\t';
            ++s;
        } else if (*s == '\\' && s[1] == '\\') {
            *out++ = '\\';
            ++s;
        } else {
            *out++ = *s;
        }
    }
    *out = '\0';
}

/* The fields of a line, split at TAB in place; at most `max`, the last one
 * keeping the rest of the line. */
static int split(char* line, char** fields, int max) {
    int n = 0;
    char* p = line;
    while (n < max) {
        fields[n++] = p;
        if (n == max)
            break;
        char* tab = strchr(p, '\t');
        if (!tab)
            break;
        *tab = '\0';
        p = tab + 1;
    }
    return n;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s <cells.tsv> <out.xlsx>\n", argv[0]);
        return 2;
    }
    FILE* in = fopen(argv[1], "r");
    if (!in) {
        perror(argv[1]);
        return 1;
    }
    lxw_workbook_options options = {.constant_memory = LXW_FALSE, .tmpdir = NULL};
    lxw_workbook* book = workbook_new_opt(argv[2], &options);
    lxw_worksheet* sheet = NULL;
    static lxw_format* formats[MAX_FORMATS];
    size_t capacity = 1 << 16;
    char* line = malloc(capacity);
    long cells = 0;
    while (fgets(line, (int)capacity, in)) {
        size_t len = strlen(line);
        while (len == capacity - 1 && line[len - 1] != '\n') {
            capacity *= 2;
            line = realloc(line, capacity);
            if (!fgets(line + len, (int)(capacity - len), in))
                break;
            len = strlen(line);
        }
        if (len && line[len - 1] == '\n')
            line[--len] = '\0';
        char* f[9];
        switch (line[0]) {
        case 'F': {
            const int fields = split(line, f, 9);
            if (fields < 8)
                break;
            int id = atoi(f[1]);
            if (id < 0 || id >= MAX_FORMATS)
                break;
            lxw_format* format = workbook_add_format(book);
            format_set_font_name(format, f[2]);
            format_set_font_size(format, atof(f[3]));
            if (atoi(f[4]))
                format_set_bold(format);
            if (atoi(f[5]))
                format_set_italic(format);
            format_set_font_color(format, (lxw_color_t)strtol(f[6], NULL, 0));
            long fill = strtol(f[7], NULL, 0);
            if (fill >= 0) {
                format_set_pattern(format, LXW_PATTERN_SOLID);
                format_set_bg_color(format, (lxw_color_t)fill);
            }
            if (fields == 9 && f[8][0]) {
                unescape(f[8]);
                format_set_num_format(format, f[8]);
            }
            format_set_text_wrap(format);
            formats[id] = format;
            break;
        }
        case 'S':
            if (split(line, f, 2) == 2)
                sheet = workbook_add_worksheet(book, f[1]);
            break;
        case 'W':
            if (sheet && split(line, f, 3) == 3)
                worksheet_set_column(sheet, (lxw_col_t)atoi(f[1]), (lxw_col_t)atoi(f[1]), atof(f[2]), NULL);
            break;
        case 'H':
            if (sheet && split(line, f, 3) == 3)
                worksheet_set_row(sheet, (lxw_row_t)atoi(f[1]), atof(f[2]), NULL);
            break;
        case 'M':
            if (sheet && split(line, f, 5) == 5)
                worksheet_merge_range(sheet, (lxw_row_t)atoi(f[1]), (lxw_col_t)atoi(f[2]),
                                      (lxw_row_t)atoi(f[3]), (lxw_col_t)atoi(f[4]), "", NULL);
            break;
        case 'T':
        case 'N': {
            if (!sheet || split(line, f, 5) < 5)
                break;
            int id = atoi(f[3]);
            lxw_format* format = id >= 0 && id < MAX_FORMATS ? formats[id] : NULL;
            lxw_row_t row = (lxw_row_t)atoi(f[1]);
            lxw_col_t col = (lxw_col_t)atoi(f[2]);
            if (line[0] == 'N') {
                worksheet_write_number(sheet, row, col, atof(f[4]), format);
            } else {
                unescape(f[4]);
                worksheet_write_string(sheet, row, col, f[4], format);
            }
            ++cells;
            break;
        }
        default:
            break;
        }
    }
    fclose(in);
    free(line);
    lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        fprintf(stderr, "%s: %s\n", argv[2], lxw_strerror(error));
        return 1;
    }
    fprintf(stderr, "%ld cells\n", cells);
    return 0;
}
