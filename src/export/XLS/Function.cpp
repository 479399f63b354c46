/*
 * Keeps the table of spreadsheet functions and finds entries in it by code or by name. The table
 * is built once and handed out by reference, so a function is identified by the address of its
 * row. FunctionNames indexes those rows by upper-case name and, in the other direction, by
 * address. A failed lookup gives the Unknown row instead of an error, so callers have to compare
 * against it. Two rows are found by position, the second and the last, which limits how the table
 * may be edited.
 */
#include "export/XLS/Function.h"

#include <vector>

namespace {

// Argument counts as the published BIFF8 function list gives them: a
// function with optional arguments is a variable-argument one (written with
// its count), whatever argument count a report happens to use. Corrected
// from earlier tables: ATAN2 takes two arguments, SYD four; COLUMN, DOLLAR,
// INDEX, MATCH, WEEKDAY, CELL, SEARCHB and HYPERLINK take a variable number.
const std::vector<Function>& AllFunctions() {
    // A row is code, lower-case name and argument count, with 255 standing for a variable number.
    // New rows may go anywhere between the second and the last: IfToken takes the row at position
    // 1 and Unknown takes the final one. The codes have gaps, so position and code drift apart;
    // code 29, for instance, sits at position 28. Never index the vector by code.
    static const std::vector<Function> list = {
        {0, "count", 255},
        {1, "", 255},
        {2, "isna", 1},
        {3, "iserror", 1},
        {4, "sum", 255},
        {5, "average", 255},
        {6, "min", 255},
        {7, "max", 255},
        {8, "row", 255},
        {9, "column", 255},
        {10, "na", 0},
        {11, "npv", 255},
        {12, "stdev", 255},
        {13, "dollar", 255},
        {14, "fixed", 255},
        {15, "sin", 1},
        {16, "cos", 1},
        {17, "tan", 1},
        {18, "atan", 1},
        {19, "pi", 0},
        {20, "sqrt", 1},
        {21, "exp", 1},
        {22, "ln", 1},
        {23, "log10", 1},
        {24, "abs", 1},
        {25, "int", 1},
        {26, "sign", 1},
        {27, "round", 2},
        {29, "index", 255},
        {31, "mid", 3},
        {32, "len", 1},
        {33, "value", 1},
        {34, "true", 0},
        {35, "false", 0},
        {36, "and", 255},
        {37, "or", 255},
        {38, "not", 1},
        {40, "dcount", 3},
        {41, "dsum", 3},
        {42, "daverage", 3},
        {43, "dmin", 3},
        {44, "dmax", 3},
        {45, "dstdev", 3},
        {46, "var", 255},
        {47, "dvar", 3},
        {48, "text", 2},
        {49, "linest", 255},
        {50, "trend", 255},
        {51, "logest", 255},
        {52, "growth", 255},
        {56, "pv", 255},
        {57, "fv", 255},
        {58, "nper", 255},
        {59, "pmt", 255},
        {60, "rate", 255},
        {63, "rand", 0},
        {64, "match", 255},
        {65, "date", 3},
        {66, "time", 3},
        {67, "day", 1},
        {68, "month", 1},
        {69, "year", 1},
        {70, "weekday", 255},
        {71, "hour", 1},
        {72, "minute", 1},
        {73, "second", 1},
        {74, "now", 0},
        {75, "areas", 255},
        {76, "rows", 255},
        {77, "columns", 255},
        {78, "offset", 255},
        {83, "transpose", 255},
        {84, "error", 1},
        {86, "type", 1},
        {97, "atan2", 2},
        {98, "asin", 1},
        {99, "acos", 1},
        {100, "choose", 255},
        {101, "hlookup", 255},
        {102, "vlookup", 255},
        {105, "isref", 1},
        {109, "log", 255},
        {111, "char", 1},
        {112, "lower", 1},
        {113, "upper", 1},
        {114, "proper", 1},
        {115, "left", 255},
        {116, "right", 255},
        {117, "exact", 2},
        {118, "trim", 1},
        {119, "replace", 4},
        {120, "substitute", 255},
        {121, "code", 1},
        {124, "find", 255},
        {125, "cell", 255},
        {126, "iserr", 1},
        {127, "istext", 1},
        {128, "isnumber", 1},
        {129, "isblank", 1},
        {130, "t", 1},
        {131, "n", 1},
        {140, "datevalue", 1},
        {141, "timevalue", 1},
        {142, "sln", 3},
        {143, "syd", 4},
        {144, "ddb", 255},
        {148, "indirect", 255},
        {162, "clean", 1},
        {163, "mdeterm", 255},
        {164, "minverse", 255},
        {165, "mmult", 255},
        {167, "ipmt", 255},
        {168, "ppmt", 255},
        {169, "counta", 255},
        {183, "product", 255},
        {184, "fact", 1},
        {189, "dproduct", 3},
        {190, "isnontext", 1},
        {193, "stdevp", 255},
        {194, "varp", 255},
        {195, "dstdevp", 255},
        {196, "dvarp", 255},
        {197, "trunc", 255},
        {198, "islogical", 1},
        {199, "dcounta", 255},
        {205, "findb", 255},
        {206, "searchb", 255},
        {207, "replaceb", 4},
        {208, "leftb", 255},
        {209, "rightb", 255},
        {210, "midb", 3},
        {211, "lenb", 1},
        {212, "roundup", 2},
        {213, "rounddown", 2},
        {216, "rank", 255},
        {219, "address", 255},
        {220, "days360", 255},
        {221, "today", 0},
        {222, "vdb", 255},
        {227, "median", 255},
        {228, "sumproduct", 255},
        {229, "sinh", 1},
        {230, "cosh", 1},
        {231, "tanh", 1},
        {232, "asinh", 1},
        {233, "acosh", 1},
        {234, "atanh", 1},
        {269, "avedev", 255},
        {270, "betadist", 255},
        {271, "gammaln", 1},
        {272, "betainv", 255},
        {273, "binomdist", 4},
        {274, "chidist", 2},
        {275, "chiinv", 2},
        {276, "combin", 2},
        {277, "confidence", 3},
        {278, "critbinom", 3},
        {279, "even", 1},
        {280, "expondist", 3},
        {281, "fdist", 3},
        {282, "finv", 3},
        {283, "fisher", 1},
        {284, "fisherinv", 1},
        {285, "floor", 2},
        {286, "gammadist", 4},
        {287, "gammainv", 3},
        {288, "ceiling", 2},
        {289, "hypgeomdist", 4},
        {290, "lognormdist", 3},
        {291, "loginv", 3},
        {292, "negbinomdist", 3},
        {293, "normdist", 4},
        {294, "normsdist", 1},
        {295, "norminv", 3},
        {296, "normsinv", 1},
        {297, "standardize", 3},
        {298, "odd", 1},
        {299, "permut", 2},
        {300, "poisson", 3},
        {301, "tdist", 3},
        {302, "weibull", 4},
        {303, "sumxmy2", 255},
        {304, "sumx2my2", 255},
        {305, "sumx2py2", 255},
        {306, "chitest", 255},
        {307, "correl", 255},
        {308, "covar", 255},
        {309, "forecast", 255},
        {310, "ftest", 255},
        {311, "intercept", 255},
        {312, "pearson", 255},
        {313, "rsq", 255},
        {314, "steyx", 255},
        {315, "slope", 2},
        {316, "ttest", 255},
        {317, "prob", 255},
        {318, "devsq", 255},
        {319, "geomean", 255},
        {320, "harmean", 255},
        {321, "sumsq", 255},
        {322, "kurt", 255},
        {323, "skew", 255},
        {324, "ztest", 255},
        {325, "large", 255},
        {326, "small", 255},
        {327, "quartile", 255},
        {328, "percentile", 255},
        {329, "percentrank", 255},
        {330, "mode", 255},
        {331, "trimmean", 255},
        {332, "tinv", 2},
        {336, "concatenate", 255},
        {337, "power", 2},
        {342, "radians", 1},
        {343, "degrees", 1},
        {344, "subtotal", 255},
        {345, "sumif", 255},
        {346, "countif", 2},
        {347, "countblank", 255},
        {359, "hyperlink", 255},
        {361, "averagea", 255},
        {362, "maxa", 255},
        {363, "mina", 255},
        {364, "stdevpa", 255},
        {365, "varpa", 255},
        {366, "stdeva", 255},
        {367, "vara", 255},
        {65534, "if", 255},
        {65535, "", 0},
    };
    // The static vector is const and never grows after it is built, so references and pointers to
    // its rows stay valid until the program's static objects are destroyed.
    return list;
}

} // namespace

