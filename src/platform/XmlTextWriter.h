#pragma once
// A forward-only writer of XML elements that puts out the very text the DOM
// would serialise the same elements as, without building them: a long
// report writes hundreds of thousands of elements a page, and a tree made
// of them only to be walked once cost more than the writing.
//
// Elements are numbered handles; 0 stands for the parent the writing starts
// under, which is not written. A call works on the innermost element that is
// still open or on one of its open ancestors (whose open descendants are then
// ended). A call the text could no longer follow -- an attribute after the
// element's content or twice over, text after children or twice, a closed
// element, a name XML cannot carry, a second element under the parent -- is
// not written: the writer is then failed, and the caller builds the elements
// in a DOM instead, where they are all allowed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class XmlTextWriter {
public:
    using Element = uint32_t;
    static constexpr Element kParent = 0;

    // Appends to `out`, which must outlive the writer.
    explicit XmlTextWriter(std::string& out) : m_out(out) {}

    // A new last child element of `parent`, named in UTF-8; 0 once failed.
    Element AppendElement(Element parent, std::string_view name);
    // An attribute of an element that has no content yet; name and value in
    // UTF-8, the value with U+0000 left out, as the DOM keeps it.
    void SetAttribute(Element element, std::string_view name, std::string_view value);
    // The same for a value in UTF-16, converted as CString::ToUtf8 does.
    void SetAttribute(Element element, std::string_view name, std::u16string_view value);
    // The element's text, which must be its first content; an empty text
    // gives the element none.
    void SetText(Element element, std::u16string_view text);
    // A call the writer could not follow (a caller's own check).
    void Fail() { m_failed = true; }
    bool Failed() const { return m_failed; }
    // Ends every open element; true when the text is that of the calls made.
    bool Finish();

private:
    struct Open {
        Element id;
        // The length of its name, the last one in m_names.
        size_t nameLength;
        // The start tag is still open: attributes may follow.
        bool startOpen;
    };
    // The open element `element`, its open descendants ended; null (and the
    // writer failed) when it is not open.
    Open* Reach(Element element);
    // Ends the innermost open element.
    void End();
    // The start tag closed before the element's first content.
    void BeginContent(Open& open);
    // True when the element can take the attribute; else the writer fails.
    bool CheckAttribute(Element element, std::string_view name);
    // ` name="`, room for a value of `valueSize` bytes and the closing
    // quote appended; where the value goes.
    char* AppendAttribute(std::string_view name, size_t valueSize);
    // ` name="value"` appended for a value of ASCII that needs no escape;
    // false, with nothing appended, for any other.
    template <class Char>
    bool AppendPlainAttribute(std::string_view name, std::basic_string_view<Char> value);

    std::string& m_out;
    std::vector<Open> m_open;
    // The names of the open elements, innermost last, for their end tags.
    std::string m_names;
    // Where in the text the attribute names of the open start tag are: only
    // the innermost element can have one.
    std::vector<std::pair<size_t, size_t>> m_attributes;
    Element m_next = 1;
    bool m_parentHasChild = false;
    bool m_failed = false;
};

} // namespace platform
