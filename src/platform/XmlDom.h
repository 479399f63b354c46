#pragma once
// The XML document object model the engine reads and writes its XML through:
// report definitions, data sets, ZRF page descriptions, spools and writer
// output. It keeps the behaviour the engine's code expects of a DOM document
// that loads with white-space preservation off:
//
// - White-space-only text between markup is not kept as a node; where it was,
//   the node's `Text` reads one blank (inside the text, never at its ends) and
//   its `Xml` writes one line break. Inside xml:space="preserve" it stays an
//   ordinary text node.
// - `Text` joins the text and CDATA of a node and its descendants (comments
//   and processing instructions left out) and trims white space at both ends
//   of the result, but never into CDATA content.
// - `Xml` writes the node as it is, without indentation: attributes in their
//   order, double quotes, "&amp;", "&lt;", "&gt;" in text, "&amp;", "&lt;",
//   "&quot;" and character references for tab, line feed and carriage return
//   in attribute values, "<name/>" for an element without children, a line
//   feed in text as carriage return plus line feed, and each top-level node of
//   a document followed by a carriage return and line feed. The XML
//   declaration of a document's text names no encoding (the text is UTF-16);
//   the saved bytes say UTF-8.
// - No DTD and no external entity is ever read. A document whose document type
//   declaration declares entities is refused; a reference to an entity the
//   document does not define stays as written in the text.
//
// Handles are cheap values. A node keeps its document's tree alive, also after
// the document object is gone or has loaded another text; a removed node stays
// valid (detached) as long as someone holds it. A document and its nodes are
// used on one thread at a time.
//
// Failing DOM calls raise ComError (platform/Exceptions.h): E_POINTER for a call
// on an empty node or document (other than IsNull and comparisons),
// E_INVALIDARG for a node that is not where the call needs it (a child of
// another parent, a node of another document), E_FAIL for a change the tree
// does not allow (a loop, a second document element, a bad name, a rejected
// XPath expression).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/CString.h"

namespace platform {

// Node types, numbered as the DOM numbers them.
enum class XmlNodeType : uint8_t {
    Null = 0,
    Element = 1,
    Attribute = 2,
    Text = 3,
    CData = 4,
    ProcessingInstruction = 7,
    Comment = 8,
    Document = 9,
    DocumentType = 10,
};

// Why a text did not load. `offset` counts UTF-16 units into the text for
// LoadXml and bytes into the UTF-8 form of the input for the byte loaders;
// -1 when the fault has no place.
struct XmlParseError {
    CString reason;
    int64_t offset = -1;
    bool IsError() const { return !reason.IsEmpty(); }
};

struct XmlTree;
struct XmlDocumentState;
class XmlDocument;
class XmlNode;
using XmlNodeList = std::vector<XmlNode>;

class XmlNode {
public:
    XmlNode() = default;

    bool IsNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    // The same node of the same tree.
    friend bool operator==(const XmlNode& a, const XmlNode& b) { return a.m_node == b.m_node; }

    XmlNodeType NodeType() const;
    // Tag name with its prefix; "#text", "#cdata-section", "#comment",
    // "#document"; a processing instruction's target ("xml" for the
    // declaration); the document type's root name.
    CString NodeName() const;
    // The name without its prefix.
    CString BaseName() const;
    // Content of a text, CDATA, comment or processing instruction (for the
    // declaration its pseudo-attributes); empty for other nodes.
    CString NodeValue() const;
    void SetNodeValue(const CString& value);

    XmlNode ParentNode() const;
    XmlNode FirstChild() const;
    XmlNode LastChild() const;
    XmlNode NextSibling() const;
    XmlNode PreviousSibling() const;
    XmlNodeList ChildNodes() const;
    int ChildCount() const;
    // Null when index is out of range.
    XmlNode ChildAt(int index) const;
    XmlDocument OwnerDocument() const;

    // Attributes of an element; other nodes have none (nullopt, 0).
    std::optional<CString> GetAttribute(const CString& name) const;
    bool HasAttribute(const CString& name) const;
    // Replaces the value of an attribute in its place, or adds it after the
    // others. Only on an element.
    void SetAttribute(const CString& name, const CString& value);
    // The same for a name and a value already in UTF-8, as a writer setting
    // thousands of attributes has them: ASCII ones go to the tree as they
    // are, others through SetAttribute.
    void SetAttributeUtf8(std::string_view name, std::string_view value);
    // A new last child element of an element, named in UTF-8: what
    // AppendChild(OwnerDocument().CreateElement(name)) gives, made in place.
    XmlNode AppendElementUtf8(std::string_view name);
    // False when there was no such attribute.
    bool RemoveAttribute(const CString& name);
    int AttributeCount() const;
    // Empty when index is out of range.
    CString AttributeName(int index) const;
    CString AttributeValue(int index) const;
    // Every attribute's name and value in document order, in one walk: reading
    // them by index walks the list from its start for each one.
    std::vector<std::pair<CString, CString>> Attributes() const;

