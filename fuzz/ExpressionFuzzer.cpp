// Feeds arbitrary texts to the expression parser, both evaluators and the
// SQL text utilities. The first byte chooses the owner's kind; the rest is
// the text (UTF-8).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "expression/ExprEvaluator.h"
#include "expression/SqlText.h"
#include "expression/TextExpression.h"
#include "repository/CArgInfo.h"

namespace {

class FuzzOwner : public IExpressionComponent {
public:
    CString type;
    CString GetType() const override { return type; }
    int FindColumnIndex(const CString& name) override { return name.GetLength() % 3 == 0 ? 1 : -1; }
    CString GetColumnValue(int) override { return CString(u"12.5"); }
    // A value that holds a reference to itself and operators, so that the
    // evaluators meet data that looks like expression text.
    CString ResolveReference(const CString& name) override {
        return CString(u"(:") + name + CString(u")+'x'");
    }
    CString ResolveColumnReference(const CString& name, int) override { return name; }
    CString Aggregate(const ExprNode* tree, int, int) override {
        return tree ? CString(u"3.000000000000") : CString(u"0");
    }
    CString AggregateText(const CString& text, int, int) override { return text; }
    CString GetPageRow() override { return CString(u"2"); }
};

const char16_t* const kTypes[] = {u"MDC", u"SDC", u"TABLE", u"GRID", u"CROSSTAB", u"CHART", u"BC", u"VMDC"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 4096) {
        return 0;
    }
    FuzzOwner owner;
    owner.type = CString(kTypes[data[0] % 8]);
    CString text = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

    ExpressionContext context;
    context.component = &owner;
    context.currentValue = CString(u"7");

    std::unique_ptr<ExprNode> tree = ParseExpression(text);
    std::unique_ptr<ExprNode> copy = CopyExpressionTree(tree.get());
    EvaluateFormExpression(context, &owner, tree.get());
    EvaluateExpressionTree(context, copy.get());

    EvaluateExpressionText(context, text);

    CArgInfo args;
    CStringArray types;
    CStringArray values;
    BindSqlArguments(ScanSqlText(text), &args);
    BindSqlArgumentLists(text, &args, types, values);
    return 0;
}
