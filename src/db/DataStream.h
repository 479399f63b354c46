#pragma once
// Data requests to the report server's data service and the record stream
// of its reply.
//
// The reply, once inflated, is a sequence of tagged records, lengths as
// 4-byte big-endian signed integers, texts UTF-8:
//   'P'  length, name   a data set starts (its name is an SQL id)
//   0x01 length, text   one row: cell texts joined by the column delimiter
//   0x02 length, bytes  one picture
//   0x00                the current data set ends
// Any other tag byte is skipped. A record whose length is 0 or less has no
// body: it ends after its tag and its length bytes are read as the tags that
// follow. A length cut short, a record that runs past the end of the data,
// and data that end inside an open data set make the stream corrupt: it is
// rejected as a whole and the caller sees why.

#include <cstddef>
#include <cstdint>

#include "db/DataContext.h"
#include "output/RowBuffer.h"
#include "platform/CString.h"

class CReportForm;

namespace DataStreamTag {
constexpr uint8_t DatasetStart = 0x50;
constexpr uint8_t Row = 0x01;
constexpr uint8_t Picture = 0x02;
constexpr uint8_t DatasetEnd = 0x00;
} // namespace DataStreamTag

// K(name)=K(jrfFileName)& where K is the URL-encoded Base64 of the UTF-8 text.
CString BuildReportFileParameter(const DataSettings& settings);

// One data block of the request (plain, or deflated for paramType "01").
CString BuildDataRequest(const DataSettings& settings, const CString& dbid, const CString& dbtype,
                         const CString& type, const CString& sqlid, const CString& charset,
                         const CString& dataSource, const CString& query, const CString& servletUrl);

// The request of the selected SQL definitions of the nexacro client.
CString BuildNexacroRequestHead(const CString& datasetInfos);

// K(text): the URL-encoded Base64 of the UTF-8 text, as every key and
// value of a request is sent.
CString BuildDataRequestKey(const CString& text);

// The meta-value request body.
CString BuildMetaValueRequest(const CString& first, const CString& second);

// Reads an inflated stream into `target`. Data sets are stored (replacing
// one of the same name) only when the whole stream reads; on a corrupt
// stream `target` is left as it was, false is returned and `error` says
// what is wrong. Data sets whose name is no SQL id of the form are skipped
// unless `autoColumns` is on (then the first non-empty row sets the column
// count). Pictures go to the context's picture store; cells naming a
// picture of the stream name its entry there.
bool ParseDatasetStream(DataContext& context, const CReportForm& form, DatasetMap& target,
                        const uint8_t* data, size_t size, bool autoColumns, CString& error);

// Posts the body to the context's server URL and reads the reply. An empty
// body does nothing and succeeds. False with `error` set when the request
// failed, the reply was no complete zlib stream, held nothing, or was
// corrupt.
bool ReceiveDataset(DataContext& context, const CReportForm& form, DatasetMap& target, const CString& body,
                    bool autoColumns, CString& error);

// The server's answer to a meta-value request; empty for an empty first
// value or on any failure.
CString RequestMetaValue(DataContext& context, const CString& first, const CString& second);

// The texts of the failures above.
namespace DataStreamText {
extern const char16_t* const RequestFailed;
extern const char16_t* const NoReply;
extern const char16_t* const Corrupt;
// A format with one %s: the row limit.
extern const char16_t* const TooManyRows;
} // namespace DataStreamText
