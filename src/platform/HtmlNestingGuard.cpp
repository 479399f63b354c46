#include "platform/HtmlNestingGuard.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

bool IsAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsTagBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// What the tree builder does with an element of a name.
enum TagFlag : uint32_t {
    kVoid = 1 << 0,
    kFormatting = 1 << 1,
    // Starts a new level of reopenable formatting.
    kMarker = 1 << 2,
    kSpecial = 1 << 3,
    // Its opening closes an open p first.
    kClosesParagraph = 1 << 4,
    // Ends the scope in which most end tags look for their element.
    kScopeEnd = 1 << 5,
    kButtonScopeEnd = 1 << 6,
    kListScopeEnd = 1 << 7,
    kTableScopeEnd = 1 << 8,
    // Its end tag looks for its element in the scope above, else past
    // nothing special.
    kEndInScope = 1 << 9,
    kEndInTableScope = 1 << 10,
    kRawText = 1 << 11,
    // Not an element of the stack: html, head, body, frameset.
    kDocument = 1 << 12,
};

uint32_t FlagsOf(std::string_view name) {
    static const std::unordered_map<std::string_view, uint32_t> kFlags = [] {
        std::unordered_map<std::string_view, uint32_t> flags;
        auto add = [&](std::initializer_list<std::string_view> names, uint32_t flag) {
            for (std::string_view name : names)
                flags[name] |= flag;
        };
        add({"area",  "base",     "basefont", "bgsound", "br",     "col",     "embed",
             "frame", "hr",       "image",    "img",     "input",  "isindex", "keygen",
             "link",  "menuitem", "meta",     "param",   "source", "track",   "wbr"},
            kVoid);
        add({"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"},
            kFormatting);
        add({"td", "th", "caption", "applet", "marquee", "object", "template"}, kMarker);
        add({"h1",       "h2",       "h3",      "h4",       "h5",       "h6",        "address",    "applet",
             "area",     "article",  "aside",   "base",     "basefont", "bgsound",   "blockquote", "body",
             "br",       "button",   "caption", "center",   "col",      "colgroup",  "dd",         "details",
             "dir",      "div",      "dl",      "dt",       "embed",    "fieldset",  "figcaption", "figure",
             "footer",   "form",     "frame",   "frameset", "head",     "header",    "hgroup",     "hr",
             "html",     "iframe",   "img",     "input",    "isindex",  "li",        "link",       "listing",
             "main",     "marquee",  "menu",    "menuitem", "meta",     "nav",       "noembed",    "noframes",
             "noscript", "object",   "ol",      "p",        "param",    "plaintext", "pre",        "script",
             "section",  "select",   "source",  "style",    "summary",  "table",     "tbody",      "td",
             "template", "textarea", "tfoot",   "th",       "thead",    "title",     "tr",         "track",
             "ul",       "wbr",      "xmp"},
            kSpecial);
        add({"h1",       "h2",         "h3",     "h4",      "h5",        "h6",     "address", "article",
             "aside",    "blockquote", "center", "details", "dialog",    "dir",    "div",     "dl",
             "fieldset", "figcaption", "figure", "footer",  "header",    "hgroup", "main",    "menu",
             "nav",      "ol",         "p",      "section", "summary",   "ul",     "pre",     "listing",
             "form",     "li",         "dd",     "dt",      "plaintext", "xmp"},
            kClosesParagraph);
        add({"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template", "select"},
            kScopeEnd | kButtonScopeEnd | kListScopeEnd);
        add({"button"}, kButtonScopeEnd);
        add({"ol", "ul"}, kListScopeEnd);
        add({"html", "table", "template", "select"}, kTableScopeEnd);
        add({"h1",    "h2",         "h3",         "h4",      "h5",      "h6",      "address", "article",
             "aside", "blockquote", "button",     "center",  "details", "dialog",  "dir",     "div",
             "dl",    "fieldset",   "figcaption", "figure",  "footer",  "header",  "hgroup",  "listing",
             "main",  "menu",       "nav",        "ol",      "pre",     "section", "summary", "ul",
             "dd",    "dt",         "applet",     "marquee", "object",  "select",  "li",      "p"},
            kEndInScope);
        add({"table", "tbody", "thead", "tfoot", "tr", "td", "th", "caption"}, kEndInTableScope);
        add({"script", "style", "xmp", "iframe", "noembed", "noframes", "textarea", "title", "plaintext"},
            kRawText);
        add({"html", "head", "body", "frameset"}, kDocument);
        return flags;
    }();
    const auto it = kFlags.find(name);
    return it == kFlags.end() ? 0 : it->second;
}

