/*
 * Wraps a workbook stream in an OLE compound file, and collects the bytes of the records such a
 * stream is made of. The compound file goes to a sink from front to back: header, extension
 * sectors, workbook, two blank property-set streams, sector table (FAT) and directory. Nothing is
 * patched afterwards, so the constructor works out all sector positions in Layout before Write
 * puts out the header that refers to them. WFile either keeps its bytes in memory, where they can
 * still be changed, or hands each record on at once.
 */
#include "export/XLS/WCompoundFile.h"

#include "export/XLS/BiffRecord.h"
#include "export/XLS/WorkbookSettings.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"

#include <algorithm>
#include <limits>

PropertyStorage::PropertyStorage(const CString& name) {
    // The name field has room for 32 UTF-16 units, one of them the terminator. The length stored
    // below is in bytes and counts the terminator: "Workbook" gives (8 + 1) * 2 = 18.
    const int count = std::min(name.GetLength(), 31);
    for (int i = 0; i < count; ++i) {
        m_data[i * 2] = static_cast<uint8_t>(name[i] & 0xFF);
        m_data[i * 2 + 1] = 0;
    }
    IntegerHelper::GetTwoBytes((count + 1) * 2, m_data, BaseCompoundFile::SIZE_OF_NAME_POS);
}

void PropertyStorage::SetType(int type) {
    m_data[BaseCompoundFile::TYPE_POS] = static_cast<uint8_t>(type);
    // The entries of a directory form a red-black tree, and 1 is black. With three streams, one on
    // each side of the middle one, a tree of black nodes only is balanced.
    m_data[BaseCompoundFile::COLOUR_POS] = 1;
}
void PropertyStorage::SetStartBlock(int block) {
    IntegerHelper::GetFourBytes(block, m_data, BaseCompoundFile::START_BLOCK_POS);
}
void PropertyStorage::SetSize(int size) {
    IntegerHelper::GetFourBytes(size, m_data, BaseCompoundFile::SIZE_POS);
}
void PropertyStorage::SetPrevious(int previous) {
    IntegerHelper::GetFourBytes(previous, m_data, BaseCompoundFile::PREVIOUS_POS);
}
void PropertyStorage::SetNext(int next) {
    IntegerHelper::GetFourBytes(next, m_data, BaseCompoundFile::NEXT_POS);
}
void PropertyStorage::SetChild(int child) {
    IntegerHelper::GetFourBytes(child, m_data, BaseCompoundFile::CHILD_POS);
}

namespace {

int CeilDiv(int a, int b) {
    // Rounds up for a not negative and b positive: 128 entries at 128 a sector take 1 sector, 129
    // take 2.
    return (a + b - 1) / b;
}

// Each property-set stream is 4096 zero bytes: 8 sectors.
constexpr int kPropertySetBlocks = 8;

} // namespace

WCompoundFile::WCompoundFile(const uint8_t* data, int length, std::vector<uint8_t>& out)
    : m_sink([&out](const uint8_t* bytes, size_t count) { out.insert(out.end(), bytes, bytes + count); }),
      m_stream([data, length](const Sink& sink) { sink(data, static_cast<size_t>(length)); }),
      m_length(length) {
    Layout();
}

// `length` has to be the exact number of bytes `stream` will put out: the layout and the padding
// are worked out from it before the stream runs.
WCompoundFile::WCompoundFile(int length, Sink sink, StreamWriter stream)
    : m_sink(std::move(sink)), m_stream(std::move(stream)), m_length(length) {
    Layout();
}

void WCompoundFile::PutZeros(size_t count) {
    static const uint8_t kZeros[BIG_BLOCK_SIZE] = {};
    while (count > 0) {
        const size_t n = std::min(count, sizeof kZeros);
        m_sink(kZeros, n);
        count -= n;
    }
}

