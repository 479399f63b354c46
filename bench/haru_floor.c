/* The floor for the PDF export benchmark: the pages of the orders-by-region
 * report written straight with libHaru, with no report engine in between.
 * It reads the same CSV (ORDER_ID,REGION,CUSTOMER,ORDER_DATE,AMOUNT, no
 * heading), orders the rows by region keeping their order inside a region,
 * and draws the same texts and lines as the report: the title and
 * "page N / M", the column headings with their rules, a heading per region,
 * the orders, each region's count and sum and the grand total. Layout is
 * fixed arithmetic, so what is timed is reading, sorting and writing.
 *
 * With --grouped it writes the pages of bench/grouped_report.xml instead,
 * placed as the report places them: the sales lines of its CSV file
 * (LINE_ID,GRP,ITEM,QTY,AMOUNT, no heading, already in group order), 24
 * point group bands and 25 point lines filling a body of 724 points, each
 * page with the title, "page N / M", the page's white background and the
 * ruled page tail; each group's header with its name, sum and running total
 * and its footer with "소계 Subtotal <group>", the sum and the running
 * total, the sums and totals ruled below. Nothing is sorted.
 *
 * usage: haru_floor [--grouped] <rows.csv> <out.pdf> [font.ttf] [bold.ttf]
 */
#include <hpdf.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kFields = 5 };

typedef struct {
    char* field[kFields];
    long index; /* the row's place in the file: keeps the sort stable */
} Row;

static jmp_buf g_failed;

static void OnError(HPDF_STATUS error, HPDF_STATUS detail, void* data) {
    (void)data;
    fprintf(stderr, "haru_floor: libHaru error 0x%04X (detail %u)\n", (unsigned)error, (unsigned)detail);
    longjmp(g_failed, 1);
}

static int ByRegion(const void* a, const void* b) {
    const Row* x = a;
    const Row* y = b;
    const int c = strcmp(x->field[1], y->field[1]);
    if (c != 0)
        return c;
    return x->index < y->index ? -1 : x->index > y->index;
}

/* Reads the whole file and splits it in place: the rows point into `text`. */
static Row* ReadRows(const char* path, char** text, long* count) {
    FILE* f = fopen(path, "rb");
    if (!f)
        return NULL;
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    *text = malloc((size_t)size + 1);
    if (!*text || fread(*text, 1, (size_t)size, f) != (size_t)size) {
        fclose(f);
        return NULL;
    }
    fclose(f);
    (*text)[size] = '\0';
    long lines = 0;
    for (long i = 0; i < size; ++i)
        lines += (*text)[i] == '\n';
    Row* rows = calloc((size_t)lines + 1, sizeof(Row));
    long n = 0;
    for (char* line = *text; line && *line;) {
        char* end = strchr(line, '\n');
        if (end)
            *end = '\0';
        if (end && end > line && end[-1] == '\r')
            end[-1] = '\0';
        char* p = line;
        int k = 0;
        for (; k < kFields && p; ++k) {
            rows[n].field[k] = p;
            p = strchr(p, ',');
            if (p)
                *p++ = '\0';
        }
        if (k == kFields) {
            rows[n].index = n;
            ++n;
        }
        line = end ? end + 1 : NULL;
    }
    *count = n;
    return rows;
}

typedef struct {
    HPDF_Doc pdf;
    HPDF_Page page;
    HPDF_Font font;
    HPDF_Font bold;
    int pageNo;
    int pages;
    double y; /* distance from the top of the page to the next band */
    int draw; /* 0: only count the pages */
} Writer;

static const double kPageW = 595.3, kPageH = 841.9, kLeft = 20, kTop = 20;
static const double kBodyTop = 60, kBodyBottom = 780;
static const double kColumns[] = {0, 80, 260, 380, 480};