// The kinds of element that end a search down the open elements.
enum Boundary : size_t {
    kBoundSpecial,
    kBoundScope,
    kBoundButton,
    kBoundList,
    kBoundTable,
    // What ends the search of a new li, dd or dt for an open one: anything
    // special but address, div and p.
    kBoundListItem,
    kBoundCount
};

bool EndsSearch(std::string_view name, uint32_t flags, Boundary boundary) {
    switch (boundary) {
    case kBoundSpecial:
        return flags & kSpecial;
    case kBoundScope:
        return flags & kScopeEnd;
    case kBoundButton:
        return flags & kButtonScopeEnd;
    case kBoundList:
        return flags & kListScopeEnd;
    case kBoundTable:
        return flags & kTableScopeEnd;
    case kBoundListItem:
        return (flags & kSpecial) && name != "address" && name != "div" && name != "p";
    case kBoundCount:
        break;
    }
    return false;
}

class NestingReader {
public:
    NestingReader(std::string_view text, size_t maxNesting, std::string* out)
        : m_text(text), m_max(maxNesting), m_out(out) {
        m_frames.emplace_back();
    }

    void Run();
    size_t Deepest() const { return m_deepest; }
    bool Changed() const { return m_changed; }

private:
    struct Open {
        std::string name;
        uint32_t flags = 0;
        // A formatting element's attributes as written: the parser keeps
        // at most three alike to open again.
        std::string attributes;
        bool stripped = false;
        // The formatting level this marker opened; 0 for none.
        size_t frame = 0;
    };
    struct Tag {
        std::string name;
        size_t nameEnd = 0;
        size_t end = std::string_view::npos;
    };
    // Reopenable formatting elements by name, then by attributes.
    using Level = std::map<std::string, std::map<std::string, size_t>, std::less<>>;

    void Emit(size_t from, size_t to) {
        if (m_out)
            m_out->append(m_text.substr(from, to - from));
    }
    void Drop() { m_changed = true; }
    size_t Depth() const { return m_open.size() + m_reopenable; }

    size_t SkipComment(size_t at) const;
    size_t SkipTo(size_t from, char c) const;
    Tag ReadTag(size_t at, bool end) const;
    size_t RawTextEnd(size_t from, std::string_view name) const;
    size_t ScriptEnd(size_t from) const;
    bool IsEndTagOf(size_t at, std::string_view name) const;

    void StartTag(size_t at, const Tag& tag);
    void EndTag(size_t at, const Tag& tag);
    // Index of the topmost open element of one of the names above every
    // element that ends the search, or npos. Each open element's position
    // is kept by name and by boundary, so that a search takes no time of
    // the depth.
    size_t Find(std::initializer_list<std::string_view> names, Boundary boundary) const;
    void Push(Open open);
    // Pops to and with entry `index`; true when that entry reached the parser.
    bool PopTo(size_t index, bool closesOwnFormatting);
    void EmitTag(size_t at, const Tag& tag);

    std::string_view m_text;
    size_t m_max;
    std::string* m_out;
    size_t m_pos = 0;
    std::vector<Open> m_open;
    std::unordered_map<std::string, std::vector<size_t>> m_byName;
    std::array<std::vector<size_t>, kBoundCount> m_byBoundary;
    // Formatting elements the parser closed implicitly but may open again,
    // by name, one map per marker level.
    std::vector<Level> m_frames;
    size_t m_reopenable = 0;
    size_t m_deepest = 0;
    bool m_changed = false;
};

size_t NestingReader::SkipTo(size_t from, char c) const {
    const size_t found = m_text.find(c, from);
    return found == std::string_view::npos ? m_text.size() : found + 1;
}