void WCompoundFile::Layout() {
    const int length = m_length;
    // A stream under 4096 bytes would belong in the small-block area, which this writer does not
    // make, so it is padded up to that size. Longer ones get length / 512 + 1 sectors: 5000 bytes
    // take 10, and 5120 take 11, as an exact multiple gains a whole sector.
    m_requiredSize = length < SMALL_BLOCK_THRESHOLD ? SMALL_BLOCK_THRESHOLD
                                                    : BIG_BLOCK_SIZE * (length / BIG_BLOCK_SIZE + 1);
    m_numBigBlocks = m_requiredSize / BIG_BLOCK_SIZE;
    const int blocks = m_numBigBlocks + 2 * kPropertySetBlocks + 2; // + directory + at least one FAT sector
    // A FAT sector holds 128 entries of 4 bytes. A small workbook has 8 + 16 + 2 = 26 sectors here
    // and needs one FAT sector, which puts the FAT at sector 24 and the directory at 25.
    const int first = CeilDiv(blocks, BIG_BLOCK_SIZE / 4);
    const int total = blocks + first;
    m_numBigBlockDepotBlocks = CeilDiv(total, BIG_BLOCK_SIZE / 4);
    if (m_numBigBlockDepotBlocks > 108) {
        m_numExtensionBlocks = CeilDiv(m_numBigBlockDepotBlocks - 108, 127);
        m_numBigBlockDepotBlocks = CeilDiv(m_numExtensionBlocks + total, BIG_BLOCK_SIZE / 4);
    }
    // The FAT has an entry for its own sectors and the extension sectors too, so adding one can
    // call for another; the loop goes on until all fit. The 17 is the 16 property-set sectors and
    // the directory.
    while (128 * m_numBigBlockDepotBlocks <
           m_numExtensionBlocks + m_numBigBlocks + 17 + m_numBigBlockDepotBlocks) {
        ++m_numBigBlockDepotBlocks;
        if (m_numBigBlockDepotBlocks > 108) {
            m_numExtensionBlocks = CeilDiv(m_numBigBlockDepotBlocks - 108, 127);
        }
    }
    m_extensionBlock = m_numExtensionBlocks > 0 ? 0 : -2;
    m_excelDataStartBlock = m_numExtensionBlocks;
    m_bbdStartBlock = m_numExtensionBlocks + m_numBigBlocks + 2 * kPropertySetBlocks;
    m_rootStartBlock = m_bbdStartBlock + m_numBigBlockDepotBlocks;
}

void WCompoundFile::Write() {
    WriteHeader();
    WriteWorkbookData();
    WriteBigBlockDepot();
    WriteDirectory();
}

