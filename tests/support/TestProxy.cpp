/*
 * Runs the proxy on its own thread. serve accepts one connection at a time, and answer reads the
 * request head and records its first line under m_mutex. It then either sends the canned head and
 * body or opens a tunnel. Every wait goes through await, which polls in short steps and checks
 * m_stopping, so the flag set in the destructor ends each loop at its next check. ProxyEnvironment
 * separately saves, clears and restores the process's proxy variables.
 */
#include "TestProxy.h"

#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {

// How long each poll waits before m_stopping is checked again.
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
        // A full send buffer despite POLLOUT sends the loop back to waiting instead of failing.
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (written <= 0)
            return false;
        sent += written;
    }
    return true;
}

int connectToLoopback(quint16 port)
{
    const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // A failed socket gives -1 as it is; a failed connect closes the socket and gives -1.
    if (connection >= 0 && connect(connection, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(connection);
        return -1;
    }
    return connection;
}

// Carries what either side sends to the other until one of them hangs up.
void relay(int client, int server, const std::atomic<bool> &stopping)
{
    pollfd watched[] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buffer[16 * 1024];
    while (!stopping) {
        if (poll(watched, 2, kPollMs) < 0)
            return;
        // Both directions are served in the same turn, so bytes flow either way on one thread.
        for (int from = 0; from < 2; ++from) {
            if (watched[from].revents == 0)
                continue;
            const ssize_t received = recv(watched[from].fd, buffer, sizeof buffer, 0);
            // A hangup, a read error or a failed forward ends the relay for both sides.
            if (received <= 0 || !sendAll(watched[1 - from].fd, QByteArray(buffer, received), stopping))
                return;
        }
    }
}

} // namespace

TestProxy::TestProxy(QByteArray head, QByteArray repeatedBody)
    : TestProxy(std::move(head), std::move(repeatedBody), false)
{
}

TestProxy::TestProxy(OpensTunnels) : TestProxy({}, {}, true) {}

TestProxy::TestProxy(QByteArray head, QByteArray repeatedBody, bool opensTunnels)
    : m_head(std::move(head)), m_repeatedBody(std::move(repeatedBody)), m_opensTunnels(opensTunnels)
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The zeroed address has port 0, so the kernel picks a free port, read back below with
    // getsockname.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || listen(m_listener, 8) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (m_listener >= 0)
            close(m_listener);
        // No destructor runs after a throw here, so the listener is closed first.
        throw std::runtime_error("the test proxy cannot listen");
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

TestProxy::~TestProxy()
{
    // The flag makes every await return false, so join waits only for the current poll step to
    // end.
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
        // One connection at a time: a second client waits in the listen backlog of 8 until this
        // one is done.
        answer(connection);
        close(connection);
    }
}

void TestProxy::answer(int connection)
{
    QByteArray request;
    // Reads until the blank line that ends the head; no body the client sends is read.
    while (!request.contains("\r\n\r\n")) {
        char buffer[4096];
        if (!await(connection, POLLIN, m_stopping))
            return;
        const ssize_t received = recv(connection, buffer, sizeof buffer, 0);
        if (received <= 0)
            return;
        request.append(buffer, received);
    }
    const QByteArray requestLine = request.left(request.indexOf("\r\n"));
    {
        const std::lock_guard lock(m_mutex);
        m_requestLines.push_back(requestLine);
    }
    if (m_opensTunnels) {
        openTunnel(connection, requestLine);
        return;
    }
    if (!sendAll(connection, m_head, m_stopping))
        return;
    const auto end = std::chrono::steady_clock::now() + kSendingBound;
    if (!m_repeatedBody.isEmpty()) {
        // For a 10-byte piece the block is 6553 copies, 65530 bytes; a piece over 64 KiB gives a
        // block of one copy.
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

// "CONNECT 127.0.0.1:port HTTP/1.1": the port is taken on 127.0.0.1,
// whatever the host.
void TestProxy::openTunnel(int connection, const QByteArray &requestLine)
{
    // The second space-separated field is the target; a line with fewer fields gives an empty
    // target and port 0.
    const QByteArray target = requestLine.split(' ').value(1);
    const int server = connectToLoopback(target.mid(target.lastIndexOf(':') + 1).toUShort());
    if (server < 0)
        return;
    if (sendAll(connection, "HTTP/1.1 200 Connection established\r\n\r\n", m_stopping))
        relay(connection, server, m_stopping);
    close(server);
}

ProxyEnvironment::ProxyEnvironment(const QString &proxyUrl)
{
    for (const char *name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
        // wasSet tells an unset variable from one set to empty, so the destructor puts each back
        // exactly.
        m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qunsetenv(name);
    }
    // An empty URL leaves every proxy variable unset.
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
