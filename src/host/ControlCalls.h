#pragma once
// Calling the report control by dispatch name, as a host that never links
// against it does. Arguments are given in the method's parameter order.

#include <vector>

#include "platform/Dispatch.h"

// Resolves the name (one GetIDsOfNames call) and calls it as a method;
// returns the failure of the name look-up without calling.
HRESULT InvokeControlMethod(IDispatch* control, const CString& name, std::vector<Variant> args,
                            Variant* result);
// The same with a property put; the value goes as the single positional argument.
HRESULT PutControlProperty(IDispatch* control, const CString& name, std::vector<Variant> args);
// True when the control's dispatch interface knows the name, as a property or a method.
bool ControlKnowsName(IDispatch* control, const CString& name);
