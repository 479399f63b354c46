#include <gtest/gtest.h>

#include <vector>

#include "barcode/GaloisField.h"

namespace {

// The two fields the matrix symbols use: every non-zero element is a power
// of 2, each exactly once, and multiplication agrees with the powers.
TEST(GaloisField, PowersCoverTheFieldOnce) {
    const struct {
        int size;
        int polynomial;
        int power;    // a power past the polynomial's degree
        int expected; // its value after reduction
    } cases[] = {
        {256, 0x12D, 8, 0x2D},
        {64, 0x43, 6, 0x03},
    };
    for (const auto& c : cases) {
        const GaloisField field(c.size, c.polynomial);
        std::vector<int> seen(static_cast<size_t>(c.size), 0);
        for (int i = 0; i < c.size - 1; ++i)
            ++seen[static_cast<size_t>(field.Exp(i))];
        EXPECT_EQ(seen[0], 0) << c.size;
        for (int v = 1; v < c.size; ++v)
            EXPECT_EQ(seen[static_cast<size_t>(v)], 1) << c.size << " " << v;
        EXPECT_EQ(field.Exp(c.power), c.expected) << c.size;
        EXPECT_EQ(field.Exp(c.size - 1), 1) << c.size;
        for (int i = 0; i < c.size - 1; ++i)
            for (int j = 0; j < c.size - 1; j += 7)
                ASSERT_EQ(field.Multiply(field.Exp(i), field.Exp(j)), field.Exp((i + j) % (c.size - 1)));
        EXPECT_EQ(field.Multiply(0, 5), 0);
        EXPECT_EQ(field.Multiply(5, 0), 0);
    }
}

// Data Matrix's generator for five check words, as its symbols use it, and
// the check words' defining property: the data followed by its check words
// leaves no remainder.
TEST(GaloisField, CheckWordsCompleteACodeword) {
    const GaloisField dm(256, 0x12D);
    EXPECT_EQ(dm.Generator(5), (std::vector<int>{62, 111, 15, 48, 228}));
    const GaloisField maxi(64, 0x43);
    const struct {
        const GaloisField& field;
        int checks;
        std::vector<int> data;
    } cases[] = {
        {dm, 5, {142, 164, 186}},
        {dm, 18, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 255, 0}},
        {maxi, 10, {3, 17, 0, 63, 42, 5, 9, 33, 1, 2}},
        {maxi, 28, {33, 33, 33}},
    };
    for (const auto& c : cases) {
        const std::vector<int> g = c.field.Generator(c.checks);
        ASSERT_EQ(g.size(), static_cast<size_t>(c.checks));
        std::vector<int> word = c.data;
        const std::vector<int> checks = c.field.CheckWords(c.data, g);
        word.insert(word.end(), checks.begin(), checks.end());
        EXPECT_EQ(c.field.CheckWords(word, g), std::vector<int>(static_cast<size_t>(c.checks), 0))
            << c.checks;
    }
    EXPECT_TRUE(dm.CheckWords(std::vector<int>{1, 2}, std::vector<int>{}).empty());
}

} // namespace
