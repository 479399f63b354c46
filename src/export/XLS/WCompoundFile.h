#pragma once
// The workbook stream held in memory (WFile) and the version-3 compound file
// that wraps it on disk (WCompoundFile): one workbook stream, two empty
// property-set streams, no mini stream, one directory sector.

#include "platform/CString.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class ByteData;
class WorkbookSettings;

struct BaseCompoundFile {
    static constexpr int BIG_BLOCK_SIZE = 512;
    static constexpr int SMALL_BLOCK_SIZE = 64;
    static constexpr int PROPERTY_STORAGE_BLOCK_SIZE = 128;
    static constexpr int SMALL_BLOCK_THRESHOLD = 4096;
    static constexpr int NUM_BIG_BLOCK_DEPOT_BLOCKS_POS = 0x2C;
    static constexpr int ROOT_START_BLOCK_POS = 0x30;
    static constexpr int SMALL_BLOCK_DEPOT_BLOCK_POS = 0x3C;
    static constexpr int EXTENSION_BLOCK_POS = 0x44;
    static constexpr int NUM_EXTENSION_BLOCK_POS = 0x48;
    static constexpr int BIG_BLOCK_DEPOT_BLOCKS_POS = 0x4C;
    static constexpr int SIZE_OF_NAME_POS = 0x40;
    static constexpr int TYPE_POS = 0x42;
    static constexpr int COLOUR_POS = 0x43;
    static constexpr int PREVIOUS_POS = 0x44;
    static constexpr int NEXT_POS = 0x48;
    static constexpr int CHILD_POS = 0x4C;
    static constexpr int START_BLOCK_POS = 0x74;
    static constexpr int SIZE_POS = 0x78;
};

// One 128-byte directory entry; every setter updates the entry image.
class PropertyStorage {
public:
    explicit PropertyStorage(const CString& name);
    void SetType(int type);
    void SetStartBlock(int block);
    void SetSize(int size);
    void SetPrevious(int previous);
    void SetNext(int next);
    void SetChild(int child);
    const uint8_t* GetData() const { return m_data; }

private:
    uint8_t m_data[BaseCompoundFile::PROPERTY_STORAGE_BLOCK_SIZE] = {};
};

class WCompoundFile : public BaseCompoundFile {
public:
    // Takes the bytes of the file in order.
    using Sink = std::function<void(const uint8_t* bytes, size_t count)>;
    // Hands the workbook stream's bytes, all `length` of them, to the sink.
    using StreamWriter = std::function<void(const Sink& sink)>;

    // The layout is computed here; the stream is appended to `out` by Write.
    WCompoundFile(const uint8_t* data, int length, std::vector<uint8_t>& out);
    // The same for a stream that is not held in one piece: Write passes the
    // file to `sink`, asking `stream` for the workbook stream's bytes in
    // their place.
    WCompoundFile(int length, Sink sink, StreamWriter stream);
    void Write();

    int GetNumberOfBigBlockDepotBlocks() const { return m_numBigBlockDepotBlocks; }
    int GetNumberOfExtensionBlocks() const { return m_numExtensionBlocks; }
    int GetRootStartBlock() const { return m_rootStartBlock; }

private:
    void WriteHeader();
    void WriteWorkbookData();
    void WriteBigBlockDepot();
    void WriteDirectory();
    void WriteBlockChain(int start, int count);
    void WriteAdditionalBlocks(int value, int count);
    void AddDepotEntry(int value);
    void Layout();
    void Put(const std::vector<uint8_t>& bytes) { m_sink(bytes.data(), bytes.size()); }
    void PutZeros(size_t count);

    Sink m_sink;
    StreamWriter m_stream;
    int m_length;
    int m_requiredSize = 0;
    int m_numBigBlocks = 0;
    int m_numBigBlockDepotBlocks = 0;
    int m_numExtensionBlocks = 0;
    int m_extensionBlock = -2;
    int m_excelDataStartBlock = 0;
    int m_bbdStartBlock = 0;
    int m_rootStartBlock = 0;
    std::vector<uint8_t> m_bigBlockDepot;
    int m_bbdPos = 0;
};

// A workbook stream held in memory: the globals substream, or one sheet's
// substream while it is written. Records are appended as they are written;
// a few are patched afterwards.
class WFile {
public:
    // The path is the target's; the file itself is written by the workbook.
    WFile(const CString& path, const WorkbookSettings& settings);
    // A stream that starts at position `base` and hands every record to
    // `spill` instead of keeping it (it holds no bytes and takes no patches).
    WFile(int base, std::function<void(const std::vector<uint8_t>& bytes)> spill);

    void Write(const ByteData& record);
    int GetPos() const { return m_base + static_cast<int>(m_data.size()); }
    // Overwrites bytes already written; a range outside them is ignored.
    void SetData(const uint8_t* bytes, int length, int pos);
    const std::vector<uint8_t>& GetData() const { return m_data; }
    // Drops the bytes and their buffer.
    void Release() { std::vector<uint8_t>().swap(m_data); }

private:
    std::vector<uint8_t> m_data;
    int m_growth = 1;
    int m_base = 0;
    std::function<void(const std::vector<uint8_t>&)> m_spill;
};
