// Font files added for this process only, and the test whether a font is
// known, against the fonts installed on the machine.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/CDC.h"
#include "platform/FontEngine.h"
#include "support/ScratchFolder.h"

namespace {

const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

TEST(ProcessFont, KnownByFileNameOrByFamily) {
    struct Case {
        const char* name;
        bool known;
    };
    const Case cases[] = {
        {"LiberationSans-Regular.ttf", true},
        {"liberationsans-regular.TTF", true}, // letter case ignored
        {"NanumGothic.otf", true},            // the family, whatever the extension
        {"Liberation Sans.ttf", true},
        {"LiberationSans", false}, // neither a file name nor a family
        {"ZelNoSuchFont.ttf", false},
        {".ttf", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::IsFontKnown(c.name), c.known) << c.name;
}

TEST(ProcessFont, OnlyReadableFontFilesAreAdded) {
    zeltest::ScratchFolder dir;
    zeltest::WriteTextFile(dir / "text.ttf", "<html>no font</html>");
    // The signature of a TrueType file over nothing a font has.
    zeltest::WriteTextFile(dir / "hollow.ttf", std::string("\x00\x01\x00\x00", 4) + std::string(2048, 'x'));
    EXPECT_FALSE(platform::AddProcessFontFile(dir / "missing.ttf"));
    EXPECT_FALSE(platform::AddProcessFontFile(dir / "text.ttf"));
    EXPECT_FALSE(platform::AddProcessFontFile(dir / "hollow.ttf"));
    EXPECT_FALSE(platform::AddProcessFontFile(dir.Path()));
    EXPECT_FALSE(platform::IsFontKnown("hollow.ttf"));

    std::filesystem::copy_file(kLiberationSans, dir / "ZelProcessCopy.ttf");
    EXPECT_FALSE(platform::IsFontKnown("ZelProcessCopy.ttf"));
    EXPECT_TRUE(platform::AddProcessFontFile(dir / "ZelProcessCopy.ttf"));
    EXPECT_TRUE(platform::AddProcessFontFile(dir / "ZelProcessCopy.ttf")) << "a second time is fine";
    EXPECT_TRUE(platform::IsFontKnown("ZelProcessCopy.ttf"));

    // Qt's font database learns the file too, once there is a GUI application.
    platform::EnsureGuiApplication();
    EXPECT_TRUE(platform::AddApplicationFontFile(dir / "ZelProcessCopy.ttf"));
    EXPECT_FALSE(platform::AddApplicationFontFile(dir / "text.ttf"));
}

} // namespace
