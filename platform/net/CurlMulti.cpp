/*
 * Drives a curl multi handle from the Qt event loop. The constructor registers the static
 * onSocket() and onTimer() with curl, each with this object as its data. curl calls them to say
 * which sockets to watch and when its next time-out falls; these requests become notifiers kept
 * per socket in m_watches and the single-shot m_timer. When a notifier or the timer fires, act()
 * hands that socket, or CURL_SOCKET_TIMEOUT, back to curl and then reports the transfers curl has
 * finished to the Finished callback.
 */
#include "platform/net/CurlMulti.h"

#include "platform/base/UnhandledException.h"

#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace platform {

namespace {

// A notifier may be the one whose signal is running: it goes later.
void discard(QSocketNotifier *notifier)
{
    if (!notifier)
        return;
    notifier->setEnabled(false);
    // Disabled and disconnected first, so that a pending activation can no longer reach act() for
    // a socket curl has let go.
    notifier->disconnect();
    notifier->deleteLater();
}

} // namespace

CurlMulti::CurlMulti(const CurlLibrary &curl, Finished finished, QObject *parent)
    : QObject(parent), m_curl(curl), m_finished(std::move(finished)), m_multi(curl.multi_init())
{
    if (!m_multi)
        throw std::runtime_error("curl_multi_init failed");
    // curl hands the SOCKETDATA and TIMERDATA pointers back to the static callbacks as their self
    // argument.
    m_curl.multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlMulti::onSocket);
    m_curl.multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    m_curl.multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlMulti::onTimer);
    m_curl.multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { callGuarded([this] { act(CURL_SOCKET_TIMEOUT, 0); }); });
}

// Closing the cached connections calls onSocket() once more for each.
CurlMulti::~CurlMulti()
{
    // The loop after the clean-up discards whatever watches are still left in m_watches.
    m_curl.multi_cleanup(m_multi);
    for (auto &[socket, watch] : m_watches) {
        discard(watch.read);
        discard(watch.write);
    }
}

bool CurlMulti::add(CURL *transfer)
{
    return m_curl.multi_add_handle(m_multi, transfer) == CURLM_OK;
}

void CurlMulti::remove(CURL *transfer)
{
    m_curl.multi_remove_handle(m_multi, transfer);
}

int CurlMulti::onSocket(CURL *, curl_socket_t socket, int what, void *self, void *)
{
    auto *multi = static_cast<CurlMulti *>(self);
    // CURL_POLL_REMOVE drops both notifiers; any other value sets which directions are watched.
    if (what == CURL_POLL_REMOVE)
        multi->unwatch(socket);
    else
        multi->watch(socket, what);
    return 0;
}

// curl asks for the timer from inside its own calls, which must not be
// entered again: even a time-out of 0 fires from the event loop.
int CurlMulti::onTimer(CURLM *, long timeoutMs, void *self)
{
    auto *multi = static_cast<CurlMulti *>(self);
    // A negative time-out means no timer is wanted; QTimer takes an int, so a longer wait is
    // clamped to the largest int.
    if (timeoutMs < 0)
        multi->m_timer.stop();
    else
        multi->m_timer.start(static_cast<int>(std::min<long>(timeoutMs, std::numeric_limits<int>::max())));
    return 0;
}

void CurlMulti::watch(curl_socket_t socket, int what)
{
    // operator[] creates an empty Watch the first time curl names a socket.
    Watch &watch = m_watches[socket];
    const auto notifier = [this, socket](QSocketNotifier::Type type, int event) {
        auto *notifier = new QSocketNotifier(socket, type, this);
        connect(notifier, &QSocketNotifier::activated, this,
                [this, socket, event] { callGuarded([&] { act(socket, event); }); });
        return notifier;
    };
    const bool wantsRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool wantsWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    // Notifiers are created lazily and then kept: a direction no longer wanted is only disabled,
    // so after INOUT and then IN the write notifier stays but is turned off.
    if (wantsRead && !watch.read)
        watch.read = notifier(QSocketNotifier::Read, CURL_CSELECT_IN);
    if (watch.read)
        watch.read->setEnabled(wantsRead);
    if (wantsWrite && !watch.write)
        watch.write = notifier(QSocketNotifier::Write, CURL_CSELECT_OUT);
    if (watch.write)
        watch.write->setEnabled(wantsWrite);
}

void CurlMulti::unwatch(curl_socket_t socket)
{
    const auto found = m_watches.find(socket);
    if (found == m_watches.end())
        return;
    discard(found->second.read);
    discard(found->second.write);
    m_watches.erase(found);
}

void CurlMulti::act(curl_socket_t socket, int events)
{
    int running = 0;
    m_curl.multi_socket_action(m_multi, socket, events, &running);

    // Ended transfers are gathered first, so that Finished runs only after curl's message queue
    // has been drained.
    std::vector<std::pair<CURL *, CURLcode>> ended;
    int queued = 0;
    while (CURLMsg *message = m_curl.multi_info_read(m_multi, &queued)) {
        if (message->msg == CURLMSG_DONE)
            ended.emplace_back(message->easy_handle, message->data.result);
    }
    // Becomes null if a Finished call destroys this object; any remaining ended transfers then go
    // unreported.
    const QPointer<CurlMulti> alive(this);
    for (const auto &[transfer, result] : ended) {
        m_finished(transfer, result);
        if (!alive)
            return;
    }
}

} // namespace platform
