#pragma once
// Helpers of the run-time item building: expression codes, border settings
// and fitting the bands to the component after the binding.

#include "repository/CLineProperty.h"
#include "repository/component/RuntimeItemRequest.h"

// The expression property code of a property name (letter case ignored); -1
// for a name that has none.
int RuntimeExpressionCode(const CString& name);

// Copies border settings ("leftBorderStyle" and its siblings, letter case
// ignored) into the lines of the sides the map holds.
void ApplyBorderSettings(LinePropertyMap& lines, const CMapStringToString& settings);

class CBaseComponent;
// Fits the bands of the component to its width: the items of each band's
// first row are stretched to fill it and each band takes the height of its
// items. Returns 1.
int MakeSqlBindTable(CBaseComponent& component, bool runtimeTable);
