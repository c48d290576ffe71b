// How the program holds up against a hostile server, each figure printed
// beside the bound it keeps:
//  - an endless reply: the peak memory of the process while the client
//    refuses a chunked 200 body that never ends, beside the body cap;
//  - an endless head: the same while the client refuses a head of header
//    lines that never ends, beside the head cap;
//  - a 10 MB error page, and one just under the body cap: the time from
//    the window sending its request to the window being usable again, its
//    message box shown and closed, beside a one-second target, and the
//    length of the text the box showed;
//  - a 4 MB object of many members: the time to parse it, beside the same
//    one-second target.
// The server is a child process (this program with --serve), so that its
// memory and its work stay out of the figures. Each measured request follows
// a first, small one, so the figures leave out loading the TLS library.
// Everything runs offscreen.
//
//   request_bounds_benchmark [runs, default 3]

#include "HttpsTestServer.h"
#include "PeakMemory.h"

#include "client/GroqAPI.h"
#include "main_window/winMain.h"
#include "platform/json/JSONItem.h"
#include "platform/ui/DesktopTextArea.h"
#include "workflow/LyricRequests.h"
#include "workflow/LyricWorkflow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr qint64 kTargetMilliseconds = 1000;
const QByteArray kServeOption = "--serve";
const QByteArray kSmallError = R"({"error":{"message":"warming up"}})";

// The server side, in the child: a small error reply, then the reply named
// by `kind` ("endless" or a page size in bytes); it prints its port and its
// authority's certificate for the parent.
int serve(const QByteArray &kind)
{
    HttpsTestServer server;
    server.enqueue(HttpsTestServer::Reply::json(500, kSmallError));
    if (kind == "endless") {
        server.enqueue(HttpsTestServer::Reply::endlessChunked());
    } else if (kind == "endless-head") {
        server.enqueue(HttpsTestServer::Reply::verbatim("HTTP/1.1 200 OK\r\n", "X-A: b\r\n"));
    } else {
        QByteArray page = "<html><body><pre>";
        page += QByteArray(kind.toLongLong() - page.size() - 20, 'x');
        page += "</pre></body></html>";
        server.enqueue(HttpsTestServer::Reply{502, page, {{"Content-Type", "text/html"}}});
    }
    const QByteArray authority = HttpsTestServer::testAuthorityPem().toBase64();
    std::printf("%d %s\n", server.port(), authority.constData());
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// A server child for one measurement; it ends with the object.
class ServerProcess {
public:
    explicit ServerProcess(const QByteArray &kind)
    {
        m_process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kServeOption), QString::fromLatin1(kind)});
        if (!m_process.waitForReadyRead(30000) || !m_process.canReadLine())
            throw std::runtime_error("the server process did not start");
        const QList<QByteArray> line = m_process.readLine().trimmed().split(' ');
        m_port = line.value(0).toInt();
        m_authority = QByteArray::fromBase64(line.value(1));
    }
    ~ServerProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    void pointAt(GroqAPI &groq) const
    {
        groq.setServiceEndpoint(QStringLiteral("127.0.0.1"), m_port);
        groq.setTrustedAuthorities(m_authority);
    }

private:
    QProcess m_process;
    int m_port = 0;
    QByteArray m_authority;
};

// Closes every message box as soon as it is shown and remembers how long
// its text was.
class BoxCloser : public QObject {
public:
    int boxesClosed = 0;
    qsizetype lastTextLength = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show) {
            lastTextLength = box->text().size();
            QTimer::singleShot(0, box, [this, box] {
                box->accept();
                ++boxesClosed;
            });
        }
        return false;
    }
};

