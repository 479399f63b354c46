// The formula compiler: formula text to BIFF8 tokens, checked byte for byte
// against the token format, and whole workbooks with formula cells that
// LibreOffice recalculates and xlrd reads.

#include "XlsTestSupport.h"

#include "export/XLS/StringFormulaParser.h"
#include "export/XLS/TokenFormulaParser.h"
#include "export/XLS/WritableWorkbookImpl.h"
#include "export/XLS/Yylex.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two sheets: "My Sheet" is entry 0, "Sheet2" entry 1.
class TwoSheets : public ExternalSheet {
public:
    // Every index other than 0 answers "Sheet2"; there is no failure value for an index out of
    // range.
    CString GetExternalSheetName(int index) override {
        return index == 0 ? CString("My Sheet") : CString("Sheet2");
    }
    // Sheet index and reference index are the same number here, so the sheet field in a token can
    // be read straight off: 01 00 is Sheet2.
    int GetExternalSheetIndex(int index) override { return index; }
    int GetExternalSheetIndex(const CString& name) override {
        if (name == CString("My Sheet"))
            return 0;
        // -1 marks an unknown sheet. The refusal of "Nowhere!A1" below depends on it.
        return name == CString("Sheet2") ? 1 : -1;
    }
    int GetLastExternalSheetIndex(int index) override { return index; }
    // A reference covers a single sheet, so its last sheet is also its first.
    int GetLastExternalSheetIndex(const CString& name) override { return GetExternalSheetIndex(name); }
};

struct Compiled {
    std::string hex;
    std::string text;
};

// Parses the text and copies out both results while the sheet and name tables, which the parser
// points to, are still alive. A refused formula leaves as the exception from Parse, which
// BadTextIsRefused expects.
Compiled Compile(const char* formula) {
    TwoSheets sheets;
    WorkbookMethods names;
    StringFormulaParser p(CString(formula), &sheets, &names);
    p.Parse();
    return {xlstest::Hex(p.GetBytes()), p.GetFormula().ToUtf8()};
}

} // namespace

