#pragma once
// The workbook stream held in memory (WFile) and the version-3 compound file
// that wraps it on disk (WCompoundFile): one workbook stream, two empty
// property-set streams, no mini stream, one directory sector.

#include "platform/CString.h"

#include <cstdint>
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
    // The layout is computed here; the stream is appended to `out` by Write.
    WCompoundFile(const uint8_t* data, int length, std::vector<uint8_t>& out);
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

    std::vector<uint8_t>& m_out;
    const uint8_t* m_data;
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

// The in-memory workbook stream. Records are appended as they are written;
// a few are patched afterwards. Close wraps it into the compound file and
// replaces the target file atomically.
class WFile {
public:
    WFile(const CString& path, const WorkbookSettings& settings);

    void Write(const ByteData& record);
    int GetPos() const { return static_cast<int>(m_data.size()); }
    // Overwrites bytes already written; a range outside them is ignored.
    void SetData(const uint8_t* bytes, int length, int pos);
    const std::vector<uint8_t>& GetData() const { return m_data; }

    // Writes the compound file. False (with the reason in `error`) when the
    // stream is too large for the container or the file could not be written;
    // the target is then left as it was.
    bool Close(CString& error);
    // The compound file's bytes, for a caller that writes them itself;
    // false (with the reason) when the stream is too large.
    bool BuildFile(std::vector<uint8_t>& file, CString& error) const;

private:
    CString m_path;
    std::vector<uint8_t> m_data;
    int m_growth;
};