static void Text(Writer* w, HPDF_Font font, double size, double x, double y, const char* text) {
    HPDF_Page_BeginText(w->page);
    HPDF_Page_SetFontAndSize(w->page, font, (HPDF_REAL)size);
    HPDF_Page_TextOut(w->page, (HPDF_REAL)(kLeft + x), (HPDF_REAL)(kPageH - kTop - y - size), text);
    HPDF_Page_EndText(w->page);
}

static void Rule(Writer* w, double x1, double x2, double y) {
    HPDF_Page_MoveTo(w->page, (HPDF_REAL)(kLeft + x1), (HPDF_REAL)(kPageH - kTop - y));
    HPDF_Page_LineTo(w->page, (HPDF_REAL)(kLeft + x2), (HPDF_REAL)(kPageH - kTop - y));
    HPDF_Page_Stroke(w->page);
}

static void NewPage(Writer* w) {
    ++w->pageNo;
    w->y = kBodyTop;
    if (!w->draw)
        return;
    w->page = HPDF_AddPage(w->pdf);
    HPDF_Page_SetWidth(w->page, (HPDF_REAL)kPageW);
    HPDF_Page_SetHeight(w->page, (HPDF_REAL)kPageH);
    HPDF_Page_SetLineWidth(w->page, 1);
    char number[64];
    snprintf(number, sizeof number, "page %d / %d", w->pageNo, w->pages);
    Text(w, w->bold, 14, 0, 0,
         "\xEC\xA7\x80\xEC\x97\xAD\xEB\xB3\x84 \xEC\xA3\xBC\xEB\xAC\xB8 Orders by region");
    Text(w, w->font, 10, 400, 0, number);
    static const char* const heads[] = {"\xEC\xA3\xBC\xEB\xAC\xB8 Order", "\xEA\xB3\xA0\xEA\xB0\x9D Customer",
                                        "\xEB\x82\xA0\xEC\xA7\x9C Date", "\xEA\xB8\x88\xEC\x95\xA1 Amount"};
    for (int c = 0; c < 4; ++c) {
        Text(w, w->font, 10, kColumns[c], 40, heads[c]);
        Rule(w, kColumns[c], kColumns[c + 1], 60);
    }
    w->y = kBodyTop + 20;
}

/* Room for a band of this height, on a new page when the page is full. */
static void Room(Writer* w, double height) {
    if (w->pageNo == 0 || w->y + height > kBodyBottom)
        NewPage(w);
}

static void Layout(Writer* w, const Row* rows, long n) {
    long long total = 0;
    long i = 0;
    char text[128];
    while (i < n) {
        const char* region = rows[i].field[1];
        Room(w, 20);
        if (w->draw)
            Text(w, w->bold, 14, 0, w->y, region);
        w->y += 20;
        long long sum = 0;
        long count = 0;
        for (; i < n && strcmp(rows[i].field[1], region) == 0; ++i, ++count) {
            Room(w, 18);
            sum += atoll(rows[i].field[4]);
            if (w->draw) {
                static const int order[] = {0, 2, 3, 4};
                for (int c = 0; c < 4; ++c)
                    Text(w, w->font, 10, kColumns[c], w->y, rows[i].field[order[c]]);
            }
            w->y += 18;
        }
        total += sum;
        Room(w, 24);
        if (w->draw) {
            snprintf(text, sizeof text, "\xEC\x86\x8C\xEA\xB3\x84 Subtotal %s", region);
            Text(w, w->font, 10, 80, w->y, text);
            snprintf(text, sizeof text, "%ld orders", count);
            Text(w, w->font, 10, 260, w->y, text);
            snprintf(text, sizeof text, "%lld", sum);
            Text(w, w->font, 10, 380, w->y, text);
            Rule(w, 380, 480, w->y + 20);
        }
        w->y += 24;
    }
    Room(w, 24);
    if (w->draw) {
        Text(w, w->bold, 14, 80, w->y, "\xED\x95\xA9\xEA\xB3\x84 Grand total");
        snprintf(text, sizeof text, "%ld orders", n);
        Text(w, w->font, 10, 260, w->y, text);
        snprintf(text, sizeof text, "%lld", total);
        Text(w, w->bold, 14, 380, w->y, text);
    }
}

