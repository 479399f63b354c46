// Loading and saving documents: encoding detection and conversion to UTF-8,
// the checks the parser leaves out, parse errors with their offsets, and
// the atomic save.
#include "platform/UnicodeText.h"
#include "platform/XmlDomInternal.h"

#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "platform/AtomicFileWriter.h"
#include "platform/FileIO.h"

namespace platform {

using namespace xmldom;

namespace {

// Turns bytes or text into a checked tree and writes a tree back to disk. LoadFile reads a file
// and hands its bytes to LoadBytes, which settles the encoding and passes UTF-8 to LoadUtf8;
// LoadXml starts from text and goes there directly. LoadUtf8 parses into a fresh tree, has
// Normalise check and trim it, and only then puts it into the shared state. A fault found on the
// way ends in Fail, which leaves an empty document with a reason and an offset. Save gets its
// bytes from SaveUtf8 and replaces the target atomically.
struct LoadFault {
    CString reason;
    // Counted in bytes of the UTF-8 text that was parsed; LoadUtf8 turns it into UTF-16 units on
    // request. -1 means the fault has no position.
    int64_t offset;
};

// Reports a repeated name at the offset of the element, not of the attribute. Names are compared
// as written, prefix included.
std::optional<LoadFault> CheckAttributes(xml_node e) {
    size_t count = 0;
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
        ++count;
    if (count < 2)
        return std::nullopt;
    LoadFault dup{CString("Duplicate attribute."), e.offset_debug()};
    // For up to 16 attributes comparing every pair takes at most 16 * 15 / 2 = 120 string compares
    // and needs no set. Beyond that the set keeps the work from growing with the square of the
    // count.
    if (count <= 16) {
        for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
            for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
                if (std::strcmp(a.name(), b.name()) == 0)
                    return dup;
        return std::nullopt;
    }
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
        // Taken before the body runs, because remove_child below destroys c together with its link
        // to the next node.
        next = c.next_sibling();
        switch (c.type()) {
        case pugi::node_pcdata:
            if (AllSpace(c.value())) {
                doc.remove_child(c);
                // Skips the seenMarkup line, so white space in front of the declaration does not
                // count as content before it.
                continue;
            }
            return LoadFault{CString("Text is not allowed outside the document element."), c.offset_debug()};
        case pugi::node_cdata:
            return LoadFault{CString("Text is not allowed outside the document element."), c.offset_debug()};
        case pugi::node_declaration:
            // A declaration sets seenMarkup as well, so a second one is refused by the same test.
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

    // The explicit stack makes deep nesting cost heap rather than call stack. Each entry carries
    // the xml:space state its element inherits.
    std::vector<std::pair<xml_node, bool>> stack;
    stack.emplace_back(root, false);
    while (!stack.empty()) {
        auto [e, preserve] = stack.back();
        stack.pop_back();
        // An element's own xml:space wins over the inherited one. A value other than "preserve"
        // turns dropping on again for the subtree.
        if (pugi::xml_attribute a = e.attribute("xml:space"))
            preserve = std::strcmp(a.value(), "preserve") == 0;
        if (auto fault = CheckAttributes(e))
            return fault;
        for (xml_node c = e.first_child(), next; c; c = next) {
            next = c.next_sibling();
            if (c.type() == pugi::node_pcdata && !preserve && AllSpace(c.value())) {
                // The mark goes in first because c is the anchor for the insertion. It is given no
                // name, which is how IsFlag recognises it. An element holding a blank and then b
                // ends up holding a mark and b.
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

// Counts lead bytes: continuation bytes add nothing, leads from 0xF0 up add 2 for a surrogate
// pair, others add 1. With é (2 bytes), an emoji (4 bytes) and x, byte offset 6 gives 1 + 2 = 3,
// the index of x. A negative offset passes through unchanged, and one past the end is cut to the
// size.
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
    // npos is the largest size_t, so the minimum picks the earlier fault and is npos only when
    // neither search finds one.
    return std::min(s.find('\0'), platform::FindInvalidUtf8(s));
}

// UTF-16 bytes (after the byte-order mark) to UTF-8; false with the byte
// offset of the fault for an odd length or a lone surrogate.
bool Utf16BytesToUtf8(std::string_view b, bool bigEndian, std::string& out, int64_t& badAt) {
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
    const size_t bad = std::min(units.find(u'\0'), platform::FindLoneSurrogate(units));
    if (bad != std::u16string::npos) {
        // bad counts units of two bytes: a fault in unit 3 is reported at byte 6. The caller adds
        // the length of the byte-order mark.
        badAt = static_cast<int64_t>(bad * 2);
        return false;
    }
    out.clear();
    platform::AppendUtf8(out, units);
    return true;
}

// The encoding named by a declaration at the start of the bytes, lower case;
// empty when there is none.
std::string DeclaredEncoding(std::string_view b) {
    size_t i = 0;
    while (i < b.size() && IsXmlSpace(b[i]))
        ++i;
    if (b.substr(i, 5) != "<?xml")
        return std::string();
    size_t end = b.find("?>", i);
    if (end == std::string_view::npos)
        return std::string();
    // Only the declaration itself is searched, so the word "encoding" later in the document cannot
    // be mistaken for it.
    std::string_view decl = b.substr(i, end - i);
    size_t p = decl.find("encoding");
    if (p == std::string_view::npos)
        return std::string();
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
    // LoadBytes compares against lower-case names, so UTF-8 and utf-8 must come out the same.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// On failure reason is set and badAt is the input byte where conversion stopped, or -1 when iconv
// does not know the encoding's name.
bool ConvertWithIconv(std::string_view in, const std::string& from, std::string& out, CString& reason,
                      int64_t& badAt) {
    iconv_t cd = iconv_open("UTF-8", from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        reason = CString::FromUtf8("Unsupported encoding \"" + from + "\".");
        badAt = -1;
        return false;
    }
    // A first guess: 100 bytes of input get 216 bytes of room. The loop doubles it when that is
    // too little.
    out.assign(in.size() * 2 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    size_t written = 0;
    bool ok = true;
    while (srcLeft > 0) {
        // Worked out afresh in each round, because resize may move the buffer; written records how
        // much of it is filled.
        char* dst = out.data() + written;
        size_t dstLeft = out.size() - written;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        written = out.size() - dstLeft;
        if (r != static_cast<size_t>(-1))
            continue;
        // E2BIG means the output is full, not that the input is bad. src and srcLeft already stand
        // past the converted part, so the next call carries on from there.
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        ok = false;
        break;
    }
    iconv_close(cd);
    if (!ok) {
        reason = CString::FromUtf8("The bytes do not match the encoding \"" + from + "\".");
        // iconv stops at the start of the sequence it cannot convert: with 100 bytes given and 40
        // left, the fault is at byte 60.
        badAt = static_cast<int64_t>(in.size() - srcLeft);
        return false;
    }
    out.resize(written);
    return true;
}

// The whole file through the file layer, which refuses a folder, a device
// or a pipe before reading; false with a reason that names what is wrong.
bool ReadDocumentFile(const std::string& path, std::string& out, CString& reason) {
    try {
        std::vector<uint8_t> bytes = ReadWholeFile(CString::FromUtf8(path), kMaxInputBytes);
        out.assign(bytes.begin(), bytes.end());
        return true;
    } catch (const CFileException& e) {
        switch (e.m_lOsError) {
        case EISDIR:
            reason = CString("The path is a folder, not a file.");
            break;
        case ENOENT:
            reason = CString("The file does not exist.");
            break;
        case EACCES:
        case EPERM:
            reason = CString("The file may not be read (permission denied).");
            break;
        case EFBIG:
            reason = CString("The document is too large.");
            break;
        default:
            reason = CString("The file cannot be read.");
            break;
        }
        return false;
    } catch (const CMemoryException&) {
        reason = CString("Out of memory.");
        return false;
    }
}

std::string LocalPath(const CString& pathOrUrl) {
    std::string p = pathOrUrl.ToUtf8();
    if (p.size() >= 7 && strncasecmp(p.c_str(), "file://", 7) == 0)
        p.erase(0, 7);
    return p;
}

} // namespace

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
    // Nodes handed out earlier hold their own reference to the former tree, so they outlive this
    // swap.
    tree = std::move(fresh);
    url.Empty();
    return true;
}

bool XmlDocument::LoadXml(const CString& text) {
    XmlDocumentState& s = State();
    // Looked for before the conversion, so the index is already the UTF-16 offset the caller
    // expects.
    int nul = text.Find(u'\0');
    if (nul >= 0) {
        s.Fail(CString("Invalid character in the text."), nul);
        return false;
    }
    // The text is already decoded, so an encoding named in its declaration is not consulted.
    return s.LoadUtf8(text.ToUtf8(), true);
}

bool XmlDocument::LoadBytes(std::string_view bytes) {
    XmlDocumentState& s = State();
    if (bytes.size() > kMaxInputBytes) {
        s.Fail(CString("The document is too large."), -1);
        return false;
    }
    auto starts = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
    // Declared out here because utf8 may become a view into it and is read until the end of the
    // function.
    std::string converted;
    std::string_view utf8;
    int64_t badAt = -1;
    CString reason;
    // The order of the tests matters: the little-endian UTF-32 mark FF FE 00 00 begins with the
    // UTF-16 mark FF FE and would be taken for it if tested later.
    if (starts("\xEF\xBB\xBF")) {
        utf8 = bytes.substr(3);
    } else if (starts(std::string_view("\xFF\xFE\0\0", 4)) || starts(std::string_view("\0\0\xFE\xFF", 4))) {
        s.Fail(CString("Unsupported encoding \"UTF-32\"."), 0);
        return false;
    } else if (starts("\xFF\xFE") || starts("\xFE\xFF") || starts(std::string_view("<\0?\0", 4)) ||
               starts(std::string_view("\0<\0?", 4))) {
        // Without a mark, the zero byte beside the first '<' gives the byte order: 00 3C is
        // big-endian, 3C 00 little-endian. Only a mark is skipped, since the '<' belongs to the
        // text.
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
            // The declaration could be read one byte per character, so the bytes cannot be the
            // UTF-16 it claims.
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
    CString reason;
    if (!ReadDocumentFile(LocalPath(path), bytes, reason)) {
        s.Fail(reason, -1);
        return false;
    }
    if (!LoadBytes(bytes))
        return false;
    // Must come after LoadBytes, because LoadUtf8 empties url on success. Save falls back on it
    // when it is given no path.
    s.url = path;
    return true;
}

std::string XmlDocument::SaveUtf8() const {
    const XmlTree& t = *State().tree;
    std::string out;
    xml_node decl = t.doc.first_child();
    while (decl && decl.type() != pugi::node_declaration)
        decl = decl.next_sibling();
    // decl is a null node when the tree has no declaration. UTF-8 is named whatever encoding the
    // document was loaded from, as these bytes are UTF-8.
    AppendDeclaration(out, decl, "UTF-8");
    out += "\r\n";
    WriteDocumentChildren(t, out, true);
    return out;
}

// Reports failure only through the result: exceptions, running out of memory among them, become
// false. An empty path means the place the document was loaded from, and with neither there is
// nothing to write to. Saving elsewhere leaves url as it was.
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

} // namespace platform
