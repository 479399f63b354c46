// Formula text to BIFF8 tokens and back: each case compiles to its bytes,
// the bytes read back give the same text and the same bytes. Then the token
// reader's own cases (defined names, shared-formula references, function
// codes the table lacks, bytes that end too early) and the function table's
// fixed argument counts against the BIFF8 function list xlrd carries.

#include "XlsTestSupport.h"

#include "export/XLS/Function.h"
#include "export/XLS/StringFormulaParser.h"
#include "export/XLS/TokenFormulaParser.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace xls_formula_round_trip_test {

// "Sheet1" is entry 0, "Sheet2" entry 1.
class Sheets : public ExternalSheet {
public:
    CString GetExternalSheetName(int index) override {
        return index == 0 ? CString("Sheet1") : CString("Sheet2");
    }
    int GetExternalSheetIndex(int index) override { return index; }
    int GetExternalSheetIndex(const CString& name) override {
        if (name == CString("Sheet1"))
            return 0;
        return name == CString("Sheet2") ? 1 : -1;
    }
    int GetLastExternalSheetIndex(int index) override { return index; }
    int GetLastExternalSheetIndex(const CString& name) override { return GetExternalSheetIndex(name); }
};

// One defined name, "Rate", at index 0.
class Names : public WorkbookMethods {
public:
    CString GetName(int index) override { return index == 0 ? CString("Rate") : CString(); }
    int GetNameIndex(const CString& name) override { return name == CString("Rate") ? 0 : -1; }
};

std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    std::istringstream in(hex);
    std::string byte;
    while (in >> byte)
        out.push_back(static_cast<uint8_t>(std::stoi(byte, nullptr, 16)));
    return out;
}

TEST(XlsFormulaRoundTrip, TextToBytesToText) {
    struct Case {
        const char* formula;
        const char* hex;
        const char* text;
    };
    const Case cases[] = {
        // ^ binds tighter than * and is read from the left; & after + and
        // before the comparisons; % right after its operand
        {"2^3", "1E 02 00 1E 03 00 07", "2^3"},
        {"2*3^2", "1E 02 00 1E 03 00 1E 02 00 07 05", "2*3^2"},
        {"2^3^2", "1E 02 00 1E 03 00 07 1E 02 00 07", "2^3^2"},
        {"A1&B1", "44 00 00 00 C0 44 00 00 01 C0 08", "A1&B1"},
        {"1+2&3", "1E 01 00 1E 02 00 03 1E 03 00 08", "1+2&3"},
        {"1&2=3", "1E 01 00 1E 02 00 08 1E 03 00 0B", "1&2=3"},
        {"\"a&b\"&\"%\"", "17 03 01 61 00 26 00 62 00 17 01 01 25 00 08", "\"a&b\"&\"%\""},
        {"50%", "1E 32 00 14", "50%"},
        {"A1*50%", "44 00 00 00 C0 1E 32 00 14 05", "A1*50%"},
        {"50%-1", "1E 32 00 14 1E 01 00 04", "50%-1"},
        {"-50%", "1E 32 00 14 13", "-50%"},
        // another sheet after an operator is its own reference
        {"A1+Sheet2!B1", "44 00 00 00 C0 5A 01 00 00 00 01 C0 03", "A1+'Sheet2'!B1"},
        {"Sheet2!B1*A1", "5A 01 00 00 00 01 C0 44 00 00 00 C0 05", "'Sheet2'!B1*A1"},
        {"A1-Sheet2!A1:B2", "44 00 00 00 C0 3B 01 00 00 00 01 00 00 C0 01 C0 04", "A1-'Sheet2'!A1:B2"},
        // integers past 16 bits as numbers; text past ASCII in a string
        {"65535", "1E FF FF", "65535"},
        {"65536", "1F 00 00 00 00 00 00 F0 40", "65536"},
        {"\"가\"", "17 01 01 00 AC", "\"가\""},
        // names in any case; argument counts of the published list
        {"sum(A1)", "44 00 00 00 C0 19 10 00 00", "SUM(A1)"},
        {"atan2(1,2)", "1E 01 00 1E 02 00 41 61 00", "ATAN2(1,2)"},
        {"SYD(1,2,3,4)", "1E 01 00 1E 02 00 1E 03 00 1E 04 00 41 8F 00", "SYD(1,2,3,4)"},
        {"COLUMN(B1)", "44 00 00 01 C0 42 01 09 00", "COLUMN(B1)"},
        {"MATCH(1,A1:A3)", "1E 01 00 25 00 00 02 00 00 C0 00 C0 42 02 40 00", "MATCH(1,A1:A3)"},
        {"Rate*2", "43 01 00 00 00 1E 02 00 05", "Rate*2"},
    };
    Sheets sheets;
    Names names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        StringFormulaParser compiled(CString::FromUtf8(c.formula), &sheets, &names);
        ASSERT_NO_THROW(compiled.Parse());
        EXPECT_EQ(xlstest::Hex(compiled.GetBytes()), c.hex);
        EXPECT_EQ(compiled.GetFormula().ToUtf8(), c.text);
        TokenFormulaParser read(FromHex(c.hex), &sheets, &names);
        ASSERT_NO_THROW(read.Parse());
        EXPECT_EQ(read.GetFormula().ToUtf8(), c.text);
        EXPECT_EQ(xlstest::Hex(read.GetBytes()), c.hex);
    }
}