/* The grouped report: the page header from the top of the page, the body
 * from 40 points down for 724 points, the page tail's box from 772 to 792.
 * A text's baseline is 16 points under its band's top (14 in the tail's
 * 20-point box), one point right of its item's left edge. */
static const double kGroupBodyTop = 40, kGroupBodyHeight = 724;
static const double kGroupHeader = 24, kGroupLine = 25, kGroupFooter = 24;

static void GroupText(Writer* w, HPDF_Font font, double size, double x, double baseline, const char* text) {
    HPDF_Page_BeginText(w->page);
    HPDF_Page_SetFontAndSize(w->page, font, (HPDF_REAL)size);
    HPDF_Page_TextOut(w->page, (HPDF_REAL)(x + 1), (HPDF_REAL)(kPageH - baseline), text);
    HPDF_Page_EndText(w->page);
}

static void GroupRule(Writer* w, double x1, double x2, double y) {
    HPDF_Page_MoveTo(w->page, (HPDF_REAL)x1, (HPDF_REAL)(kPageH - y));
    HPDF_Page_LineTo(w->page, (HPDF_REAL)x2, (HPDF_REAL)(kPageH - y));
    HPDF_Page_Stroke(w->page);
}

static void GroupPage(Writer* w) {
    ++w->pageNo;
    w->y = 0;
    if (!w->draw)
        return;
    w->page = HPDF_AddPage(w->pdf);
    HPDF_Page_SetWidth(w->page, (HPDF_REAL)kPageW);
    HPDF_Page_SetHeight(w->page, (HPDF_REAL)kPageH);
    HPDF_Page_SetLineWidth(w->page, 0.5f);
    /* The report's white background, 556 by 801 points. */
    HPDF_Page_SetRGBFill(w->page, 1, 1, 1);
    HPDF_Page_Rectangle(w->page, 0, (HPDF_REAL)(kPageH - 801), 556, 801);
    HPDF_Page_Fill(w->page);
    HPDF_Page_SetRGBFill(w->page, 0, 0, 0);
    char number[64];
    snprintf(number, sizeof number, "page %d / %d", w->pageNo, w->pages);
    GroupText(w, w->bold, 12, 0, 16,
              "\xEA\xB7\xB8\xEB\xA3\xB9\xEB\xB3\x84 \xEB\xA7\xA4\xEC\xB6\x9C Grouped sales lines");
    GroupText(w, w->font, 10, 400, 16, number);
    GroupRule(w, 0, 555, 792);
    GroupText(w, w->font, 10, 0, 786,
              "\xEA\xB7\xB8\xEB\xA3\xB9\xEB\xB3\x84 \xEB\xA7\xA4\xEC\xB6\x9C "
              "\xEB\xB3\xB4\xEA\xB3\xA0\xEC\x84\x9C \xC2\xB7 \xEC\x82\xAC\xEB\x82\xB4\xEC\x9A\xA9 "
              "Grouped sales lines, internal");
}

/* The top of a band of this height in the body, on a new page when the
 * page has no room left for it. */
static double GroupRoom(Writer* w, double height) {
    if (w->pageNo == 0 || w->y + height > kGroupBodyHeight)
        GroupPage(w);
    const double top = kGroupBodyTop + w->y;
    w->y += height;
    return top;
}

/* A sum and the running total in their ruled boxes, as both group bands
 * show them. */
static void GroupSums(Writer* w, double top, double height, long long sum, long long running) {
    char text[32];
    snprintf(text, sizeof text, "%lld", sum);
    GroupRule(w, 380, 480, top + height);
    GroupText(w, w->font, 10, 380, top + 16, text);
    snprintf(text, sizeof text, "%lld", running);
    GroupRule(w, 480, 555, top + height);
    GroupText(w, w->font, 10, 480, top + 16, text);
}

