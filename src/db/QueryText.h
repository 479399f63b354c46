#pragma once
// Connects the data load to the expression engine's SQL text utilities, so
// that query texts leave the control without comments and with their
// argument values beside the text rather than inside it.

class DataContext;

// Installs comment removal and argument binding into the context's query
// text services, binding against the form's report arguments.
void UseExpressionSqlText(DataContext& context);