void measureEndlessReply(const char *name, const QByteArray &kind, const char *capName, qint64 capBytes)
{
    const ServerProcess server(kind);
    GroqAPI groq;
    server.pointAt(groq);
    groq.setAPIKey(QStringLiteral("benchmark-key"));
    groq.AddMessage(QStringLiteral("user"), QStringLiteral("Write a chorus."));
    int events = 0;
    QString reason;
    QObject::connect(&groq, &GroqAPI::ErrorReceived, [&](const QString &, int, const QString &body) {
        ++events;
        reason = body;
    });
    groq.SendChatCompletionRequest();
    if (!QTest::qWaitFor([&] { return events == 1; }, 30000))
        throw std::runtime_error("the first request got no answer");

    resetPeakMemory();
    const qint64 before = processMemoryKiB("VmRSS");
    QElapsedTimer clock;
    clock.start();
    groq.SendChatCompletionRequest();
    const bool ended = QTest::qWaitFor([&] { return events == 2; }, 120000);
    const qint64 peak = processMemoryKiB();
    std::printf("%s: %s after %lld ms (\"%s\")\n", name, ended ? "refused" : "NOT refused",
                static_cast<long long>(clock.elapsed()), qPrintable(reason));
    std::printf("  peak memory %.1f MiB, %.1f MiB above the %.1f MiB before sending; %s %.2f MiB\n",
                peak * 1024 / kMiB, (peak - before) * 1024 / kMiB, before * 1024 / kMiB, capName, capBytes / kMiB);
}

void measureErrorPage(const char *name, qint64 bytes)
{
    const ServerProcess server(QByteArray::number(bytes));
    winMain window;
    server.pointAt(*window.Groq());
    auto *workflow = new LyricWorkflow(window);
    workflow->Opening();
    window.txtIdea()->SetText(QStringLiteral("Rain on a tin roof"));
    BoxCloser closer;
    qApp->installEventFilter(&closer);
    workflow::RequestOutline(window);
    if (!QTest::qWaitFor([&] { return closer.boxesClosed == 1 && !window.mIsBusy(); }, 30000))
        throw std::runtime_error("the first request got no answer");

    QElapsedTimer clock;
    clock.start();
    workflow::RequestOutline(window);
    const bool idle = QTest::qWaitFor([&] { return closer.boxesClosed == 2 && !window.mIsBusy(); }, 120000);
    const qint64 elapsed = clock.elapsed();
    qApp->removeEventFilter(&closer);
    std::printf("%s (%.1f MB): %s in %lld ms (target %lld ms); the box showed %lld characters\n", name,
                bytes / 1e6, idle ? "idle" : "NOT idle", static_cast<long long>(elapsed),
                static_cast<long long>(kTargetMilliseconds), static_cast<long long>(closer.lastTextLength));
}

void measureWideObject()
{
    constexpr qsizetype kBytes = 4'000'000;
    QString text = QStringLiteral("{");
    text.reserve(kBytes + 32);
    for (int i = 0; text.size() < kBytes - 16; ++i)
        text += QStringLiteral(R"("%1":0,)").arg(i);
    text += QStringLiteral(R"("end":0})");
    QElapsedTimer clock;
    clock.start();
    const platform::JSONItem object = platform::JSONItem::parse(text);
    const qint64 elapsed = clock.elapsed();
    std::printf("4 MB object of many members: parse time %lld ms (target %lld ms), %d members\n",
                static_cast<long long>(elapsed), static_cast<long long>(kTargetMilliseconds), object.Count());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("GROQ_API_KEY", "benchmark-key");
    QApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == kServeOption)
        return serve(argv[2]);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 3;
    for (int run = 1; run <= runs; ++run) {
        std::printf("run %d\n", run);
        measureEndlessReply("endless reply", "endless", "body cap", GroqAPI::kMaxContentBytes);
        measureEndlessReply("endless head", "endless-head", "head cap", GroqAPI::kMaxHeadBytes);
        measureErrorPage("10 MB error page", 10'000'000);
        measureErrorPage("error page just under the body cap", GroqAPI::kMaxContentBytes - 1024);
        measureWideObject();
    }
    return 0;
}