// Tokens come in reverse Polish order, operands before their operator. 1+2*3 gives 1, 2, 3, then
// 05 for the product and 03 for the sum, whereas (1+2)*3 adds first and keeps a 15 token, so that
// the parentheses can be shown again.
TEST(XlsFormula, TextCompilesToTokens) {
    // A cell token is 44, a 16-bit row from 0 and a 16-bit column field. Bit 15 marks the row as
    // relative and bit 14 the column: $B3 ends in 01 80, B$3 in 01 40 and plain B3 in 01 C0.
    struct Case {
        const char* formula;
        const char* hex;
    };
    // The IF attributes hold jump distances. In IF(A1>0,1,2) the first, 19 02 07 00, skips 3 bytes
    // for the value 1 and 4 for the next attribute. The second, 19 08 0A 00, has 3 + 4 + 4 = 11
    // bytes behind it and stores one less, and so does the last: 4 bytes, stored as 3. In A1:B2:C3
    // the 0F after 29 is the size of the operands and the range operator: 9 + 5 + 1.
    const Case cases[] = {
        // references: relative flags in bits 14 and 15 of the column field
        {"A1", "44 00 00 00 C0"},
        {"$A$1", "44 00 00 00 00"},
        {"$B3", "44 02 00 01 80"},
        {"B$3", "44 02 00 01 40"},
        {"IV65536", "44 FF FF FF C0"},
        {"$A$1:$B$2", "25 00 00 01 00 00 C0 01 C0"},
        {"'My Sheet'!B3", "5A 00 00 02 00 01 C0"},
        {"Sheet2!A1:B2", "3B 01 00 00 00 01 00 00 C0 01 C0"},
        // constants
        {"7", "1E 07 00"},
        {"70000", "1F 00 00 00 00 00 17 F1 40"}, // past 16 bits: a float token keeps the value
        {"1.5", "1F 00 00 00 00 00 00 F8 3F"},
        {"\"ab\"", "17 02 01 61 00 62 00"},
        {"\"\"", "17 00 01"},
        {"TRUE", "1D 01"},
        {"false", "1D 00"},
        // operators and precedence
        {"1+2*3", "1E 01 00 1E 02 00 1E 03 00 05 03"},
        {"1*2+3", "1E 01 00 1E 02 00 05 1E 03 00 03"},
        {"1-2-3", "1E 01 00 1E 02 00 04 1E 03 00 04"},
        {"1-2*3+4", "1E 01 00 1E 02 00 1E 03 00 05 04 1E 04 00 03"},
        {"(1+2)*3", "1E 01 00 1E 02 00 03 15 1E 03 00 05"},
        {"-A1", "44 00 00 00 C0 13"},
        {"+A1", "44 00 00 00 C0 12"},
        {"1+-2", "1E 01 00 1E 02 00 13 03"},
        {"--1", "1E 01 00 13 13"},
        {"-A1*2", "44 00 00 00 C0 13 1E 02 00 05"},
        {"A1 + B1", "44 00 00 00 C0 44 00 00 01 C0 03"},
        {"A1/B1", "44 00 00 00 C0 44 00 00 01 C0 06"},
        {"A1=B1", "44 00 00 00 C0 44 00 00 01 C0 0B"},
        {"A1<>B1", "44 00 00 00 C0 44 00 00 01 C0 0E"},
        {"A1<1", "44 00 00 00 C0 1E 01 00 09"},
        {"A1<=1", "44 00 00 00 C0 1E 01 00 0A"},
        {"A1>=1", "44 00 00 00 C0 1E 01 00 0C"},
        {"1+2>A1", "1E 01 00 1E 02 00 03 44 00 00 00 C0 0D"},
        {"A1:B2:C3", "19 01 00 00 29 0F 00 25 00 00 01 00 00 C0 01 C0 24 02 00 02 C0 11"},
        // functions: variable and fixed argument counts, SUM and IF attributes
        {"SUM(B2,B3,B4)", "44 01 00 01 C0 44 02 00 01 C0 44 03 00 01 C0 42 03 04 00"},
        {"SUM(A1:A10)", "25 00 00 09 00 00 C0 00 C0 19 10 00 00"},
        {"SUM(A1)", "44 00 00 00 C0 19 10 00 00"},
        {"MAX(A1,B1)", "44 00 00 00 C0 44 00 00 01 C0 42 02 07 00"},
        {"COUNT(A1:B2)", "25 00 00 01 00 00 C0 01 C0 42 01 00 00"},
        {"ROUND(A1,2)", "44 00 00 00 C0 1E 02 00 41 1B 00"},
        {"PI()", "41 13 00"},
        {"ABS(1,2)", "1E 02 00 41 18 00"},
        {"1+SUM(A1)*2", "1E 01 00 44 00 00 00 C0 19 10 00 00 1E 02 00 05 03"},
        {"IF(A1>0,1,2)",
         "44 00 00 00 C0 1E 00 00 0D 19 02 07 00 1E 01 00 19 08 0A 00 1E 02 00 19 08 03 00 42 03 01 00"},
        {"IF(A1,1)", "44 00 00 00 C0 19 02 07 00 1E 01 00 19 08 03 00 42 02 01 00"},
        {"MIN(IF(A1,1,2),3)", "44 00 00 00 C0 19 02 07 00 1E 01 00 19 08 0A 00 1E 02 00 19 08 03 00 42 03 01 "
                              "00 1E 03 00 42 02 06 00"},
        // function names in any case
        {"sum(A1)", "44 00 00 00 C0 19 10 00 00"},
        {"Max(A1,B1)", "44 00 00 00 C0 44 00 00 01 C0 42 02 07 00"},
    };
    for (const Case& c : cases) {
        // Names the formula in a failure message, as all cases share the same check.
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(Compile(c.formula).hex, c.hex);
    }
}