    // Descendant elements (not the node itself) whose tag name equals `name`
    // exactly, or all of them for "*", in document order.
    XmlNodeList GetElementsByTagName(const CString& name) const;
    // XPath 1.0 over this node. Attribute results are left out.
    XmlNodeList SelectNodes(const CString& xpath) const;
    XmlNode SelectSingleNode(const CString& xpath) const;

    CString Xml() const;
    // The same markup in UTF-8, as the tree holds it: no round trip through
    // UTF-16 for a writer that sends it on to a file.
    std::string XmlUtf8() const;
    CString Text() const;
    // An element's children become one text node with the text (none for an
    // empty text); a text, CDATA, comment or PI gets the text as its value.
    void SetText(const CString& text);

    // Tree changes. `child` must belong to this node's document; a child that
    // is attached elsewhere moves. All return the node that was placed or
    // taken away.
    XmlNode AppendChild(const XmlNode& child);
    // A null `reference` appends.
    XmlNode InsertBefore(const XmlNode& child, const XmlNode& reference);
    XmlNode RemoveChild(const XmlNode& child);
    // Returns the old child.
    XmlNode ReplaceChild(const XmlNode& newChild, const XmlNode& oldChild);
    // A detached copy in the same document.
    XmlNode CloneNode(bool deep) const;

private:
    friend class XmlDocument;
    friend struct XmlDocumentState;
    XmlNode(std::shared_ptr<XmlDocumentState> doc, std::shared_ptr<XmlTree> tree, void* node);
    // The node itself, or ComError(E_POINTER) for an empty handle.
    void* Need() const;
    // Another node of the same tree (empty for nullptr).
    XmlNode Wrap(void* node) const;

    std::shared_ptr<XmlDocumentState> m_doc;
    std::shared_ptr<XmlTree> m_tree;
    void* m_node = nullptr;
};

class XmlDocument {
public:
    // No document (the empty pointer); Create() makes one.
    XmlDocument() = default;
    static XmlDocument Create();
    // A new document loaded from the text; null when it does not load.
    static XmlDocument Parse(const CString& text, XmlParseError* error = nullptr);

    bool IsNull() const { return m_state == nullptr; }
    explicit operator bool() const { return m_state != nullptr; }
    friend bool operator==(const XmlDocument& a, const XmlDocument& b) { return a.m_state == b.m_state; }

    // Replace the document's content. On failure the document is empty and
    // ParseError() says why. Nodes taken from the old content stay valid but
    // belong to no document tree any more.
    //
    // UTF-16 text, as the DOM's load-from-string: an encoding named in the
    // declaration is ignored.
    bool LoadXml(const CString& text);
    // Bytes as a file holds them: UTF-8 (with or without byte-order mark),
    // UTF-16 with a byte-order mark, or the encoding the declaration names.
    bool LoadBytes(std::string_view bytes);
    // A local file (a path or a file: URL); remembers it as the URL.
    bool LoadFile(const CString& path);
    const XmlParseError& ParseError() const;
    // The file the document was loaded from; empty otherwise.
    CString Url() const;

    // The document node and its one element.
    XmlNode AsNode() const;
    XmlNode DocumentElement() const;

    CString Xml() const;
    // UTF-8 bytes with a declaration naming UTF-8.
    std::string SaveUtf8() const;
    // Writes SaveUtf8() to the path (empty: the URL loaded from) through a
    // temporary file, so a failed save leaves no half file. False on any error.
    bool Save(const CString& path) const;
    // A new document with a copy of this one.
    XmlDocument Clone() const;

    // New detached nodes of this document. Names must be XML names.
    XmlNode CreateElement(const CString& name);
    XmlNode CreateTextNode(const CString& text);
    XmlNode CreateCDataSection(const CString& text);
    XmlNode CreateComment(const CString& text);
    // A detached copy of a node of any document.
    XmlNode ImportNode(const XmlNode& node, bool deep);

    XmlNodeList GetElementsByTagName(const CString& name) const;
    XmlNodeList SelectNodes(const CString& xpath) const;
    XmlNode SelectSingleNode(const CString& xpath) const;

private:
    friend class XmlNode;
    explicit XmlDocument(std::shared_ptr<XmlDocumentState> state) : m_state(std::move(state)) {}
    XmlDocumentState& State() const;

    std::shared_ptr<XmlDocumentState> m_state;
};

} // namespace platform
