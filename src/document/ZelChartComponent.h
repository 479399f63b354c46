#pragma once
// A chart recorded on a page: the component's place, the link its data
// points carry, the report items drawn over the chart, and the chart itself
// (ZelChart). Written as a "Chartcomponent" element after the page's items.
//
// A file may instead give the chart as a picture to fetch ("loadtype" 1 or
// 2 with the picture's image id in "loadsrc"); such a component has a
// picture, or nothing when the picture could not be had, and never a chart.
// The two attributes are only read; saved again, such a component is
// written with neither picture nor chart.

#include <map>
#include <memory>

#include "document/ZelChart.h"
#include "document/ZelItem.h"
#include "repository/component/IChartModel.h"

class CxImage;

class ZelChartComponent : public ZelObject {
public:
    ZelChartComponent();
    ~ZelChartComponent() override;

    static std::unique_ptr<ZelChartComponent> ReadXml(const CXmlNodeWrapper& element, ZelDoc* doc);
    // Appends the "Chartcomponent" element to the page element.
    void WriteXml(const CXmlNodeWrapper& pageNode) const override;
    // The document the component, its items and its chart belong to, as a
    // merge moves the page.
    void SetDoc(ZelDoc* document);
    // Renames the ids of the items and of the chart.
    void PrefixIds(int n) override;
    // The first font, line or colour id the chart names that the document
    // does not hold; false when every one is there.
    bool FindMissingResource(const ZelDoc& document, ZelResourceKind& kind, CString& missing) const;
    static ZelChartAttrs<ZelChartComponent> Attributes();

    // Makes the live chart again from the stored chart; false (and no live
    // chart) when there is none or it cannot be rebuilt.
    bool RebuildLiveChart();

    bool IsPictureMode() const { return loadtype == 1 || loadtype == 2; }
    const CxImage* GetPicture() const { return m_picture.get(); }

    ZelDoc* doc = nullptr;
    CString id;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool linked = false;
    CString linkfilename;
    // Argument name to value; sorted, so that a document writes the same
    // text every time.
    std::map<CString, CString> linkargs;
    CString linkstyle;
    // Drawn over the chart, in drawing order.
    ZelList<ZelItem> items;
    // Null in picture mode and when the element has no Chart. The live chart that drawing uses is rebuilt
    // from this one; it is not kept in the document.
    std::unique_ptr<ZelChart> chart;
    // What drawing uses: the filled chart the recorder received while a
    // page was laid out, or the chart rebuilt from a read document. Null in
    // picture mode and when the stored chart could not be rebuilt.
    std::unique_ptr<IChartModel> liveChart;
    int loadtype = 0;

private:
    void ReadPicture(const CXmlNodeWrapper& element);

    std::unique_ptr<CxImage> m_picture;
};

// The format's message for an id of that kind that names no resource.
const char* ZelMissingResourceMessage(ZelResourceKind kind);