// Past a comment that starts at `at` ("<!--").
size_t NestingReader::SkipComment(size_t at) const {
    size_t i = at + 4;
    // "<!-->" and "<!--->" end at once.
    if (i < m_text.size() && m_text[i] == '>')
        return i + 1;
    if (i + 1 < m_text.size() && m_text[i] == '-' && m_text[i + 1] == '>')
        return i + 2;
    for (; i + 2 < m_text.size(); ++i) {
        if (m_text[i] != '-' || m_text[i + 1] != '-')
            continue;
        if (m_text[i + 2] == '>')
            return i + 3;
        if (m_text[i + 2] == '!' && i + 3 < m_text.size() && m_text[i + 3] == '>')
            return i + 4;
    }
    return m_text.size();
}

// A tag from its "<" (or "</") to just past its ">", its name in lower
// case; the end is npos when the text ends inside the tag.
NestingReader::Tag NestingReader::ReadTag(size_t at, bool end) const {
    Tag tag;
    size_t i = at + (end ? 2 : 1);
    const size_t n = m_text.size();
    while (i < n && !IsTagBlank(m_text[i]) && m_text[i] != '/' && m_text[i] != '>')
        tag.name.push_back(Lower(m_text[i++]));
    tag.nameEnd = i;
    // The attributes, as the tokenizer reads them: only a quote that opens a
    // value quotes.
    while (i < n) {
        const char c = m_text[i];
        if (c == '>') {
            tag.end = i + 1;
            return tag;
        }
        if (IsTagBlank(c) || c == '/') {
            ++i;
            continue;
        }
        // The attribute's name; its first character may be anything.
        ++i;
        while (i < n && !IsTagBlank(m_text[i]) && m_text[i] != '/' && m_text[i] != '>' && m_text[i] != '=')
            ++i;
        while (i < n && IsTagBlank(m_text[i]))
            ++i;
        if (i >= n || m_text[i] != '=')
            continue;
        ++i;
        while (i < n && IsTagBlank(m_text[i]))
            ++i;
        if (i >= n)
            break;
        if (m_text[i] == '"' || m_text[i] == '\'') {
            const size_t close = m_text.find(m_text[i], i + 1);
            if (close == std::string_view::npos)
                break;
            i = close + 1;
        } else {
            while (i < n && !IsTagBlank(m_text[i]) && m_text[i] != '>')
                ++i;
        }
    }
    return tag;
}

// True when an end tag of `name` starts at `at`, as the end of raw text.
bool NestingReader::IsEndTagOf(size_t at, std::string_view name) const {
    if (at + 2 + name.size() >= m_text.size() || m_text[at] != '<' || m_text[at + 1] != '/')
        return false;
    for (size_t k = 0; k < name.size(); ++k)
        if (Lower(m_text[at + 2 + k]) != name[k])
            return false;
    const char after = m_text[at + 2 + name.size()];
    return IsTagBlank(after) || after == '/' || after == '>';
}

size_t NestingReader::RawTextEnd(size_t from, std::string_view name) const {
    for (size_t i = m_text.find('<', from); i != std::string_view::npos; i = m_text.find('<', i + 1))
        if (IsEndTagOf(i, name))
            return i;
    return m_text.size();
}

// The end of a script's text, with its escapes: inside "<!--", a nested
// "<script" hides the next "</script" from the end.
size_t NestingReader::ScriptEnd(size_t from) const {
    enum { Data, Escaped, DoubleEscaped } state = Data;
    int dashes = 0;
    const size_t n = m_text.size();
    for (size_t i = from; i < n; ++i) {
        const char c = m_text[i];
        if (state == Data) {
            if (c != '<')
                continue;
            if (IsEndTagOf(i, "script"))
                return i;
            if (m_text.substr(i, 4) == "<!--") {
                state = Escaped;
                dashes = 2;
                i += 3;
            }
            continue;
        }
        if (c == '-') {
            ++dashes;
            continue;
        }
        if (c == '>' && dashes >= 2) {
            state = Data;
            dashes = 0;
            continue;
        }
        dashes = 0;
        if (c != '<')
            continue;
        if (state == Escaped) {
            if (IsEndTagOf(i, "script"))
                return i;
            if (i + 7 < n && m_text[i + 1] != '/') {
                bool named = true;
                for (size_t k = 0; k < 6 && named; ++k)
                    named = Lower(m_text[i + 1 + k]) == "script"[k];
                const char after = m_text[i + 7];
                if (named && (IsTagBlank(after) || after == '/' || after == '>'))
                    state = DoubleEscaped;
            }
        } else if (IsEndTagOf(i, "script")) {
            state = Escaped;
        }
    }
    return n;
}

