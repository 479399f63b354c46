#pragma once
// Results compared with reviewed files under tests/data (text dumps and
// pictures). A test never writes into tests/data: a result that differs
// from its reviewed file, or has none yet, is left under the build's
// tests/review folder at the same path it has below tests/data, and the
// test fails. A person looks at it (a picture as a picture, a dump with a
// diff), copies it in by hand and says in the commit what changed and why.
// ZEL_WRITE_REVIEW_COPIES=1 leaves every result there, also those that still
// match, for refreshing references that drifted within their tolerance.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zeltest {

inline bool LeavesEveryResultForReview() {
    const char* every = std::getenv("ZEL_WRITE_REVIEW_COPIES");
    return every && std::string(every) == "1";
}

// Where the result for the reviewed file `reviewedPath` is left: its path
// below tests/data, under the build's review folder.
inline std::string ReviewCopyPath(const std::string& reviewedPath) {
    const std::filesystem::path data(ZEL_TEST_DATA_DIR);
    std::filesystem::path below = std::filesystem::path(reviewedPath).lexically_relative(data);
    if (below.empty() || *below.begin() == "..")
        below = std::filesystem::path(reviewedPath).filename();
    return (std::filesystem::path(ZEL_TEST_REVIEW_DIR) / below).string();
}

// The words a failure ends with: where the result is and what to do with it.
inline std::string ReviewHint(const std::string& copy, const std::string& reviewedPath) {
    return "the result is left at " + copy + "; if it is right, copy it over " + reviewedPath +
           " (see README.md, Run the tests)";
}

// Copies the result file `result` to the review path of `reviewedPath` and
// returns the hint naming it.
inline std::string LeaveFileForReview(const std::string& result, const std::string& reviewedPath) {
    const std::string copy = ReviewCopyPath(reviewedPath);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path(), error);
    std::filesystem::copy_file(result, copy, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        return "the result could not be left at " + copy + ": " + error.message();
    return ReviewHint(copy, reviewedPath);
}

// Writes `text` to the review path of `reviewedPath` and returns the hint.
inline std::string LeaveTextForReview(const std::string& text, const std::string& reviewedPath) {
    const std::string copy = ReviewCopyPath(reviewedPath);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path(), error);
    std::ofstream out(copy, std::ios::binary);
    out << text;
    out.close();
    if (!out)
        return "the result could not be left at " + copy;
    return ReviewHint(copy, reviewedPath);
}

// The reviewed file's bytes; false when there is none.
inline bool ReadReviewedFile(const std::string& reviewedPath, std::string& text) {
    std::ifstream in(reviewedPath, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Compares `text` with the reviewed file at `reviewedPath`.
inline void ExpectTextAsReviewed(const std::string& text, const std::string& reviewedPath) {
    std::string reviewed;
    const bool found = ReadReviewedFile(reviewedPath, reviewed);
    if (found && reviewed == text) {
        if (LeavesEveryResultForReview())
            LeaveTextForReview(text, reviewedPath);
        return;
    }
    const std::string hint = LeaveTextForReview(text, reviewedPath);
    if (!found)
        ADD_FAILURE() << "no reviewed file " << reviewedPath << "; " << hint;
    else
        EXPECT_EQ(text, reviewed) << reviewedPath << " differs; " << hint;
}

} // namespace zeltest
