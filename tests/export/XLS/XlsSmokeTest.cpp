#include "export/XLS/WritableWorkbookImpl.h"

#include <gtest/gtest.h>

TEST(XlsSmoke, Builds) {
    EXPECT_EQ(Type::GetType(0x31).GetValue(), 0x31);
}
