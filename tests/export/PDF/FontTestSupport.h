#pragma once
// Small TrueType files made in the tests: a font of a few square glyphs,
// simple and composite, that each test can damage in the one place it
// looks at.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/CString.h"

namespace fonttest {

struct Bytes {
    std::vector<uint8_t> data;
    Bytes& U8(int v) {
        data.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Bytes& U16(int v) { return U8(v >> 8).U8(v); }
    Bytes& U32(uint32_t v) { return U16(static_cast<int>(v >> 16)).U16(static_cast<int>(v & 0xFFFF)); }
    Bytes& Text(const std::string& s) {
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Append(const std::vector<uint8_t>& more) {
        data.insert(data.end(), more.begin(), more.end());
        return *this;
    }
};

// A simple glyph: one contour of four points.
inline std::vector<uint8_t> SimpleGlyph() {
    Bytes g;
    g.U16(1).U16(0).U16(0).U16(500).U16(500); // contours, box
    g.U16(3);                                 // end point of contour 0
    g.U16(0);                                 // no instructions
    for (int i = 0; i < 4; ++i)
        g.U8(0x01); // on curve, x and y as words
    for (int x : {0, 500, 0, -500})
        g.U16(x & 0xFFFF);
    for (int y : {0, 0, 500, 0})
        g.U16(y & 0xFFFF);
    return g.data;
}

// A composite glyph of the given components (byte arguments, no scale).
inline std::vector<uint8_t> CompositeGlyph(const std::vector<int>& components) {
    Bytes g;
    g.U16(0xFFFF).U16(0).U16(0).U16(500).U16(500);
    for (size_t i = 0; i < components.size(); ++i) {
        const int more = i + 1 < components.size() ? 32 : 0;
        g.U16(more).U16(components[i]).U8(0).U8(0);
    }
    return g.data;
}

struct FontRecipe {
    // Glyph outlines by number; a missing or empty entry is an empty glyph.
    std::vector<std::vector<uint8_t>> glyphs;
    // Character -> glyph for the (3,1) format-4 map, one segment per entry.
    std::map<int, int> cmap;
    std::vector<int> advances; // font units, unitsPerEm 1000
    bool longLoca = false;
    std::string postScriptName = "TestFont"; // empty: no name ID 6 record
    // Full names (name ID 4) with their language IDs, UTF-8.
    std::vector<std::pair<std::string, int>> fullNames = {{"Test Font Regular", 0x409}};
    // Tables to replace or add after building (tag -> bytes).
    std::map<std::string, std::vector<uint8_t>> overrides;
    std::vector<std::string> drop;
};

inline std::vector<uint8_t> NameTable(const std::string& postScriptName,
                                      const std::vector<std::pair<std::string, int>>& fullNames) {
    Bytes records, strings;
    int count = 0;
    auto add = [&](int nameId, const std::string& utf8, int language) {
        Bytes s;
        const CString text = CString::FromUtf8(utf8);
        for (char16_t c : text.Str())
            s.U16(c);
        records.U16(3)
            .U16(1)
            .U16(language)
            .U16(nameId)
            .U16(static_cast<int>(s.data.size()))
            .U16(static_cast<int>(strings.data.size()));
        strings.Append(s.data);
        ++count;
    };
    add(1, "Test Family", 0x409);
    for (const auto& [name, language] : fullNames)
        add(4, name, language);
    if (!postScriptName.empty())
        add(6, postScriptName, 0x409);
    Bytes t;
    t.U16(0).U16(count).U16(6 + 12 * count).Append(records.data).Append(strings.data);
    return t.data;
}

// A format-4 character map subtable, one segment per character.
inline std::vector<uint8_t> Format4(const std::map<int, int>& map) {
    std::vector<std::pair<int, int>> segs(map.begin(), map.end());
    segs.push_back({0xFFFF, 0});
    const int segCount = static_cast<int>(segs.size());
    Bytes sub;
    sub.U16(4).U16(16 + 8 * segCount).U16(0).U16(segCount * 2).U16(0).U16(0).U16(0);
    for (auto& s : segs)
        sub.U16(s.first);
    sub.U16(0);
    for (auto& s : segs)
        sub.U16(s.first);
    for (auto& s : segs)
        sub.U16(s.first == 0xFFFF ? 1 : (s.second - s.first) & 0xFFFF);
    for (size_t i = 0; i < segs.size(); ++i)
        sub.U16(0);
    return sub.data;
}

// A 'cmap' table of the given subtables: (platform, encoding) -> subtable.
inline std::vector<uint8_t>
CmapTable(const std::vector<std::pair<std::pair<int, int>, std::vector<uint8_t>>>& subtables) {
    Bytes header, bodies;
    header.U16(0).U16(static_cast<int>(subtables.size()));
    const uint32_t start = 4 + 8 * static_cast<uint32_t>(subtables.size());
    for (const auto& [id, bytes] : subtables) {
        header.U16(id.first).U16(id.second).U32(start + static_cast<uint32_t>(bodies.data.size()));
        bodies.Append(bytes);
    }
    return header.Append(bodies.data).data;
}

inline std::vector<uint8_t> BuildFont(const FontRecipe& recipe) {
    std::map<std::string, std::vector<uint8_t>> tables;
    const int glyphCount = static_cast<int>(recipe.glyphs.size());
    Bytes glyf, loca;
    std::vector<uint32_t> offsets;
    for (const auto& g : recipe.glyphs) {
        offsets.push_back(static_cast<uint32_t>(glyf.data.size()));
        glyf.Append(g);
        while (glyf.data.size() % 2)
            glyf.U8(0);
    }
    offsets.push_back(static_cast<uint32_t>(glyf.data.size()));
    for (uint32_t o : offsets)
        recipe.longLoca ? loca.U32(o) : loca.U16(static_cast<int>(o / 2));
    Bytes head;
    head.U32(0x00010000).U32(0x00010000).U32(0).U32(0x5F0F3CF5).U16(0).U16(1000);
    head.U32(0).U32(0).U32(0).U32(0);
    head.U16(0).U16(0xFF38 & 0xFFFF).U16(1000).U16(900).U16(0).U16(8).U16(2);
    head.U16(recipe.longLoca ? 1 : 0).U16(0);
    Bytes hhea;
    const int metrics = static_cast<int>(recipe.advances.size());
    hhea.U32(0x00010000).U16(800).U16(0xFF38).U16(0).U16(1000).U16(0).U16(0).U16(1000).U16(1).U16(0);
    hhea.U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(metrics);
    Bytes hmtx;
    for (int a : recipe.advances)
        hmtx.U16(a).U16(0);
    Bytes maxp;
    maxp.U32(0x00005000).U16(glyphCount);
    Bytes cmap;
    cmap.U16(0).U16(1).U16(3).U16(1).U32(12).Append(Format4(recipe.cmap));
    Bytes os2;
    os2.U16(0).U16(500).U16(400).U16(5).U16(0);
    for (int i = 0; i < 11; ++i)
        os2.U16(100);
    for (int i = 0; i < 10; ++i)
        os2.U8(0);
    for (int i = 0; i < 16; ++i)
        os2.U8(0);
    os2.Text("TEST").U16(0x40).U16(0x20).U16(0xFFFF).U16(800).U16(200).U16(0).U16(900).U16(250);
    Bytes post;
    post.U32(0x00030000).U32(0).U16(0xFF9C).U16(50).U32(0).U32(0).U32(0).U32(0).U32(0);
    tables["head"] = head.data;
    tables["hhea"] = hhea.data;
    tables["hmtx"] = hmtx.data;
    tables["maxp"] = maxp.data;
    tables["cmap"] = cmap.data;
    tables["loca"] = loca.data;
    tables["glyf"] = glyf.data;
    tables["name"] = NameTable(recipe.postScriptName, recipe.fullNames);
    tables["OS/2"] = os2.data;
    tables["post"] = post.data;
    for (const auto& [tag, bytes] : recipe.overrides)
        tables[tag] = bytes;
    for (const auto& tag : recipe.drop)
        tables.erase(tag);
    const int n = static_cast<int>(tables.size());
    Bytes file;
    file.U32(0x00010000).U16(n).U16(0).U16(0).U16(0);
    uint32_t offset = 12 + 16 * n;
    for (const auto& [tag, bytes] : tables) {
        file.Text(tag).U32(0).U32(offset).U32(static_cast<uint32_t>(bytes.size()));
        offset += static_cast<uint32_t>((bytes.size() + 3) & ~size_t(3));
    }
    for (const auto& [tag, bytes] : tables) {
        file.Append(bytes);
        while (file.data.size() % 4)
            file.U8(0);
    }
    return file.data;
}

// Offset of a table in a file made by BuildFont (or any TrueType file).
inline size_t TableOffset(const std::vector<uint8_t>& font, const std::string& tag, size_t directory = 0) {
    const int n = (font[directory + 4] << 8) | font[directory + 5];
    for (int i = 0; i < n; ++i) {
        const size_t r = directory + 12 + 16 * static_cast<size_t>(i);
        if (std::string(font.begin() + static_cast<long>(r), font.begin() + static_cast<long>(r) + 4) == tag)
            return (size_t(font[r + 8]) << 24) | (size_t(font[r + 9]) << 16) | (size_t(font[r + 10]) << 8) |
                   font[r + 11];
    }
    return 0;
}

// A collection of the given fonts (each a whole TrueType file); the table
// offsets inside each font are moved to their place in the collection.
inline std::vector<uint8_t> BuildCollection(const std::vector<std::vector<uint8_t>>& fonts) {
    Bytes file;
    file.Text("ttcf").U32(0x00010000).U32(static_cast<uint32_t>(fonts.size()));
    size_t at = 12 + 4 * fonts.size();
    std::vector<size_t> starts;
    for (const auto& f : fonts) {
        starts.push_back(at);
        file.U32(static_cast<uint32_t>(at));
        at += (f.size() + 3) & ~size_t(3);
    }
    for (size_t k = 0; k < fonts.size(); ++k) {
        std::vector<uint8_t> f = fonts[k];
        const int n = (f[4] << 8) | f[5];
        for (int i = 0; i < n; ++i) {
            const size_t r = 12 + 16 * static_cast<size_t>(i) + 8;
            uint32_t o =
                (uint32_t(f[r]) << 24) | (uint32_t(f[r + 1]) << 16) | (uint32_t(f[r + 2]) << 8) | f[r + 3];
            o += static_cast<uint32_t>(starts[k]);
            f[r] = static_cast<uint8_t>(o >> 24);
            f[r + 1] = static_cast<uint8_t>(o >> 16);
            f[r + 2] = static_cast<uint8_t>(o >> 8);
            f[r + 3] = static_cast<uint8_t>(o);
        }
        file.Append(f);
        while (file.data.size() % 4)
            file.U8(0);
    }
    return file.data;
}

} // namespace fonttest
