// Selection of nodes: elements by tag name and the XPath queries.
#include "platform/XmlDomInternal.h"

namespace platform {

using namespace xmldom;

// Finds nodes below a given node, by tag name or by XPath, and returns them wrapped in document
// order. The orphanage, which holds detached nodes inside the same tree, must not show up: the tag
// search steps over its whole subtree, while the XPath search filters its matches afterwards.
// SelectSingleNode runs the full query and takes the front of the list.
XmlNodeList XmlNode::GetElementsByTagName(const CString& name) const {
    xml_node root = Node(Need());
    XmlNodeList list;
    std::string key = name.ToUtf8();
    bool any = key == "*";
    xml_node cur = root.first_child();
    while (cur) {
        if (cur.type() == pugi::node_element && cur.internal_object() != m_tree->orphanage) {
            if (any || key == cur.name())
                list.push_back(Wrap(cur.internal_object()));
            if (cur.first_child()) {
                cur = cur.first_child();
                continue;
            }
        }
        cur = NextSkippingChildren(cur, root);
    }
    return list;
}

XmlNodeList XmlNode::SelectNodes(const CString& xpath) const {
    xml_node context = Node(Need());
    pugi::xpath_node_set found;
    try {
        pugi::xpath_query query(xpath.ToUtf8().c_str());
        found = query.evaluate_node_set(context);
    } catch (const pugi::xpath_exception&) {
        // A malformed expression ends here, and so does a valid one that gives no node set, such
        // as count(a).
        throw ComError(E_FAIL);
    } catch (const std::bad_alloc&) {
        throw ComError(E_OUTOFMEMORY);
    }
    // A reverse axis can leave the set unordered, and SelectSingleNode relies on the front being
    // the first match in the document.
    found.sort();
    // Detached nodes are reachable by a path only from inside their own
    // detached subtree.
    auto topOf = [&](xml_node n) {
        // Stops at the child of the document, so that a node anywhere inside the orphanage yields
        // the orphanage itself.
        while (n.parent() && n.parent().type() != pugi::node_document)
            n = n.parent();
        return n.internal_object();
    };
    const bool contextDetached = context.type() != pugi::node_document && topOf(context) == m_tree->orphanage;
    XmlNodeList list;
    for (const pugi::xpath_node& x : found) {
        xml_node n = x.node();
        // Attribute matches are dropped: //a/@id gives an empty list.
        if (x.attribute() || !n || IsHidden(*m_tree, n))
            continue;
        if (n.type() != pugi::node_document && !contextDetached && topOf(n) == m_tree->orphanage)
            continue;
        list.push_back(Wrap(n.internal_object()));
    }
    return list;
}

XmlNode XmlNode::SelectSingleNode(const CString& xpath) const {
    XmlNodeList list = SelectNodes(xpath);
    return list.empty() ? XmlNode() : list.front();
}

XmlNodeList XmlDocument::GetElementsByTagName(const CString& name) const {
    return AsNode().GetElementsByTagName(name);
}

XmlNodeList XmlDocument::SelectNodes(const CString& xpath) const {
    return AsNode().SelectNodes(xpath);
}

XmlNode XmlDocument::SelectSingleNode(const CString& xpath) const {
    return AsNode().SelectSingleNode(xpath);
}

} // namespace platform
