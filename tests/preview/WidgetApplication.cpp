// The preview tests' widget application.

#include "support/WidgetApplication.h"

namespace {

const auto* const kPreviewApplication =
    ::testing::AddGlobalTestEnvironment(new zeltest::WidgetApplication("preview-test"));

} // namespace
