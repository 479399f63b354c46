#include "platform/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

std::mutex g_pageMutex;
std::string g_page; // guarded by g_pageMutex
std::atomic<unsigned> g_generation{1};

std::string InitialPage() {
    const char* env = std::getenv("ZELVIEWER_CODEPAGE");
    return (env && *env) ? std::string(env) : std::string("CP949");
}

bool IconvKnows(const std::string& name) {
    iconv_t cd = iconv_open(name.c_str(), "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return true;
}

// iconv descriptors are not thread-safe: each thread keeps its own pair and
// reopens them when the configured page changes.
struct ThreadConverters {
    unsigned generation = 0;
    iconv_t toAnsi = reinterpret_cast<iconv_t>(-1);
    iconv_t fromAnsi = reinterpret_cast<iconv_t>(-1);

    ~ThreadConverters() { Close(); }
    void Close() {
        if (toAnsi != reinterpret_cast<iconv_t>(-1))
            iconv_close(toAnsi);
        if (fromAnsi != reinterpret_cast<iconv_t>(-1))
            iconv_close(fromAnsi);
        toAnsi = fromAnsi = reinterpret_cast<iconv_t>(-1);
    }
    void Refresh() {
        unsigned gen = g_generation.load(std::memory_order_acquire);
        if (gen == generation)
            return;
        Close();
        std::string page = GetAnsiCodePage();
        toAnsi = iconv_open(page.c_str(), "UTF-16LE");
        fromAnsi = iconv_open("UTF-16LE", page.c_str());
        generation = gen;
    }
};

thread_local ThreadConverters t_conv;

} // namespace

bool SetAnsiCodePage(const std::string& name) {
    if (!IconvKnows(name))
        return false;
    {
        std::lock_guard<std::mutex> lock(g_pageMutex);
        g_page = name;
    }
    g_generation.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

std::string GetAnsiCodePage() {
    std::lock_guard<std::mutex> lock(g_pageMutex);
    if (g_page.empty()) {
        g_page = InitialPage();
        if (!IconvKnows(g_page))
            g_page = "CP949";
    }
    return g_page;
}

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Characters the page lacks become '?', one for a surrogate pair.
std::string Encode(iconv_t cd, std::u16string_view text) {
    std::string out;
    if (text.empty())
        return out;
    if (cd == kNoConverter) {
        for (char16_t c : text)
            out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        return out;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.reserve(text.size() * 2);
    // UTF-16LE bytes of the input, independent of the host byte order.
    std::string in;
    in.reserve(text.size() * 2);
    for (char16_t c : text) {
        in.push_back(static_cast<char>(c & 0xFF));
        in.push_back(static_cast<char>(c >> 8));
    }
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char buf[4096];
    while (inLeft > 0) {
        char* outPtr = buf;
        size_t outLeft = sizeof buf;
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buf, static_cast<size_t>(outPtr - buf));
        if (r != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // Unconvertible or malformed: one '?' per character, a surrogate pair
        // counting as one character.
        size_t index = (in.size() - inLeft) / 2;
        size_t skip = 2;
        if (IsHighSurrogate(text[index]) && index + 1 < text.size() && IsLowSurrogate(text[index + 1]))
            skip = 4;
        skip = std::min(skip, inLeft);
        out.push_back('?');
        inPtr += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = buf;
    size_t outLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buf, static_cast<size_t>(outPtr - buf));
    return out;
}

// Bytes the page does not define become '?', one per byte.
CString Decode(iconv_t cd, std::string_view bytes, size_t& unreadable, size_t* firstUnreadable) {
    unreadable = 0;
    std::u16string out;
    if (bytes.empty())
        return CString(out);
    if (cd == kNoConverter) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            const bool ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
            if (!ascii && unreadable++ == 0 && firstUnreadable)
                *firstUnreadable = i;
            out.push_back(ascii ? static_cast<char16_t>(bytes[i]) : u'?');
        }
        return CString(out);
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.reserve(bytes.size());
    char* inPtr = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buf[8192];
    auto flush = [&](char* end) {
        for (char* p = buf; p + 1 < end; p += 2)
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                                (static_cast<unsigned char>(p[1]) << 8)));
    };
    while (inLeft > 0) {
        char* outPtr = buf;
        size_t outLeft = sizeof buf;
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        flush(outPtr);
        if (r != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // Malformed or cut-off byte sequence: '?' for the byte, then go on.
        if (unreadable++ == 0 && firstUnreadable)
            *firstUnreadable = static_cast<size_t>(inPtr - bytes.data());
        out.push_back(u'?');
        ++inPtr;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // iconv may prepend no BOM for UTF-16LE; nothing to strip.
    return CString(out);
}

// A file's own code page (a spreadsheet's, a word processor's), kept open
// per thread while the same page is asked for again.
struct NamedConverters {
    std::string page;
    iconv_t toPage = kNoConverter;
    iconv_t fromPage = kNoConverter;

    ~NamedConverters() { Close(); }
    void Close() {
        if (toPage != kNoConverter)
            iconv_close(toPage);
        if (fromPage != kNoConverter)
            iconv_close(fromPage);
        toPage = fromPage = kNoConverter;
    }
    void Open(const std::string& name) {
        if (name == page)
            return;
        Close();
        page = name;
        toPage = iconv_open(name.c_str(), "UTF-16LE");
        fromPage = iconv_open("UTF-16LE", name.c_str());
    }
};

thread_local NamedConverters t_named;

} // namespace

std::string WideToAnsiBytes(std::u16string_view text) {
    if (text.empty())
        return std::string();
    t_conv.Refresh();
    return Encode(t_conv.toAnsi, text);
}

CString AnsiBytesToWide(std::string_view bytes) {
    size_t unreadable = 0;
    return AnsiBytesToWide(bytes, unreadable, nullptr);
}

CString AnsiBytesToWide(std::string_view bytes, size_t& unreadable, size_t* firstUnreadable) {
    unreadable = 0;
    if (bytes.empty())
        return CString();
    t_conv.Refresh();
    return Decode(t_conv.fromAnsi, bytes, unreadable, firstUnreadable);
}

bool IsKnownCodePage(const std::string& name) {
    return IconvKnows(name);
}

std::string WideToCodePageBytes(std::u16string_view text, const std::string& page) {
    if (text.empty())
        return std::string();
    t_named.Open(page);
    return Encode(t_named.toPage, text);
}

CString CodePageBytesToWide(std::string_view bytes, const std::string& page) {
    if (bytes.empty())
        return CString();
    t_named.Open(page);
    size_t unreadable = 0;
    return Decode(t_named.fromPage, bytes, unreadable, nullptr);
}

} // namespace platform
