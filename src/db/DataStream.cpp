#include "db/DataStream.h"

#include <cstring>
#include <exception>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"
#include "platform/UnicodeText.h"
#include "repository/CReportForm.h"
#include "supporter/CURLEncode.h"
#include "supporter/Compression.h"
#include "supporter/StrUtil.h"
#include "supporter/TextEncoding.h"
#include "supporter/ZelServerUtil.h"

namespace DataStreamText {
const char16_t* const RequestFailed = u"The data request to the report server failed.";
const char16_t* const NoReply = u"The report server sent no readable data.";
const char16_t* const Corrupt = u"The data stream of the report server is corrupt";
const char16_t* const TooManyRows = u"The data stream of the report server holds more than %s rows";
} // namespace DataStreamText

namespace {

CString K(const CString& text) {
    return CURLEncode().URLEncode(Base64EncodeUtf8(text));
}

// The deflated form of one request value: Base64 of the deflated bytes,
// escaped as a properties text, then URL-encoded.
CString Deflated(const CString& text) {
    return CURLEncode().URLEncode(EscapeText(DeflateToBase64(text), true));
}

// Decodes UTF-8 bytes into UTF-16 units at dst, which has room for n units
// (UTF-8 never needs more units than bytes), with the cell conversions of
// the stream when `convert` is set: CR LF and a lone CR become LF, two
// U+0008 become '#'. Ill-formed bytes become U+FFFD, as everywhere
// (platform/UnicodeText.h). Returns the units written.
size_t DecodeCell(char16_t* dst, const uint8_t* p, size_t n, bool convert) {
    char16_t* w = dst;
    size_t i = 0;
    while (i < n) {
        // Most cells are plain ASCII: copy those bytes in a tight loop.
        while (i < n && p[i] < 0x80 && (p[i] >= 0x20 || !convert))
            *w++ = p[i++];
        if (i == n)
            break;
        uint8_t b = p[i];
        if (b < 0x80) {
            if (b == '\r') {
                *w++ = u'\n';
                if (i + 1 < n && p[i + 1] == '\n')
                    ++i;
            } else if (b == '\b' && i + 1 < n && p[i + 1] == '\b') {
                *w++ = u'#';
                ++i;
            } else {
                *w++ = b;
            }
            ++i;
            continue;
        }
        i += platform::DecodeUtf8Sequence(p + i, n - i, w);
    }
    return static_cast<size_t>(w - dst);
}

// UTF-8 bytes appended as UTF-16 (see DecodeCell). Short cells are decoded
// on the stack and appended once, so the string allocates at most once, at
// its final size.
void AppendCellText(std::u16string& out, const uint8_t* p, size_t n, bool convert) {
    constexpr size_t kShort = 128;
    if (n <= kShort) {
        char16_t buffer[kShort];
        out.append(buffer, DecodeCell(buffer, p, n, convert));
        return;
    }
    const size_t old = out.size();
    out.resize(old + n);
    out.resize(old + DecodeCell(out.data() + old, p, n, convert));
}

CString DecodeUtf8(const uint8_t* p, size_t n) {
    std::u16string s;
    AppendCellText(s, p, n, false);
    return CString(std::move(s));
}

// A cell from UTF-16 text, with the same conversions.
CString ConvertCell(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r') {
            out.push_back(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\b' && i + 1 < text.size() && text[i + 1] == u'\b') {
            out.push_back(u'#');
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return CString(std::move(out));
}

// One record of the stream, read through the bounds-checked byte reader. It
// fails (with the reason) on a record whose length is cut short or runs past
// the end. A length of 0 or less means no body: the record ends after its
// tag, and the four length bytes are read again as the tags that follow
// (four zero bytes close the data set). Unknown tags are records without a
// body, as are data-set ends.
struct StreamRecord {
    uint8_t tag = 0;
    size_t at = 0;
    const uint8_t* body = nullptr;
    size_t length = 0;

    bool HasBody() const {
        return tag == DataStreamTag::DatasetStart || tag == DataStreamTag::Row ||
               tag == DataStreamTag::Picture;
    }

    // Reads the record at the reader's position and moves past it; the
    // reader must not be at its end. What is wrong, or null.
    const char16_t* Next(platform::ByteReader& in) {
        at = static_cast<size_t>(in.Position());
        body = nullptr;
        length = 0;
        in.TryReadU8(tag);
        if (!HasBody())
            return nullptr;
        int32_t n = 0;
        if (!in.TryReadI32Be(n))
            return u"a record length is cut short";
        if (n <= 0) {
            in.Seek(static_cast<int64_t>(at) + 1);
            return nullptr;
        }
        std::span<const uint8_t> bytes;
        if (!in.TryReadBytes(n, bytes))
            return u"a record runs past the end of the data";
        body = bytes.data();
        length = bytes.size();
        return nullptr;
    }
};

struct OpenDataset {
    std::shared_ptr<DATASET_DATAINFO> record;
    bool pendingColumns = false; // autoColumns and no column count yet
};

class StreamReader {
public:
    StreamReader(DataContext& context, const CReportForm& form, bool autoColumns)
        : m_context(context), m_form(form), m_autoColumns(autoColumns),
          m_coldim(context.settings.coldim.ToUtf8()), m_coldimWide(context.settings.coldim.View()),
          m_maxRows(context.settings.maxStreamRows > 0 ? context.settings.maxStreamRows
                                                       : std::numeric_limits<int64_t>::max()) {}

    bool Read(const uint8_t* data, size_t size, std::vector<std::shared_ptr<DATASET_DATAINFO>>& done,
              CString& error) {
        if (ReadPlain(data, size, done))
            return true;
        platform::ByteReader in(data, size);
        bool open = false;
        OpenDataset current;
        StreamRecord record;
        while (!in.AtEnd()) {
            if (const char16_t* what = record.Next(in))
                return Fail(error, what, record.at);
            if (record.tag == DataStreamTag::DatasetEnd) {
                if (open && current.record)
                    done.push_back(std::move(current.record));
                current = OpenDataset();
                open = false;
            } else if (record.tag == DataStreamTag::DatasetStart) {
                current = Start(DecodeUtf8(record.body, record.length));
                open = true;
            } else if (record.tag == DataStreamTag::Row) {
                if (!open && m_strayRows++ == 0)
                    m_strayAt = record.at;
                if (current.record && ++m_rows > m_maxRows)
                    return RowLimit(error);
                if (current.record && !AddRow(current, record.body, record.length))
                    return Fail(error, u"a data set holds too many rows", record.at);
            } else if (record.tag == DataStreamTag::Picture) {
                SavePicture(record.body, record.length);
            }
        }
        if (open)
            return Fail(error, u"the data end inside a data set", size);
        // Rows after a data set has ended and before the next one starts
        // belong to none: they are skipped, which the person must hear of,
        // or the report would look whole without them (a row without a
        // body ends its data set with its own length bytes).
        if (m_strayRows > 0) {
            const std::string text = "The data stream of the report server holds " +
                                     std::to_string(m_strayRows) + (m_strayRows == 1 ? " row" : " rows") +
                                     " outside any data set, from byte " + std::to_string(m_strayAt) +
                                     " on; " + (m_strayRows == 1 ? "it is" : "they are") + " skipped.";
            m_context.ShowWarning(CString::FromUtf8(text));
        }
        return true;
    }

private:
    struct RowRef {
        const uint8_t* body;
        uint32_t length;
        uint32_t set;
        uint32_t slot;
    };

    // A large stream without pictures, picture markers or escaped rows is
    // read by several threads: its rows do not depend on each other, so once
    // a first pass has found every row record, the cells are decoded in
    // parallel into rows made for them. False, having stored nothing, when
    // the stream is not of that kind; a corrupt stream is also left to the
    // serial reader, which says what is wrong.
    bool ReadPlain(const uint8_t* data, size_t size, std::vector<std::shared_ptr<DATASET_DATAINFO>>& done) {
        constexpr size_t kMinRows = 65536;
        constexpr size_t kRowsPerThread = 32768;
        const unsigned cores = std::min(std::thread::hardware_concurrency(), 8u);
        if (m_autoColumns || m_context.settings.UtfData || cores < 2 || size < kMinRows)
            return false;
        static constexpr std::string_view kMarker = "<ZEL^BLOB>";
        std::vector<std::shared_ptr<DATASET_DATAINFO>> sets;
        std::vector<uint32_t> closed;
        std::vector<RowRef> rows;
        platform::ByteReader in(data, size);
        bool open = false;
        int64_t current = -1;
        StreamRecord item;
        while (!in.AtEnd()) {
            if (item.Next(in) != nullptr || item.tag == DataStreamTag::Picture)
                return false;
            const uint8_t tag = item.tag;
            if (tag == DataStreamTag::DatasetEnd) {
                if (open && current >= 0)
                    closed.push_back(static_cast<uint32_t>(current));
                open = false;
                current = -1;
                continue;
            }
            if (!item.HasBody())
                continue;
            const uint8_t* body = item.body;
            const size_t length = item.length;
            if (tag == DataStreamTag::DatasetStart) {
                OpenDataset started = Start(DecodeUtf8(body, length));
                open = true;
                current = -1;
                if (started.record) {
                    if (sets.size() == std::numeric_limits<uint32_t>::max())
                        return false;
                    current = static_cast<int64_t>(sets.size());
                    sets.push_back(std::move(started.record));
                }
                continue;
            }
            // Rows outside any data set are the serial reader's to report.
            if (!open)
                return false;
            if (current < 0)
                continue;
            DATASET_DATAINFO& record = *sets[static_cast<size_t>(current)];
            if (record.rowCount == std::numeric_limits<int>::max())
                return false;
            // Past the row limit the serial reader refuses the stream.
            if (static_cast<int64_t>(rows.size()) >= m_maxRows)
                return false;
            if (std::string_view(reinterpret_cast<const char*>(body), length).find(kMarker) !=
                std::string_view::npos)
                return false;
            rows.push_back(RowRef{body, static_cast<uint32_t>(length), static_cast<uint32_t>(current),
                                  static_cast<uint32_t>(record.rowCount)});
            ++record.rowCount;
        }
        if (open || rows.size() < kMinRows)
            return false;

        for (auto& record : sets)
            record->rows.resize(static_cast<size_t>(record->rowCount));
        const size_t threads = std::min<size_t>(cores, (rows.size() + kRowsPerThread - 1) / kRowsPerThread);
        std::vector<std::exception_ptr> failures(threads);
        auto work = [&](size_t t) {
            try {
                const size_t first = rows.size() * t / threads;
                const size_t last = rows.size() * (t + 1) / threads;
                DatasetRowBuilder builder;
                DatasetRowMaker maker;
                for (size_t i = first; i < last; ++i) {
                    const RowRef& ref = rows[i];
                    DATASET_DATAINFO& record = *sets[ref.set];
                    SplitBytesInto(ref.body, ref.length, static_cast<size_t>(std::max(record.columnCount, 0)),
                                   builder);
                    DatasetRowPtr row = maker.Next();
                    builder.Finish(*row);
                    record.rows[ref.slot] = std::move(row);
                }
            } catch (...) {
                failures[t] = std::current_exception();
            }
        };
        std::vector<std::thread> pool;
        pool.reserve(threads - 1);
        for (size_t t = 1; t < threads; ++t)
            pool.emplace_back(work, t);
        work(0);
        for (auto& thread : pool)
            thread.join();
        for (auto& failure : failures) {
            if (failure)
                std::rethrow_exception(failure);
        }
        for (uint32_t index : closed)
            done.push_back(sets[index]);
        return true;
    }

    bool RowLimit(CString& error) const {
        error.Format(DataStreamText::TooManyRows, CString::FromUtf8(std::to_string(m_maxRows)));
        error += CString(" (the setting DataStream.MaxRows); it is refused.");
        return false;
    }

    bool Fail(CString& error, const char16_t* what, size_t offset) {
        error = CString(DataStreamText::Corrupt) + CString(": ") + CString(what);
        CString where;
        where.Format(u" (byte %d).", platform::SaturatingCast<int>(offset));
        error += where;
        return false;
    }

    OpenDataset Start(const CString& name) {
        OpenDataset open;
        const CSQLInfo* info = m_form.FindSqlInfo(name);
        if (info == nullptr && !m_autoColumns)
            return open;
        open.record = std::shared_ptr<DATASET_DATAINFO>(NewDataset().release());
        open.record->name = name;
        open.record->isCopy = 0;
        if (m_autoColumns) {
            open.pendingColumns = true;
        } else {
            open.record->columnCount = info->GetColumnCount();
        }
        return open;
    }

    // Splits the row text at the column delimiter into m_tokens (at most
    // `limit` of them, none for an empty text).
    void SplitBytes(const uint8_t* p, size_t n, size_t limit) {
        m_tokens.clear();
        if (n == 0)
            return;
        const size_t dl = m_coldim.size();
        size_t start = 0;
        while (start < n && m_tokens.size() < limit) {
            size_t end = n;
            if (dl > 0) {
                const uint8_t* hit = Find(p + start, n - start);
                if (hit != nullptr)
                    end = static_cast<size_t>(hit - p);
            }
            m_tokens.emplace_back();
            AppendCellText(m_tokens.back().Str(), p + start, end - start, true);
            if (end == n)
                break;
            start = end + dl;
        }
    }

    // Decodes the row text's cells into `builder`, as a row of `columns`
    // cells.
    void SplitBytesInto(const uint8_t* p, size_t n, size_t columns, DatasetRowBuilder& builder) const {
        builder.Start(columns);
        const size_t dl = m_coldim.size();
        size_t start = 0;
        while (start < n && builder.CellsEnded() < columns) {
            size_t end = n;
            if (dl > 0) {
                const uint8_t* hit = Find(p + start, n - start);
                if (hit != nullptr)
                    end = static_cast<size_t>(hit - p);
            }
            std::u16string& text = builder.Text();
            const size_t cellStart = text.size();
            AppendCellText(text, p + start, end - start, true);
            if (!m_pictureNames.empty() && std::u16string_view(text).substr(cellStart, 5) == u"BLOB_") {
                auto it = m_pictureNames.find(text.substr(cellStart));
                if (it != m_pictureNames.end()) {
                    text.resize(cellStart);
                    text.append(it->second.View());
                }
            }
            builder.EndCell();
            if (end == n)
                break;
            start = end + dl;
        }
    }

    // The first column delimiter in p[0, n), or null. Cells are short, so a
    // plain loop beats a library search call per cell.
    const uint8_t* Find(const uint8_t* p, size_t n) const {
        const size_t dl = m_coldim.size();
        if (n < dl)
            return nullptr;
        const uint8_t first = static_cast<uint8_t>(m_coldim[0]);
        const uint8_t* last = p + (n - dl);
        for (const uint8_t* q = p; q <= last; ++q) {
            if (*q == first && std::memcmp(q + 1, m_coldim.data() + 1, dl - 1) == 0)
                return q;
        }
        return nullptr;
    }

    void SplitWide(const CString& text, size_t limit) {
        m_tokens.clear();
        std::u16string_view s = text.View();
        if (s.empty())
            return;
        size_t start = 0;
        while (start < s.size() && m_tokens.size() < limit) {
            size_t end = m_coldimWide.empty() ? std::u16string_view::npos : s.find(m_coldimWide, start);
            if (end == std::u16string_view::npos)
                end = s.size();
            m_tokens.push_back(ConvertCell(s.substr(start, end - start)));
            if (end == s.size())
                break;
            start = end + m_coldimWide.size();
        }
    }

    bool AddRow(OpenDataset& current, const uint8_t* p, size_t n) {
        DATASET_DATAINFO& record = *current.record;
        if (record.rowCount == std::numeric_limits<int>::max())
            return false;
        if (n == 0 && current.pendingColumns)
            return true;
        size_t limit = current.pendingColumns ? std::numeric_limits<size_t>::max()
                                              : static_cast<size_t>(std::max(record.columnCount, 0));
        static const std::string_view kMarker = "<ZEL^BLOB>";
        bool slow =
            m_context.settings.UtfData ||
            std::string_view(reinterpret_cast<const char*>(p), n).find(kMarker) != std::string_view::npos;
        if (!slow && !current.pendingColumns) {
            // The common case: cells decoded straight into the new row.
            SplitBytesInto(p, n, static_cast<size_t>(record.columnCount), m_builder);
            DatasetRowPtr row = m_rowMaker.Next();
            m_builder.Finish(*row);
            record.rows.Add(std::move(row));
            ++record.rowCount;
            return true;
        }
        if (slow) {
            CString text =
                m_context.Pictures().ResolveBlobMarkers(DecodeUtf8(p, n), m_context.settings.UtfData);
            SplitWide(text, limit);
        } else {
            SplitBytes(p, n, limit);
        }
        if (current.pendingColumns) {
            if (m_tokens.empty())
                return true;
            if (m_tokens.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
                return false;
            record.columnCount = static_cast<int>(m_tokens.size());
            current.pendingColumns = false;
        }
        m_tokens.resize(static_cast<size_t>(record.columnCount));
        for (CString& cell : m_tokens) {
            if (!m_pictureNames.empty() && cell.View().substr(0, 5) == u"BLOB_") {
                auto it = m_pictureNames.find(cell.Str());
                if (it != m_pictureNames.end())
                    cell = it->second;
            }
        }
        DatasetRowPtr row = m_rowMaker.Next();
        row->Assign(m_tokens);
        record.rows.Add(std::move(row));
        ++record.rowCount;
        return true;
    }

    void SavePicture(const uint8_t* p, size_t n) {
        // The server names the stream's pictures BLOB_0, BLOB_1, ... in their
        // order; each gets a name of the shared allocator, and cells that name
        // a stream picture are given that name (empty when it was not written).
        CString local;
        local.Format(u"BLOB_%d", m_pictureCounter++);
        CPictureStore& store = m_context.Pictures();
        CString name = store.AllocateName();
        m_pictureNames[local.Str()] = store.SaveBlobImage(name, p, n) ? name : CString();
    }

    DataContext& m_context;
    const CReportForm& m_form;
    bool m_autoColumns;
    std::string m_coldim;
    std::u16string m_coldimWide;
    std::vector<CString> m_tokens;
    DatasetRowBuilder m_builder;
    DatasetRowMaker m_rowMaker;
    std::unordered_map<std::u16string, CString> m_pictureNames;
    int m_pictureCounter = 0;
    // Rows of every data set the stream keeps, against the limit.
    int64_t m_maxRows;
    int64_t m_rows = 0;
    // Rows read while no data set was open, and where the first was.
    int64_t m_strayRows = 0;
    size_t m_strayAt = 0;
};

ServerRequestLimits StreamLimits(const DataContext& context) {
    ServerRequestLimits limits;
    limits.totalMs = context.settings.serverRequestLimitMs;
    limits.maxInflatedBytes =
        context.settings.maxStreamBytes > 0 ? context.settings.maxStreamBytes : kMaxHttpReplyBytes;
    limits.cancelled = context.cancelCheck;
    return limits;
}

} // namespace

CString BuildReportFileParameter(const DataSettings& settings) {
    return K(CString("jrfFileName")) + CString("=") + K(settings.jrfFileName) + CString("&");
}

CString BuildDataRequest(const DataSettings& settings, const CString& dbid, const CString& dbtype,
                         const CString& type, const CString& sqlid, const CString& charset,
                         const CString& dataSource, const CString& query, const CString& servletUrl) {
    CString values[8] = {dbid, dbtype, type, sqlid, charset, dataSource, query, servletUrl};
    bool deflated = settings.paramType == CString("01");
    if (deflated) {
        // A value whose conversion fails goes as it was, with those after it.
        try {
            for (CString& v : values)
                v = Deflated(v);
        } catch (const CException&) {
        }
    } else {
        for (CString& v : values)
            v = K(v);
    }
    const char* keys[8] = {"dbid", "dbtype", "type", "sqlid", "dbCharset", "dataSource", "qry", "dburl"};
    CString body = K(CString("procid")) + CString(deflated ? "=DATA2&" : "=DATA&");
    body += K(CString("jrfFileName")) + CString("=") + K(CString()) + CString("&");
    for (int i = 0; i < 8; ++i)
        body += K(CString(keys[i])) + CString("=") + values[i] + CString("&");
    body += K(CString("coldim")) + CString("=") + K(settings.coldim) + CString("&");
    return body;
}

CString BuildDataRequestKey(const CString& text) {
    return K(text);
}

CString BuildNexacroRequestHead(const CString& datasetInfos) {
    return K(CString("procid")) + CString("=DATA&paramType=nexacro&") + K(CString("dsinfos")) + CString("=") +
           K(datasetInfos);
}

CString BuildMetaValueRequest(const CString& first, const CString& second) {
    return K(CString("procid")) + CString("=METAVALUENLS&arg1=") + K(first) + CString("&arg2=") + K(second);
}

bool ParseDatasetStream(DataContext& context, const CReportForm& form, DatasetMap& target,
                        const uint8_t* data, size_t size, bool autoColumns, CString& error) {
    error.Empty();
    if (size == 0)
        return true;
    if (data == nullptr) {
        error = DataStreamText::NoReply;
        return false;
    }
    std::vector<std::shared_ptr<DATASET_DATAINFO>> done;
    try {
        StreamReader reader(context, form, autoColumns);
        if (!reader.Read(data, size, done, error))
            return false;
    } catch (const std::bad_alloc&) {
        error = CString(DataStreamText::Corrupt) + CString(": out of memory.");
        return false;
    } catch (const CException&) {
        error = CString(DataStreamText::Corrupt) + CString(".");
        return false;
    }
    for (auto& record : done) {
        CString name = record->name;
        SetDataset(target, name, std::move(record));
    }
    return true;
}

bool ReceiveDataset(DataContext& context, const CReportForm& form, DatasetMap& target, const CString& body,
                    bool autoColumns, CString& error) {
    error.Empty();
    if (body.IsEmpty())
        return true;
    context.WriteLog(CString("ReceiveDataset START\n"));
    std::vector<uint8_t> buffer;
    int sent = 0;
    ServerRequestFailure failure = ServerRequestFailure::None;
    CString reason;
    CString report;
    try {
        sent = ServerRequest(context.settings.ZelServerURL, body, buffer, context.settings.isDnsLookup,
                             StreamLimits(context), failure, reason, &report);
    } catch (const CException&) {
        sent = 0;
    }
    if (!report.IsEmpty())
        context.ShowMessage(report);
    context.WriteLog(CString("ReceiveDataset END\n"));
    if (failure == ServerRequestFailure::TooLarge) {
        error = reason.Left(reason.GetLength() - 1) +
                CString(" (the setting DataStream.MaxBytes); it is refused.");
        return false;
    }
    if (!sent) {
        error = DataStreamText::RequestFailed;
        if (!reason.IsEmpty())
            error += CString(" ") + reason;
        return false;
    }
    if (buffer.empty()) {
        error = DataStreamText::NoReply;
        return false;
    }
    return ParseDatasetStream(context, form, target, buffer.data(), buffer.size(), autoColumns, error);
}

CString RequestMetaValue(DataContext& context, const CString& first, const CString& second) {
    if (first.IsEmpty())
        return CString();
    CString result;
    try {
        std::vector<uint8_t> buffer;
        ServerRequestFailure failure = ServerRequestFailure::None;
        CString reason;
        CString report;
        ServerRequest(context.settings.ZelServerURL, BuildMetaValueRequest(first, second), buffer,
                      context.settings.isDnsLookup, StreamLimits(context), failure, reason, &report);
        if (!report.IsEmpty())
            context.ShowMessage(report);
        if (!buffer.empty()) {
            result = DecodeUtf8(buffer.data(), buffer.size());
            result = context.Pictures().ResolveBlobMarkers(result, context.settings.UtfData);
        }
    } catch (const CException&) {
    }
    return result;
}