void WCompoundFile::WriteHeader() {
    std::vector<uint8_t> h(BIG_BLOCK_SIZE, 0);
    static const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(kSignature, kSignature + 8, h.begin());
    IntegerHelper::GetTwoBytes(0x3E, h.data(), 0x18);
    IntegerHelper::GetTwoBytes(3, h.data(), 0x1A);
    IntegerHelper::GetTwoBytes(0xFFFE, h.data(), 0x1C);
    // Sector sizes are stored as powers of two: 9 for 512 bytes, and 6 below for small blocks of
    // 64.
    IntegerHelper::GetTwoBytes(9, h.data(), 0x1E);
    IntegerHelper::GetTwoBytes(6, h.data(), 0x20);
    IntegerHelper::GetFourBytes(0x1000, h.data(), 0x38);
    IntegerHelper::GetFourBytes(m_numBigBlockDepotBlocks, h.data(), NUM_BIG_BLOCK_DEPOT_BLOCKS_POS);
    IntegerHelper::GetFourBytes(-2, h.data(), SMALL_BLOCK_DEPOT_BLOCK_POS);
    IntegerHelper::GetFourBytes(m_extensionBlock, h.data(), EXTENSION_BLOCK_POS);
    IntegerHelper::GetFourBytes(m_numExtensionBlocks, h.data(), NUM_EXTENSION_BLOCK_POS);
    IntegerHelper::GetFourBytes(m_rootStartBlock, h.data(), ROOT_START_BLOCK_POS);
    // The header has room for 109 FAT sector numbers; the extension sectors carry on from there.
    const int inHeader = std::min(m_numBigBlockDepotBlocks, 109);
    int pos = BIG_BLOCK_DEPOT_BLOCKS_POS;
    for (int i = 0; i < inHeader; ++i, pos += 4) {
        IntegerHelper::GetFourBytes(m_bbdStartBlock + i, h.data(), pos);
    }
    // Bytes of 0xFF read as -1, which marks a slot as unused.
    std::fill(h.begin() + pos, h.end(), 0xFF);
    Put(h);

    if (m_numExtensionBlocks > 0) {
        std::vector<uint8_t> ext(static_cast<size_t>(m_numExtensionBlocks) * BIG_BLOCK_SIZE, 0xFF);
        int next = inHeader;
        for (int j = 0; j < m_numExtensionBlocks; ++j) {
            const int base = j * BIG_BLOCK_SIZE;
            for (int slot = 0; slot < 127; ++slot) {
                const int value = next < m_numBigBlockDepotBlocks ? m_bbdStartBlock + next : -1;
                if (next < m_numBigBlockDepotBlocks) {
                    ++next;
                }
                IntegerHelper::GetFourBytes(value, ext.data(), base + slot * 4);
            }
            // The last 4 bytes of an extension sector, after 127 * 4 = 508, link to the next one.
            // These sectors are numbered from 0, so the link is j + 1, and -2 ends the chain.
            IntegerHelper::GetFourBytes(j + 1 < m_numExtensionBlocks ? j + 1 : -2, ext.data(), base + 508);
        }
        Put(ext);
    }
}

void WCompoundFile::WriteWorkbookData() {
    m_stream(m_sink);
    // Fills the workbook up to its last sector, so that the property sets begin at the sector
    // Layout gave them.
    PutZeros(static_cast<size_t>(m_requiredSize - m_length));
    PutZeros(static_cast<size_t>(2 * SMALL_BLOCK_THRESHOLD));
}

void WCompoundFile::AddDepotEntry(int value) {
    // An empty buffer means that no FAT sector is open. A full one is put out and cleared, so the
    // next entry starts a new sector.
    if (m_bigBlockDepot.empty()) {
        m_bigBlockDepot.assign(BIG_BLOCK_SIZE, 0);
        m_bbdPos = 0;
    }
    IntegerHelper::GetFourBytes(value, m_bigBlockDepot.data(), m_bbdPos);
    m_bbdPos += 4;
    if (m_bbdPos == BIG_BLOCK_SIZE) {
        Put(m_bigBlockDepot);
        m_bigBlockDepot.clear();
    }
}

// An entry holds the number of the sector that follows its own, and -2 ends the chain: start 0 and
// count 3 give 1, 2, -2.
void WCompoundFile::WriteBlockChain(int start, int count) {
    for (int i = 0; i < count - 1; ++i) {
        AddDepotEntry(start + i + 1);
    }
    AddDepotEntry(-2);
}

void WCompoundFile::WriteAdditionalBlocks(int value, int count) {
    for (int i = 0; i < count; ++i) {
        AddDepotEntry(value);
    }
}

void WCompoundFile::WriteBigBlockDepot() {
    // An entry's place in the FAT is the number of the sector it describes, so these calls have to
    // follow the order of the sectors in the file. Extension sectors are marked -4 and the FAT's
    // own sectors -3.
    WriteAdditionalBlocks(-4, m_numExtensionBlocks);
    WriteBlockChain(m_excelDataStartBlock, m_numBigBlocks);
    const int s = m_excelDataStartBlock + m_numBigBlocks;
    WriteBlockChain(s, kPropertySetBlocks);
    WriteBlockChain(s + kPropertySetBlocks, kPropertySetBlocks);
    WriteAdditionalBlocks(-3, m_numBigBlockDepotBlocks);
    AddDepotEntry(-2);
    if (!m_bigBlockDepot.empty()) {
        std::fill(m_bigBlockDepot.begin() + m_bbdPos, m_bigBlockDepot.end(), 0xFF);
        Put(m_bigBlockDepot);
        m_bigBlockDepot.clear();
    }
}