TEST(XlsFormulaRoundTrip, TokenReaderCases) {
    struct Case {
        const char* hex;
        const char* text; // null: refused
    };
    const Case cases[] = {
        // a defined name in either class
        {"23 01 00 00 00", "Rate"},
        {"43 01 00 00 00 1E 01 00 03", "Rate+1"},
        // shared-formula references, relative to the cell C6: one row
        // down and one column right; absolute parts stay
        {"2C 01 00 01 C0", "D7"},
        {"2C 05 00 01 00", "B6"},
        {"4D FF FF 00 00 00 C0 00 C0", "C5:C6"},
        // a variable-argument function the table lacks: its count and code
        // are read, and the tokens after it are read from their start
        {"44 00 00 00 C0 42 01 FF 0F 1E 01 00 03", "(A1)+1"},
        // refused: a name the workbook lacks, a fixed-argument function the
        // table lacks, operands no operator takes, bytes that end inside an
        // item or leave an operator short
        {"23 02 00 00 00", nullptr},
        {"23 00 00 00 00", nullptr},
        {"44 00 00 00 C0 41 FF 0F", nullptr},
        {"1E 01 00 1E 02 00", nullptr},
        {"2C 01 00 01", nullptr},
        {"42 01 04", nullptr},
        {"1E 01 00 41 61 00", nullptr},
        {"1F 00 00 00", nullptr},
        {"17 02 01 61 00", nullptr},
    };
    Sheets sheets;
    Names names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        TokenFormulaParser read(FromHex(c.hex), &sheets, &names);
        read.SetBaseCell(2, 5);
        if (!c.text) {
            EXPECT_THROW(read.Parse(), CInvalidArgException);
            continue;
        }
        ASSERT_NO_THROW(read.Parse());
        EXPECT_EQ(read.GetFormula().ToUtf8(), c.text);
        EXPECT_EQ(xlstest::Hex(read.GetBytes()), c.hex);
    }
}

// Every function the table gives a fixed argument count has that count in
// the BIFF8 function list (xlrd's table of it), and every function the list
// gives optional arguments is variable in the table.
TEST(XlsFormulaRoundTrip, FixedArgumentCountsFollowTheFunctionList) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    std::string table;
    for (int code = 0; code < 400; ++code) {
        const Function& f = Function::FromCode(code);
        if (&f == &Function::Unknown() || f.TableName().IsEmpty())
            continue;
        table += std::to_string(code) + " " + f.DisplayName().ToUtf8() + " " +
                 std::to_string(f.ArgumentCount()) + "\n";
    }
    xlstest::ScratchFolder folder;
    const std::string path = folder.File("functions.txt");
    std::ofstream(path) << table;
    const auto checked = xlstest::RunCommand(
        "/usr/bin/python3 -c \"import sys, xlrd.formula as f\n"
        "bad = []\n"
        "for line in open(sys.argv[1]):\n"
        "    code, name, count = line.split(); code, count = int(code), int(count)\n"
        "    d = f.func_defs.get(code)\n"
        "    if d is None: continue\n"
        "    if d[0] != name: bad.append('%d %s is %s' % (code, name, d[0]))\n"
        "    elif count != 255 and (d[1], d[2]) != (count, count): bad.append('%s %d: %d-%d' % (name, count, "
        "d[1], "
        "d[2]))\n"
        "    elif count == 255 and d[1] == d[2] and d[1] == 0: bad.append(name + ' takes none')\n"
        "print(len(bad), bad)\" '" +
        path + "'");
    EXPECT_EQ(checked.output, "0 []\n");
    EXPECT_EQ(Function::FromName(CString("atan2")).ArgumentCount(), 2);
}

} // namespace xls_formula_round_trip_test
