#pragma once

#include <QObject>
#include <QTimer>

#include "platform/net/CurlLibrary.h"

#include <functional>
#include <unordered_map>

class QSocketNotifier;

namespace platform {

// A curl multi handle driven by the Qt event loop of the thread that owns
// it: socket notifiers watch curl's sockets and a timer keeps its time-outs,
// so a transfer proceeds in the background and never blocks the thread.
// The connections it opens stay for reuse until it is destroyed.
class CurlMulti : public QObject {
public:
    // Called once for each transfer that has ended, outside every curl call,
    // so it may remove the transfer and start another, or destroy this.
    using Finished = std::function<void(CURL *transfer, CURLcode result)>;

    CurlMulti(const CurlLibrary &curl, Finished finished, QObject *parent = nullptr);
    ~CurlMulti() override;

    CurlMulti(const CurlMulti &) = delete;
    CurlMulti &operator=(const CurlMulti &) = delete;

    // False when curl does not take the transfer.
    bool add(CURL *transfer);
    // Stops the transfer at once; no Finished follows for it.
    void remove(CURL *transfer);

private:
    struct Watch {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };

    static int onSocket(CURL *transfer, curl_socket_t socket, int what, void *self, void *socketData);
    static int onTimer(CURLM *multi, long timeoutMs, void *self);
    void watch(curl_socket_t socket, int what);
    void unwatch(curl_socket_t socket);
    // Lets curl act on the socket (or on its time-out), then reports the
    // transfers that ended.
    void act(curl_socket_t socket, int events);

    const CurlLibrary &m_curl;
    Finished m_finished;
    CURLM *m_multi = nullptr;
    QTimer m_timer;
    std::unordered_map<curl_socket_t, Watch> m_watches;
};

} // namespace platform
