// Writing nodes back as XML text: escaping of text and attribute values,
// CDATA sections, the declaration, and an iterative walk over the subtree.
#include "platform/XmlDomInternal.h"

#include <cstdio>
#include <cstring>

namespace platform::xmldom {

static void AppendCharRef(std::string& out, unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "&#%u;", static_cast<unsigned>(c));
    out += buf;
}

// The rules of a saved page document, kept apart from the writers' XmlText
// (supporter, above this layer) on purpose: a line feed goes out as a
// carriage return and a line feed, and a control character as a character
// reference rather than being dropped, so that a document read back has the
// text it was saved with. The HML writer (export/HWP/HmlXml.cpp) follows the
// same rules.
static void AppendEscapedText(std::string& out, std::string_view s) {
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\n':
            out += "\r\n";
            break;
        case '\t':
            out += ch;
            break;
        default:
            // A carriage return written as itself would come back as a line
            // feed; other controls are not characters XML can carry raw.
            if (c < 0x20)
                AppendCharRef(out, c);
            else
                out += ch;
        }
    }
}

static void AppendEscapedAttribute(std::string& out, std::string_view s) {
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Tab, line feed and carriage return would be read back as blanks.
            if (c < 0x20)
                AppendCharRef(out, c);
            else
                out += ch;
        }
    }
}

static void AppendCData(std::string& out, std::string_view s) {
    out += "<![CDATA[";
    size_t pos;
    while ((pos = s.find("]]>")) != std::string_view::npos) {
        out.append(s.substr(0, pos + 2));
        out += "]]><![CDATA[";
        s.remove_prefix(pos + 2);
    }
    out.append(s);
    out += "]]>";
}

void AppendDeclaration(std::string& out, xml_node decl, const char* encoding) {
    out += "<?xml";
    bool hasVersion = false;
    for (pugi::xml_attribute a : decl.attributes())
        hasVersion = hasVersion || std::strcmp(a.name(), "version") == 0;
    if (!hasVersion)
        out += " version=\"1.0\"";
    for (pugi::xml_attribute a : decl.attributes()) {
        if (strcasecmp(a.name(), "encoding") == 0)
            continue;
        if (encoding && std::strcmp(a.name(), "standalone") == 0) {
            out += " encoding=\"";
            out += encoding;
            out += '"';
            encoding = nullptr;
        }
        out += ' ';
        out += a.name();
        out += "=\"";
        AppendEscapedAttribute(out, a.value());
        out += '"';
    }
    if (encoding) {
        out += " encoding=\"";
        out += encoding;
        out += '"';
    }
    out += "?>";
}

// Writes the start of a node, or all of it when it has no children; true when
// an element was opened and its children follow.
static bool WriteOpen(xml_node n, std::string& out) {
    switch (n.type()) {
    case pugi::node_element: {
        out += '<';
        out += n.name();
        for (pugi::xml_attribute a : n.attributes()) {
            out += ' ';
            out += a.name();
            out += "=\"";
            AppendEscapedAttribute(out, a.value());
            out += '"';
        }
        if (n.first_child()) {
            out += '>';
            return true;
        }
        out += "/>";
        return false;
    }
    case pugi::node_pcdata:
        AppendEscapedText(out, n.value());
        return false;
    case pugi::node_cdata:
        AppendCData(out, n.value());
        return false;
    case pugi::node_comment:
        out += "<!--";
        out += n.value();
        out += "-->";
        return false;
    case pugi::node_pi:
        if (IsFlag(n)) {
            out += "\r\n";
            return false;
        }
        out += "<?";
        out += n.name();
        if (*n.value()) {
            out += ' ';
            out += n.value();
        }
        out += "?>";
        return false;
    case pugi::node_declaration:
        AppendDeclaration(out, n, nullptr);
        return false;
    case pugi::node_doctype:
        out += "<!DOCTYPE ";
        out += n.value();
        out += '>';
        return false;
    default:
        return false;
    }
}

static void WriteClose(xml_node n, std::string& out) {
    out += "</";
    out += n.name();
    out += '>';
}

// Iterative, so that a deeply nested document cannot exhaust the stack.
static void WriteSubtree(xml_node root, std::string& out) {
    xml_node cur = root;
    for (;;) {
        if (WriteOpen(cur, out)) {
            cur = cur.first_child();
            continue;
        }
        while (cur != root && !cur.next_sibling()) {
            cur = cur.parent();
            WriteClose(cur, out);
        }
        if (cur == root)
            break;
        cur = cur.next_sibling();
    }
}

void WriteDocumentChildren(const XmlTree& t, std::string& out, bool skipDeclaration) {
    for (xml_node c = VisibleFrom(t, t.doc.first_child()); c; c = VisibleFrom(t, c.next_sibling())) {
        if (skipDeclaration && c.type() == pugi::node_declaration)
            continue;
        WriteSubtree(c, out);
        out += "\r\n";
    }
}

std::string NodeXml(const XmlTree& t, xml_node n) {
    std::string out;
    if (n.type() == pugi::node_document)
        WriteDocumentChildren(t, out, false);
    else
        WriteSubtree(n, out);
    return out;
}

} // namespace platform::xmldom