// Stores the three values unchecked. An object made outside the table can carry the same code as a
// row, yet it would not be known to FunctionNames, which goes by address.
Function::Function(int code, const char* name, int argumentCount)
    : m_code(code), m_name(name), m_argumentCount(argumentCount) {}

// Looks itself up by its own address, so it works on the rows handed out by reference; a copy of a
// row gets an empty string. So do IfToken and Unknown, whose names are empty and therefore not
// indexed.
CString Function::DisplayName() const {
    return FunctionNames::Get().NameOfFunction(this);
}

const Function& Function::FromCode(int code) {
    // A linear search that returns the first row with the code, so a code entered twice would hide
    // the later row. Code 28, which has no row, runs through to Unknown.
    for (const Function& f : AllFunctions()) {
        if (f.m_code == code) {
            return f;
        }
    }
    return Unknown();
}

// Wraps the pointer lookup so that callers never see null. Text such as "foo" gives the Unknown
// row, with code 65535 and no arguments.
const Function& Function::FromName(const CString& text) {
    const Function* f = FunctionNames::Get().FunctionForName(text);
    return f != nullptr ? *f : Unknown();
}

// Depends on the sentinel being the last row; a function appended after it would become the answer
// to each failed lookup.
const Function& Function::Unknown() {
    return AllFunctions().back();
}

