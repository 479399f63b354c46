/*
 * Moves real files between two scratch folders and checks on disk what became of them. SetUp
 * builds the folders and the rules afresh for each fixture test, MakeSource puts a file in the
 * source folder, and MoveFileList gets the source and destination paths as two texts with a line
 * feed between entries. The tests then compare the outcome's status or reason, the target's
 * contents and what is left of the sources. List splitting and the reading of the target list are
 * checked without a move.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "helper/FileMoves.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using helper::MoveFileList;
using helper::MoveRules;
using helper::SplitList;

// A source folder and a configured target folder in a scratch folder.
class FileMovesTest : public ::testing::Test {
protected:
    void SetUp() override {
        source = scratch.Path() + "/source";
        target = scratch.Path() + "/target";
        fs::create_directories(source);
        fs::create_directories(target);
        rules.owner = getuid();
        rules.group = getgid();
        // canonical() throws on a path that does not exist, so the folders are made first. Taking
        // target back from the rules gives the destinations the very spelling that is configured,
        // even when the scratch path itself runs through a symbolic link.
        rules.targetFolders = {fs::canonical(target).string()};
        target = rules.targetFolders[0];
    }
    std::string MakeSource(const std::string& name, const std::string& text) {
        const std::string path = source + "/" + name;
        zeltest::WriteTextFile(path, text);
        return path;
    }

    zeltest::ScratchFolder scratch;
    std::string source;
    std::string target;
    MoveRules rules;
};

TEST(SplitListTest, PiecesFollowTheDelimiters) {
    // Each delimiter adds a piece, empty ones included: "a\n\nb" has two delimiters and gives
    // three pieces. A text without a delimiter is the exception and gives no pieces at all, not
    // itself as one. Only the delimiter is cut, so a carriage return stays on its piece.
    const struct {
        std::string text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a", {}},        {"a\nb", {"a", "b"}},       {"a\nb\n", {"a", "b", ""}},
        {"\n", {"", ""}}, {"a\n\nb", {"a", "", "b"}}, {"a\r\nb", {"a\r", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitList(c.text, '\n'), c.pieces) << c.text;
    EXPECT_EQ(helper::GetFolderPart("/out/r.pdf", '/'), "/out");
    EXPECT_EQ(helper::GetFolderPart("r.pdf", '/'), "");
}

TEST_F(FileMovesTest, EntriesPairByPosition) {
    const struct {
        const char* what;
        std::vector<std::string> sources; // names made in the source folder; "" is an empty entry
        std::vector<std::string> destinations;
        std::vector<std::pair<std::string, std::string>> moved; // source name -> target name
        HRESULT status;
    } cases[] = {
        {"one path without a line feed", {"a"}, {"x"}, {{"a", "x"}}, S_OK},
        {"two with line feeds at the end", {"a", "b", ""}, {"x", "y", ""}, {{"a", "x"}, {"b", "y"}}, S_OK},
        {"an empty middle entry uses up its destination",
         {"a", "", "b"},
         {"x", "y", "z"},
         {{"a", "x"}, {"b", "z"}},
         S_OK},
        {"a missing destination entry stops the request",
         {"a", "b", "c"},
         {"x", "y"},
         {{"a", "x"}, {"b", "y"}},
         E_INVALIDARG},
    };
    // The cases share the fixture's folders, so a number keeps their files apart: "a" is "1-a" in
    // the first case and "2-a" in the second, and no check can be met by a file an earlier case
    // moved.
    int round = 0;
    for (const auto& c : cases) {
        const std::string prefix = std::to_string(++round) + "-";
        std::string sources;
        std::string destinations;
        for (size_t i = 0; i < c.sources.size(); ++i) {
            if (i)
                sources += "\n";
            if (!c.sources[i].empty())
                sources += MakeSource(prefix + c.sources[i], c.sources[i]);
        }
        for (size_t i = 0; i < c.destinations.size(); ++i) {
            if (i)
                destinations += "\n";
            if (!c.destinations[i].empty())
                destinations += target + "/" + prefix + c.destinations[i];
        }
        // In the last case "c" has no partner, yet "a" and "b" are still expected in the target:
        // the error does not undo pairs already moved.
        const helper::MoveOutcome outcome = MoveFileList(sources, destinations, rules);
        EXPECT_EQ(outcome.status, c.status) << c.what << ": " << outcome.Reason();
        // Each file's text is its source name without the prefix, so reading the target tells
        // which source landed there. In the third case "3-z" must hold "b"; closing up over the
        // empty entry would have put it in "3-y".
        for (const auto& [from, to] : c.moved) {
            EXPECT_EQ(zeltest::ReadTextFile(target + "/" + prefix + to), from) << c.what;
            EXPECT_FALSE(fs::exists(source + "/" + prefix + from)) << c.what;
        }
    }
    // A source list with a line feed and a destination without one has no
    // destination entries at all.
    const std::string lone = MakeSource("lone", "lone");
    EXPECT_EQ(MoveFileList(lone + "\n", target + "/lone", rules).status, E_INVALIDARG);
    EXPECT_TRUE(fs::exists(lone));
    // An empty source list moves nothing.
    EXPECT_EQ(MoveFileList("", "", rules).status, S_OK);
}

TEST_F(FileMovesTest, AFileReplacesTheOldOneAndMissingFoldersAreMadeBeneathTheTarget) {
    zeltest::WriteTextFile(target + "/r.pdf", "old");
    const std::string path = MakeSource("new.bin", "new");
    chmod(path.c_str(), 0640);
    ASSERT_EQ(MoveFileList(path, target + "/r.pdf", rules).status, S_OK);
    EXPECT_EQ(zeltest::ReadTextFile(target + "/r.pdf"), "new");
    EXPECT_FALSE(fs::exists(path));
    // The mode set on the source, 0640, must arrive with the file. The mask keeps the nine
    // permission bits and drops the set-id and sticky bits.
    EXPECT_EQ(fs::status(target + "/r.pdf").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const std::string deep = MakeSource("deep.bin", "deep");
    ASSERT_EQ(MoveFileList(deep, target + "/2026/12/r.pdf", rules).status, S_OK);
    EXPECT_EQ(zeltest::ReadTextFile(target + "/2026/12/r.pdf"), "deep");
    // No temp file is left beside the destinations.
    for (const auto& entry : fs::recursive_directory_iterator(target))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

TEST_F(FileMovesTest, RefusedPairsLeaveTheDestinationAndTheSourceAsTheyWere) {
    fs::create_directories(scratch.Path() + "/elsewhere");
    fs::create_symlink(scratch.Path() + "/elsewhere", target + "/linked");
    const std::string real = MakeSource("real.bin", "real");
    fs::create_symlink(real, source + "/link.bin");
    fs::create_directories(source + "/folder.bin");
    const struct {
        const char* what;
        std::string source;
        std::string destination;
        uid_t owner;
        // Part of the reason the outcome must give. The expected status is the same for all cases,
        // so this text is what shows that the intended rule refused the pair and not another.
        const char* reason;
    } cases[] = {
        {"a source that is a symbolic link", source + "/link.bin", target + "/r.pdf", getuid(),
         "symbolic link"},
        {"a source that is no regular file", source + "/folder.bin", target + "/r.pdf", getuid(),
         "regular file"},
        {"a file of another owner", real, target + "/r.pdf", getuid() + 4242, "another user"},
        {"a destination outside the target folders", real, scratch.Path() + "/elsewhere/r.pdf", getuid(),
         "not in a configured target folder"},
        {"a destination through \"..\"", real, target + "/../elsewhere/r.pdf", getuid(), "\"..\""},
        {"a destination through a link in the target", real, target + "/linked/r.pdf", getuid(),
         "symbolic link"},
        {"a relative destination", real, "target/r.pdf", getuid(), "absolute"},
        {"an empty destination entry", real, "", getuid(), "absolute"},
    };
    zeltest::WriteTextFile(target + "/r.pdf", "old");
    for (const auto& c : cases) {
        MoveRules own = rules;
        own.owner = c.owner;
        // Two lines, so an empty destination is an entry and not a missing one.
        const helper::MoveOutcome outcome = MoveFileList(c.source + "\n", c.destination + "\n", own);
        EXPECT_EQ(outcome.status, E_ACCESSDENIED) << c.what;
        EXPECT_NE(outcome.Reason().find(c.reason), std::string::npos) << c.what << ": " << outcome.Reason();
        EXPECT_EQ(zeltest::ReadTextFile(target + "/r.pdf"), "old") << c.what;
        EXPECT_TRUE(fs::exists(real)) << c.what;
    }
    // Three cases lead to this one path: named outright, through ".." and through the link in the
    // target.
    EXPECT_FALSE(fs::exists(scratch.Path() + "/elsewhere/r.pdf"));
    // A refused pair does not stop the next one.
    const std::string good = MakeSource("good.bin", "good");
    // The first pair is refused and the second moves, yet the status stays that of the refusal: a
    // later success does not cover it.
    const helper::MoveOutcome both =
        MoveFileList(source + "/link.bin\n" + good, target + "/a.pdf\n" + target + "/b.pdf", rules);
    EXPECT_EQ(both.status, E_ACCESSDENIED);
    EXPECT_EQ(zeltest::ReadTextFile(target + "/b.pdf"), "good");
}

TEST_F(FileMovesTest, TheTargetListTakesAbsoluteFoldersOnlyAndRootsListMustBeRoots) {
    const std::string list = scratch.Path() + "/targets.conf";
    // Of the six lines just the second gives a folder, with the spaces around it cut. The comment,
    // the relative path, the folder that does not exist, the blank line and "/" are passed over
    // without making the read fail.
    zeltest::WriteTextFile(list, "# folders\n  " + target + "  \nrelative/folder\n/no/such/folder\n\n/\n");
    std::vector<std::string> folders;
    std::string reason;
    ASSERT_TRUE(helper::ReadTargetFolders(list, false, folders, reason)) << reason;
    EXPECT_EQ(folders, std::vector<std::string>{target});
    // A list anybody may change is no list for raised rights.
    chmod(list.c_str(), 0666);
    EXPECT_FALSE(helper::ReadTargetFolders(list, true, folders, reason));
    fs::create_symlink(list, scratch.Path() + "/linked.conf");
    EXPECT_FALSE(helper::ReadTargetFolders(scratch.Path() + "/linked.conf", false, folders, reason));
}

} // namespace
