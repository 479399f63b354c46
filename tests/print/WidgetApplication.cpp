// The print tests' widget application: the dialog is a window, and Qt's
// printer wants a GUI application.

#include "support/WidgetApplication.h"

namespace {

const auto* const kPrintApplication =
    ::testing::AddGlobalTestEnvironment(new zeltest::WidgetApplication("print-test"));

} // namespace
