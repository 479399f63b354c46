/*
 * Parses an OLE2 compound document into a directory of named entries and gathers a stream's bytes
 * by following chains of blocks. The constructor works in a fixed order, as each step needs the
 * one before: header fields, list of depot blocks, big-block table, small-block table, directory.
 * Chain turns a start block into a list of block numbers, and AppendBlock turns big-block numbers
 * into bytes. GetStreamData picks the table by the stream's size and copies small blocks out of
 * the root entry's stream itself. After construction the object no longer changes.
 */
#include "export/XLS/read/RCompoundFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// As a start block this mark means an empty chain: Chain then returns no blocks at all.
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr size_t kHeaderDepotEntries = 109;
constexpr size_t kEntrySize = 128;

char16_t Fold(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The sizes must be compared first, because this form of std::equal reads b for as many characters
// as a has.
bool SameIgnoringCase(const std::u16string& a, const std::u16string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char16_t x, char16_t y) { return Fold(x) == Fold(y); });
}

// Entry i holds the number of the block that follows block i, low byte first. Bytes 8 to 11
// reading 05 00 00 00 give table[2] = 5, so block 5 comes after block 2. One to three bytes left
// over at the end are dropped.
std::vector<uint32_t> ChainTable(const std::vector<uint8_t>& bytes) {
    std::vector<uint32_t> table(bytes.size() / 4);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<uint32_t>(bytes[4 * i]) | static_cast<uint32_t>(bytes[4 * i + 1]) << 8 |
                   static_cast<uint32_t>(bytes[4 * i + 2]) << 16 |
                   static_cast<uint32_t>(bytes[4 * i + 3]) << 24;
    return table;
}

[[noreturn]] void Fail(const std::string& what) {
    ThrowReadError("compound file: " + what);
}

} // namespace

