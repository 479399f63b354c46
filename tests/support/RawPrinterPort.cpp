#include "support/RawPrinterPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zeltest {

RawPrinterPort::~RawPrinterPort() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
}

bool RawPrinterPort::Start() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listen, 4) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        m_error = std::string("raw printer port: cannot listen: ") + std::strerror(errno);
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
    return true;
}

std::string RawPrinterPort::DeviceUri() const {
    return "socket://127.0.0.1:" + std::to_string(m_port);
}

void RawPrinterPort::Serve() {
    // One connection at a time, as a printer's raw port takes them; the
    // poll's time-out only lets the destructor end the thread.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                return;
        }
        pollfd waiting{m_listen, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int connection = ::accept(m_listen, nullptr, nullptr);
        if (connection < 0)
            continue;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_open;
        }
        std::string bytes;
        char buffer[65536];
        for (;;) {
            pollfd reading{connection, POLLIN, 0};
            if (::poll(&reading, 1, 100) == 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stopping)
                    break;
                continue;
            }
            const ssize_t got = ::read(connection, buffer, sizeof(buffer));
            if (got <= 0)
                break;
            bytes.append(buffer, static_cast<size_t>(got));
        }
        ::close(connection);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_open;
            m_received.push_back(std::move(bytes));
        }
        m_changed.notify_all();
    }
}

std::vector<std::string> RawPrinterPort::TakeReceived(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, limit, [this] { return !m_received.empty(); });
    std::vector<std::string> taken;
    taken.swap(m_received);
    return taken;
}

bool RawPrinterPort::Open() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open > 0;
}

} // namespace zeltest
