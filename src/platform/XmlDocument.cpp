// The document object: creating it and its nodes, its element and text,
// copies and imports of nodes from other documents.
#include "platform/XmlDomInternal.h"

namespace platform {

using namespace xmldom;

XmlDocument XmlDocument::Create() {
    return XmlDocument(std::make_shared<XmlDocumentState>());
}

XmlDocument XmlDocument::Parse(const CString& text, XmlParseError* error) {
    // The text is loaded into a fresh document, so a failed parse leaves the caller with a null
    // XmlDocument and no half-filled one. The reason is copied out first because the failed
    // document goes away on return; a null error pointer skips the copy.
    XmlDocument doc = Create();
    if (doc.LoadXml(text))
        return doc;
    if (error)
        *error = doc.ParseError();
    return XmlDocument();
}

XmlDocumentState& XmlDocument::State() const {
    if (!m_state)
        throw ComError(E_POINTER);
    return *m_state;
}

const XmlParseError& XmlDocument::ParseError() const {
    return State().error;
}

CString XmlDocument::Url() const {
    return State().url;
}

XmlNode XmlDocument::AsNode() const {
    // State() throws E_POINTER on a null document before the tree is touched. The handle takes
    // shares in both the state and the current tree.
    XmlDocumentState& s = State();
    return XmlNode(m_state, s.tree, s.tree->doc.internal_object());
}

XmlNode XmlDocument::DocumentElement() const {
    XmlDocumentState& s = State();
    const XmlTree& t = *s.tree;
    // The walk must go through VisibleFrom: the element that holds detached nodes is itself a
    // top-level element and could otherwise be returned as the document element.
    for (xml_node c = VisibleFrom(t, t.doc.first_child()); c; c = VisibleFrom(t, c.next_sibling()))
        if (c.type() == pugi::node_element)
            return XmlNode(m_state, s.tree, c.internal_object());
    return XmlNode();
}

CString XmlDocument::Xml() const {
    return AsNode().Xml();
}

XmlDocument XmlDocument::Clone() const {
    XmlDocumentState& s = State();
    XmlDocument copy = Create();
    copy.m_state->url = s.url;
    const XmlTree& from = *s.tree;
    XmlTree& to = *copy.m_state->tree;
    // Hidden top-level nodes are passed over, so nodes detached in this document do not reach the
    // copy. The copy has its own tree, and later edits to either side stay apart.
    for (xml_node c = VisibleFrom(from, from.doc.first_child()); c; c = VisibleFrom(from, c.next_sibling()))
        if (!to.doc.append_copy(c))
            throw ComError(E_OUTOFMEMORY);
    return copy;
}

XmlNode XmlDocument::CreateElement(const CString& name) {
    XmlDocumentState& s = State();
    NeedName(name);
    // New nodes start under the orphanage and have no visible parent until they are inserted.
    xml_node n = s.tree->Orphanage().append_child(pugi::node_element);
    if (!n || !n.set_name(name.ToUtf8().c_str()))
        throw ComError(E_OUTOFMEMORY);
    return XmlNode(m_state, s.tree, n.internal_object());
}

XmlNode XmlDocument::CreateTextNode(const CString& text) {
    XmlDocumentState& s = State();
    xml_node n = s.tree->Orphanage().append_child(pugi::node_pcdata);
    if (!n || !n.set_value(Utf8Of(text).c_str()))
        throw ComError(E_OUTOFMEMORY);
    return XmlNode(m_state, s.tree, n.internal_object());
}

XmlNode XmlDocument::CreateCDataSection(const CString& text) {
    XmlDocumentState& s = State();
    xml_node n = s.tree->Orphanage().append_child(pugi::node_cdata);
    if (!n || !n.set_value(Utf8Of(text).c_str()))
        throw ComError(E_OUTOFMEMORY);
    return XmlNode(m_state, s.tree, n.internal_object());
}

XmlNode XmlDocument::CreateComment(const CString& text) {
    XmlDocumentState& s = State();
    xml_node n = s.tree->Orphanage().append_child(pugi::node_comment);
    if (!n || !n.set_value(Utf8Of(text).c_str()))
        throw ComError(E_OUTOFMEMORY);
    return XmlNode(m_state, s.tree, n.internal_object());
}

XmlNode XmlDocument::ImportNode(const XmlNode& node, bool deep) {
    XmlDocumentState& s = State();
    // Need() refuses a null handle. The copy lands in this document's orphanage, and the source is
    // left where it was.
    xml_node source = Node(node.Need());
    return XmlNode(m_state, s.tree, CopyInto(s.tree->Orphanage(), source, deep).internal_object());
}

} // namespace platform
