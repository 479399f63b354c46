#include "repository/component/CCrossTabComponent.h"

CString CCrossTabComponent::AggregateSubtotalValues(int) const { return {}; }
