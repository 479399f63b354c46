// Node and element access on the DOM: names, values, attributes, children
// and the edits of the tree (insert, remove, replace, clone).
#include "platform/XmlDomInternal.h"

#include <algorithm>
#include <new>

#include "platform/InjectedFaults.h"

namespace platform {

using namespace xmldom;

// Gives access to the nodes of a tree through small handles: reading names, values and attributes,
// walking the visible nodes, and editing. A handle holds a node pointer and shared references to
// the document state and the tree, so the tree lives as long as a handle into it. Need throws on a
// null handle before a node is touched, and Wrap turns a null pointer into a null handle.
// AppendChild, InsertBefore and ReplaceChild ask CheckInsert before they move a node. Nodes taken
// out of the document are parked in the orphanage, not freed.
XmlNode::XmlNode(std::shared_ptr<XmlDocumentState> doc, std::shared_ptr<XmlTree> tree, void* node)
    : m_doc(std::move(doc)), m_tree(std::move(tree)), m_node(node) {
    // A null handle gives up both references, so it keeps no tree alive.
    if (!m_node) {
        m_doc.reset();
        m_tree.reset();
    }
}

void* XmlNode::Need() const {
    if (!m_node)
        throw ComError(E_POINTER);
    return m_node;
}

XmlNode XmlNode::Wrap(void* node) const {
    return XmlNode(m_doc, m_tree, node);
}

XmlNodeType XmlNode::NodeType() const {
    switch (Node(Need()).type()) {
    case pugi::node_document:
        return XmlNodeType::Document;
    case pugi::node_element:
        return XmlNodeType::Element;
    case pugi::node_pcdata:
        return XmlNodeType::Text;
    case pugi::node_cdata:
        return XmlNodeType::CData;
    case pugi::node_comment:
        return XmlNodeType::Comment;
    case pugi::node_pi:
    // Seen as a processing instruction, for which NodeName gives the name xml.
    case pugi::node_declaration:
        return XmlNodeType::ProcessingInstruction;
    case pugi::node_doctype:
        return XmlNodeType::DocumentType;
    default:
        return XmlNodeType::Null;
    }
}

CString XmlNode::NodeName() const {
    xml_node n = Node(Need());
    switch (n.type()) {
    case pugi::node_element:
    case pugi::node_pi:
        return Str(n.name());
    case pugi::node_declaration:
        return CString("xml");
    case pugi::node_pcdata:
        return CString("#text");
    case pugi::node_cdata:
        return CString("#cdata-section");
    case pugi::node_comment:
        return CString("#comment");
    case pugi::node_document:
        return CString("#document");
    case pugi::node_doctype: {
        // The doctype's value begins with the name: from note SYSTEM "note.dtd" this takes note. A
        // '[' ends the name too, for an internal subset that follows without a blank.
        std::string_view v = n.value();
        size_t end = 0;
        while (end < v.size() && !IsXmlSpace(v[end]) && v[end] != '[')
            ++end;
        return CString::FromUtf8(v.substr(0, end));
    }
    default:
        return CString();
    }
}

CString XmlNode::BaseName() const {
    xml_node n = Node(Need());
    if (n.type() == pugi::node_element) {
        std::string_view name = n.name();
        // The part after the last colon: xs:element gives element, and a name without a colon is
        // returned whole.
        size_t colon = name.rfind(':');
        return CString::FromUtf8(colon == std::string_view::npos ? name : name.substr(colon + 1));
    }
    if (n.type() == pugi::node_pi || n.type() == pugi::node_declaration)
        return NodeName();
    return CString();
}

CString XmlNode::NodeValue() const {
    xml_node n = Node(Need());
    switch (n.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
        return Str(n.value());
    case pugi::node_declaration:
        return CString::FromUtf8(DeclarationValue(n));
    default:
        return CString();
    }
}

// Takes fewer types than NodeValue reads: a declaration's value can be read, but setting it throws
// E_FAIL, as it does for an element.
void XmlNode::SetNodeValue(const CString& value) {
    xml_node n = Node(Need());
    switch (n.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
        if (!n.set_value(Utf8Of(value).c_str()))
            throw ComError(E_OUTOFMEMORY);
        return;
    default:
        throw ComError(E_FAIL);
    }
}

XmlNode XmlNode::ParentNode() const {
    xml_node n = Node(Need());
    xml_node p = n.parent();
    // The parent of a detached node is the orphanage, which callers must not see, so they get a
    // null handle. The document node has no parent at all.
    if (!p || IsHidden(*m_tree, p))
        return XmlNode();
    return Wrap(p.internal_object());
}

XmlNode XmlNode::FirstChild() const {
    return Wrap(VisibleFrom(*m_tree, Node(Need()).first_child()).internal_object());
}

XmlNode XmlNode::LastChild() const {
    return Wrap(VisibleBackFrom(*m_tree, Node(Need()).last_child()).internal_object());
}

XmlNode XmlNode::NextSibling() const {
    xml_node n = Node(Need());
    // Nodes in the orphanage are neighbours only because they are stored there. Without this test
    // a removed node would lead on to unrelated detached ones.
    if (IsDetached(*m_tree, n))
        return XmlNode();
    return Wrap(VisibleFrom(*m_tree, n.next_sibling()).internal_object());
}

XmlNode XmlNode::PreviousSibling() const {
    xml_node n = Node(Need());
    if (IsDetached(*m_tree, n))
        return XmlNode();
    return Wrap(VisibleBackFrom(*m_tree, n.previous_sibling()).internal_object());
}

// The list is a snapshot: later edits of the tree neither add entries to it nor take them away.
XmlNodeList XmlNode::ChildNodes() const {
    XmlNodeList list;
    for (xml_node c = VisibleFrom(*m_tree, Node(Need()).first_child()); c;
         c = VisibleFrom(*m_tree, c.next_sibling()))
        list.push_back(Wrap(c.internal_object()));
    return list;
}

int XmlNode::ChildCount() const {
    int count = 0;
    for (xml_node c = VisibleFrom(*m_tree, Node(Need()).first_child()); c;
         c = VisibleFrom(*m_tree, c.next_sibling()))
        ++count;
    return count;
}

// Counts index down over the visible children, so 2 gives the third one and an index past the end
// a null handle. Each call walks from the first child; a loop over all children is cheaper with
// ChildNodes or NextSibling.
XmlNode XmlNode::ChildAt(int index) const {
    xml_node n = Node(Need());
    if (index < 0)
        return XmlNode();
    for (xml_node c = VisibleFrom(*m_tree, n.first_child()); c; c = VisibleFrom(*m_tree, c.next_sibling()))
        if (index-- == 0)
            return Wrap(c.internal_object());
    return XmlNode();
}

// The document node itself has no owner and gives a null document.
XmlDocument XmlNode::OwnerDocument() const {
    if (Node(Need()).type() == pugi::node_document)
        return XmlDocument();
    return XmlDocument(m_doc);
}

// nullopt means there is no such attribute, or the node is not an element; an attribute that is
// present but empty gives an empty string.
std::optional<CString> XmlNode::GetAttribute(const CString& name) const {
    xml_node n = Node(Need());
    if (n.type() != pugi::node_element || name.IsEmpty())
        return std::nullopt;
    pugi::xml_attribute a = n.attribute(name.ToUtf8().c_str());
    if (!a)
        return std::nullopt;
    // Reached only once the attribute is found, so asking for a missing name does not raise the
    // injected failure.
    if (InjectedFaultDue(InjectedFault::XmlAttributeValue))
        throw std::bad_alloc();
    return Str(a.value());
}

// Goes through GetAttribute, so an attribute with an empty value counts as present, and the same
// exceptions can come out.
bool XmlNode::HasAttribute(const CString& name) const {
    return GetAttribute(name).has_value();
}

void XmlNode::SetAttribute(const CString& name, const CString& value) {
    xml_node n = Node(Need());
    if (n.type() != pugi::node_element)
        throw ComError(E_FAIL);
    NeedName(name);
    std::string key = name.ToUtf8();
    // An existing attribute is reused: it keeps its place and no second one of the same name
    // arises, which a later load would refuse as a duplicate.
    pugi::xml_attribute a = n.attribute(key.c_str());
    if (!a)
        a = n.append_attribute(key.c_str());
    if (!a || !a.set_value(Utf8Of(value).c_str()))
        throw ComError(E_OUTOFMEMORY);
}

namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

void XmlNode::SetAttributeUtf8(std::string_view name, std::string_view value) {
    // The short way below works on bytes and its name check knows ASCII only, so other text goes
    // through CString and the full name ranges.
    if (!IsAscii(name) || !IsAscii(value)) {
        SetAttribute(CString::FromUtf8(name), CString::FromUtf8(value));
        return;
    }
    // What SetAttribute makes of the same text: the name checked, U+0000
    // left out of the value.
    xml_node n = Node(Need());
    if (n.type() != pugi::node_element || !IsAsciiXmlName(name))
        throw ComError(E_FAIL);
    // pugixml takes null-terminated strings here, which a string_view does not promise to be.
    const std::string key(name);
    std::string text(value);
    std::erase(text, '\0');
    pugi::xml_attribute a = n.attribute(key.c_str());
    if (!a)
        a = n.append_attribute(key.c_str());
    if (!a || !a.set_value(text.c_str()))
        throw ComError(E_OUTOFMEMORY);
}

XmlNode XmlNode::AppendElementUtf8(std::string_view name) {
    xml_node p = Node(Need());
    // Under an element a new element needs none of the checks of a move;
    // other parents and names take the general way.
    if (p.type() != pugi::node_element || !IsAscii(name))
        return AppendChild(OwnerDocument().CreateElement(CString::FromUtf8(name)));
    // Checked before append_child, so a bad name leaves no nameless element in the tree.
    if (!IsAsciiXmlName(name))
        throw ComError(E_FAIL);
    xml_node n = p.append_child(pugi::node_element);
    if (!n || !n.set_name(std::string(name).c_str()))
        throw ComError(E_OUTOFMEMORY);
    return Wrap(n.internal_object());
}

bool XmlNode::RemoveAttribute(const CString& name) {
    xml_node n = Node(Need());
    if (n.type() != pugi::node_element || name.IsEmpty())
        return false;
    return n.remove_attribute(name.ToUtf8().c_str());
}

int XmlNode::AttributeCount() const {
    xml_node n = Node(Need());
    if (n.type() != pugi::node_element)
        return 0;
    int count = 0;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        ++count;
    return count;
}

namespace {
// Walks index steps from the first attribute. A negative index, one past the end, or a node that
// is not an element gives a null attribute.
pugi::xml_attribute AttributeAt(xml_node n, int index) {
    if (n.type() != pugi::node_element || index < 0)
        return pugi::xml_attribute();
    pugi::xml_attribute a = n.first_attribute();
    while (a && index-- > 0)
        a = a.next_attribute();
    return a;
}
} // namespace

CString XmlNode::AttributeName(int index) const {
    pugi::xml_attribute a = AttributeAt(Node(Need()), index);
    return a ? Str(a.name()) : CString();
}

CString XmlNode::AttributeValue(int index) const {
    pugi::xml_attribute a = AttributeAt(Node(Need()), index);
    if (!a)
        return CString();
    if (InjectedFaultDue(InjectedFault::XmlAttributeValue))
        throw std::bad_alloc();
    return Str(a.value());
}

std::vector<std::pair<CString, CString>> XmlNode::Attributes() const {
    xml_node n = Node(Need());
    std::vector<std::pair<CString, CString>> result;
    if (n.type() != pugi::node_element)
        return result;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        if (InjectedFaultDue(InjectedFault::XmlAttributeValue))
            throw std::bad_alloc();
        result.emplace_back(Str(a.name()), Str(a.value()));
    }
    return result;
}