// The text is rebuilt from the parsed formula and not kept from the input, which is why spaces
// disappear and names and columns come back in capitals.
TEST(XlsFormula, TextIsWrittenBack) {
    struct Case {
        const char* formula;
        const char* text;
    };
    const Case cases[] = {
        {"SUM(B2,B3,B4)", "SUM(B2,B3,B4)"},
        {"sum(a1:a3)", "SUM(A1:A3)"},
        {"SUM(a1:a3)", "SUM(A1:A3)"},
        {"IF(A1>0,1,2)", "IF(A1>0,1,2)"},
        {"A1 + $B$2", "A1+B2"},
        {"'My Sheet'!B3", "'My Sheet'!B3"},
        {"(1+2)*-3", "(1+2)*-3"},
        {"\"x y\"&1", "\"x y\"&1"},
        {"PI()", "PI()"},
        {"1.25", "1.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(Compile(c.formula).text, c.text);
    }
}

// Text that cannot give a sound formula is refused with the library's
// invalid-argument error, never a crash or a reference to some other cell.
TEST(XlsFormula, BadTextIsRefused) {
    // Far deeper than the 30 levels that must still compile further down. The nested calls below
    // try the same depth by way of functions.
    const std::string deepParens = std::string(100, '(') + "1" + std::string(100, ')');
    std::string deepCalls;
    for (int i = 0; i < 100; ++i)
        deepCalls += "ABS(";
    deepCalls += "1" + std::string(100, ')');
    // Long but without any nesting, so depth limits alone would not stop it.
    std::string longSum = "1";
    for (int i = 0; i < 5000; ++i)
        longSum += "+1";
    // The string token has a single byte for its character count, so 255 is the most it can state
    // and 256 is refused.
    const std::string longString = "\"" + std::string(256, 'x') + "\"";
    // A parser that recursed once per parenthesis without a limit could run out of stack on this.
    const std::string hugeNesting = std::string(200000, '(');
    const std::string cases[] = {
        "1+",
        "*A1",
        "SUM(A1,)",
        "SUM(,A1)",
        "SUM()",
        "(",
        "()",
        "IF(A1)",
        "A0",
        "IW1",
        "A65537",
        "A99999999999",
        "Nowhere!A1",
        "MYNAME",
        "1+MYNAME",
        deepParens,
        deepCalls,
        longSum,
        longString,
        hugeNesting,
        // text that compiles to nothing, or loses a part: an error, never a
        // shorter formula
        "",
        "ROUND(A1)",
        "AVG(A1,B1)",
        "ROUND(A1)+1",
        "A1)+B1",
        "A1 # B1",
        "\"open",
        "1,2",
        "A1 B1",
        "\"a\"\"b\"",
        "A1+가",
        "^2",
        "%",
        "1+%",
        "ATAN2(1)",
        "SYD(1,2,3)",
    };
    for (const std::string& c : cases) {
        // Cut to 40 characters, or the 200000-character case would flood the failure output.
        SCOPED_TRACE(c.substr(0, 40));
        EXPECT_THROW(Compile(c.c_str()), CInvalidArgException);
    }
    // Nesting and length within the limits still compile.
    const std::string fine = std::string(30, '(') + "1" + std::string(30, ')');
    // Just the start is compared: the innermost number is written first, and the parenthesis
    // tokens come behind it.
    EXPECT_EQ(Compile(fine.c_str()).hex.substr(0, 8), "1E 01 00");
    std::string longest = "1";
    // Grows by two characters at a time and stops at the longest sum of this shape that still fits
    // the limit, so the further "+1" below has to go over it.
    while (longest.size() + 2 <= StringFormulaParser::MAX_LENGTH)
        longest += "+1";
    EXPECT_EQ(Compile(longest.c_str()).hex.substr(0, 8), "1E 01 00");
    EXPECT_THROW(Compile((longest + "+1").c_str()), CInvalidArgException);
}

TEST(XlsFormula, ReferencesMoveWithCells) {
    TwoSheets sheets;
    WorkbookMethods names;
    {
        StringFormulaParser p(CString("A1+$B$2"), &sheets, &names);
        p.Parse();
        // Moves by one column and one row. A1 becomes B2, while $B$2 stays where it is.
        p.AdjustRelativeCellReferences(1, 1);
        EXPECT_EQ(p.GetFormula().ToUtf8(), "B2+B2");
        // Both references now read B2 in the text, and just the flags tell them apart: C0 for the
        // one that moved, 00 for the absolute one.
        EXPECT_EQ(xlstest::Hex(p.GetBytes()), "44 01 00 01 C0 44 01 00 01 00 03");
    }
    {
        StringFormulaParser p(CString("B1+SUM(A1:C1)"), &sheets, &names);
        p.Parse();
        p.ColumnRemoved(0, 1, false); // another sheet: nothing moves
        // With column A gone, B1 moves left to A1. The range A1:C1 loses its first column but
        // keeps its start, so it shrinks to A1:B1.
        p.ColumnRemoved(0, 0, true);
        EXPECT_EQ(p.GetFormula().ToUtf8(), "A1+SUM(A1:B1)");
    }
    {
        StringFormulaParser p(CString("Sheet2!A2+A2+A1:A3"), &sheets, &names);
        p.Parse();
        // Rows count from 0, so the new row goes in at row 2 and pushes Sheet2!A2 down to A3. The
        // last argument says whether the formula's own sheet is the one changed; when false,
        // references without a sheet name stay put.
        p.RowInserted(1, 1, false); // Sheet2 gains a row: only its reference moves
        EXPECT_EQ(p.GetFormula().ToUtf8(), "'Sheet2'!A3+A2+A1:A3");
        // Now the formula's own sheet gains the row. A2 moves to A3 and A1:A3, which has the new
        // row inside it, grows to A1:A4, while the Sheet2 reference stays.
        p.RowInserted(0, 1, true);
        EXPECT_EQ(p.GetFormula().ToUtf8(), "'Sheet2'!A3+A3+A1:A4");
    }
}

TEST(XlsFormula, LexerCutsTheText) {
    struct Case {
        const char* text;
        std::vector<std::string> kinds;
    };
    // Names each lexer item by its class. The order of the casts matters where an item fits more
    // than one class, because the first match wins.
    auto kindsOf = [](const char* text) {
        TwoSheets sheets;
        WorkbookMethods names;
        Yylex lex{CString(text)};
        // Both tables are set before the first token is asked for, as sheet names and defined
        // names are looked up through them.
        lex.SetExternalSheet(&sheets);
        lex.SetNameTable(&names);
        std::vector<std::string> kinds;
        // A null item ends the list both at the end of the text and at text the lexer can't read,
        // so the cases see what came before the stop.
        while (auto item = lex.NextToken()) {
            const ParseItem* p = item.get();
            if (dynamic_cast<const Area3d*>(p))
                kinds.push_back("area3d");
            else if (dynamic_cast<const Area*>(p))
                kinds.push_back("area");
            else if (dynamic_cast<const CellReference3d*>(p))
                kinds.push_back("ref3d");
            else if (dynamic_cast<const CellReference*>(p))
                kinds.push_back("ref");
            else if (dynamic_cast<const StringFunction*>(p))
                kinds.push_back("func");
            else if (dynamic_cast<const DoubleValue*>(p))
                kinds.push_back("double");
            else if (dynamic_cast<const IntegerValue*>(p))
                kinds.push_back("int");
            else if (dynamic_cast<const StringValue*>(p))
                kinds.push_back("string");
            else if (dynamic_cast<const CloseParentheses*>(p))
                kinds.push_back(")");
            else if (dynamic_cast<const OpenParentheses*>(p))
                kinds.push_back("(");
            else
                kinds.push_back("op");
        }
        return kinds;
    };
    // A function item takes in its opening parenthesis, so SUM(A1:A3) has no "(" of its own. There
    // is no exponent form: 1.5E3 splits into 1.5 and the cell E3. An unclosed string still gives
    // an item here, and it is left to the parser to refuse it. In "1\r+2" the carriage return
    // stops the lexer after the 1.
    const Case cases[] = {
        {"SUM(A1:A3)", {"func", "area", ")"}},
        {"1.5*2", {"double", "op", "int"}},
        {"1.5E3", {"double", "ref"}},
        {"A1B", {"ref"}},
        {"'My Sheet'!A1:B2", {"area3d"}},
        {"\"a\"\"b\"", {"string", "string"}},
        {"\"abc", {"string"}},
        {"x", {}},
        {".5", {}},
        {"1\r+2", {"int"}},
        {"\"\xea\xb0\x80\"", {"string"}},
        {"\xea\xb0\x80", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kindsOf(c.text), c.kinds);
    }
}

namespace {

// Keeps the scratch folder together with the path, so the folder lasts as long as a test uses the
// workbook in it.
struct FormulaBook {
    xlstest::ScratchFolder folder;
    std::string path;
};

struct Expected {
    const char* formula;
    const char* value; // as LibreOffice's CSV shows it
};

// The values follow from the cells that BuildFormulaBook writes: A1:A3 hold 1, 2, 3 and Data!A1:A2
// hold 42 and 8. So -A2+A3 is -2 + 3 = 1 and SUM(Data!A1:A2) is 50. The position in this list is
// also the row in the sheet, so new entries may go anywhere.
const Expected kFormulas[] = {
    {"SUM(A1:A3)", "6"},      {"SUM(A1,A2,A3)", "6"},     {"SUM(A1)", "1"},
    {"1+2*3", "7"},           {"(1+2)*3", "9"},           {"10-2*3+4", "8"},
    {"-A2+A3", "1"},          {"$A$3*A2", "6"},           {"IF(A1>0,10,20)", "10"},
    {"IF(A1>5,10,20)", "20"}, {"MAX(A1,A3)", "3"},        {"MIN(A1:A3)", "1"},
    {"COUNT(A1:A3)", "3"},    {"ROUND(2.567,2)", "2.57"}, {"LEN(\"abc\")", "3"},
    {"Data!A1*2", "84"},      {"SUM(Data!A1:A2)", "50"},  {"A1<A2", "1"},
    {"70000+1", "70001"},
};

std::unique_ptr<FormulaBook> BuildFormulaBook() {
    auto b = std::make_unique<FormulaBook>();
    b->path = b->folder.File("formulas.xls");
    auto wb = CreateWorkbook(CString::FromUtf8(b->path));
    WritableSheet* sheet = wb->CreateSheet(CString("Report"), 0);
    // Has to exist before the formulas are added, because AddCell compiles them and refuses a
    // sheet name it can't find.
    WritableSheet* data = wb->CreateSheet(CString("Data"), 1);
    data->AddCell(std::make_unique<WNumber>(0, 0, 42));
    data->AddCell(std::make_unique<WNumber>(0, 1, 8));
    for (int r = 0; r < 3; ++r)
        sheet->AddCell(std::make_unique<WNumber>(0, r, r + 1));
    // Formulas go down column B, one per entry, next to the numbers in column A.
    int row = 0;
    for (const Expected& e : kFormulas)
        EXPECT_TRUE(sheet->AddCell(std::make_unique<WFormula>(1, row++, CString(e.formula)))) << e.formula;
    // A formula the compiler refuses leaves no cell behind.
    EXPECT_FALSE(sheet->AddCell(std::make_unique<WFormula>(2, 0, CString("1+"))));
    EXPECT_TRUE(wb->Close()) << wb->GetLastError().ToUtf8();
    return b;
}

} // namespace

TEST(XlsFormula, LibreOfficeRecalculates) {
    ZEL_REQUIRE_PROGRAM("soffice");
    auto b = BuildFormulaBook();
    const std::string profile = b->folder.File("lo-profile");
    // The export writes the first sheet, which is Report. 44 and 34 are the character codes of the
    // comma between fields and the quote around text.
    const auto r = xlstest::RunCommand(
        "cd '" + b->folder.Path() + "' && timeout 180 soffice -env:UserInstallation=file://" + profile +
        " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir '" + b->folder.Path() +
        "' '" + b->path + "'");
    const std::vector<uint8_t> bytes = xlstest::ReadFile(b->folder.File("formulas.csv"));
    ASSERT_FALSE(bytes.empty()) << r.output;
    std::vector<std::string> lines;
    std::string line;
    // Splits at line feeds and drops carriage returns, so either line ending works. A last line
    // without a line feed would not be kept.
    for (uint8_t c : bytes) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += static_cast<char>(c);
        }
    }
    // Stops the test before the loop below could index past the lines that were read.
    ASSERT_GE(lines.size(), std::size(kFormulas));
    for (size_t i = 0; i < std::size(kFormulas); ++i) {
        // Takes the second field, column B. From the fourth row on column A is empty and the line
        // starts with the comma, as in ",7" for 1+2*3.
        const std::string cell = lines[i].substr(lines[i].find(',') + 1);
        EXPECT_EQ(cell.substr(0, cell.find(',')), kFormulas[i].value) << kFormulas[i].formula;
    }
}

