#pragma once
// Turns an HTML text into the flat token list the HTML text renderer reads:
// one "tag_head" per element start (with the element's attributes and
// styles, already normalised), one "tag_tail" per element end and one
// "content" per piece of text, in document order, from the body down. A
// line break is a "tag_head" named "br" whose payload holds the enclosing
// tag name; it has no "tag_tail". Class and tag rules come from the text's
// first style block.

#include <functional>
#include <vector>

#include "html/HtmlStyleSheet.h"
#include "platform/CString.h"

namespace platform {
class HtmlElement;
}

// A token's payload: for an element's "tag_head" the attribute pair
// (names and values, parallel); for the others one string (the text of a
// "content", the tag name of a "tag_tail", the enclosing tag of a "br").
struct HtmlTokenPayload {
    bool isAttributePair = false;
    std::vector<CString> names;
    std::vector<CString> values;
    CString text;
};

struct HtmlTokenList {
    std::vector<CString> kinds;
    std::vector<HtmlTokenPayload> payloads;
    std::vector<CString> names;
    int GetCount() const { return static_cast<int>(kinds.size()); }
};

class HtmlDomTokenizer {
public:
    // `cancelled` is the run's stop and deadline, asked now and then while
    // the elements are read.
    explicit HtmlDomTokenizer(std::function<bool()> cancelled = {}) : m_cancelled(std::move(cancelled)) {}

    // Never fails: a text that cannot be parsed (or is larger than
    // `maxBytes`, or whose reading the run stopped) gives an empty list,
    // and `error` says why.
    HtmlTokenList Tokenize(const CString& html, CString* error = nullptr, size_t maxBytes = 4 * 1024 * 1024);

    // Appends a "content" token unless the text is only white space; the
    // text (its references already decoded by the parser) keeps its outer
    // blanks, a non-breaking space becomes a blank and line ends go.
    static void AddContentToken(HtmlTokenList& tokens, const CString& text);
    // A content token of the text as it is.
    static void AddTextToken(HtmlTokenList& tokens, const CString& cleaned);

    static CString ColorText(const CString& value);
    static CString BorderStyleCode(const CString& value);
    static CString StripPx(const CString& value);
    static CString FontSizePoints(const CString& value);
    static CString RgbText(int color);

    // The run stopped the last Tokenize.
    bool WasStopped() const { return m_stopped; }

private:
    void WalkElement(HtmlTokenList& tokens, const platform::HtmlElement& element);
    void AddAttributes(const platform::HtmlElement& element, const CString& tag,
                       HtmlTokenPayload& pair) const;
    void AddRuleStyle(const CString& tag, const platform::HtmlElement& element, HtmlTokenPayload& pair) const;
    static void AddInlineStyle(const platform::HtmlElement& element, HtmlTokenPayload& pair);

    const HtmlStyleRules* m_rules = nullptr;
    std::function<bool()> m_cancelled;
    uint64_t m_elements = 0;
    bool m_stopped = false;
};