static void GroupLayout(Writer* w, const Row* rows, long n) {
    long long running = 0;
    char text[160];
    for (long i = 0; i < n;) {
        const char* group = rows[i].field[1];
        long end = i;
        long long sum = 0;
        for (; end < n && strcmp(rows[end].field[1], group) == 0; ++end)
            sum += atoll(rows[end].field[4]);
        running += sum;
        double top = GroupRoom(w, kGroupHeader);
        if (w->draw) {
            GroupText(w, w->bold, 12, 0, top + 16, group);
            GroupSums(w, top, kGroupHeader, sum, running);
        }
        for (; i < end; ++i) {
            top = GroupRoom(w, kGroupLine);
            if (w->draw) {
                static const double columns[] = {0, 80, 300, 380};
                static const int fields[] = {0, 2, 3, 4};
                for (int c = 0; c < 4; ++c)
                    GroupText(w, w->font, 10, columns[c], top + 16, rows[i].field[fields[c]]);
            }
        }
        top = GroupRoom(w, kGroupFooter);
        if (w->draw) {
            snprintf(text, sizeof text, "\xEC\x86\x8C\xEA\xB3\x84 Subtotal %s", group);
            GroupText(w, w->font, 10, 80, top + 16, text);
            GroupSums(w, top, kGroupFooter, sum, running);
        }
    }
}

/* The second pass: every page drawn and the file saved. */
static int Write(Writer* w, const Row* rows, long n, int grouped, const char* fontFile, const char* boldFile,
                 const char* out) {
    w->pageNo = 0;
    w->draw = 1;
    w->pdf = HPDF_New(OnError, NULL);
    if (!w->pdf)
        return 1;
    if (setjmp(g_failed)) {
        HPDF_Free(w->pdf);
        return 1;
    }
    HPDF_SetCompressionMode(w->pdf, HPDF_COMP_ALL);
    /* Pages in a tree of nodes of 1,000 each: one node of more than
     * libHaru's array limit (32,767) fails, and 1,000,000 lines of the
     * grouped report make 35,715 pages. */
    HPDF_SetPagesConfiguration(w->pdf, 1000);
    HPDF_UseUTFEncodings(w->pdf);
    HPDF_SetCurrentEncoder(w->pdf, "UTF-8");
    w->font = HPDF_GetFont(w->pdf, HPDF_LoadTTFontFromFile(w->pdf, fontFile, HPDF_TRUE), "UTF-8");
    w->bold = HPDF_GetFont(w->pdf, HPDF_LoadTTFontFromFile(w->pdf, boldFile, HPDF_TRUE), "UTF-8");
    if (grouped)
        GroupLayout(w, rows, n);
    else
        Layout(w, rows, n);
    const int saved = HPDF_SaveToFile(w->pdf, out) == HPDF_OK;
    HPDF_Free(w->pdf);
    return saved ? 0 : 1;
}

int main(int argc, char** argv) {
    const int grouped = argc > 1 && strcmp(argv[1], "--grouped") == 0;
    if (grouped) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        fprintf(stderr, "usage: haru_floor [--grouped] <rows.csv> <out.pdf> [font.ttf] [bold.ttf]\n");
        return 2;
    }
    const char* fontFile = argc > 3 ? argv[3] : "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
    const char* boldFile = argc > 4 ? argv[4] : "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";
    char* text = NULL;
    long n = 0;
    Row* rows = ReadRows(argv[1], &text, &n);
    if (!rows) {
        fprintf(stderr, "haru_floor: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!grouped)
        qsort(rows, (size_t)n, sizeof(Row), ByRegion);

    Writer w = {0};
    /* counts the pages for "page N / M" */
    if (grouped)
        GroupLayout(&w, rows, n);
    else
        Layout(&w, rows, n);
    w.pages = w.pageNo;
    const int status = Write(&w, rows, n, grouped, fontFile, boldFile, argv[2]);
    if (status != 0)
        return status;
    printf("%d pages\n", w.pages);
    free(rows);
    free(text);
    return 0;
}
