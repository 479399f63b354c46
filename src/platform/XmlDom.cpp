/*
 * Keeps XML documents in pugixml trees and offers them through DOM-style handles, XmlDocument and
 * XmlNode. Input bytes are brought to UTF-8, checked, parsed into a fresh tree and normalised, and
 * that tree replaces the document's old one when all of this succeeds. A handle shares ownership
 * of the document state and of the tree it was made from, so it outlives a reload, but nodes can
 * be combined only within one tree. Detached nodes and dropped white space stay in the tree as
 * hidden nodes, which navigation, queries and output must filter or translate. Errors in use are
 * thrown as ComError, while loading and saving report failure through their bool results.
 */
#include "platform/XmlDom.h"

#include <iconv.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <pugixml.hpp>
#include <unordered_set>

#include "platform/AtomicFileWriter.h"
#include "platform/Exceptions.h"

namespace platform {

// The parsed tree. Besides the document's own nodes it holds one hidden element
// at the top level, the orphanage, where nodes live while they are detached
// (created and not yet inserted, or removed): handles to them must stay valid,
// and a tree node cannot exist outside a tree. White space that the load drops
// is marked by processing instructions without a name, which no parsed
// document can contain; both kinds of node are invisible through XmlNode.
struct XmlTree {
    pugi::xml_document doc;
    // Hidden by its address, not by its name: a document's own element called "orphans" remains
    // visible. Null until the first node is created, copied or detached.
    pugi::xml_node_struct* orphanage = nullptr;

    // Created on first use, so a document that is merely loaded and read does not carry the extra
    // element. Since it sits among the top-level nodes, code that walks those must skip it.
    pugi::xml_node Orphanage() {
        if (!orphanage) {
            pugi::xml_node n = doc.append_child(pugi::node_element);
            if (!n || !n.set_name("orphans"))
                throw ComError(E_OUTOFMEMORY);
            orphanage = n.internal_object();
        }
        return pugi::xml_node(orphanage);
    }
};

// Shared by the XmlDocument handles and XmlNode handles of one document. A load swaps the tree
// pointer and leaves the old tree's contents alone, so nodes taken before the load keep their old
// tree alive and readable.
struct XmlDocumentState {
    std::shared_ptr<XmlTree> tree = std::make_shared<XmlTree>();
    CString url;
    XmlParseError error;

