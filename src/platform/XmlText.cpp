// The text of a node as the DOM gives it: adjacent text and CDATA joined,
// white space trimmed where the load dropped it, declarations read back.
#include "platform/XmlDomInternal.h"

#include <algorithm>
#include <cstring>

namespace platform::xmldom {

namespace {
// Gives the text value of a node. An element or the document is first flattened into text, CDATA
// and flag pieces in document order, then joined into one string, its outer white space trimmed
// unless the node is in a preserve scope. Other kinds answer from their own value, a declaration
// from its attributes. The pieces are views of the tree's strings, so the tree must not change
// before the join is done.
enum class PieceKind { Text, CData, Flag };
struct Piece {
    PieceKind kind;
    std::string_view s;
};
} // namespace

static void CollectPieces(const XmlTree& t, xml_node root, std::vector<Piece>& out) {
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
            // Not entering the orphanage keeps the text of detached nodes out of the document's
            // text.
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

// Trimming touches the two ends alone, and CDATA stops it even when blank. The texts "  a ", a
// flag and " b  " give firstOff 2 and lastEnd 2, so the result is "a", three blanks and "b". Flags
// outside the first and last piece kept are dropped.
static std::string JoinPieces(const std::vector<Piece>& pieces, bool trim) {
    std::string out;
    if (pieces.empty())
        return out;
    size_t first = 0, firstOff = 0, last = 0, lastEnd = 0;
    if (trim) {
        bool found = false;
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
        // This scan finds an end at the latest in piece `first`, which is CDATA or has a character
        // at firstOff that is not white space.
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
    for (size_t k = first; k <= last; ++k) {
        const Piece& p = pieces[k];
        if (p.kind == PieceKind::Flag) {
            out += ' ';
            continue;
        }
        size_t from = k == first ? firstOff : 0;
        // When one piece is both first and last, both cuts apply to it: "  x " is taken from 2 to
        // 3.
        size_t to = k == last ? lastEnd : p.s.size();
        if (to > from)
            out.append(p.s.substr(from, to - from));
    }
    return out;
}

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

std::string NodeText(const XmlTree& t, xml_node n) {
    switch (n.type()) {
    case pugi::node_pcdata: {
        std::string_view v = n.value();
        // A text node takes the scope of its parent, an element its own.
        if (InPreserveScope(n.parent()))
            return std::string(v);
        size_t b = 0, e = v.size();
        // For a text of white space alone b reaches e, the second loop does not run and the result
        // is empty.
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

} // namespace platform::xmldom
