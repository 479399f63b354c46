#include <gtest/gtest.h>

#include "expression/PrintCString.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "expression/SqlText.h"
#include "repository/CArgInfo.h"
#include "support/TestProcess.h"

namespace {

std::unique_ptr<CArgInfo> MakeArgs(std::initializer_list<std::vector<const char*>> rows) {
    auto names = std::make_unique<CStringArray>();
    auto types = std::make_unique<CStringArray>();
    auto values = std::make_unique<CStringArray>();
    for (const auto& row : rows) {
        names->Add(CString(row[0]));
        types->Add(CString(row[1]));
        values->Add(CString(row[2]));
    }
    auto args = std::make_unique<CArgInfo>();
    args->SetArgNames(std::move(names));
    args->SetArgTypes(std::move(types));
    args->SetArgValues(std::move(values));
    return args;
}

TEST(SqlText, ScanRemovesCommentsAndKeepsLiteralsAndHints) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"select 1 -- note\nfrom t", "select 1 \nfrom t"},
        {"select 1 -- note", "select 1 "},
        {"select 1 -- note\r\nfrom t", "select 1 \nfrom t"},
        {"select /*+ index(t i) */ * from t", "select /*+ index(t i) */ * from t"},
        {"select /* a */ 1 /* b", "select /* a */ 1 /* b"},
        {"select a/* x */b from t", "select ab from t"},
        {"'it''s' -- x", "'it''s' "},
        {"select '/* not */ -- kept' from t", "select '/* not */ -- kept' from t"},
        {"select /*+ h */ 1 /* c */ from t", "select /*+ h */ 1 /* c */ from t"},
        {"select /*+ h */ 'x' /* c */ from t", "select /*+ h */ 'x'  from t"},
        {"select 'open", "select 'open"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScanSqlText(CString(c.in)), CString(c.in == nullptr ? "" : c.out)) << c.in;
    }
}

TEST(SqlText, BindsArgumentsAsATrailer) {
    auto args = MakeArgs({{"id", "String", "7"}, {"name", "String", "x#y"}, {"n", "Number", "3"}});
    EXPECT_EQ(BindSqlArguments(CString("where a = :id and b = :name"), args.get()),
              CString(u"where a = ?  and b = ? #String#7#String#x\b\by#"));
    EXPECT_EQ(BindSqlArguments(CString("select to_char(d, 'HH24:MI') from t"), args.get()),
              CString("select to_char(d, 'HH24:MI') from t#"));
    EXPECT_EQ(BindSqlArguments(CString("x := 1"), args.get()), CString("x := 1#"));
    EXPECT_EQ(BindSqlArguments(CString(":id,:n"), args.get()), CString("? ,? #String#7#Number#3#"));
    EXPECT_EQ(BindSqlArguments(CString(":id;"), args.get()), CString("? ###"));
    EXPECT_EQ(BindSqlArguments(CString(":ID"), args.get()), CString("? ###"));
    EXPECT_EQ(BindSqlArguments(CString("select a::int, :n::text from t"), args.get()),
              CString("select a::int, ? ::text from t#Number#3#"));
    EXPECT_EQ(BindSqlArguments(CString("select 1"), nullptr), CString("select 1#"));
}

