#pragma once
// Reads an OLE2 compound document held in memory: its header, block depots
// and directory, and hands out the bytes of a named stream. Every block
// number is checked against the file and every chain is walked with a
// visited set, so a damaged or crafted file fails with XlsReadException
// instead of reading outside the file or walking forever.

#include "export/XLS/read/ReadError.h"

#include <cstdint>
#include <string>
#include <vector>

class RCompoundFile {
public:
    struct PropertyStorage {
        std::u16string name;
        int type = 0;
        uint32_t startBlock = 0;
        uint32_t size = 0;
    };

    // Raises XlsReadException when the bytes are not a sound compound document.
    explicit RCompoundFile(std::vector<uint8_t> bytes);

    // The first entry named so, ignoring ASCII case; null when there is none.
    const PropertyStorage* FindEntry(const std::u16string& name) const;
    std::vector<std::u16string> GetEntryNames() const;
    // The stream's bytes, cut to the size its entry gives. Raises when the
    // entry is missing or its chain does not hold that many bytes.
    std::vector<uint8_t> GetStreamData(const std::u16string& name) const;

private:
    std::vector<uint32_t> Chain(uint32_t start, const std::vector<uint32_t>& table, const char* what) const;
    // Appends block n, zero-filling the part of a last block the file lacks.
    void AppendBlock(uint32_t n, std::vector<uint8_t>& out) const;
    uint32_t U32(size_t offset) const;

    std::vector<uint8_t> m_bytes;
    size_t m_blockSize = 512;
    size_t m_smallBlockSize = 64;
    uint32_t m_smallStreamThreshold = 4096;
    uint32_t m_blockCount = 0;
    std::vector<uint32_t> m_bigBlockChain;
    std::vector<uint32_t> m_smallBlockChain;
    std::vector<PropertyStorage> m_entries;
};
