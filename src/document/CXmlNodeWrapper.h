#pragma once
// The page document's view of the XML DOM: one node, one node list and one
// document, each a cheap handle, with the value conventions of the ZRF format
// (and of every other writer that goes through them):
//
// - integers as decimal text, read with StringToInt; reals as "%f", read with
//   StringToDouble; an absent or empty attribute reads as the default;
// - colours 0x00BBGGRR as six lower-case hex digits red, green, blue; only a
//   text of exactly six characters reads as a colour, anything else as 0;
// - flags are written as "1" and "0" and read as false for exactly "0" and
//   "false", true for any other text, the default when absent or empty. The
//   writer uses the integer form on purpose: a word such as "False" would
//   read back as true.
//
// Texts cross as UTF-16 unchanged. A call that needs a node on an empty
// handle raises ComError(E_POINTER), as the DOM does.
//
// A node may also stand for an element of a platform::XmlTextWriter, which
// writes the elements' text as they are made instead of building them: the
// same bytes, for a writer that makes each element before the next one,
// sets its attributes before its content and reads nothing back. A call
// that does otherwise fails the text writer (the caller then writes the
// same elements into a DOM).

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/XmlDom.h"
#include "platform/XmlTextWriter.h"

class CXmlNodeListWrapper;

class CXmlNodeWrapper {
public:
    CXmlNodeWrapper() = default;
    explicit CXmlNodeWrapper(platform::XmlNode node) : m_node(std::move(node)) {}
    // An element of a text writer (XmlTextWriter::kParent: the parent the
    // writing starts under).
    CXmlNodeWrapper(platform::XmlTextWriter& writer, platform::XmlTextWriter::Element element)
        : m_writer(&writer), m_element(element) {}

    bool IsValid() const { return m_writer != nullptr || !m_node.IsNull(); }
    // The DOM node; a text writer's element has none (and the writer fails).
    const platform::XmlNode& Interface() const;

    bool HasAttribute(const CString& name) const;
    // The attribute's text when it exists (also when empty), else the default.
    CString GetAttributeText(const CString& name, const CString& defaultValue = CString()) const;
    int GetAttributeInt(const CString& name, int defaultValue) const;
    double GetAttributeDouble(const CString& name, double defaultValue) const;
    COLORREF GetAttributeColor(const CString& name) const;
    bool GetAttributeBool(const CString& name, bool defaultValue) const;

    void SetAttributeText(const CString& name, const CString& value) const;
    // A name and value already in UTF-8 (see XmlNode::SetAttributeUtf8).
    void SetAttributeUtf8(std::string_view name, std::string_view value) const;
    void SetAttributeInt(const CString& name, int value) const;
    void SetAttributeDouble(const CString& name, double value) const;
    void SetAttributeColor(const CString& name, COLORREF value) const;
    void SetAttributeBool(const CString& name, bool value) const;
    // The same for a name written in the code: a page of a long report sets
    // hundreds of thousands of attributes, and a CString made of each name
    // and a formatted value took most of writing it.
    void SetAttributeText(const char16_t* name, const CString& value) const;
    void SetAttributeInt(const char16_t* name, int value) const;
    void SetAttributeColor(const char16_t* name, COLORREF value) const;
    void SetAttributeBool(const char16_t* name, bool value) const;

    // The element's text with the blanks, tabs and line breaks at both ends
    // that the DOM's text drops put back; empty for an empty handle.
    CString GetText() const;
    void SetText(const CString& text) const;
    CString GetXml() const;
    CString GetName() const;

    // Appends a new last child element and returns it.
    CXmlNodeWrapper InsertNode(const CString& name) const;
    CXmlNodeWrapper InsertNode(const char16_t* name) const;
    // The same for a name in UTF-8 (see XmlNode::AppendElementUtf8).
    CXmlNodeWrapper InsertNodeUtf8(std::string_view name) const;
    // Appends a deep copy of a node of any document and returns the copy.
    CXmlNodeWrapper AppendCopy(const CXmlNodeWrapper& node) const;

    // The direct child elements of that name, in document order.
    CXmlNodeListWrapper SelectNodes(const CString& name) const;
    // The first of them, or an empty handle.
    CXmlNodeWrapper SelectSingleNode(const CString& name) const;
    int GetChildCount() const;
    CXmlNodeWrapper GetChild(int index) const;

private:
    // An attribute of a name written in the code and a value in ASCII.
    void SetAsciiValue(const char16_t* name, std::string_view value) const;
    // True, and the text writer failed, for a text writer's element: its
    // text cannot be read back or copied.
    bool FailIfWriting() const;
    // A handle: changing the node through a const wrapper changes no wrapper.
    mutable platform::XmlNode m_node;
    platform::XmlTextWriter* m_writer = nullptr;
    platform::XmlTextWriter::Element m_element = 0;
};

class CXmlNodeListWrapper {
public:
    CXmlNodeListWrapper() = default;
    explicit CXmlNodeListWrapper(std::vector<platform::XmlNode> nodes) : m_nodes(std::move(nodes)) {}

    int GetLength() const { return static_cast<int>(m_nodes.size()); }
    // An empty handle when the index is out of range.
    CXmlNodeWrapper GetItem(int index) const;
    auto begin() const { return m_nodes.begin(); }
    auto end() const { return m_nodes.end(); }

private:
    std::vector<platform::XmlNode> m_nodes;
};

class CXmlDocumentWrapper {
public:
    // A new empty document.
    CXmlDocumentWrapper();

    bool IsValid() const { return !m_doc.IsNull(); }
    // Replaces the content with the XML text; false when it does not parse.
    bool Load(const CString& text);
    // The same for bytes as a file holds them.
    bool LoadBytes(std::string_view bytes);
    CXmlNodeWrapper AsNode() const;
    CString GetXml() const;
    // UTF-8 bytes with a declaration naming UTF-8.
    std::string SaveUtf8() const;
    const platform::XmlDocument& Interface() const { return m_doc; }

private:
    platform::XmlDocument m_doc;
};
