#include <gtest/gtest.h>

#include "LoaderTestSupport.h"

namespace {

std::string Example(const char* name) {
    return std::string(ZEL_EXAMPLES_DIR) + "/" + name;
}

TEST(ExamplesSmoke, AllLoad) {
    for (const char* name : {"sales_by_region.xml", "data_sources.xml", "layout_gallery.xml"}) {
        FakeLoaderHost host;
        LoadResult r = LoadFile(Example(name), &host);
        EXPECT_TRUE(r.status.Ok()) << name << ": " << r.status.message.ToUtf8();
    }
}

} // namespace