// The row with code 1, which has an empty name and cannot be reached through FromName. The name
// "if" leads to a different row, the one with code 65534, so the two must not be taken for the
// same entry.
const Function& Function::IfToken() {
    return AllFunctions()[1];
}

// Calls AllFunctions, which builds the table before this object is complete. Static objects are
// destroyed in reverse order, so the table also outlives the maps that point into it.
FunctionNames::FunctionNames() {
    for (const Function& f : AllFunctions()) {
        // Skips the nameless rows. Otherwise both would share the empty key and an empty name
        // would be found as a function.
        if (f.TableName().IsEmpty()) {
            continue;
        }
        CString upper = f.TableName();
        upper.MakeUpper();
        // Both maps are filled from the same upper-case text, so a name shown by DisplayName can
        // be given to FromName and leads back to the same row. Should two rows ever share a name,
        // the later one would win here in the name lookup.
        m_names[&f] = upper;
        m_functions[upper.Str()] = &f;
    }
}

const Function* FunctionNames::FunctionForName(const CString& name) const {
    // Function names are not case-sensitive in formula text.
    CString upper = name;
    // Works on the copy because the argument is const. "Sum" and "sum" both become "SUM", the form
    // of the stored keys. Spaces are not trimmed, so the caller has to pass the bare name.
    upper.MakeUpper();
    auto it = m_functions.find(upper.Str());
    // Null means the name is not in the table; Function::FromName turns that into Unknown.
    return it == m_functions.end() ? nullptr : it->second;
}

// The pointer serves as a key and is not dereferenced, so null or a foreign pointer just gives an
// empty string.
CString FunctionNames::NameOfFunction(const Function* entry) const {
    auto it = m_names.find(entry);
    return it == m_names.end() ? CString() : it->second;
}

const FunctionNames& FunctionNames::Get() {
    // Built on the first call and shared afterwards. The language makes this initialisation happen
    // once even if several threads arrive together, and the object is const from then on.
    static const FunctionNames names;
    return names;
}