// Does no bounds check of its own. The constructor reads nothing past the 109th depot number at
// 0x4C + 4 * 108 = 508, which ends exactly at the 512 bytes it has made sure of.
uint32_t RCompoundFile::U32(size_t offset) const {
    const uint8_t* p = m_bytes.data() + offset;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void RCompoundFile::AppendBlock(uint32_t n, std::vector<uint8_t>& out) const {
    // This has to precede the subtraction below: n < m_blockCount guarantees that start lies
    // inside the file, so the unsigned difference cannot wrap.
    if (n >= m_blockCount)
        Fail("block " + std::to_string(n) + " lies outside the file");
    // The header takes up one whole block, so block 0 starts at m_blockSize. In a file of 1300
    // bytes with 512-byte blocks, block 1 starts at 1024, supplies 276 bytes and is padded with
    // 236 zeros.
    const size_t start = m_blockSize * (static_cast<size_t>(n) + 1);
    const size_t available = std::min(m_blockSize, m_bytes.size() - start);
    out.insert(out.end(), m_bytes.begin() + static_cast<long>(start),
               m_bytes.begin() + static_cast<long>(start + available));
    out.resize(out.size() + (m_blockSize - available), 0);
}

std::vector<uint32_t> RCompoundFile::Chain(uint32_t start, const std::vector<uint32_t>& table,
                                           const char* what) const {
    std::vector<uint32_t> blocks;
    // Each block may be entered once, which limits the walk to table.size() steps whatever the
    // table says.
    std::vector<bool> visited(table.size(), false);
    for (uint32_t n = start; n != kEndOfChain;) {
        // Guards both visited[n] and table[n], for the start block as well as for each later one.
        if (n >= table.size())
            Fail(std::string(what) + " chain names block " + std::to_string(n) + ", outside its table");
        if (visited[n])
            Fail(std::string(what) + " chain runs in a loop at block " + std::to_string(n));
        visited[n] = true;
        blocks.push_back(n);
        n = table[n];
        if (n == kFree)
            Fail(std::string(what) + " chain runs into a free block");
    }
    return blocks;
}

RCompoundFile::RCompoundFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {
    // The size test comes first so that memcmp and the fixed header offsets read below stay inside
    // the data.
    if (m_bytes.size() < 512 || std::memcmp(m_bytes.data(), kSignature, sizeof kSignature) != 0)
        Fail("not a compound document (wrong signature)");
    // The header stores block sizes as powers of two: 9 gives 512 bytes, 12 gives 4096, and the
    // small shift 6 gives 64.
    const int blockShift = m_bytes[0x1E] | m_bytes[0x1F] << 8;
    const int smallShift = m_bytes[0x20] | m_bytes[0x21] << 8;
    if ((blockShift != 9 && blockShift != 12) || smallShift != 6)
        Fail("unsupported block size");
    m_blockSize = size_t{1} << blockShift;
    m_smallBlockSize = size_t{1} << smallShift;
    // With 4096-byte blocks a file of 600 bytes passes the first size check but has nothing after
    // its header block, so it ends here.
    if (m_bytes.size() <= m_blockSize)
        Fail("the file holds no blocks");
    // A last block the file cuts short still counts; its missing tail reads as zeros.
    m_blockCount = static_cast<uint32_t>(
        std::min<size_t>((m_bytes.size() - m_blockSize + m_blockSize - 1) / m_blockSize, 0xFFFFFFF0u));

    const uint32_t depotBlocks = U32(0x2C);
    const uint32_t rootStart = U32(0x30);
    m_smallStreamThreshold = U32(0x38);
    const uint32_t smallDepotStart = U32(0x3C);
    uint32_t extensionBlock = U32(0x44);
    const uint32_t extensionCount = U32(0x48);
    // Bounds the list built below by the size of the file before anything is allocated for it.
    if (depotBlocks > m_blockCount)
        Fail("more depot blocks (" + std::to_string(depotBlocks) + ") than the file holds");

    // The depot block list: 109 numbers in the header, the rest in a chain
    // of extension blocks whose last number points to the next one.
    std::vector<uint32_t> depotList;
    for (size_t i = 0; i < kHeaderDepotEntries && depotList.size() < depotBlocks; ++i)
        depotList.push_back(U32(0x4C + 4 * i));
    // The last number of an extension block is the link. With 512-byte blocks 127 entries remain,
    // so 300 depot blocks take 109 from the header, 127 from the first extension and 64 from the
    // second.
    const size_t perExtension = m_blockSize / 4 - 1;
    std::vector<bool> seenExtension(m_blockCount, false);
    for (uint32_t e = 0; depotList.size() < depotBlocks; ++e) {
        // The range test must come before extensionBlock is used as an index into seenExtension.
        if (e >= extensionCount || extensionBlock >= m_blockCount)
            Fail("the depot list needs an extension block the file does not have");
        if (seenExtension[extensionBlock])
            Fail("the extension blocks run in a loop");
        seenExtension[extensionBlock] = true;
        std::vector<uint8_t> block;
        AppendBlock(extensionBlock, block);
        for (size_t i = 0; i < perExtension && depotList.size() < depotBlocks; ++i)
            depotList.push_back(block[4 * i] | block[4 * i + 1] << 8 | block[4 * i + 2] << 16 |
                                static_cast<uint32_t>(block[4 * i + 3]) << 24);
        extensionBlock = block[4 * perExtension] | block[4 * perExtension + 1] << 8 |
                         block[4 * perExtension + 2] << 16 |
                         static_cast<uint32_t>(block[4 * perExtension + 3]) << 24;
    }

    // The depot blocks are joined in list order because an entry's position is its block number:
    // with 512-byte blocks the second depot block describes blocks 128 to 255.
    std::vector<uint8_t> depot;
    for (uint32_t n : depotList)
        AppendBlock(n, depot);
    m_bigBlockChain = ChainTable(depot);
    // Entries past the file's blocks name nothing a chain may use.
    if (m_bigBlockChain.size() > m_blockCount)
        m_bigBlockChain.resize(m_blockCount);

    // The small-block depot is itself kept in big blocks, so m_bigBlockChain must be complete by
    // now. Its table is not cut to the file; GetStreamData checks small block numbers against the
    // container instead.
    std::vector<uint8_t> smallDepot;
    if (smallDepotStart != kEndOfChain)
        for (uint32_t n : Chain(smallDepotStart, m_bigBlockChain, "small-block depot"))
            AppendBlock(n, smallDepot);
    m_smallBlockChain = ChainTable(smallDepot);

    std::vector<uint8_t> directory;
    for (uint32_t n : Chain(rootStart, m_bigBlockChain, "directory"))
        AppendBlock(n, directory);
    // Entries of type 0 are kept too. FindEntry passes over them, while GetEntryNames lists their
    // names.
    for (size_t p = 0; p + kEntrySize <= directory.size(); p += kEntrySize) {
        const uint8_t* e = directory.data() + p;
        PropertyStorage entry;
        // The length counts bytes and is capped at 64, where the name field ends and the length
        // field begins. A length of 10 for "Book" covers four characters and the closing zero,
        // which ends the loop.
        const size_t nameBytes = std::min<size_t>(e[0x40] | e[0x41] << 8, 64);
        for (size_t i = 0; i + 1 < nameBytes; i += 2) {
            const char16_t c = static_cast<char16_t>(e[i] | e[i + 1] << 8);
            if (c == 0)
                break;
            entry.name.push_back(c);
        }
        entry.type = e[0x42];
        entry.startBlock = static_cast<uint32_t>(e[0x74]) | static_cast<uint32_t>(e[0x75]) << 8 |
                           static_cast<uint32_t>(e[0x76]) << 16 | static_cast<uint32_t>(e[0x77]) << 24;
        entry.size = static_cast<uint32_t>(e[0x78]) | static_cast<uint32_t>(e[0x79]) << 8 |
                     static_cast<uint32_t>(e[0x7A]) << 16 | static_cast<uint32_t>(e[0x7B]) << 24;
        m_entries.push_back(std::move(entry));
    }
    // GetStreamData relies on entry 0 being the root, whose stream holds the small blocks.
    if (m_entries.empty() || m_entries[0].type != 5)
        Fail("the directory has no root entry");
}

// The pointer leads into m_entries and is good only as long as this object lives.
const RCompoundFile::PropertyStorage* RCompoundFile::FindEntry(const std::u16string& name) const {
    for (const PropertyStorage& e : m_entries)
        if (e.type != 0 && SameIgnoringCase(e.name, name))
            return &e;
    return nullptr;
}

std::vector<std::u16string> RCompoundFile::GetEntryNames() const {
    std::vector<std::u16string> names;
    for (const PropertyStorage& e : m_entries)
        names.push_back(e.name);
    return names;
}

std::vector<uint8_t> RCompoundFile::GetStreamData(const std::u16string& name) const {
    const PropertyStorage* entry = FindEntry(name);
    if (!entry)
        Fail("no stream named \"" + CString(name).ToUtf8() + "\"");
    std::vector<uint8_t> data;
    // Returns before the start block is looked at, so an empty stream may carry any value there.
    if (entry->size == 0)
        return data;
    // With a threshold of 4096, a stream of 100 bytes takes two small blocks and one of 4096 bytes
    // uses big blocks. The root is excluded because its stream is the container and is always
    // chained in big blocks.
    if (entry->size < m_smallStreamThreshold && entry->type != 5) {
        // Small streams live in 64-byte blocks inside the root entry's stream.
        const PropertyStorage& root = m_entries[0];
        std::vector<uint8_t> container;
        if (root.startBlock != kEndOfChain)
            for (uint32_t n : Chain(root.startBlock, m_bigBlockChain, "small-block container"))
                AppendBlock(n, container);
        // Cuts off the padding of the last big block, so that a small block number cannot reach
        // into it. The min keeps an overstated root size from growing the container.
        container.resize(std::min<size_t>(container.size(), root.size));
        for (uint32_t n : Chain(entry->startBlock, m_smallBlockChain, "small-block")) {
            const size_t start = m_smallBlockSize * n;
            if (start + m_smallBlockSize > container.size())
                Fail("small block " + std::to_string(n) + " lies outside its container");
            data.insert(data.end(), container.begin() + static_cast<long>(start),
                        container.begin() + static_cast<long>(start + m_smallBlockSize));
            if (data.size() >= entry->size)
                break;
        }
    } else {
        for (uint32_t n : Chain(entry->startBlock, m_bigBlockChain, "stream")) {
            AppendBlock(n, data);
            if (data.size() >= entry->size)
                break;
        }
    }
    // Must be tested before the resize, which would otherwise fill the missing bytes with zeros
    // instead of only cutting the last block's tail.
    if (data.size() < entry->size)
        Fail("stream \"" + CString(name).ToUtf8() + "\" is shorter than its directory entry says");
    data.resize(entry->size);
    return data;
}