size_t NestingReader::Find(std::initializer_list<std::string_view> names, Boundary boundary) const {
    size_t found = std::string_view::npos;
    for (std::string_view name : names) {
        const auto it = m_byName.find(std::string(name));
        if (it != m_byName.end() && !it->second.empty() &&
            (found == std::string_view::npos || it->second.back() > found))
            found = it->second.back();
    }
    const std::vector<size_t>& ends = m_byBoundary[boundary];
    if (found == std::string_view::npos || (!ends.empty() && ends.back() > found))
        return std::string_view::npos;
    return found;
}

void NestingReader::Push(Open open) {
    const size_t index = m_open.size();
    m_byName[open.name].push_back(index);
    for (size_t b = 0; b < kBoundCount; ++b)
        if (EndsSearch(open.name, open.flags, static_cast<Boundary>(b)))
            m_byBoundary[b].push_back(index);
    m_open.push_back(std::move(open));
}

bool NestingReader::PopTo(size_t index, bool closesOwnFormatting) {
    const bool reached = !m_open[index].stripped;
    for (size_t k = m_open.size(); k > index; --k) {
        const Open& open = m_open[k - 1];
        m_byName[open.name].pop_back();
        for (size_t b = 0; b < kBoundCount; ++b)
            if (!m_byBoundary[b].empty() && m_byBoundary[b].back() == k - 1)
                m_byBoundary[b].pop_back();
        if (open.frame > 0) {
            // Closing a marker forgets the formatting opened inside it.
            for (size_t f = open.frame; f < m_frames.size(); ++f)
                for (const auto& [name, alike] : m_frames[f])
                    for (const auto& [attributes, count] : alike)
                        m_reopenable -= count;
            m_frames.resize(open.frame);
        } else if (!open.stripped && (open.flags & kFormatting) && !(closesOwnFormatting && k - 1 == index)) {
            size_t& count = m_frames.back()[open.name][open.attributes];
            if (count < 3) {
                ++count;
                ++m_reopenable;
            }
        }
    }
    m_open.resize(index);
    return reached;
}

// The tag as it is, but an SVG or MathML element as an HTML element.
void NestingReader::EmitTag(size_t at, const Tag& tag) {
    if (tag.name != "svg" && tag.name != "math") {
        Emit(at, tag.end);
        return;
    }
    m_changed = true;
    if (!m_out)
        return;
    const size_t nameAt = m_text[at + 1] == '/' ? at + 2 : at + 1;
    Emit(at, nameAt);
    m_out->append("x-");
    Emit(nameAt, tag.end);
}

void NestingReader::StartTag(size_t at, const Tag& tag) {
    const std::string& name = tag.name;
    const uint32_t flags = FlagsOf(name);
    if (flags & (kDocument | kVoid)) {
        EmitTag(at, tag);
        m_pos = tag.end;
        return;
    }
    // What the opening closes first.
    if (name == "li" || name == "dd" || name == "dt") {
        const size_t item = name == "li" ? Find({"li"}, kBoundListItem) : Find({"dd", "dt"}, kBoundListItem);
        if (item != std::string_view::npos)
            PopTo(item, false);
    }
    if (flags & kClosesParagraph) {
        const size_t p = Find({"p"}, kBoundButton);
        if (p != std::string_view::npos)
            PopTo(p, false);
    }
    if (name == "option" && !m_open.empty() && m_open.back().name == "option")
        PopTo(m_open.size() - 1, false);
    if (name == "td" || name == "th" || name == "tr") {
        const size_t cell = name == "tr" ? Find({"tr"}, kBoundTable) : Find({"td", "th"}, kBoundTable);
        if (cell != std::string_view::npos)
            PopTo(cell, false);
    }

    Open open;
    open.name = name;
    open.flags = flags;
    if (flags & kFormatting)
        open.attributes = std::string(m_text.substr(tag.nameEnd, tag.end - tag.nameEnd));
    open.stripped = Depth() >= m_max;
    if (open.stripped) {
        Drop();
    } else {
        EmitTag(at, tag);
        if (flags & kMarker) {
            m_frames.emplace_back();
            open.frame = m_frames.size() - 1;
        }
    }
    const bool stripped = open.stripped;
    Push(std::move(open));
    m_deepest = std::max(m_deepest, Depth());
    m_pos = tag.end;

    // Content the tokenizer reads as text up to the element's end tag.
    if (!(flags & kRawText))
        return;
    const size_t textEnd = name == "script"      ? ScriptEnd(m_pos)
                           : name == "plaintext" ? m_text.size()
                                                 : RawTextEnd(m_pos, name);
    // The text of an element left out goes too: on its own the parser
    // would read it as markup.
    if (stripped)
        Drop();
    else
        Emit(m_pos, textEnd);
    m_pos = textEnd;
}

