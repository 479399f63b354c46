#include "repository/CBandPage.h"

#include "platform/Exceptions.h"
#include "repository/BandContent.h"
#include "repository/ModelTypes.h"
#include "repository/component/CReportComponent.h"
#include "repository/item/CReportItem.h"

CBandPage::CBandPage(int height, int condrawing) : m_condrawing(condrawing), m_height(height) {}

CBandPage::CBandPage(const CBandPage& other)
    : CObject(other), m_condrawing(other.m_condrawing), m_height(other.m_height), m_name(other.m_name),
      m_components(band_content::CloneComponents(other.m_components)),
      m_items(band_content::CloneItems(other.m_items)) {}

// Components first, then items, the order the page has always freed them in.
CBandPage::~CBandPage() {
    m_components.clear();
    m_items.clear();
}

CReportComponent* CBandPage::GetComponent(int index) const {
    if (index < 0 || index >= GetComponentCount())
        throw CInvalidArgException();
    return m_components[static_cast<size_t>(index)].get();
}

int CBandPage::IndexOfComponent(const CReportComponent* component) const {
    for (size_t i = 0; i < m_components.size(); ++i) {
        if (m_components[i].get() == component)
            return static_cast<int>(i);
    }
    return -1;
}

void CBandPage::AddComponent(std::unique_ptr<CReportComponent> component) {
    if (component)
        m_components.push_back(std::move(component));
}

void CBandPage::SetComponents(ComponentList components) {
    m_components = std::move(components);
}

CReportItem* CBandPage::GetItem(int index) const {
    if (index < 0 || index >= GetItemCount())
        throw CInvalidArgException();
    return m_items[static_cast<size_t>(index)].get();
}

int CBandPage::IndexOfItem(const CReportItem* item) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == item)
            return static_cast<int>(i);
    }
    return -1;
}

void CBandPage::AddItem(std::unique_ptr<CReportItem> item) {
    if (item)
        m_items.push_back(std::move(item));
}

void CBandPage::SetItems(ItemList items) {
    m_items = std::move(items);
}

int CBandPage::GetDataComponentCount() const {
    return band_content::CountDataComponents(m_components, false);
}

CReportComponent* CBandPage::GetDataComponent(int n) const {
    return band_content::RankedDataComponent(m_components, false, n);
}

void CBandPage::Reset(int height) {
    m_height = height;
    m_components.clear();
    m_items.clear();
}

int CBandPage::ScaleItems(double factor) {
    band_content::ScaleItems(m_items, factor);
    band_content::ScaleComponents(m_components, factor);
    m_height = ScaleCoordinate(m_height, factor);
    return 1;
}