CString XmlNode::Xml() const {
    return CString::FromUtf8(NodeXml(*m_tree, Node(Need())));
}

std::string XmlNode::XmlUtf8() const {
    return NodeXml(*m_tree, Node(Need()));
}

CString XmlNode::Text() const {
    return CString::FromUtf8(NodeText(*m_tree, Node(Need())));
}

void XmlNode::SetText(const CString& text) {
    xml_node n = Node(Need());
    switch (n.type()) {
    case pugi::node_element: {
        // Fetched before a child is moved: the first call creates the orphanage and may throw, and
        // the element is then still unchanged.
        pugi::xml_node orphans = m_tree->Orphanage();
        // Each round takes the first child out of n, so the loop asks for the first child again
        // instead of following siblings.
        while (xml_node c = n.first_child()) {
            // The walks never hand out a mark, so no handle can point at one and it can be
            // deleted. Other children may have handles and are kept in the orphanage.
            if (IsFlag(c))
                n.remove_child(c);
            else if (!orphans.append_move(c))
                throw ComError(E_OUTOFMEMORY);
        }
        std::string value = Utf8Of(text);
        // Empty text leaves the element without children rather than with an empty text node.
        if (!value.empty()) {
            xml_node t = n.append_child(pugi::node_pcdata);
            if (!t || !t.set_value(value.c_str()))
                throw ComError(E_OUTOFMEMORY);
        }
        return;
    }
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
        SetNodeValue(text);
        return;
    default:
        throw ComError(E_FAIL);
    }
}