TEST(XlsFormula, XlrdReadsFormulaCells) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    auto b = BuildFormulaBook();
    const std::string script = b->folder.File("cell_kinds.py");
    {
        // The inner block closes the script file, so its text is on disk before Python opens it.
        std::ofstream out(script);
        out << "import sys, xlrd\n"
               "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
               "print(s.ncols, ' '.join(str(s.cell_type(r, 1)) for r in range(s.nrows)))\n";
    }
    const auto r = xlstest::RunCommand("/usr/bin/python3 '" + script + "' '" + b->path + "'");
    // This first 2 is the number of columns, which also shows that the refused formula left
    // nothing in column C. Each further 2 is xlrd's type code for a number, one per formula row.
    std::string expected = "2";
    for (size_t i = 0; i < std::size(kFormulas); ++i)
        expected += " 2";
    EXPECT_EQ(r.output, expected + "\n");
}

namespace {

// Expects two digits and one separator per byte, so it steps by 3. An empty string gives no bytes,
// which the refusal cases below use.
std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 3)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

} // namespace

// Tokens read back into a tree give the formula's text and the same tokens.
TEST(XlsFormula, TokensReadBack) {
    struct Case {
        const char* hex;
        const char* text;
        const char* back; // the tokens written back, when they differ
    };
    // Three cases don't come back byte for byte. The 1C 07 and 19 01 00 00 tokens show up neither
    // in the text nor in the rewritten bytes, and a string stored with one byte per character
    // (flag 00) is written with two (flag 01).
    const Case cases[] = {
        {"44 00 00 00 C0 44 00 00 01 C0 03", "A1+B1", nullptr},
        {"1E 02 00 1E 03 00 07", "2^3", nullptr},
        {"1E 32 00 14", "50%", nullptr},
        {"44 00 00 00 C0 44 00 00 01 C0 08", "A1&B1", nullptr},
        {"25 00 00 09 00 00 C0 00 C0 19 10 00 00", "SUM(A1:A10)", nullptr},
        {"44 00 00 00 C0 44 00 00 01 C0 42 02 07 00", "MAX(A1,B1)", nullptr},
        {"44 00 00 00 C0 1E 02 00 41 1B 00", "ROUND(A1,2)", nullptr},
        {"44 00 00 00 C0 1E 00 00 0D 19 02 07 00 1E 01 00 19 08 0A 00 1E 02 00 19 08 03 00 42 03 01 00",
         "IF(A1>0,1,2)", nullptr},
        {"1E 01 00 1C 07", "1", "1E 01 00"},
        {"19 01 00 00 1E 01 00", "1", "1E 01 00"},
        {"17 02 00 61 62", "\"ab\"", "17 02 01 61 00 62 00"},
        {"1D 01", "TRUE", nullptr},
    };
    TwoSheets sheets;
    WorkbookMethods names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        TokenFormulaParser p(FromHex(c.hex), &sheets, &names);
        p.Parse();
        EXPECT_EQ(p.GetFormula().ToUtf8(), c.text);
        EXPECT_EQ(xlstest::Hex(p.GetBytes()), c.back != nullptr ? c.back : c.hex);
    }
    // A copied formula moves its relative references.
    TokenFormulaParser copy(FromHex("44 00 00 00 C0 44 00 00 01 00 03"), &sheets, &names);
    copy.Parse();
    // The first reference goes from A1 to B2; the second has no relative flags and keeps its row
    // and column.
    copy.AdjustRelativeCellReferences(1, 1);
    EXPECT_EQ(xlstest::Hex(copy.GetBytes()), "44 01 00 01 C0 44 00 00 01 00 03");
    // Truncated items and operators without operands are refused.
    for (const char* bad : {"44 00 00", "03", "1E 01 00 03", "17 05 01 61 00", "", "29 FF 00 1E 01 00"}) {
        // Stated sizes are checked against the bytes that are there: 17 05 announces five
        // characters with one present, and 29 FF 00 announces 255 bytes with three behind it. No
        // bytes at all is an error too, not an empty formula.
        SCOPED_TRACE(bad);
        TokenFormulaParser p(FromHex(bad), &sheets, &names);
        EXPECT_THROW(p.Parse(), CInvalidArgException);
    }
}

