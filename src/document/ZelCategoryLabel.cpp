#include "document/ZelCategoryLabel.h"

namespace {

constexpr ZelChartAttr<ZelCategoryLabel> kCategoryLabelAttributes[] = {
    {u"visible", &ZelCategoryLabel::visible},
    {u"fontid", &ZelCategoryLabel::fontid, ZelResourceKind::Font},
    {u"fontcolorid", &ZelCategoryLabel::fontcolorid, ZelResourceKind::Color},
    {u"lineid", &ZelCategoryLabel::lineid, ZelResourceKind::Line},
    {u"backgroundid", &ZelCategoryLabel::backgroundid, ZelResourceKind::Color},
    {u"transparent", &ZelCategoryLabel::transparent},
    {u"format", &ZelCategoryLabel::format},
    {u"expression", &ZelCategoryLabel::expression},
};

} // namespace

ZelChartAttrs<ZelCategoryLabel> ZelCategoryLabel::Attributes() {
    return kCategoryLabelAttributes;
}