namespace {

// Climbs from n to the top of the tree, so the cost is the depth of n and not the size of the
// candidate's subtree.
bool IsAncestorOrSelf(xml_node candidate, xml_node n) {
    for (; n; n = n.parent())
        if (n == candidate)
            return true;
    return false;
}

// Whether `child` may be placed under `parent`, `replacing` (if any) leaving.
void CheckInsert(const XmlTree& t, xml_node parent, xml_node child, xml_node replacing) {
    const auto pt = parent.type();
    if (pt != pugi::node_element && pt != pugi::node_document)
        throw ComError(E_FAIL);
    // Declarations, doctypes and document nodes fall to the default and cannot be placed through
    // the insert calls.
    switch (child.type()) {
    case pugi::node_element:
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
        break;
    default:
        throw ComError(E_FAIL);
    }
    // A node moved under itself or one of its descendants would form a loop cut off from the tree.
    if (IsAncestorOrSelf(child, parent))
        throw ComError(E_FAIL);
    if (pt == pugi::node_document) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            throw ComError(E_FAIL);
        if (child.type() == pugi::node_element) {
            // A document holds one element. child does not count, so the document element can be
            // moved past a comment, and neither does replacing, which ReplaceChild is about to
            // take out.
            for (xml_node c = VisibleFrom(t, parent.first_child()); c; c = VisibleFrom(t, c.next_sibling()))
                if (c.type() == pugi::node_element && c != child && c != replacing)
                    throw ComError(E_FAIL);
        }
    }
}

} // namespace

