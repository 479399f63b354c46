#pragma once
// A printer on the loopback network as a raw print queue reaches one: a TCP
// port (as a network printer's raw port) that takes each connection's bytes
// as they come. A queue of the print server on the "socket" backend sends
// its jobs here unchanged, so a test reads back exactly what the queue
// passed on (once per copy: the backend sends the job again for each).
//
//   zeltest::RawPrinterPort port;
//   ASSERT_TRUE(port.Start()) << port.LastError();
//   cups.AddQueue("ZelRaw", "raw", port.DeviceUri());
//   ... print ...
//   std::vector<std::string> sent = port.WaitForJob(std::chrono::seconds(30));

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zeltest {

class RawPrinterPort {
public:
    RawPrinterPort() = default;
    ~RawPrinterPort();
    RawPrinterPort(const RawPrinterPort&) = delete;
    RawPrinterPort& operator=(const RawPrinterPort&) = delete;

    // Listens on a free loopback port; false with LastError().
    bool Start();
    // The queue's device address: "socket://127.0.0.1:<port>".
    std::string DeviceUri() const;
    // Waits until the print server has no job left and has closed its
    // connections, then gives the bytes of each connection in order and
    // forgets them; empty with LastError() when nothing came within `limit`.
    // `jobsDone` tells whether the server still has jobs.
    template <class JobsDone>
    std::vector<std::string> WaitForJob(std::chrono::milliseconds limit, JobsDone jobsDone);
    const std::string& LastError() const { return m_error; }

private:
    void Serve();
    // The connections received and closed so far, taken out; waits up to
    // `limit` for the first one.
    std::vector<std::string> TakeReceived(std::chrono::milliseconds limit);
    bool Open() const;

    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_received;
    int m_open = 0;
    bool m_stopping = false;
    std::string m_error;
};

template <class JobsDone>
std::vector<std::string> RawPrinterPort::WaitForJob(std::chrono::milliseconds limit, JobsDone jobsDone) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::vector<std::string> sent = TakeReceived(limit);
    // The backend connects once per copy; the job is whole once the server
    // has no job left and no connection is open.
    while (!sent.empty() && std::chrono::steady_clock::now() < end && (!jobsDone() || Open())) {
        std::vector<std::string> more = TakeReceived(std::chrono::milliseconds(200));
        sent.insert(sent.end(), more.begin(), more.end());
    }
    std::vector<std::string> rest = TakeReceived(std::chrono::milliseconds(0));
    sent.insert(sent.end(), rest.begin(), rest.end());
    if (sent.empty())
        m_error = "raw printer port: no job came within " + std::to_string(limit.count()) + " ms";
    return sent;
}

} // namespace zeltest
