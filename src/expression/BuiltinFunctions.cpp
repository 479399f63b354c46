#include "expression/BuiltinFunctions.h"

#include <string_view>

namespace {

struct NamedBuiltin {
    std::u16string_view name;
    Builtin function;
};

const NamedBuiltin kBuiltins[] = {
    {u"sum", Builtin::Sum},
    {u"count", Builtin::Count},
    {u"max", Builtin::Max},
    {u"min", Builtin::Min},
    {u"avg", Builtin::Avg},
    {u"firstValue", Builtin::FirstValue},
    {u"lastValue", Builtin::LastValue},
    {u"accumsum", Builtin::AccumSum},
    {u"groupaccumsum", Builtin::GroupAccumSum},
    {u"pagesum", Builtin::PageSum},
    {u"page", Builtin::Page},
    {u"pagerow", Builtin::PageRow},
    {u"totalpage", Builtin::TotalPage},
    {u"today", Builtin::Today},
    {u"this", Builtin::This},
    {u"seq", Builtin::Seq},
    {u"seqr", Builtin::SeqR},
    {u"getMetaValue", Builtin::GetMetaValue},
    {u"getMetaValuenls", Builtin::GetMetaValueNls},
    {u"groupcount", Builtin::GroupCount},
    {u"grouptotalcount", Builtin::GroupTotalCount},
    {u"groupcount2", Builtin::GroupCount2},
    {u"grouptotalcount2", Builtin::GroupTotalCount2},
    {u"totalcount", Builtin::TotalCount},
    {u"grouppage", Builtin::GroupPage},
    {u"grouptotalpage", Builtin::GroupTotalPage},
    {u"getValue", Builtin::GetValue},
    {u"if", Builtin::If},
    {u"decode", Builtin::Decode},
    {u"contain", Builtin::Contain},
    {u"concat", Builtin::Concat},
    {u"str", Builtin::Str},
    {u"substr", Builtin::Substr},
    {u"replace", Builtin::Replace},
    {u"length", Builtin::Length},
    {u"index", Builtin::Index},
    {u"trim", Builtin::Trim},
    {u"ltrim", Builtin::LTrim},
    {u"rtrim", Builtin::RTrim},
    {u"uppercase", Builtin::Uppercase},
    {u"lowercase", Builtin::Lowercase},
    {u"initcap", Builtin::InitCap},
    {u"lpad", Builtin::LPad},
    {u"rpad", Builtin::RPad},
    {u"urlencode", Builtin::UrlEncode},
    {u"utf8encode", Builtin::Utf8Encode},
    {u"voiceyeImage", Builtin::Utf8Encode},
    {u"drmCopyProtect", Builtin::DrmEmpty},
    {u"drmBarcode", Builtin::DrmEmpty},
    {u"int", Builtin::Int},
    {u"double", Builtin::Double},
    {u"abs", Builtin::Abs},
    {u"sqrt", Builtin::Sqrt},
    {u"round", Builtin::Round},
    {u"trunc", Builtin::Trunc},
    {u"ceil", Builtin::Ceil},
    {u"floor", Builtin::Floor},
    {u"remainder", Builtin::Remainder},
    {u"format", Builtin::Format},
    {u"mask", Builtin::Mask},
    {u"formatnls", Builtin::FormatNls},
    {u"lastday", Builtin::LastDay},
    {u"linkValue", Builtin::ChartText},
    {u"chartLinkValue", Builtin::ChartText},
    {u"chartvalue", Builtin::ChartText},
    {u"linkCategory", Builtin::ChartText},
    {u"chartLinkCategory", Builtin::ChartText},
    {u"chartcategory", Builtin::ChartText},
    {u"linkSeries", Builtin::ChartText},
    {u"chartLinkSeries", Builtin::ChartText},
    {u"chartseries", Builtin::ChartText},
    {u"thisValue", Builtin::ChartValue},
    {u"thisCategory", Builtin::ChartText},
    {u"thisSeries", Builtin::ChartText},
    {u"sumSeries", Builtin::ChartNumber},
    {u"sumCategory", Builtin::ChartNumber},
};

} // namespace

Builtin FindBuiltin(const CString& name) {
    for (const NamedBuiltin& entry : kBuiltins) {
        if (entry.name == name.View()) {
            return entry.function;
        }
    }
    return Builtin::None;
}
