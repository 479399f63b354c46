#include "document/ZelReferenceLine.h"

namespace {

constexpr ZelChartAttr<ZelReferenceLine> kReferenceLineAttributes[] = {
    {u"type", &ZelReferenceLine::type},
    {u"visible", &ZelReferenceLine::visible},
    {u"lineid", &ZelReferenceLine::lineid, ZelResourceKind::Line},
    {u"valueexpr", &ZelReferenceLine::valueexpr},
    {u"fontid", &ZelReferenceLine::fontid, ZelResourceKind::Font},
    {u"colorid", &ZelReferenceLine::colorid, ZelResourceKind::Color},
    {u"expr", &ZelReferenceLine::expr},
    {u"startexpr", &ZelReferenceLine::startexpr},
    {u"endexpr", &ZelReferenceLine::endexpr},
};

} // namespace

ZelChartAttrs<ZelReferenceLine> ZelReferenceLine::Attributes() {
    return kReferenceLineAttributes;
}
