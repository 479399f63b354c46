/*
 * Finished sheet streams go one after another into a single work file and are fetched back by
 * offset and length. The folder and file are made by the first append, and m_size, the count of
 * bytes appended, bounds every read. RelocateSheetStream works on a stream held in memory: it
 * walks the BIFF records and patches positions and format numbers in place, so no length changes.
 */
#include "export/XLS/SheetSpool.h"

#include "export/XLS/BiffRecord.h"
#include "export/XLS/FormattingRecords.h"
#include "platform/FileIO.h"
#include "platform/WorkFolder.h"

#include <cerrno>
#include <cstring>
#include <string>

SheetSpool::SheetSpool() = default;

SheetSpool::~SheetSpool() {
    // This body runs before the members are destroyed, so the file is closed by the time m_folder
    // goes.
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
    // The folder, and the work file in it, go with m_folder.
}

CString SheetSpool::GetFolderPath() const {
    return m_folder ? m_folder->GetPath() : CString();
}

bool SheetSpool::TryAppend(const std::vector<uint8_t>& bytes, int64_t& offset, CString& error) {
    if (m_file == nullptr) {
        if (!m_folder) {
            m_folder = platform::WorkFolder::TryCreate(CString("zelreport_xls"), error);
            if (!m_folder) {
                return false;
            }
        }
        std::string native;
        if (!platform::TryNativePath(m_folder->PathOf(CString("sheets.bin")), native) ||
            (m_file = std::fopen(native.c_str(), "w+b")) == nullptr) {
            error =
                CString("The XLS work file could not be made: ") + CString::FromUtf8(std::strerror(errno));
            return false;
        }
    }
    // Reads move the same file position, so each append seeks to the end first; C also requires a
    // seek between reading and writing on one stream.
    if (std::fseek(m_file, 0, SEEK_END) != 0 ||
        (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())) {
        error = CString("The XLS work file could not be written: ") + CString::FromUtf8(std::strerror(errno));
        return false;
    }
    offset = m_size;
    m_size += static_cast<int64_t>(bytes.size());
    return true;
}

bool SheetSpool::TryRead(int64_t offset, size_t count, std::vector<uint8_t>& bytes, CString& error) const {
    bytes.resize(count);
    // Zero bytes succeed at any offset, even before the work file exists.
    if (count == 0) {
        return true;
    }
    // The range must lie within the appended bytes: with 300 held, 100 from offset 200 pass and
    // 101 fail. The flush and seek let the stream turn from writing to reading.
    if (m_file == nullptr || offset < 0 || offset + static_cast<int64_t>(count) > m_size ||
        std::fflush(m_file) != 0 || fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, count, m_file) != count) {
        error = CString("The XLS work file could not be read back.");
        return false;
    }
    return true;
}

namespace {

void Remap(std::vector<uint8_t>& bytes, size_t pos, const IndexMapping& mapping) {
    const int old = IntegerHelper::GetTwoByteInt(bytes[pos], bytes[pos + 1]);
    IntegerHelper::GetTwoBytes(mapping.GetNewIndex(old), bytes.data(), static_cast<int>(pos));
}

void AddBase(std::vector<uint8_t>& bytes, size_t pos, int base) {
    const int value =
        IntegerHelper::GetFourByteInt(bytes[pos], bytes[pos + 1], bytes[pos + 2], bytes[pos + 3]);
    IntegerHelper::GetFourBytes(value + base, bytes.data(), static_cast<int>(pos));
}

} // namespace

void RelocateSheetStream(std::vector<uint8_t>& bytes, int base, const IndexMapping* xfMapping) {
    size_t pos = 0;
    while (pos + 4 <= bytes.size()) {
        const int type = IntegerHelper::GetTwoByteInt(bytes[pos], bytes[pos + 1]);
        const size_t length =
            static_cast<size_t>(IntegerHelper::GetTwoByteInt(bytes[pos + 2], bytes[pos + 3]));
        const size_t body = pos + 4;
        // A record whose length runs past the end stops the walk; the records before it stay
        // patched.
        if (body + length > bytes.size()) {
            break;
        }
        // Done with or without a mapping. A 20-byte body has two positions to move, at 12 and 16.
        if (type == Type::INDEX.GetValue()) {
            // Reserved, first row, last row + 1, then the DEFCOLWIDTH position
            // and one position per DBCELL, all from the stream's start.
            for (size_t p = body + 12; p + 4 <= body + length; p += 4) {
                AddBase(bytes, p, base);
            }
        } else if (xfMapping != nullptr) {
            // These records open with row, column and format number, two bytes each, hence offset
            // 4.
            if (type == Type::BLANK.GetValue() || type == Type::BOOLERR.GetValue() ||
                type == Type::LABELSST.GetValue() || type == Type::NUMBER.GetValue() ||
                type == Type::FORMULA.GetValue() || type == Type::LABEL.GetValue() ||
                type == Type::RK.GetValue()) {
                if (length >= 6) {
                    Remap(bytes, body + 4, *xfMapping);
                }
            } else if (type == Type::MULRK.GetValue()) {
                // Six-byte entries of format number and RK value are followed by a two-byte last
                // column, which the extra 2 keeps out: an 18-byte body has entries at 4 and 10.
                for (size_t p = body + 4; p + 6 + 2 <= body + length; p += 6) {
                    Remap(bytes, p, *xfMapping);
                }
            } else if (type == Type::MULBLANK.GetValue()) {
                // The entries here are bare format numbers: a 12-byte body has three, at 4, 6 and
                // 8.
                for (size_t p = body + 4; p + 2 + 2 <= body + length; p += 2) {
                    Remap(bytes, p, *xfMapping);
                }
            } else if (type == Type::COLINFO.GetValue()) {
                if (length >= 8) {
                    Remap(bytes, body + 6, *xfMapping);
                }
            }
        }
        pos = body + length;
    }
}
