#include <gtest/gtest.h>

#include "platform/Variant.h"

namespace {

struct Case {
    Variant in;
    VARTYPE to;
    HRESULT hr;
    Variant out; // compared only when hr is S_OK
};

TEST(VariantTest, CoercionTable) {
    const Case cases[] = {
        // text to numbers: blanks around, a sign, fractions rounded half to even
        {Variant(" 42 "), VT_I4, S_OK, Variant(int32_t{42})},
        {Variant("-7"), VT_I4, S_OK, Variant(int32_t{-7})},
        {Variant("+7"), VT_I2, S_OK, Variant(int16_t{7})},
        {Variant("2.5"), VT_I4, S_OK, Variant(int32_t{2})},
        {Variant("3.5"), VT_I4, S_OK, Variant(int32_t{4})},
        {Variant("-2.5"), VT_I4, S_OK, Variant(int32_t{-2})},
        {Variant("1e3"), VT_I4, S_OK, Variant(int32_t{1000})},
        {Variant("0.25"), VT_R8, S_OK, Variant(0.25)},
        {Variant("12abc"), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {Variant(""), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {Variant("inf"), VT_R8, DISP_E_TYPEMISMATCH, Variant()},
        {Variant("nan"), VT_R8, DISP_E_TYPEMISMATCH, Variant()},
        {Variant("1,5"), VT_R8, DISP_E_TYPEMISMATCH, Variant()},
        {Variant(u"\uFF11"), VT_I4, DISP_E_TYPEMISMATCH, Variant()}, // full-width digit
        // ranges
        {Variant("32767"), VT_I2, S_OK, Variant(int16_t{32767})},
        {Variant("32768"), VT_I2, DISP_E_OVERFLOW, Variant()},
        {Variant("2147483648"), VT_I4, DISP_E_OVERFLOW, Variant()},
        {Variant(1e300), VT_I4, DISP_E_OVERFLOW, Variant()},
        {Variant(int32_t{70000}), VT_I2, DISP_E_OVERFLOW, Variant()},
        // flags
        {Variant("TRUE"), VT_BOOL, S_OK, Variant::Bool(true)},
        {Variant(" false "), VT_BOOL, S_OK, Variant::Bool(false)},
        {Variant("0"), VT_BOOL, S_OK, Variant::Bool(false)},
        {Variant("-3"), VT_BOOL, S_OK, Variant::Bool(true)},
        {Variant("yes"), VT_BOOL, DISP_E_TYPEMISMATCH, Variant()},
        {Variant(int32_t{2}), VT_BOOL, S_OK, Variant::Bool(true)},
        {Variant::Bool(true), VT_I4, S_OK, Variant(int32_t{-1})},
        {Variant::Bool(false), VT_R8, S_OK, Variant(0.0)},
        // numbers and flags to text, never with the locale's separators
        {Variant(int32_t{-12}), VT_BSTR, S_OK, Variant("-12")},
        {Variant(int16_t{5}), VT_BSTR, S_OK, Variant("5")},
        {Variant(1.5), VT_BSTR, S_OK, Variant("1.5")},
        {Variant(0.1), VT_BSTR, S_OK, Variant("0.1")},
        {Variant(-1.0), VT_BSTR, S_OK, Variant("-1")},
        {Variant(1234567.125), VT_BSTR, S_OK, Variant("1234567.125")},
        {Variant(1e20), VT_BSTR, S_OK, Variant("1E+20")},
        {Variant(1.5e-7), VT_BSTR, S_OK, Variant("1.5E-07")},
        {Variant::Bool(true), VT_BSTR, S_OK, Variant("True")},
        // empty, null and errors
        {Variant(), VT_I4, S_OK, Variant(int32_t{0})},
        {Variant(), VT_BSTR, S_OK, Variant("")},
        {Variant::Null(), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {Variant::Null(), VT_BSTR, DISP_E_TYPEMISMATCH, Variant()},
        {Variant::Error(DISP_E_PARAMNOTFOUND), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {Variant("x"), 99, DISP_E_BADVARTYPE, Variant()},
    };
    for (const auto& c : cases) {
        Variant out;
        HRESULT hr = c.in.ChangeType(c.to, out);
        SCOPED_TRACE(testing::Message()
                     << "from vt " << c.in.Type() << " '" << c.in.Text().ToUtf8() << "' to vt " << c.to);
        EXPECT_EQ(hr, c.hr);
        if (c.hr == S_OK) {
            EXPECT_EQ(out.Type(), c.out.Type());
            EXPECT_TRUE(out == c.out) << "got '" << (out.Type() == VT_BSTR ? out.Text().ToUtf8() : "") << "'";
        }
    }
}

TEST(VariantTest, TextOfDoublesRoundTrips) {
    for (double v : {0.1, 1.0 / 3.0, 123456789.123, -0.000123, 98765.4321}) {
        Variant text;
        ASSERT_EQ(Variant(v).ChangeType(VT_BSTR, text), S_OK);
        Variant back;
        ASSERT_EQ(text.ChangeType(VT_R8, back), S_OK);
        EXPECT_NEAR(back.R8(), v, std::abs(v) * 1e-14) << text.Text().ToUtf8();
    }
}

class CountedObject : public IUnknown {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (iid != IID_IUnknown)
            return E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    ULONG refs = 1;
};

TEST(VariantTest, InterfacePointersAreReferenceCounted) {
    CountedObject obj;
    {
        Variant a(&obj, VT_UNKNOWN);
        EXPECT_EQ(obj.refs, 2u);
        Variant b = a;
        EXPECT_EQ(obj.refs, 3u);
        Variant c = std::move(b);
        EXPECT_EQ(obj.refs, 3u);
        a = Variant("text");
        EXPECT_EQ(obj.refs, 2u);
        Variant d;
        EXPECT_EQ(c.ChangeType(VT_UNKNOWN, d), S_OK);
        EXPECT_EQ(d.Unknown(), &obj);
        // An object without a dispatch interface does not become one.
        Variant e;
        EXPECT_EQ(c.ChangeType(VT_DISPATCH, e), DISP_E_TYPEMISMATCH);
    }
    EXPECT_EQ(obj.refs, 1u);
}

TEST(VariantTest, GuidTextAndParsing) {
    constexpr GUID g = platform::MakeGuid("{90BC401C-CCA2-4634-BCEF-7FEACF4416D8}");
    static_assert(g.Data1 == 0x90BC401C && g.Data2 == 0xCCA2 && g.Data4[7] == 0xD8);
    EXPECT_EQ(platform::GuidToString(g), CString("{90BC401C-CCA2-4634-BCEF-7FEACF4416D8}"));
}

} // namespace