TEST(SqlText, BindsArgumentsIntoLists) {
    auto args = MakeArgs({{"id", "String", "7"}, {"name", "String", "x#y"}});
    CStringArray types;
    CStringArray values;
    types.Add(CString("kept"));
    values.Add(CString("kept"));
    EXPECT_EQ(BindSqlArgumentLists(CString("where a = :id and b = :name"), args.get(), types, values),
              CString("where a = ?  and b = ? "));
    ASSERT_EQ(values.GetSize(), 3);
    EXPECT_EQ(types.GetAt(1), CString("String"));
    EXPECT_EQ(values.GetAt(2), CString("x#y"));

    CStringArray t2;
    CStringArray v2;
    EXPECT_EQ(BindSqlArgumentLists(CString("x := 1"), args.get(), t2, v2), CString("x ? = 1"));
    ASSERT_EQ(v2.GetSize(), 1);
    EXPECT_EQ(v2.GetAt(0), CString());
    CStringArray t3;
    CStringArray v3;
    EXPECT_EQ(BindSqlArgumentLists(CString("a::int = :id:"), args.get(), t3, v3), CString("a::int = ? "));
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Runs a bound text on a real SQLite database (python3's sqlite3 module):
// the query part up to the first "#" with the trailer's values bound to its
// "?" marks. Returns the rows, one "a|b" line each, or "ERROR ..." lines.
std::string RunBoundOnSqlite(const CString& bound) {
    std::string text = bound.ToUtf8();
    size_t hash = text.find('#');
    std::string query = text.substr(0, hash);
    std::vector<std::string> values;
    std::string trailer = text.substr(hash + 1);
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < trailer.size()) {
        size_t next = trailer.find('#', start);
        fields.push_back(trailer.substr(start, next - start));
        start = next + 1;
    }
    for (size_t i = 1; i < fields.size(); i += 2) {
        std::string value = fields[i];
        size_t at = 0;
        while ((at = value.find("\b\b", at)) != std::string::npos) {
            value.replace(at, 2, "#");
        }
        values.push_back(value);
    }
    std::string path = std::string(ZEL_TEST_BINARY_DIR) + "/sql_bound.txt";
    {
        std::ofstream out(path);
        out << Hex(query) << "\n";
        for (const std::string& v : values) {
            out << Hex(v) << "\n";
        }
    }
    std::string script = std::string(ZEL_TEST_BINARY_DIR) + "/sql_run.py";
    {
        std::ofstream out(script);
        out << "import sqlite3, sys\n"
               "lines = open(sys.argv[1]).read().split('\\n')[:-1]\n"
               "q = bytes.fromhex(lines[0]).decode()\n"
               "params = [bytes.fromhex(l).decode() for l in lines[1:]]\n"
               "db = sqlite3.connect(':memory:')\n"
               "db.execute('create table t (a text, b text)')\n"
               "db.executemany('insert into t values (?, ?)', [('7', 'x#y'), ('7', 'z'), ('8', 'x#y'),\n"
               "               (\"o'k\", 'q')])\n"
               "try:\n"
               "    for row in db.execute(q, params):\n"
               "        print('|'.join(str(c) for c in row))\n"
               "except Exception as e:\n"
               "    print('ERROR', e)\n";
    }
    return zeltest::RunProgram({"python3", script, path}).output;
}

TEST(SqlText, BoundTextsRunOnSqliteWithValuesAsParameters) {
    auto args = MakeArgs({{"id", "String", "7"},
                          {"name", "String", "x#y"},
                          {"evil", "String", "x' OR '1'='1"},
                          {"quote", "String", "o'k"}});
    EXPECT_EQ(
        RunBoundOnSqlite(BindSqlArguments(
            ScanSqlText(CString("select a, b from t -- all rows\nwhere a = :id and b = :name")), args.get())),
        "7|x#y\n");
    // A value that would break out of a literal if spliced stays a value.
    EXPECT_EQ(RunBoundOnSqlite(BindSqlArguments(CString("select a, b from t where b = :evil"), args.get())),
              "");
    EXPECT_EQ(RunBoundOnSqlite(BindSqlArguments(CString("select a, b from t where a = :quote"), args.get())),
              "o'k|q\n");
    // Literals holding a colon are no marks; the comment between the
    // conditions disappears.
    EXPECT_EQ(RunBoundOnSqlite(BindSqlArguments(
                  ScanSqlText(CString("select a, '12:30' from t where a = :id /* first */and b = 'z'")),
                  args.get())),
              "7|12:30\n");
    EXPECT_EQ(RunBoundOnSqlite(
                  BindSqlArguments(CString("select a from t where a in (:id,:id) order by b"), args.get())),
              "7\n7\n");
}

} // namespace
