#include <gtest/gtest.h>

#include "PdfTestSupport.h"
#include "export/PDF/PdfAcroForm.h"
#include "export/PDF/PdfAction.h"
#include "export/PDF/PdfArray.h"
#include "export/PDF/PdfBoolean.h"
#include "export/PDF/PdfDictionary.h"
#include "export/PDF/PdfEncodings.h"
#include "export/PDF/PdfIndirectReference.h"
#include "export/PDF/PdfLiteral.h"
#include "export/PDF/PdfName.h"
#include "export/PDF/PdfNull.h"
#include "export/PDF/PdfNumber.h"
#include "export/PDF/PdfRectangle.h"
#include "export/PDF/PdfString.h"

using pdftest::Serialize;

namespace {

TEST(PdfObjectsTest, NamesEscapeDelimitersAndBytesOutsidePrintableAscii) {
    const struct {
        CString text;
        const char* pdf;
    } cases[] = {
        {"Type", "/Type"},
        {"A B", "/A#20B"},
        {"a/b", "/a#2Fb"},
        {CString(u"\u00e9"), "/#E9"},
        {"a#b", "/a#23b"},
        {"x(y)", "/x#28y#29"},
        {"\n", "/#0A"},
        {CString(u"\u007f"), "/#7F"},
        {"[]{}<>%", "/#5B#5D#7B#7D#3C#3E#25"},
    };
    for (const auto& c : cases) {
        PdfName name(c.text);
        EXPECT_EQ(Serialize(name), c.pdf) << c.text.ToUtf8();
    }
    PdfName longName(CString(u'x', 128));
    EXPECT_EQ(Serialize(longName), "");
    EXPECT_EQ(Serialize(*std::make_unique<PdfName>(CString(u'x', 127))).size(), 128u);
    EXPECT_LT(PdfName("A").Compare(PdfName("B")), 0);
    EXPECT_LT(PdfName("A").Compare(PdfName("AB")), 0);
    EXPECT_EQ(PdfName("A").Compare(PdfName("A")), 0);
}

TEST(PdfObjectsTest, NumbersNullReferencesBooleansAndLiterals) {
    const struct {
        std::unique_ptr<PdfObject> object;
        const char* pdf;
    } cases[] = {
        {std::make_unique<PdfNumber>(-7), "-7"},
        {std::make_unique<PdfNumber>(0.5), "0.5"},
        {std::make_unique<PdfNumber>(595.276), "595.28"},
        {std::make_unique<PdfNumber>(-0.0), "0"},
        {std::make_unique<PdfNumber>(0.00001), "0"},
        {std::make_unique<PdfNumber>(0.999997), "1"},
        {std::make_unique<PdfNumber>(40000.4), "40000"},
        {std::make_unique<PdfNull>(), "null"},
        {std::make_unique<PdfIndirectReference>(5, 0), "5 0 R"},
        {std::make_unique<PdfBoolean>(CString("true")), "true"},
        {std::make_unique<PdfBoolean>(CString("false")), "false"},
        {std::make_unique<PdfLiteral>("[1 0]"), "[1 0]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Serialize(*c.object), c.pdf);
        auto copy = c.object->Clone();
        EXPECT_EQ(Serialize(*copy), c.pdf);
        EXPECT_EQ(copy->GetType(), c.object->GetType());
    }
    EXPECT_EQ(PdfNumber(2.9).IntValue(), 2);
    EXPECT_EQ(PdfNumber(-2.9).IntValue(), -2);
    EXPECT_FALSE(PdfNull().IsNull()); // the null object carries type code 0
}

TEST(PdfObjectsTest, StringsAreLiteralWithEscapes) {
    PdfString parens(CString("a(b)\\"));
    EXPECT_EQ(Serialize(parens), "(a\\(b\\)\\\\)");
    PdfString controls(CString("\b\t\n\f\r"));
    EXPECT_EQ(Serialize(controls), "(\\b\\t\\n\\f\\r)");
    PdfString empty{CString()};
    EXPECT_EQ(Serialize(empty), "()");
    // "PDF" encoding by default: the euro sign is byte 160 there.
    PdfString euro(CString(u"\u20ac"));
    EXPECT_EQ(Serialize(euro), std::string("(\xA0)"));
    PdfString unicode(CString(u"\ud55c"), "UnicodeBig");
    // 0x5C is the backslash: escaped like any other.
    EXPECT_EQ(Serialize(unicode), std::string("(\xFE\xFF\xD5\\\\)"));
    PdfString raw(std::vector<uint8_t>{0, ')', 0xFF});
    EXPECT_EQ(Serialize(raw), std::string("(\0\\)\xFF)", 6));
}

TEST(PdfObjectsTest, DictionariesWriteInAFixedKeyOrder) {
    PdfDictionary empty;
    EXPECT_EQ(Serialize(empty), "<<>>");
    PdfDictionary length;
    length.Put("Length", std::make_unique<PdfNumber>(5));
    EXPECT_EQ(Serialize(length), "<</Length 5>>");
    PdfDictionary filter;
    filter.Put("Filter", std::make_unique<PdfName>("FlateDecode"));
    EXPECT_EQ(Serialize(filter), "<</Filter/FlateDecode>>");
    PdfDictionary null;
    null.Put("A", std::make_unique<PdfNull>());
    EXPECT_EQ(Serialize(null), "<</A null>>");

    // The order depends only on the keys and the order they were put in.
    PdfDictionary a, b;
    for (const char* key : {"Type", "Subtype", "Width", "Height", "Length", "Filter", "ColorSpace"}) {
        a.Put(key, std::make_unique<PdfNumber>(1));
        b.Put(key, std::make_unique<PdfNumber>(1));
    }
    EXPECT_EQ(Serialize(a), Serialize(b));
    std::vector<CString> keys = a.Keys();
    ASSERT_EQ(keys.size(), 7u);
    for (size_t i = 1; i < keys.size(); ++i)
        EXPECT_LE(PdfDictionary::BucketOf(keys[i - 1]), PdfDictionary::BucketOf(keys[i]));

    // Putting null keeps the entry; putting again replaces.
    a.Put("Width", nullptr);
    EXPECT_NE(a.Get("Width"), nullptr);
    a.Put("Width", std::make_unique<PdfNumber>(9));
    EXPECT_EQ(Serialize(*a.Get("Width")), "9");
    EXPECT_EQ(a.Size(), 7);
    a.Remove("Width");
    a.Remove("Missing");
    EXPECT_EQ(a.Size(), 6);
    EXPECT_FALSE(a.Contains("Width"));

    // A deep copy outlives its source.
    auto copy = b.Clone();
    const std::string before = Serialize(b);
    { PdfDictionary gone(std::move(b)); }
    EXPECT_EQ(Serialize(*copy), before);
}

TEST(PdfObjectsTest, MergeCopiesAndMergeMissingKeepsExistingEntries) {
    PdfDictionary target, other;
    target.Put("A", std::make_unique<PdfNumber>(1));
    other.Put("A", std::make_unique<PdfNumber>(2));
    other.Put("B", std::make_unique<PdfNumber>(3));
    PdfDictionary missing;
    missing.Put("A", std::make_unique<PdfNumber>(1));
    missing.MergeMissing(other);
    EXPECT_EQ(Serialize(*missing.Get("A")), "1");
    EXPECT_EQ(Serialize(*missing.Get("B")), "3");
    EXPECT_NE(missing.Get("B"), other.Get("B")); // a copy, never a shared value
    target.Merge(other);
    EXPECT_EQ(Serialize(*target.Get("A")), "2");
    EXPECT_EQ(target.Size(), 2);
}

TEST(PdfObjectsTest, ArraysSeparateOnlyWhereNeeded) {
    PdfArray empty;
    EXPECT_EQ(Serialize(empty), "[]");
    PdfArray five(std::make_unique<PdfNumber>(5));
    EXPECT_EQ(Serialize(five), "[5]");
    PdfArray numbers(std::vector<int>{1, 2, 3});
    EXPECT_EQ(Serialize(numbers), "[1 2 3]");
    PdfArray mixed(std::vector<int>{0, 0});
    mixed.Add(std::make_unique<PdfName>("XYZ"));
    EXPECT_EQ(Serialize(mixed), "[0 0/XYZ]");
    PdfArray nameFirst(std::make_unique<PdfName>("XYZ"));
    nameFirst.AddIntegers(std::vector<int>{0, 0}.data(), 2);
    EXPECT_EQ(Serialize(nameFirst), "[/XYZ 0 0]");
    PdfArray numberString(std::make_unique<PdfNumber>(1));
    numberString.Add(std::make_unique<PdfString>(CString("s")));
    EXPECT_EQ(Serialize(numberString), "[1(s)]");
    PdfArray stringNumber(std::make_unique<PdfString>(CString("s")));
    stringNumber.Add(std::make_unique<PdfNumber>(1));
    EXPECT_EQ(Serialize(stringNumber), "[(s) 1]");
    PdfArray withHole;
    withHole.Add(nullptr);
    withHole.Add(nullptr);
    EXPECT_EQ(Serialize(withHole), "[null null]");
    PdfArray floats(std::vector<float>{0.5f, 1.25f});
    floats.AddFirst(std::make_unique<PdfName>("F"));
    EXPECT_EQ(Serialize(floats), "[/F 0.5 1.25]");

    auto copy = std::make_unique<PdfArray>(numbers);
    PdfObject* first = numbers.Elements()[0].get();
    EXPECT_FALSE(copy->Contains(first));
    EXPECT_TRUE(numbers.Contains(first));
    EXPECT_EQ(Serialize(*copy), "[1 2 3]");
}

TEST(PdfObjectsTest, RectanglesActionsAndForms) {
    PdfRectangle rotated(0, 0, 595, 842, 90);
    EXPECT_EQ(Serialize(rotated), "[0 0 842 595]");
    PdfRectangle plain(0, 0, 595.2756f, 841.8898f);
    EXPECT_EQ(Serialize(plain), "[0 0 595.28 841.89]");
    EXPECT_EQ(Serialize(*plain.Rotate()), "[0 0 841.89 595.28]");

    auto action = PdfAction::GoToReference(PdfIndirectReference(4, 0));
    EXPECT_EQ(Serialize(*action->Get("S")), "/GoTo");
    EXPECT_EQ(Serialize(*action->Get("D")), "4 0 R");

    PdfAcroForm form(nullptr);
    EXPECT_FALSE(form.HasFields());
    form.GetFieldList().Add(std::make_unique<PdfNull>());
    EXPECT_TRUE(form.HasFields());
}

TEST(PdfEncodingsTest, TextToBytes) {
    InitPdfEncodingMaps();
    EXPECT_EQ(PdfTextToBytes(CString(u"\u20ac"), "Cp1252"), std::vector<uint8_t>{128});
    EXPECT_EQ(PdfTextToBytes(CString(u"\u20ac"), "PDF"), std::vector<uint8_t>{160});
    EXPECT_EQ(PdfTextToBytes(CString(u"\u00e9"), "Cp1252"), std::vector<uint8_t>{233});
    EXPECT_EQ(PdfTextToBytes(CString(u"\u00e9"), "PDF"), std::vector<uint8_t>{233});
    EXPECT_EQ(PdfTextToBytes(CString(u"\u20ac"), ""), std::vector<uint8_t>{172});
    EXPECT_EQ(PdfTextToBytes(CString(u"\u2022"), "PDF"), std::vector<uint8_t>{128});
    // A character the encoding lacks becomes '?', one byte per character.
    EXPECT_EQ(PdfTextToBytes(CString(u"a\ud55cb"), "Cp1252"), (std::vector<uint8_t>{'a', '?', 'b'}));
    for (const char* encoding : {"", "Cp1252", "PDF", "UTF-8"})
        EXPECT_TRUE(PdfTextToBytes(CString(), encoding).empty());
    EXPECT_TRUE(PdfTextToBytes(CString("abc"), "cp1252").empty());
    const CString withZero(std::u16string(u"ab\0c", 4));
    EXPECT_EQ(PdfTextToBytes(withZero, "PDF").size(), 2u);
    EXPECT_EQ(PdfTextToBytes(withZero, "").size(), 4u);
}

TEST(PdfEncodingsTest, BytesToText) {
    const uint8_t b128 = 128, b24 = 24;
    EXPECT_EQ(PdfBytesToText(&b128, "Cp1252", 1), CString(u"\u20ac"));
    EXPECT_EQ(PdfBytesToText(&b128, "PDF", 1), CString(u"\u2022"));
    EXPECT_EQ(PdfBytesToText(&b24, "PDF", 1), CString(u"\u0018"));
    const uint8_t undefined = 129;
    EXPECT_EQ(PdfBytesToText(&undefined, "Cp1252", 1), CString(u"\ufffd"));
    EXPECT_TRUE(PdfBytesToText(&b128, "Latin1", 1).IsEmpty());
    EXPECT_TRUE(PdfBytesToText(nullptr, "PDF", 3).IsEmpty());
    const uint8_t text[] = {'a', 0, 'b'};
    EXPECT_EQ(PdfBytesToText(text, "PDF", 3), CString("a"));
    // Every byte of both tables survives the round trip.
    for (const char* encoding : {"Cp1252", "PDF"}) {
        for (int b = 1; b < 256; ++b) {
            const uint8_t byte = static_cast<uint8_t>(b);
            const CString decoded = PdfBytesToText(&byte, encoding, 1);
            if (decoded == CString(u"\ufffd"))
                continue;
            EXPECT_EQ(PdfTextToBytes(decoded, encoding), std::vector<uint8_t>{byte}) << encoding << " " << b;
        }
    }
}

} // namespace
