#pragma once
// The page stream of the report server, read while it arrives. Kept apart
// from the download so the same reader can be driven from saved bytes.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/CString.h"
#include "platform/Exceptions.h"
#include "platform/HttpClient.h"
#include "supporter/ZelServerUtil.h"

// Reads the page stream as it arrives: the record count, then per record the
// page number, the block length and the block, each block handed to the
// control's store as soon as it is whole. Fields may arrive split across any
// number of pieces.
class ZrfPageStreamReader : public platform::IHttpReplyReader {
public:
    explicit ZrfPageStreamReader(IHtmlZrfPageSink& sink) : m_sink(sink) {}

    bool OnReplyStart(const platform::HttpReply& head) override { return head.StatusIs2xx(); }

    bool OnReplyData(const uint8_t* data, size_t size) override {
        while (size > 0 && m_phase != Phase::Failed) {
            switch (m_phase) {
            case Phase::Count:
            case Phase::PageNumber:
            case Phase::Length:
                if (FillField(data, size))
                    TakeField();
                break;
            case Phase::Block: {
                size_t take = std::min<size_t>(size, m_length - m_block.size());
                m_block.insert(m_block.end(), data, data + take);
                data += take;
                size -= take;
                if (m_block.size() == m_length)
                    HandOver();
                break;
            }
            case Phase::Done:
                return true; // anything after the last record is not part of the stream
            case Phase::Failed:
                break;
            }
        }
        return m_phase != Phase::Failed;
    }

    // Each whole page record counts, so a long stream whose pages keep
    // coming is never cut off by the exchange's total limit.
    uint64_t ProgressMark() const override { return m_done; }
    bool Complete() const { return m_phase == Phase::Done; }
    bool FormatFailed() const { return m_phase == Phase::Failed; }
    // The 1-based position of the record being read (0 while reading the count).
    uint32_t Position() const { return m_countRead ? m_done + 1 : 0; }

private:
    enum class Phase : uint8_t { Count, PageNumber, Length, Block, Done, Failed };

    bool FillField(const uint8_t*& data, size_t& size) {
        size_t take = std::min<size_t>(size, 4 - m_fieldFill);
        std::copy(data, data + take, m_field + m_fieldFill);
        m_fieldFill += take;
        data += take;
        size -= take;
        return m_fieldFill == 4;
    }

    void TakeField() {
        const uint32_t value = (static_cast<uint32_t>(m_field[0]) << 24) |
                               (static_cast<uint32_t>(m_field[1]) << 16) |
                               (static_cast<uint32_t>(m_field[2]) << 8) | static_cast<uint32_t>(m_field[3]);
        m_fieldFill = 0;
        switch (m_phase) {
        case Phase::Count:
            if (value > kMaxStreamPages) {
                m_phase = Phase::Failed;
                return;
            }
            m_count = value;
            m_countRead = true;
            m_phase = m_count == 0 ? Phase::Done : Phase::PageNumber;
            return;
        case Phase::PageNumber:
            if (value < 1 || value > static_cast<uint32_t>(INT32_MAX)) {
                m_phase = Phase::Failed;
                return;
            }
            m_page = static_cast<int>(value);
            m_phase = Phase::Length;
            return;
        case Phase::Length:
            if (value > kMaxPageBlockBytes) {
                m_phase = Phase::Failed;
                return;
            }
            m_length = value;
            m_block.clear();
            // Room grows with the bytes that really come, not with the
            // length the stream announces.
            m_block.reserve(std::min<size_t>(m_length, size_t{1} << 20) + 1);
            m_phase = Phase::Block;
            if (m_length == 0)
                HandOver();
            return;
        default:
            return;
        }
    }

    void HandOver() {
        m_block.push_back(0);
        bool accepted = false;
        try {
            accepted = m_sink.setHtmlZrfBytes(m_page, std::move(m_block), static_cast<int>(m_length));
        } catch (CException&) {
            accepted = false;
        }
        m_block = std::vector<uint8_t>();
        if (!accepted) {
            m_phase = Phase::Failed;
            return;
        }
        ++m_done;
        m_phase = m_done == m_count ? Phase::Done : Phase::PageNumber;
    }

    IHtmlZrfPageSink& m_sink;
    Phase m_phase = Phase::Count;
    uint8_t m_field[4] = {};
    size_t m_fieldFill = 0;
    uint32_t m_count = 0;
    bool m_countRead = false;
    uint32_t m_done = 0;
    int m_page = 0;
    uint32_t m_length = 0;
    std::vector<uint8_t> m_block;
};