// A formula cell copied elsewhere refers to the cells around its new place.
TEST(XlsFormula, CopiedCellsMoveTheirReferences) {
    xlstest::ScratchFolder folder;
    auto wb = CreateWorkbook(CString::FromUtf8(folder.File("copy.xls")));
    WritableSheet* sheet = wb->CreateSheet(CString("S"), 0);
    auto owned = std::make_unique<WFormula>(1, 0, CString("A1+$A$1+SUM(A1:A2)"));
    // Ownership passes to the sheet in the next line, so a plain pointer is kept to reach the cell
    // afterwards.
    const WFormula* original = owned.get();
    // The formula is compiled when the sheet takes the cell, so this has to succeed before a copy
    // can have moved references.
    ASSERT_TRUE(sheet->AddCell(std::move(owned)));
    // From column 1, row 0 to column 2, row 3 is one column right and three rows down, so A1
    // becomes B4 and A1:A2 becomes B4:B5, while $A$1 stays.
    std::unique_ptr<WritableCell> copy = original->CopyTo(2, 3);
    EXPECT_EQ(copy->GetContents().ToUtf8(), "B4+A1+SUM(B4:B5)");
    const std::vector<uint8_t> data = copy->GetFormulaData();
    // The tokens start after 16 bytes: an 8-byte result, 2 of options, 4 reserved and 2 for the
    // token length. The check keeps the slice below within the data.
    ASSERT_GT(data.size(), 16u);
    EXPECT_EQ(xlstest::Hex(std::vector<uint8_t>(data.begin() + 16, data.end())),
              "44 03 00 01 C0 44 00 00 00 00 03 25 03 00 04 00 01 C0 01 C0 19 10 00 00 03");
}
