#include "TestProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {

constexpr int kPollMs = 20;

// Waits for the events on the socket; false when the proxy is stopping first.
bool await(int socket, short events, const std::atomic<bool> &stopping)
{
    pollfd watched{socket, events, 0};
    while (!stopping) {
        const int ready = poll(&watched, 1, kPollMs);
        if (ready > 0)
            return true;
        if (ready < 0)
            return false;
    }
    return false;
}

bool sendAll(int socket, const QByteArray &bytes, const std::atomic<bool> &stopping)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        if (!await(socket, POLLOUT, stopping))
            return false;
        // Never blocks, so that a client that stops reading cannot keep the
        // proxy from stopping.
        const ssize_t written = send(socket, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (written <= 0)
            return false;
        sent += written;
    }
    return true;
}

} // namespace

TestProxy::TestProxy(QByteArray head, QByteArray repeatedBody)
    : m_head(std::move(head)), m_repeatedBody(std::move(repeatedBody))
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || listen(m_listener, 8) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (m_listener >= 0)
            close(m_listener);
        throw std::runtime_error("the test proxy cannot listen");
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

TestProxy::~TestProxy()
{
    m_stopping = true;
    m_thread.join();
    close(m_listener);
}

QString TestProxy::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

std::vector<QByteArray> TestProxy::requestLines() const
{
    const std::lock_guard lock(m_mutex);
    return m_requestLines;
}

void TestProxy::serve()
{
    while (await(m_listener, POLLIN, m_stopping)) {
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        answer(connection);
        close(connection);
    }
}

void TestProxy::answer(int connection)
{
    QByteArray request;
    while (!request.contains("\r\n\r\n")) {
        char buffer[4096];
        if (!await(connection, POLLIN, m_stopping))
            return;
        const ssize_t received = recv(connection, buffer, sizeof buffer, 0);
        if (received <= 0)
            return;
        request.append(buffer, received);
    }
    {
        const std::lock_guard lock(m_mutex);
        m_requestLines.push_back(request.left(request.indexOf("\r\n")));
    }
    if (!sendAll(connection, m_head, m_stopping))
        return;
    const auto end = std::chrono::steady_clock::now() + kSendingBound;
    if (!m_repeatedBody.isEmpty()) {
        const QByteArray block = m_repeatedBody.repeated(std::max<qsizetype>(1, 64 * 1024 / m_repeatedBody.size()));
        while (std::chrono::steady_clock::now() < end && sendAll(connection, block, m_stopping)) {
        }
        return;
    }
    // Holds the connection until the client hangs up.
    char ignored[256];
    while (std::chrono::steady_clock::now() < end && await(connection, POLLIN, m_stopping)
           && recv(connection, ignored, sizeof ignored, 0) > 0) {
    }
}

ProxyEnvironment::ProxyEnvironment(const QString &proxyUrl)
{
    for (const char *name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
        m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qunsetenv(name);
    }
    if (!proxyUrl.isEmpty())
        qputenv("https_proxy", proxyUrl.toUtf8());
}

ProxyEnvironment::~ProxyEnvironment()
{
    for (const Saved &saved : m_saved) {
        if (saved.wasSet)
            qputenv(saved.name, saved.value);
        else
            qunsetenv(saved.name);
    }
}
