#pragma once
// Operations that bands and band pages share on their items and child
// components.

#include "repository/CBandPage.h"

namespace band_content {

// Data components among the components: "MDC", "SDC", "CROSSTAB", and
// "GRID" when withGrid is set.
bool IsDataComponent(const CReportComponent& component, bool withGrid);
int CountDataComponents(const ComponentList& components, bool withGrid);
// The data component with exactly n data components before it in reading
// order (smaller ry, or equal ry and smaller rx); null when none has rank n.
CReportComponent* RankedDataComponent(const ComponentList& components, bool withGrid, int n);

// Corners, font size and stored height of each item times the factor; the
// box of each component times the factor, then the component's own scaling.
void ScaleItems(ItemList& items, double factor);
void ScaleComponents(ComponentList& components, double factor);

ItemList CloneItems(const ItemList& items);
ComponentList CloneComponents(const ComponentList& components);

} // namespace band_content