void NestingReader::EndTag(size_t at, const Tag& tag) {
    const std::string& name = tag.name;
    m_pos = tag.end;
    const uint32_t flags = FlagsOf(name);
    if ((flags & kDocument) || name == "br") {
        EmitTag(at, tag);
        return;
    }
    const Boundary boundary = (flags & kEndInTableScope) ? kBoundTable
                              : name == "li"             ? kBoundList
                              : name == "p"              ? kBoundButton
                              : (flags & kEndInScope)    ? kBoundScope
                                                         : kBoundSpecial;
    const size_t index = Find({name}, boundary);
    if (index == std::string_view::npos) {
        // The end of a formatting element the parser holds only to open it
        // again.
        Level& level = m_frames.back();
        auto it = level.find(name);
        if (it != level.end()) {
            for (auto& [attributes, count] : it->second) {
                if (count > 0) {
                    --count;
                    --m_reopenable;
                    break;
                }
            }
        }
        EmitTag(at, tag);
        return;
    }
    if (PopTo(index, flags & kFormatting))
        EmitTag(at, tag);
    else
        Drop();
}

void NestingReader::Run() {
    const size_t n = m_text.size();
    while (m_pos < n) {
        const size_t lt = m_text.find('<', m_pos);
        if (lt == std::string_view::npos || lt + 1 >= n) {
            Emit(m_pos, n);
            return;
        }
        Emit(m_pos, lt);
        m_pos = lt;
        const char next = m_text[lt + 1];
        if (next == '!') {
            const size_t end = m_text.substr(lt, 4) == "<!--" ? SkipComment(lt) : SkipTo(lt, '>');
            Emit(lt, end);
            m_pos = end;
        } else if (next == '?') {
            const size_t end = SkipTo(lt, '>');
            Emit(lt, end);
            m_pos = end;
        } else if (next == '/') {
            if (lt + 2 < n && IsAsciiAlpha(m_text[lt + 2])) {
                const Tag tag = ReadTag(lt, true);
                if (tag.end == std::string_view::npos) {
                    Emit(lt, n);
                    return;
                }
                EndTag(lt, tag);
            } else {
                const size_t end = SkipTo(lt, '>');
                Emit(lt, end);
                m_pos = end;
            }
        } else if (IsAsciiAlpha(next)) {
            const Tag tag = ReadTag(lt, false);
            if (tag.end == std::string_view::npos) {
                Emit(lt, n);
                return;
            }
            StartTag(lt, tag);
        } else {
            Emit(lt, lt + 1);
            m_pos = lt + 1;
        }
    }
}

} // namespace

bool HtmlNestingGuard::TryLimit(std::string_view text, std::string& limited, size_t maxNesting) {
    // A first pass without copying: most texts pass as they are.
    NestingReader probe(text, maxNesting, nullptr);
    probe.Run();
    if (!probe.Changed())
        return false;
    limited.clear();
    limited.reserve(text.size());
    NestingReader reader(text, maxNesting, &limited);
    reader.Run();
    return true;
}

size_t HtmlNestingGuard::DeepestNesting(std::string_view text) {
    NestingReader reader(text, static_cast<size_t>(-1), nullptr);
    reader.Run();
    return reader.Deepest();
}

} // namespace platform
