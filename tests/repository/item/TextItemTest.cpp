#include <gtest/gtest.h>

#include "repository/item/CTextItem.h"
