#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// A web proxy on 127.0.0.1 for tests that answers every request, CONNECT
// included, with the same canned head and never opens a tunnel. Then, when
// a body piece is given, it sends the piece again and again as fast as the
// client takes it, until the client hangs up or kSendingBound has passed.
// Made with OpensTunnels, it opens each tunnel to a port on 127.0.0.1
// instead, and carries the bytes both ways until either side hangs up.
// It runs on a thread of its own, so it keeps sending while the client's
// thread is held up inside a call, as a real proxy would.
class TestProxy {
public:
    static constexpr std::chrono::seconds kSendingBound{20};
    struct OpensTunnels {};

    explicit TestProxy(QByteArray head, QByteArray repeatedBody = {});
    explicit TestProxy(OpensTunnels);
    ~TestProxy();

    TestProxy(const TestProxy &) = delete;
    TestProxy &operator=(const TestProxy &) = delete;

    quint16 port() const { return m_port; }
    // The value for the https_proxy environment variable.
    QString url() const;
    // The first line of each request received, such as "CONNECT host:443 HTTP/1.1".
    std::vector<QByteArray> requestLines() const;

private:
    TestProxy(QByteArray head, QByteArray repeatedBody, bool opensTunnels);
    void serve();
    void answer(int connection);
    void openTunnel(int connection, const QByteArray &requestLine);

    QByteArray m_head;
    QByteArray m_repeatedBody;
    bool m_opensTunnels = false;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    std::vector<QByteArray> m_requestLines;
    std::thread m_thread;
};

// Sets https_proxy for the lifetime of the object, with no host exempt, and
// puts the proxy variables back as they were afterwards. Without a proxy URL
// no proxy is used at all.
class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const QString &proxyUrl = {});
    ~ProxyEnvironment();

    ProxyEnvironment(const ProxyEnvironment &) = delete;
    ProxyEnvironment &operator=(const ProxyEnvironment &) = delete;

private:
    struct Saved {
        const char *name;
        bool wasSet;
        QByteArray value;
    };
    std::vector<Saved> m_saved;
};
