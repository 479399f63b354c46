#include "document/ZelGrid.h"

namespace {

constexpr ZelChartAttr<ZelGrid> kGridAttributes[] = {
    {u"vervisible", &ZelGrid::vervisible},
    {u"horvisible", &ZelGrid::horvisible},
    {u"ismajos", &ZelGrid::ismajos},
    {u"lineid", &ZelGrid::lineid, ZelResourceKind::Line},
};

} // namespace

ZelChartAttrs<ZelGrid> ZelGrid::Attributes() {
    return kGridAttributes;
}
