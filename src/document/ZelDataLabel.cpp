#include "document/ZelDataLabel.h"

namespace {

constexpr ZelChartAttr<ZelDataLabel> kDataLabelAttributes[] = {
    {u"type", &ZelDataLabel::type},
    {u"visible", &ZelDataLabel::visible},
    {u"fontid", &ZelDataLabel::fontid, ZelResourceKind::Font},
    {u"fontcolorid", &ZelDataLabel::fontcolorid, ZelResourceKind::Color},
    {u"lineid", &ZelDataLabel::lineid, ZelResourceKind::Line},
    {u"backgroundid", &ZelDataLabel::backgroundid, ZelResourceKind::Color},
    {u"transparent", &ZelDataLabel::transparent},
    {u"format", &ZelDataLabel::format},
    {u"expression", &ZelDataLabel::expression},
    {u"leadervisible", &ZelDataLabel::leadervisible},
    {u"leaderlineid", &ZelDataLabel::leaderlineid, ZelResourceKind::Line},
    {u"labelposition", &ZelDataLabel::labelposition},
    {u"labelrotation", &ZelDataLabel::labelrotation},
};

} // namespace

ZelChartAttrs<ZelDataLabel> ZelDataLabel::Attributes() {
    return kDataLabelAttributes;
}
