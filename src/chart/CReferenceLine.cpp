/*
 * Stores the settings that both line kinds share; the start and end expressions are no parameters
 * and stay empty until their setters run.
 */
#include "chart/CReferenceLine.h"

// The initialisers follow the members' declaration order, not the parameter order. The chart is
// kept as a plain pointer and never deleted here.
CReferenceLine::CReferenceLine(int type_, int visible_, int borderthickness_, COLORREF bordercolor_,
                               int borderstyle_, const CString& valueExpression_,
                               const CString& labelfontname_, int labelfontstyle_, int labelfontsize_,
                               COLORREF labelcolor_, const CString& labelExpression_, CChart* chart_)
    : type(type_), visible(visible_), borderthickness(borderthickness_), bordercolor(bordercolor_),
      borderstyle(borderstyle_), valueExpression(valueExpression_), labelExpression(labelExpression_),
      labelfontname(labelfontname_), labelfontstyle(labelfontstyle_), labelfontsize(labelfontsize_),
      labelcolor(labelcolor_), chart(chart_) {}