void WCompoundFile::WriteDirectory() {
    PropertyStorage root(CString("Root Entry"));
    root.SetType(5);
    root.SetStartBlock(-2);
    root.SetSize(0);
    root.SetPrevious(-1);
    root.SetNext(-1);
    // Links are places in the list written at the end: 1 is Workbook, 2 the summary, 3 the
    // document summary. Names sort by length first, 8, 19 and 27 characters, so the summary is the
    // middle node with the others on either side.
    root.SetChild(2);
    PropertyStorage workbook(CString("Workbook"));
    workbook.SetType(2);
    workbook.SetStartBlock(m_excelDataStartBlock);
    // The size includes the padding, which keeps it at 4096 or more, so that readers look for the
    // stream in ordinary sectors.
    workbook.SetSize(m_requiredSize);
    workbook.SetPrevious(-1);
    workbook.SetNext(-1);
    workbook.SetChild(-1);
    PropertyStorage summary(CString(u"\u0005SummaryInformation"));
    summary.SetType(2);
    summary.SetStartBlock(m_excelDataStartBlock + m_numBigBlocks);
    summary.SetSize(SMALL_BLOCK_THRESHOLD);
    summary.SetPrevious(1);
    summary.SetNext(3);
    summary.SetChild(-1);
    PropertyStorage docSummary(CString(u"\u0005DocumentSummaryInformation"));
    docSummary.SetType(2);
    docSummary.SetStartBlock(m_excelDataStartBlock + m_numBigBlocks + kPropertySetBlocks);
    docSummary.SetSize(SMALL_BLOCK_THRESHOLD);
    docSummary.SetPrevious(-1);
    docSummary.SetNext(-1);
    docSummary.SetChild(-1);
    for (const PropertyStorage* p : {&root, &workbook, &summary, &docSummary}) {
        m_sink(p->GetData(), PROPERTY_STORAGE_BLOCK_SIZE);
    }
}

WFile::WFile(const CString&, const WorkbookSettings& settings)
    : m_growth(std::max(1, settings.GetArrayGrowSize())) {
    m_data.reserve(static_cast<size_t>(std::max(0, settings.GetInitialFileSize())));
}

WFile::WFile(int base, std::function<void(const std::vector<uint8_t>&)> spill)
    : m_base(base), m_spill(std::move(spill)) {}

void WFile::Write(const ByteData& record) {
    const std::vector<uint8_t> bytes = record.GetBytes();
    // With a spill function m_data stays empty and m_base moves on by the size of each record.
    // SetData then finds no bytes to change.
    if (m_spill) {
        m_spill(bytes);
        m_base += static_cast<int>(bytes.size());
        return;
    }
    if (m_data.size() + bytes.size() > m_data.capacity()) {
        size_t capacity = m_data.capacity();
        // Capacity grows in steps of m_growth: with 100 reserved, steps of 50 and 170 bytes
        // needed, it goes to 150 and then 200.
        while (capacity < m_data.size() + bytes.size()) {
            capacity += static_cast<size_t>(m_growth);
        }
        m_data.reserve(capacity);
    }
    m_data.insert(m_data.end(), bytes.begin(), bytes.end());
}

void WFile::SetData(const uint8_t* bytes, int length, int pos) {
    // Changes bytes already written and does not lengthen the data; a range that reaches past the
    // end is ignored as a whole. Negative values are ruled out first, since the casts would turn
    // them into huge ones.
    if (pos < 0 || length < 0 || static_cast<size_t>(pos) + static_cast<size_t>(length) > m_data.size()) {
        return;
    }
    std::copy(bytes, bytes + length, m_data.begin() + pos);
}
