#include "document/ZelTitle.h"

namespace {

constexpr ZelChartAttr<ZelTitle> kTitleAttributes[] = {
    {u"x", &ZelTitle::x},
    {u"y", &ZelTitle::y},
    {u"width", &ZelTitle::width},
    {u"height", &ZelTitle::height},
    {u"visible", &ZelTitle::visible},
    {u"fontid", &ZelTitle::fontid, ZelResourceKind::Font},
    {u"fontcolorid", &ZelTitle::fontcolorid, ZelResourceKind::Color},
    {u"lineid", &ZelTitle::lineid, ZelResourceKind::Line},
    {u"backgroundid", &ZelTitle::backgroundid, ZelResourceKind::Color},
    {u"transparent", &ZelTitle::transparent},
    {u"expression", &ZelTitle::expression},
    {u"halign", &ZelTitle::halign},
};

} // namespace

ZelChartAttrs<ZelTitle> ZelTitle::Attributes() {
    return kTitleAttributes;
}
