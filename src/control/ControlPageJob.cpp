#include "control/ControlPageJob.h"

#include "control/HtmlZrfPageStream.h"
#include "document/ZelDocument.h"

ControlPageJob::ControlPageJob() = default;

ControlPageJob::~ControlPageJob() = default;

HtmlZrfPageStream& ControlPageJob::BeginStream(ControlJobs& jobs, const ControlSettings& settings,
                                               ControlLog& log) {
    m_stream = std::make_unique<HtmlZrfPageStream>(jobs, settings, log, m_store);
    m_stream->SetPageWaitLimit(m_pageWait);
    return *m_stream;
}

void ControlPageJob::EndStream() {
    m_stream.reset();
}

void ControlPageJob::SetDocument(std::unique_ptr<ZelDocument> document) {
    m_document = std::move(document);
}

void ControlPageJob::EndDocument() {
    m_document.reset();
}

void ControlPageJob::StartBuilder(int first, int last) {
    if (m_stream)
        m_stream->StartBuilder(first, last);
}

void ControlPageJob::ReleasePage(int page) {
    if (m_stream)
        m_stream->ReleasePage(page);
    else if (m_document)
        m_document->ReleasePage(page);
}
