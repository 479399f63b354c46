#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "db/EncryptedDataset.h"
#include "support/ScratchFolder.h"

using namespace dbtest;

namespace {

// A stand-in control: "decrypts" by tagging the text with the row key.
struct FakePki : IPkiDecryptControl {
    CString key;
    std::vector<std::string> calls;
    void SetOption(const CString& name, const CString& value) override {
        calls.push_back("opt " + name.ToUtf8() + "=" + value.ToUtf8());
    }
    void SetRowKey(const CString& algorithm, const CString& k) override {
        key = k;
        calls.push_back("key " + algorithm.ToUtf8() + " " + k.ToUtf8());
    }
    CString Decrypt(const CString& text) override {
        if (text == CString("b64"))
            return CString("7ZWc"); // Base64 of the UTF-8 of "한"
        return key + CString(":") + text;
    }
};

TEST(EncryptedDatasetTest, FlaggedCellsAreDecryptedWithTheirRowKey) {
    zeltest::ScratchFolder temp;
    CPictureStore pictures(CString::FromUtf8(temp.Path()));
    DataContext context(pictures);
    auto form = MakeForm({{"E", {"A", "B"}, ""}});
    FakePki pki;
    std::string payload = "ZORed\x1e"
                          "k1\x1fk2\x1e"
                          "A\x1f"
                          "B\x1fX\x1eY\x1fN\x1fY\x1eN\x1fN\x1fY\x1e"
                          "a1\x1f"
                          "b1\x1e\x1e"
                          "a3\x1f"
                          "b3\x1f"
                          "c3\x1e"
                          "b64\x1f"
                          "b4";
    auto r = ReadEncryptedDataset(context, *form, CString("E"), CString::FromUtf8(payload), &pki);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Rows(*r), (Table{{"k1:a1", "b1"}, {"", ""}, {"k2:a3", "b3"}, {"7ZWc", "b4"}}));
    EXPECT_EQ(pki.calls.front(), "opt CHAR_SET=UTF-8");
    EXPECT_EQ(pki.calls[1], "key ARIA k1");
    EXPECT_EQ(pki.calls.size(), 5u);

    FakePki pki2;
    std::string b64 = "ZORed\x1ek\x1e"
                      "A\x1eY\x1eY\x1e"
                      "b64";
    r = ReadEncryptedDataset(context, *form, CString("E"), CString::FromUtf8(b64), &pki2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Rows(*r), (Table{{"한", ""}}));
    // Malformed payloads give nothing; a table only from a web address.
    EXPECT_EQ(ReadEncryptedDataset(context, *form, CString("E"), CString("ZORed\x1ek"), &pki2), nullptr);
    EXPECT_EQ(ReadEncryptedDataset(context, *form, CString("E"),
                                   CString::FromUtf8("ZORed\x1ek\x1ehttpfile:/etc/passwd"), &pki2),
              nullptr);
    EXPECT_EQ(CreatePkiDecryptControl(), nullptr);
}

} // namespace