XmlNode XmlNode::AppendChild(const XmlNode& child) {
    xml_node p = Node(Need());
    xml_node c = Node(child.Need());
    // Moves work only within one tree. A node of another document, or one obtained from this
    // document before it was loaded again, is refused.
    if (child.m_tree != m_tree)
        throw ComError(E_INVALIDARG);
    CheckInsert(*m_tree, p, c, xml_node());
    // The node is moved, not copied: it leaves the orphanage or its former parent, and child keeps
    // pointing at it. A node already under p goes to the end.
    if (!p.append_move(c))
        throw ComError(E_FAIL);
    return child;
}

XmlNode XmlNode::InsertBefore(const XmlNode& child, const XmlNode& reference) {
    if (reference.IsNull())
        return AppendChild(child);
    xml_node p = Node(Need());
    xml_node c = Node(child.Need());
    xml_node r = Node(reference.m_node);
    if (child.m_tree != m_tree || reference.m_tree != m_tree || r.parent() != p)
        throw ComError(E_INVALIDARG);
    // A node placed before itself stays where it is. This has to be caught here, since
    // insert_move_before refuses such a move and the call would end in E_FAIL.
    if (c == r)
        return child;
    CheckInsert(*m_tree, p, c, xml_node());
    if (!p.insert_move_before(c, r))
        throw ComError(E_FAIL);
    return child;
}

XmlNode XmlNode::RemoveChild(const XmlNode& child) {
    xml_node p = Node(Need());
    xml_node c = Node(child.Need());
    if (child.m_tree != m_tree || c.parent() != p)
        throw ComError(E_INVALIDARG);
    // The node moves to the orphanage with its subtree, so handles into it stay valid and it can
    // be inserted again. Until then it has no parent or siblings for callers.
    if (!m_tree->Orphanage().append_move(c))
        throw ComError(E_FAIL);
    return child;
}

XmlNode XmlNode::ReplaceChild(const XmlNode& newChild, const XmlNode& oldChild) {
    xml_node p = Node(Need());
    xml_node n = Node(newChild.Need());
    xml_node o = Node(oldChild.Need());
    if (newChild.m_tree != m_tree || oldChild.m_tree != m_tree || o.parent() != p)
        throw ComError(E_INVALIDARG);
    // Without this return the node would be asked to move in front of itself, and the call would
    // fail.
    if (n == o)
        return oldChild;
    CheckInsert(*m_tree, p, n, o);
    // The order matters: o marks the place, so n goes in front of it before o leaves for the
    // orphanage.
    if (!p.insert_move_before(n, o) || !m_tree->Orphanage().append_move(o))
        throw ComError(E_FAIL);
    return oldChild;
}

// Throws E_FAIL for a null source, a document, a declaration or a doctype; a failed copy throws
// E_OUTOFMEMORY.
xml_node xmldom::CopyInto(xml_node into, xml_node source, bool deep) {
    switch (source.type()) {
    case pugi::node_document:
    case pugi::node_declaration:
    case pugi::node_doctype:
    case pugi::node_null:
        throw ComError(E_FAIL);
    default:
        break;
    }
    xml_node copy;
    // append_copy takes the whole subtree, white space marks included. Nodes other than elements
    // have no children here, so deep makes no difference to them.
    if (deep || source.type() != pugi::node_element) {
        copy = into.append_copy(source);
    } else {
        // A shallow copy of an element carries its name and attributes but none of its children.
        copy = into.append_child(pugi::node_element);
        if (copy && copy.set_name(source.name()))
            for (pugi::xml_attribute a : source.attributes())
                if (!copy.append_copy(a))
                    throw ComError(E_OUTOFMEMORY);
    }
    if (!copy)
        throw ComError(E_OUTOFMEMORY);
    return copy;
}

XmlNode XmlNode::CloneNode(bool deep) const {
    xml_node n = Node(Need());
    // The copy starts out detached in the same tree, so it can be passed straight to AppendChild
    // or InsertBefore on a node of this tree.
    return Wrap(CopyInto(m_tree->Orphanage(), n, deep).internal_object());
}

} // namespace platform
