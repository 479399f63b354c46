#pragma once
// The page document of a printHtmlZrf or exportHtmlZrf job, while the job
// prints or exports it: streamed in through the control's page store, or
// loaded whole first. One part of the control object; a job's
// document and stream live only while the job runs.

#include <chrono>
#include <memory>

#include "control/HtmlZrfPageStore.h"

class ControlJobs;
class ControlLog;
class ControlSettings;
class HtmlZrfPageStream;
class ZelDocument;

class ControlPageJob {
public:
    ControlPageJob();
    ~ControlPageJob();
    ControlPageJob(const ControlPageJob&) = delete;
    ControlPageJob& operator=(const ControlPageJob&) = delete;

    HtmlZrfPageStore& Store() { return m_store; }
    // The streamed job in progress, or null.
    HtmlZrfPageStream* Stream() const { return m_stream.get(); }
    // A streamed job's stream over the store, waiting for each page as long
    // as the page wait says; it stays until EndStream.
    HtmlZrfPageStream& BeginStream(ControlJobs& jobs, const ControlSettings& settings, ControlLog& log);
    void EndStream();
    // The document a non-streamed job loaded, or null; it stays until
    // EndDocument.
    ZelDocument* Document() const { return m_document.get(); }
    void SetDocument(std::unique_ptr<ZelDocument> document);
    void EndDocument();
    // How long a streamed job waits for one page.
    void SetPageWait(std::chrono::milliseconds limit) { m_pageWait = limit; }
    // The running streamed job builds the pages of the range.
    void StartBuilder(int first, int last);
    // A page the job has used leaves its document.
    void ReleasePage(int page);

private:
    // The stream's threads use the store: the stream goes first.
    HtmlZrfPageStore m_store;
    std::unique_ptr<HtmlZrfPageStream> m_stream;
    std::unique_ptr<ZelDocument> m_document;
    std::chrono::milliseconds m_pageWait = HtmlZrfPageStore::kDefaultPageWait;
};