    bool LoadUtf8(std::string_view utf8, bool offsetsInUtf16);
    // A failed load leaves an empty document with no URL, not the previous contents. An offset of
    // -1 is used where no position applies.
    void Fail(const CString& reason, int64_t offset) {
        tree = std::make_shared<XmlTree>();
        url.Empty();
        error.reason = reason;
        error.offset = offset;
    }
};

namespace {

using pugi::xml_node;

// White-space-only text is kept here because whether to drop it depends on xml:space, which
// Normalise works out. Fragment mode lets through top-level text and a missing root, so that
// Normalise can report them in its own words. The doctype must be kept too, or the entity check
// would have nothing to look at.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute |
                                   pugi::parse_eol | pugi::parse_pi | pugi::parse_comments |
                                   pugi::parse_declaration | pugi::parse_doctype | pugi::parse_ws_pcdata |
                                   pugi::parse_fragment;

// Larger inputs are refused before they are read: texts count in int.
constexpr uint64_t kMaxInputBytes = 1ull << 30;

// XmlNode stores its node as an untyped pointer, and this turns it back into a pugixml node. Null
// becomes an empty node, whose accessors return empty results.
xml_node Node(void* p) {
    return xml_node(static_cast<pugi::xml_node_struct*>(p));
}

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool AllSpace(std::string_view s) {
    for (char c : s)
        if (!IsXmlSpace(c))
            return false;
    return true;
}

// The missing name is what sets a white-space mark apart from a real instruction.
// CreateProcessingInstruction insists on a valid name, so callers cannot make a mark by accident.
bool IsFlag(xml_node n) {
    return n.type() == pugi::node_pi && n.name()[0] == 0;
}

bool IsHidden(const XmlTree& t, xml_node n) {
    return IsFlag(n) || n.internal_object() == t.orphanage;
}

// True for the direct children of the orphanage. A node deeper in a detached subtree has a real
// parent and real siblings, and is navigated as usual.
bool IsDetached(const XmlTree& t, xml_node n) {
    xml_node p = n.parent();
    return p && p.internal_object() == t.orphanage;
}

// Returns the node itself if it is visible, else the next visible sibling, else an empty node.
// Loops therefore call it on the first child and again on next_sibling() after each step.
xml_node VisibleFrom(const XmlTree& t, xml_node n) {
    while (n && IsHidden(t, n))
        n = n.next_sibling();
    return n;
}

xml_node VisibleBackFrom(const XmlTree& t, xml_node n) {
    while (n && IsHidden(t, n))
        n = n.previous_sibling();
    return n;
}

CString Str(const char* utf8) {
    return CString::FromUtf8(utf8 ? std::string_view(utf8) : std::string_view());
}

// U+0000 cannot be written in XML; a text that carries one loses it rather
// than being cut short at it.
std::string Utf8Of(const CString& s) {
    std::string u = s.ToUtf8();
    std::erase(u, '\0');
    return u;
}

// Works on UTF-16 units. Characters above U+FFFF arrive as surrogate pairs, so a high surrogate
// counts as a name start and a low one, in IsNameChar, as a later name character. The pairing
// itself is not checked here.
bool IsNameStart(char16_t c) {
    return c == u':' || c == u'_' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0xD800 && c <= 0xDBFF);
}

bool IsNameChar(char16_t c) {
    return IsNameStart(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040) || (c >= 0xDC00 && c <= 0xDFFF);
}

// An empty name is refused, as is one that starts with a character allowed only later: "a-1"
// passes, "-a" and "1a" do not.
bool IsXmlName(const CString& name) {
    std::u16string_view v = name.View();
    if (v.empty() || !IsNameStart(v[0]))
        return false;
    for (char16_t c : v.substr(1))
        if (!IsNameChar(c))
            return false;
    return true;
}

// Called before a node or attribute is made, so a bad name throws E_FAIL with the tree unchanged.
// The writers put names out without escaping and rely on this.
void NeedName(const CString& name) {
    if (!IsXmlName(name))
        throw ComError(E_FAIL);
}

// xml:space of the nearest element that says it.
bool InPreserveScope(xml_node n) {
    // The search starts at the node itself and the first xml:space found decides. Under <a
    // xml:space="preserve"><b xml:space="default">, text in b is not preserved, because b answers
    // before a is reached.
    for (xml_node e = n; e; e = e.parent()) {
        if (e.type() != pugi::node_element)
            continue;
        if (pugi::xml_attribute a = e.attribute("xml:space"))
            return std::strcmp(a.value(), "preserve") == 0;
    }
    return false;
}

// Pre-order step to the node after `cur` within `root`, not entering `cur`.
xml_node NextSkippingChildren(xml_node cur, xml_node root) {
    // Climbs until an ancestor has a next sibling. Reaching root ends the walk, and root's own
    // siblings are never visited. The result may be a hidden node, so callers must filter.
    while (cur != root && !cur.next_sibling())
        cur = cur.parent();
    if (cur == root)
        return xml_node();
    return cur.next_sibling();
}

// ---- Text ---------------------------------------------------------------

enum class PieceKind { Text, CData, Flag };
// The view points into the tree's own strings, so a piece must be used before the tree is changed.
// A Flag piece has no text.
struct Piece {
    PieceKind kind;
    std::string_view s;
};

// Gathers the text below root in document order without recursion. Comments, real instructions and
// the orphanage add nothing; white-space marks are kept as Flag pieces, since between two texts
// they still separate words.
void CollectPieces(const XmlTree& t, xml_node root, std::vector<Piece>& out) {
    xml_node cur = root.first_child();
    while (cur) {
        switch (cur.type()) {
        case pugi::node_pcdata:
            out.push_back({PieceKind::Text, cur.value()});
            break;
        case pugi::node_cdata:
            out.push_back({PieceKind::CData, cur.value()});
            break;
        case pugi::node_pi:
            if (IsFlag(cur))
                out.push_back({PieceKind::Flag, {}});
            break;
        case pugi::node_element:
            if (cur.internal_object() != t.orphanage && cur.first_child()) {
                cur = cur.first_child();
                continue;
            }
            break;
        default:
            break;
        }
        cur = NextSkippingChildren(cur, root);
    }
}

// Joins the pieces and, when trim is set, cuts white space at the two outer ends only. For <a>x
// <b>y</b> <b>z</b></a> the pieces are "x ", "y", Flag, "z", and the result is "x y z": the Flag
// became one blank. CDATA is never trimmed, so a blank CDATA section at an end stops the cutting
// there.
std::string JoinPieces(const std::vector<Piece>& pieces, bool trim) {
    std::string out;
    if (pieces.empty())
        return out;
    size_t first = 0, firstOff = 0, last = 0, lastEnd = 0;
    if (trim) {
        bool found = false;
        // Finds the first piece that survives trimming and the offset where its text begins. Flags
        // and blank texts before it are passed over; if nothing survives, the result is empty.
        for (size_t i = 0; i < pieces.size() && !found; ++i) {
            const Piece& p = pieces[i];
            if (p.kind == PieceKind::Flag)
                continue;
            size_t pos = 0;
            if (p.kind == PieceKind::Text) {
                while (pos < p.s.size() && IsXmlSpace(p.s[pos]))
                    ++pos;
                if (pos == p.s.size())
                    continue;
            }
            first = i;
            firstOff = pos;
            found = true;
        }
        if (!found)
            return out;
        // The same search from the back. It cannot run past the first piece, and within that piece
        // it stops at firstOff, so a single text such as " a " gives offsets 1 and 2 and yields
        // "a".
        for (size_t j = pieces.size(); j-- > first;) {
            const Piece& p = pieces[j];
            if (p.kind == PieceKind::Flag)
                continue;
            size_t end = p.s.size();
            if (p.kind == PieceKind::Text) {
                size_t floor = j == first ? firstOff : 0;
                while (end > floor && IsXmlSpace(p.s[end - 1]))
                    --end;
                if (end == floor)
                    continue;
            }
            last = j;
            lastEnd = end;
            break;
        }
    } else {
        last = pieces.size() - 1;
        lastEnd = pieces[last].s.size();
    }
    // Both bounds can fall in the same piece, hence the separate tests for first and last. Pieces
    // strictly between them are copied whole.
    for (size_t k = first; k <= last; ++k) {
        const Piece& p = pieces[k];
        if (p.kind == PieceKind::Flag) {
            out += ' ';
            continue;
        }
        size_t from = k == first ? firstOff : 0;
        size_t to = k == last ? lastEnd : p.s.size();
        if (to > from)
            out.append(p.s.substr(from, to - from));
    }
    return out;
}

// Rebuilds the declaration's content from its attributes, because pugixml stores a declaration as
// attributes and not as one string. The result reads like version="1.0" encoding="UTF-8", and is
// empty for a declaration without attributes.
std::string DeclarationValue(xml_node decl) {
    std::string out;
    for (pugi::xml_attribute a : decl.attributes()) {
        if (!out.empty())
            out += ' ';
        out += a.name();
        out += "=\"";
        out += a.value();
        out += '"';
    }
    return out;
}

// A text node is trimmed by itself, while an element or document is trimmed over its joined
// content. The text of two neighbouring nodes put together can therefore lack blanks that the
// parent's text has. Comments, CDATA and instructions come back unchanged.
std::string NodeText(const XmlTree& t, xml_node n) {
    switch (n.type()) {
    case pugi::node_pcdata: {
        std::string_view v = n.value();
        if (InPreserveScope(n.parent()))
            return std::string(v);
        size_t b = 0, e = v.size();
        while (b < e && IsXmlSpace(v[b]))
            ++b;
        while (e > b && IsXmlSpace(v[e - 1]))
            --e;
        return std::string(v.substr(b, e - b));
    }
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
        return n.value();
    case pugi::node_declaration:
        return DeclarationValue(n);
    case pugi::node_element:
    case pugi::node_document: {
        std::vector<Piece> pieces;
        CollectPieces(t, n, pieces);
        return JoinPieces(pieces, !InPreserveScope(n));
    }
    default:
        return std::string();
    }
}

// ---- Serialisation ------------------------------------------------------

void AppendCharRef(std::string& out, unsigned char c) {
    // The longest result, "&#255;", takes six characters and the closing zero, so eight bytes are
    // enough.
    char buf[8];
    std::snprintf(buf, sizeof buf, "&#%u;", static_cast<unsigned>(c));
    out += buf;
}

void AppendEscapedText(std::string& out, std::string_view s) {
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
        // The loader folds line ends to a single line feed; writing CR LF here is undone by the
        // next load, so the text survives a round trip.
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

// Differs from element text in two ways: the double quote must be escaped because it closes the
// value, and line feeds and tabs become references such as "&#10;" instead of line ends or raw
// tabs.
void AppendEscapedAttribute(std::string& out, std::string_view s) {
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

// A CDATA section cannot contain "]]>", so the sequence is split over two sections. "a]]>b"
// becomes <![CDATA[a]]]]><![CDATA[>b]]>, which reads back as the same characters. The remainder
// starts at '>', so the loop always moves forward.
void AppendCData(std::string& out, std::string_view s) {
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

// Writes a declaration with the given encoding, or with none when encoding is null. The encoding
// stored in the node is dropped in both cases, since it described the bytes that were read and not
// those being written. An empty node is accepted and yields a plain version 1.0 declaration.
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
        // XML fixes the order version, encoding, standalone, so the encoding has to go in just
        // before standalone. Clearing the pointer keeps the code after the loop from writing it a
        // second time.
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
bool WriteOpen(xml_node n, std::string& out) {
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
        // The dropped white space itself is gone; a mark is written as one line break, whatever
        // stood there before. This must be tested before the ordinary instruction output, which
        // would write an instruction without a name.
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

void WriteClose(xml_node n, std::string& out) {
    out += "</";
    out += n.name();
    out += '>';
}

// Iterative, so that a deeply nested document cannot exhaust the stack.
void WriteSubtree(xml_node root, std::string& out) {
    xml_node cur = root;
    for (;;) {
        if (WriteOpen(cur, out)) {
            cur = cur.first_child();
            continue;
        }
        // After the last child, each step up writes the end tag of the element it reaches. When
        // the climb arrives at root, root's end tag is already out and the loop ends. A childless
        // root skips the climb altogether.
        while (cur != root && !cur.next_sibling()) {
            cur = cur.parent();
            WriteClose(cur, out);
        }
        if (cur == root)
            break;
        cur = cur.next_sibling();
    }
}

// Puts one line break after each top-level node. Normalise drops top-level white space without
// leaving a mark, so the breaks between these nodes come from here.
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

// ---- Loading ------------------------------------------------------------

struct LoadFault {
    CString reason;
    int64_t offset;
};

// Compares names as written, prefix included, and gives the element's offset as the position. Up
// to 16 attributes are compared pairwise, at most 120 comparisons, without allocating; longer
// lists use a hash set so the cost does not grow with the square of the count.
std::optional<LoadFault> CheckAttributes(xml_node e) {
    size_t count = 0;
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
        ++count;
    if (count < 2)
        return std::nullopt;
    LoadFault dup{CString("Duplicate attribute."), e.offset_debug()};
    if (count <= 16) {
        for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
            for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
                if (std::strcmp(a.name(), b.name()) == 0)
                    return dup;
        return std::nullopt;
    }
    // The views refer to names held by the tree, which stays unchanged while the set exists.
    std::unordered_set<std::string_view> seen;
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
        if (!seen.insert(a.name()).second)
            return dup;
    return std::nullopt;
}

// Enforces what the parser lets pass but a conforming parser refuses (one
// document element, nothing but markup outside it, the declaration first, no
// entity declarations, unique attributes) and drops white-space-only text
// outside xml:space="preserve", leaving a mark where it was.
std::optional<LoadFault> Normalise(XmlTree& t) {
    xml_node doc = t.doc;
    int elements = 0;
    bool seenMarkup = false;
    bool seenDoctype = false;
    xml_node root;
    for (xml_node c = doc.first_child(), next; c; c = next) {
        // The next sibling is taken before the node is looked at, because a blank text node may be
        // removed in this pass.
        next = c.next_sibling();
        switch (c.type()) {
        case pugi::node_pcdata:
            if (AllSpace(c.value())) {
                doc.remove_child(c);
                continue;
            }
            return LoadFault{CString("Text is not allowed outside the document element."), c.offset_debug()};
        case pugi::node_cdata:
            return LoadFault{CString("Text is not allowed outside the document element."), c.offset_debug()};
        case pugi::node_declaration:
            // A comment, instruction or doctype ahead of the declaration is enough to refuse it,
            // and so is an earlier declaration, since each of them sets seenMarkup.
            if (seenMarkup)
                return LoadFault{CString("The XML declaration must be at the start of the document."),
                                 c.offset_debug()};
            break;
        case pugi::node_doctype:
            if (seenDoctype || elements > 0)
                return LoadFault{CString("The document type declaration is misplaced."), c.offset_debug()};
            // Entities are where external reads and expansion bombs come
            // from; documents for this system never need them.
            if (std::strstr(c.value(), "<!ENTITY"))
                return LoadFault{CString("Entity declarations are not supported."), c.offset_debug()};
            seenDoctype = true;
            break;
        case pugi::node_element:
            if (++elements > 1)
                return LoadFault{CString("Only one top level element is allowed."), c.offset_debug()};
            root = c;
            break;
        default:
            break;
        }
        seenMarkup = true;
    }
    if (elements == 0)
        return LoadFault{CString("The document has no document element."), -1};

    // An explicit stack replaces recursion, so nesting depth costs heap and not call stack. Each
    // entry carries the xml:space state inherited from the parent, and the element's own attribute
    // overrides it before the children are looked at.
    std::vector<std::pair<xml_node, bool>> stack;
    stack.emplace_back(root, false);
    while (!stack.empty()) {
        auto [e, preserve] = stack.back();
        stack.pop_back();
        if (pugi::xml_attribute a = e.attribute("xml:space"))
            preserve = std::strcmp(a.value(), "preserve") == 0;
        if (auto fault = CheckAttributes(e))
            return fault;
        for (xml_node c = e.first_child(), next; c; c = next) {
            next = c.next_sibling();
            if (c.type() == pugi::node_pcdata && !preserve && AllSpace(c.value())) {
                // The mark goes in before the text is removed, because the text node is what fixes
                // its position. Text with any other character is kept whole, including its leading
                // and trailing blanks.
                if (!e.insert_child_before(pugi::node_pi, c))
                    return LoadFault{CString("Out of memory."), -1};
                e.remove_child(c);
            } else if (c.type() == pugi::node_element) {
                stack.emplace_back(c, preserve);
            }
        }
    }
    return std::nullopt;
}

// Callers that passed a CString expect positions in UTF-16 units. Continuation bytes count
// nothing, a four-byte lead counts two units and other bytes one: after "a", a three-byte and a
// four-byte character, byte offset 8 becomes 1 + 1 + 2 = 4. Negative offsets mean "no position"
// and pass through.
int64_t Utf16Offset(std::string_view utf8, int64_t byteOffset) {
    if (byteOffset < 0)
        return byteOffset;
    size_t end = std::min(static_cast<size_t>(byteOffset), utf8.size());
    int64_t units = 0;
    for (size_t i = 0; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Offset of the first byte that is not part of well-formed UTF-8 (or is NUL);
// npos when all is well.
size_t FindBadUtf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    // Tests one following byte against a range; running past the end counts as a failure, so a
    // sequence cut off at the end of input is reported at its lead byte.
    auto cont = [&](size_t k, unsigned lo, unsigned hi) {
        if (k >= n)
            return false;
        unsigned c = static_cast<unsigned char>(s[k]);
        return c >= lo && c <= hi;
    };
    while (i < n) {
        unsigned c = static_cast<unsigned char>(s[i]);
        if (c == 0)
            return i;
        if (c < 0x80) {
            ++i;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (!cont(i + 1, 0x80, 0xBF))
                return i;
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            // The narrower second-byte ranges keep out forms that fit the bit pattern but are not
            // valid: after E0 a value below A0 would be an overlong form, and after ED a value
            // above 9F would be a surrogate.
            unsigned lo = c == 0xE0 ? 0xA0 : 0x80;
            unsigned hi = c == 0xED ? 0x9F : 0xBF;
            if (!cont(i + 1, lo, hi) || !cont(i + 2, 0x80, 0xBF))
                return i;
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            // After F0, second bytes below 90 would be overlong; after F4, those above 8F would
            // pass U+10FFFF.
            unsigned lo = c == 0xF0 ? 0x90 : 0x80;
            unsigned hi = c == 0xF4 ? 0x8F : 0xBF;
            if (!cont(i + 1, lo, hi) || !cont(i + 2, 0x80, 0xBF) || !cont(i + 3, 0x80, 0xBF))
                return i;
            i += 4;
        } else {
            return i;
        }
    }
    return std::string_view::npos;
}

// UTF-16 bytes (after the byte-order mark) to UTF-8; false with the byte
// offset of the fault for an odd length or a lone surrogate.
bool Utf16BytesToUtf8(std::string_view b, bool bigEndian, std::string& out, int64_t& badAt) {
    // An odd length is reported at the last byte, the one without a partner: for five bytes the
    // offset is 4.
    if (b.size() % 2 != 0) {
        badAt = static_cast<int64_t>(b.size() - 1);
        return false;
    }
    std::u16string units;
    units.reserve(b.size() / 2);
    for (size_t i = 0; i + 1 < b.size(); i += 2) {
        unsigned b0 = static_cast<unsigned char>(b[i]), b1 = static_cast<unsigned char>(b[i + 1]);
        units.push_back(static_cast<char16_t>(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0)));
    }
    // The units are checked before conversion. A high surrogate must be followed by a low one and
    // the pair is stepped over together, so a low surrogate met on its own is an error. Unit index
    // times two gives the byte offset.
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        if (u == 0) {
            badAt = static_cast<int64_t>(i * 2);
            return false;
        }
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                ++i;
                continue;
            }
            badAt = static_cast<int64_t>(i * 2);
            return false;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) {
            badAt = static_cast<int64_t>(i * 2);
            return false;
        }
    }
    out = CString(std::move(units)).ToUtf8();
    return true;
}

// The encoding named by a declaration at the start of the bytes, lower case;
// empty when there is none.
std::string DeclaredEncoding(std::string_view b) {
    // Reads the bytes as ASCII, which is enough for encodings that share ASCII's codes for the
    // markup. For <?xml version="1.0" encoding = 'ISO-8859-1'?> the result is "iso-8859-1". A
    // declaration that is unclosed or has no quoted value gives an empty string, which LoadBytes
    // treats as UTF-8.
    size_t i = 0;
    while (i < b.size() && IsXmlSpace(b[i]))
        ++i;
    if (b.substr(i, 5) != "<?xml")
        return std::string();
    size_t end = b.find("?>", i);
    if (end == std::string_view::npos)
        return std::string();
    std::string_view decl = b.substr(i, end - i);
    size_t p = decl.find("encoding");
    if (p == std::string_view::npos)
        return std::string();
    // Steps over the eight letters of "encoding"; blanks are allowed on both sides of the equals
    // sign.
    p += 8;
    while (p < decl.size() && IsXmlSpace(decl[p]))
        ++p;
    if (p >= decl.size() || decl[p] != '=')
        return std::string();
    ++p;
    while (p < decl.size() && IsXmlSpace(decl[p]))
        ++p;
    if (p >= decl.size() || (decl[p] != '"' && decl[p] != '\''))
        return std::string();
    char q = decl[p++];
    size_t close = decl.find(q, p);
    if (close == std::string_view::npos)
        return std::string();
    std::string name(decl.substr(p, close - p));
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

bool ConvertWithIconv(std::string_view in, const std::string& from, std::string& out, CString& reason,
                      int64_t& badAt) {
    iconv_t cd = iconv_open("UTF-8", from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        reason = CString::FromUtf8("Unsupported encoding \"" + from + "\".");
        badAt = -1;
        return false;
    }
    // A first guess at the size; the buffer doubles whenever iconv reports that it is full.
    out.assign(in.size() * 2 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    size_t written = 0;
    bool ok = true;
    while (srcLeft > 0) {
        // The output pointer is worked out anew on each pass because resize may have moved the
        // buffer. iconv advances src and srcLeft itself, so conversion resumes where it stopped.
        char* dst = out.data() + written;
        size_t dstLeft = out.size() - written;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        written = out.size() - dstLeft;
        if (r != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        ok = false;
        break;
    }
    iconv_close(cd);
    // Reached for an invalid sequence and for one cut off at the end of the input. What iconv left
    // unread gives the offset of the offending bytes.
    if (!ok) {
        reason = CString::FromUtf8("The bytes do not match the encoding \"" + from + "\".");
        badAt = static_cast<int64_t>(in.size() - srcLeft);
        return false;
    }
    out.resize(written);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    f.seekg(0, std::ios::end);
    std::streamoff size = f.tellg();
    // The size is checked before the buffer is allocated. A file of exactly the limit is accepted,
    // and a position that cannot be told counts as a read failure.
    if (size < 0 || static_cast<uint64_t>(size) > kMaxInputBytes)
        return false;
    f.seekg(0, std::ios::beg);
    out.resize(static_cast<size_t>(size));
    if (size > 0 && !f.read(out.data(), size))
        return false;
    return true;
}

std::string LocalPath(const CString& pathOrUrl) {
    std::string p = pathOrUrl.ToUtf8();
    if (p.size() >= 7 && strncasecmp(p.c_str(), "file://", 7) == 0)
        p.erase(0, 7);
    return p;
}

} // namespace

// Parses into a tree of its own and installs it only after both the parser and Normalise accept
// it. The URL is cleared on success too, so a caller that knows the source must set it afterwards.
// offsetsInUtf16 selects the unit in which an error position is reported.
bool XmlDocumentState::LoadUtf8(std::string_view utf8, bool offsetsInUtf16) {
    error = XmlParseError();
    auto fresh = std::make_shared<XmlTree>();
    pugi::xml_parse_result r =
        fresh->doc.load_buffer(utf8.data(), utf8.size(), kParseOptions, pugi::encoding_utf8);
    std::optional<LoadFault> fault;
    if (!r)
        fault = LoadFault{CString(r.description()), static_cast<int64_t>(r.offset)};
    else
        fault = Normalise(*fresh);
    if (fault) {
        Fail(fault->reason, offsetsInUtf16 ? Utf16Offset(utf8, fault->offset) : fault->offset);
        return false;
    }
    tree = std::move(fresh);
    url.Empty();
    return true;
}

// ---- XmlNode ------------------------------------------------------------

XmlNode::XmlNode(std::shared_ptr<XmlDocumentState> doc, std::shared_ptr<XmlTree> tree, void* node)
    : m_doc(std::move(doc)), m_tree(std::move(tree)), m_node(node) {
    // A null handle lets go of the document and the tree, so it keeps nothing alive. Navigation
    // relies on this: wrapping the empty result of a sibling or child search gives a plain null
    // handle.
    if (!m_node) {
        m_doc.reset();
        m_tree.reset();
    }
}

// The common gate for node access: a null handle throws E_POINTER here instead of acting as an
// empty pugixml node.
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
    // A declaration shows itself as a processing instruction, and NodeName gives it the name "xml"
    // to match.
    case pugi::node_declaration:
        return XmlNodeType::ProcessingInstruction;
    case pugi::node_doctype:
        return XmlNodeType::DocumentType;
    default:
        return XmlNodeType::Null;
    }
}

CString XmlNode::NodeTypeString() const {
    switch (NodeType()) {
    case XmlNodeType::Element:
        return CString("element");
    case XmlNodeType::Text:
        return CString("text");
    case XmlNodeType::CData:
        return CString("cdatasection");
    case XmlNodeType::Comment:
        return CString("comment");
    case XmlNodeType::ProcessingInstruction:
        return CString("processinginstruction");
    case XmlNodeType::Document:
        return CString("document");
    case XmlNodeType::DocumentType:
        return CString("documenttype");
    default:
        return CString();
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
    // The doctype's value is its whole content, so the name runs to the first blank or '['. From
    // note SYSTEM "note.dtd" this takes "note".
    case pugi::node_doctype: {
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
        // The prefix ends at the last colon: "x:item" gives "item", and a name without a colon is
        // returned whole.
        std::string_view name = n.name();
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
    // The parent of a detached node is the orphanage, which must not leak out; the caller sees a
    // node without a parent.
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
    // The orphanage's children are unrelated nodes that happen to lie side by side, so they must
    // not appear as each other's siblings.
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

bool XmlNode::HasChildNodes() const {
    return !FirstChild().IsNull();
}

XmlNodeList XmlNode::ChildNodes() const {
    // The list is a snapshot of handles: later insertions and removals in the tree do not change
    // it.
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

XmlNode XmlNode::ChildAt(int index) const {
    xml_node n = Node(Need());
    if (index < 0)
        return XmlNode();
    // Only visible nodes use up the index, so positions agree with ChildCount and ChildNodes. An
    // index past the end gives a null handle. Each call walks from the first child, which makes a
    // loop over ChildAt quadratic.
    for (xml_node c = VisibleFrom(*m_tree, n.first_child()); c; c = VisibleFrom(*m_tree, c.next_sibling()))
        if (index-- == 0)
            return Wrap(c.internal_object());
    return XmlNode();
}

XmlDocument XmlNode::OwnerDocument() const {
    // The document node has no owner and answers with a null document, as the DOM does.
    if (Node(Need()).type() == pugi::node_document)
        return XmlDocument();
    return XmlDocument(m_doc);
}

// An absent attribute gives nullopt, while a present but empty one gives an empty string;
// HasAttribute depends on that difference.
std::optional<CString> XmlNode::GetAttribute(const CString& name) const {
    xml_node n = Node(Need());
    if (n.type() != pugi::node_element || name.IsEmpty())
        return std::nullopt;
    pugi::xml_attribute a = n.attribute(name.ToUtf8().c_str());
    if (!a)
        return std::nullopt;
    return Str(a.value());
}

bool XmlNode::HasAttribute(const CString& name) const {
    return GetAttribute(name).has_value();
}

void XmlNode::SetAttribute(const CString& name, const CString& value) {
    xml_node n = Node(Need());
    if (n.type() != pugi::node_element)
        throw ComError(E_FAIL);
    NeedName(name);
    std::string key = name.ToUtf8();
    // An existing attribute is changed in place and keeps its position; a new one goes at the end.
    // This also keeps names unique, which CheckAttributes demands when the saved text is loaded
    // again.
    pugi::xml_attribute a = n.attribute(key.c_str());
    if (!a)
        a = n.append_attribute(key.c_str());
    if (!a || !a.set_value(Utf8Of(value).c_str()))
        throw ComError(E_OUTOFMEMORY);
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
pugi::xml_attribute AttributeAt(xml_node n, int index) {
    if (n.type() != pugi::node_element || index < 0)
        return pugi::xml_attribute();
    // Counts down along the list, so with two attributes, index 1 gives the second and index 2 an
    // empty attribute. The callers turn the empty one into an empty string.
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
    return a ? Str(a.value()) : CString();
}

XmlNodeList XmlNode::GetElementsByTagName(const CString& name) const {
    xml_node root = Node(Need());
    XmlNodeList list;
    std::string key = name.ToUtf8();
    // Names are compared with their prefix, so "item" does not find "x:item". The starting node
    // itself is not a candidate; its descendants are returned in document order.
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
    // Both compiling and evaluating can throw. A malformed path, or one that does not yield nodes,
    // such as count(a), ends as E_FAIL.
    pugi::xpath_node_set found;
    try {
        pugi::xpath_query query(xpath.ToUtf8().c_str());
        found = query.evaluate_node_set(context);
    } catch (const pugi::xpath_exception&) {
        throw ComError(E_FAIL);
    } catch (const std::bad_alloc&) {
        throw ComError(E_OUTOFMEMORY);
    }
    // An XPath result need not come in document order. Sorting makes the list predictable and
    // makes the front entry, which SelectSingleNode returns, the first match in the document.
    found.sort();
    // Detached nodes are reachable by a path only from inside their own
    // detached subtree.
    auto topOf = [&](xml_node n) {
        while (n.parent() && n.parent().type() != pugi::node_document)
            n = n.parent();
        return n.internal_object();
    };
    // XPath runs over the whole pugixml tree, the orphanage included, so the result has to be
    // filtered afterwards. The top-level ancestor tells whether a node is detached; for the
    // document node the question does not arise.
    const bool contextDetached = context.type() != pugi::node_document && topOf(context) == m_tree->orphanage;
    XmlNodeList list;
    for (const pugi::xpath_node& x : found) {
        xml_node n = x.node();
        // Attribute matches are left out because XmlNode stands for tree nodes only: a path such
        // as a/@id gives an empty list.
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

CString XmlNode::Xml() const {
    return CString::FromUtf8(NodeXml(*m_tree, Node(Need())));
}

CString XmlNode::Text() const {
    return CString::FromUtf8(NodeText(*m_tree, Node(Need())));
}

void XmlNode::SetText(const CString& text) {
    xml_node n = Node(Need());
    switch (n.type()) {
    case pugi::node_element: {
        pugi::xml_node orphans = m_tree->Orphanage();
        // Old children are moved to the orphanage instead of being deleted, since callers may hold
        // handles to them. White-space marks are never handed out, so they can be removed
        // outright. Every pass takes away the first child, which ends the loop.
        while (xml_node c = n.first_child()) {
            if (IsFlag(c))
                n.remove_child(c);
            else if (!orphans.append_move(c))
                throw ComError(E_OUTOFMEMORY);
        }
        std::string value = Utf8Of(text);
        // Setting an empty text leaves the element without children, and it is then written as
        // <a/>. Attributes are not touched.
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
    // Moving a node into itself or into its own subtree would cut that subtree off from the tree
    // in a loop.
    if (IsAncestorOrSelf(child, parent))
        throw ComError(E_FAIL);
    if (pt == pugi::node_document) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            throw ComError(E_FAIL);
        if (child.type() == pugi::node_element) {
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
    // pugixml moves nodes only within one tree. A node of another document, or one taken before
    // this document was reloaded, has to come in through ImportNode.
    if (child.m_tree != m_tree)
        throw ComError(E_INVALIDARG);
    CheckInsert(*m_tree, p, c, xml_node());
    // The move takes the child from wherever it was, the orphanage or another parent, so no
    // separate removal is needed. The node keeps its address and existing handles to it stay good.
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
    // Placing a node before itself changes nothing; pugixml would refuse the move, so it is
    // answered here.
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
    // The child is detached, not destroyed: the returned handle stays usable and the node can be
    // inserted again. Its memory is released with the tree.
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
    if (n == o)
        return oldChild;
    CheckInsert(*m_tree, p, n, o);
    // The order matters: the old node marks the place, so the new one goes in before it first and
    // only then does the old one leave for the orphanage.
    if (!p.insert_move_before(n, o) || !m_tree->Orphanage().append_move(o))
        throw ComError(E_FAIL);
    return oldChild;
}

namespace {

// A copy of `source` (of any tree) under `into`.
xml_node CopyInto(xml_node into, xml_node source, bool deep) {
    // Refuses the kinds that belong to a whole document. CloneNode and ImportNode pass the
    // orphanage as the target, so their copies start out detached.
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
    // Other kinds have no children, so "shallow" makes a difference for elements alone. A shallow
    // element copy gets the name and attributes and no content.
    if (deep || source.type() != pugi::node_element) {
        copy = into.append_copy(source);
    } else {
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

} // namespace

XmlNode XmlNode::CloneNode(bool deep) const {
    xml_node n = Node(Need());
    return Wrap(CopyInto(m_tree->Orphanage(), n, deep).internal_object());
}

// ---- XmlDocument --------------------------------------------------------

XmlDocument XmlDocument::Create() {
    return XmlDocument(std::make_shared<XmlDocumentState>());
}

XmlDocument XmlDocument::Parse(const CString& text, XmlParseError* error) {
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

bool XmlDocument::LoadXml(const CString& text) {
    XmlDocumentState& s = State();
    // A NUL is looked for before conversion, and its index is already the UTF-16 offset that
    // LoadXml reports.
    int nul = text.Find(u'\0');
    if (nul >= 0) {
        s.Fail(CString("Invalid character in the text."), nul);
        return false;
    }
    return s.LoadUtf8(text.ToUtf8(), true);
}

bool XmlDocument::LoadBytes(std::string_view bytes) {
    XmlDocumentState& s = State();
    if (bytes.size() > kMaxInputBytes) {
        s.Fail(CString("The document is too large."), -1);
        return false;
    }
    // Prefixes with zero bytes are given with an explicit length, because a plain literal would
    // end at its first zero.
    auto starts = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
    std::string converted;
    std::string_view utf8;
    int64_t badAt = -1;
    CString reason;
    if (starts("\xEF\xBB\xBF")) {
        utf8 = bytes.substr(3);
    } else if (starts(std::string_view("\xFF\xFE\0\0", 4)) || starts(std::string_view("\0\0\xFE\xFF", 4))) {
        s.Fail(CString("Unsupported encoding \"UTF-32\"."), 0);
        return false;
    } else if (starts("\xFF\xFE") || starts("\xFE\xFF") || starts(std::string_view("<\0?\0", 4)) ||
               starts(std::string_view("\0<\0?", 4))) {
        // Without a byte-order mark, UTF-16 is recognised by the two characters "<?" and the side
        // their zero bytes fall on. A mark is skipped before conversion, and its two bytes are
        // added back to the error offset so that it counts from the start of the input.
        bool big = starts("\xFE\xFF") || starts(std::string_view("\0<", 2));
        size_t skip = (starts("\xFF\xFE") || starts("\xFE\xFF")) ? 2 : 0;
        if (!Utf16BytesToUtf8(bytes.substr(skip), big, converted, badAt)) {
            s.Fail(CString("Invalid UTF-16 text."), badAt + static_cast<int64_t>(skip));
            return false;
        }
        utf8 = converted;
    } else {
        std::string declared = DeclaredEncoding(bytes);
        if (declared.empty() || declared == "utf-8" || declared == "utf8" || declared == "us-ascii" ||
            declared == "ascii") {
            utf8 = bytes;
        } else if (declared == "utf-16") {
            s.Fail(CString("UTF-16 text without a byte-order mark does not start with \"<?\"."), 0);
            return false;
        } else {
            if (!ConvertWithIconv(bytes, declared, converted, reason, badAt)) {
                s.Fail(reason, badAt);
                return false;
            }
            utf8 = converted;
        }
    }
    // Every route, converted or not, passes this check, because the parser is told that its input
    // is UTF-8. It also catches NUL bytes.
    size_t bad = FindBadUtf8(utf8);
    if (bad != std::string_view::npos) {
        s.Fail(CString("Invalid UTF-8 byte sequence."), static_cast<int64_t>(bad));
        return false;
    }
    return s.LoadUtf8(utf8, false);
}

bool XmlDocument::LoadFile(const CString& path) {
    XmlDocumentState& s = State();
    std::string bytes;
    if (!ReadWholeFile(LocalPath(path), bytes)) {
        s.Fail(CString("The file cannot be read."), -1);
        return false;
    }
    if (!LoadBytes(bytes))
        return false;
    // Has to come after the load, which clears the URL. Save uses it when it is called with an
    // empty path.
    s.url = path;
    return true;
}

const XmlParseError& XmlDocument::ParseError() const {
    return State().error;
}

CString XmlDocument::Url() const {
    return State().url;
}

XmlNode XmlDocument::AsNode() const {
    XmlDocumentState& s = State();
    return XmlNode(m_state, s.tree, s.tree->doc.internal_object());
}

XmlNode XmlDocument::DocumentElement() const {
    XmlDocumentState& s = State();
    const XmlTree& t = *s.tree;
    for (xml_node c = VisibleFrom(t, t.doc.first_child()); c; c = VisibleFrom(t, c.next_sibling()))
        if (c.type() == pugi::node_element)
            return XmlNode(m_state, s.tree, c.internal_object());
    return XmlNode();
}

CString XmlDocument::Xml() const {
    return AsNode().Xml();
}

std::string XmlDocument::SaveUtf8() const {
    const XmlTree& t = *State().tree;
    std::string out;
    // If there is no declaration, decl ends up empty and a default one is written, so saved output
    // always starts by naming UTF-8. The children are then written without the original
    // declaration, which would otherwise appear twice.
    xml_node decl = t.doc.first_child();
    while (decl && decl.type() != pugi::node_declaration)
        decl = decl.next_sibling();
    AppendDeclaration(out, decl, "UTF-8");
    out += "\r\n";
    WriteDocumentChildren(t, out, true);
    return out;
}

// An empty path saves to where the document was loaded from, and fails if there is no such place.
// The whole text is built before the write begins. Every exception, including that of a null
// document, becomes false. The stored URL is not changed by saving elsewhere.
bool XmlDocument::Save(const CString& path) const {
    try {
        XmlDocumentState& s = State();
        std::string target = LocalPath(path.IsEmpty() ? s.url : path);
        if (target.empty())
            return false;
        std::string bytes = SaveUtf8();
        // A new file is private to the user, as documents saved here always were.
        return TryWriteFileAtomically(CString::FromUtf8(target),
                                      reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                      0600) == 0;
    } catch (...) {
        return false;
    }
}

XmlDocument XmlDocument::Clone() const {
    XmlDocumentState& s = State();
    XmlDocument copy = Create();
    copy.m_state->url = s.url;
    const XmlTree& from = *s.tree;
    XmlTree& to = *copy.m_state->tree;
    // append_copy takes each node with its whole subtree, white-space marks inside it included, so
    // the copy writes out the same XML. The orphanage is skipped, and the old parse error is not
    // carried over.
    for (xml_node c = VisibleFrom(from, from.doc.first_child()); c; c = VisibleFrom(from, c.next_sibling()))
        if (!to.doc.append_copy(c))
            throw ComError(E_OUTOFMEMORY);
    return copy;
}

XmlNode XmlDocument::CreateElement(const CString& name) {
    XmlDocumentState& s = State();
    // The name is checked before the node is added, so a refused name leaves nothing behind in the
    // orphanage.
    NeedName(name);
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

XmlNode XmlDocument::CreateProcessingInstruction(const CString& target, const CString& data) {
    XmlDocumentState& s = State();
    // With an empty target the node would count as a white-space mark and vanish from view, so the
    // name check matters here beyond well-formed output.
    NeedName(target);
    // The declaration is not an instruction one can add.
    if (target.CompareNoCase(CString("xml")) == 0)
        throw ComError(E_FAIL);
    xml_node n = s.tree->Orphanage().append_child(pugi::node_pi);
    if (!n || !n.set_name(target.ToUtf8().c_str()) || !n.set_value(Utf8Of(data).c_str()))
        throw ComError(E_OUTOFMEMORY);
    return XmlNode(m_state, s.tree, n.internal_object());
}

XmlNode XmlDocument::ImportNode(const XmlNode& node, bool deep) {
    XmlDocumentState& s = State();
    // The source may belong to another document or to an earlier tree of this one. The result
    // belongs to the current tree and can be passed to AppendChild.
    xml_node source = Node(node.Need());
    return XmlNode(m_state, s.tree, CopyInto(s.tree->Orphanage(), source, deep).internal_object());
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
