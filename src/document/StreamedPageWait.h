#pragma once
// How the wait of a printer or an exporter for a streamed page ended: the
// pages of a job the report server rendered arrive while the job runs.

enum class StreamedPageWait { Made, DownloadFailed, Cancelled, TimedOut };
