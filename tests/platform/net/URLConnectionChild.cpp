// A small program over URLConnection, for tests that need a process of
// their own: one that loads libcurl from where the test says, or one that
// ends while a request is still in flight.
//
//   url_connection_child report <url>  sends a GET and prints the outcome:
//                                      the Error message, or "status N"
//   url_connection_child leave <url>   sends a GET, waits until its name
//                                      lookup has begun, prints "leaving",
//                                      and ends without waiting for it

#include "HangingLookup.h"
#include "platform/net/URLConnection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using namespace std::chrono_literals;

constexpr int kUsage = 2;
constexpr int kLookupNeverBegan = 3;

void print(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int report(platform::URLConnection &connection, const QString &url)
{
    QObject::connect(&connection, &platform::URLConnection::Error, [](const QString &, const QString &message) {
        print(message);
        QCoreApplication::quit();
    });
    QObject::connect(&connection, &platform::URLConnection::ContentReceived, [](const QString &, int status, const QString &) {
        print(QStringLiteral("status %1").arg(status));
        QCoreApplication::quit();
    });
    connection.Send(QStringLiteral("GET"), url, 5s);
    return QCoreApplication::exec();
}

int leave(std::unique_ptr<platform::URLConnection> connection, const QString &url)
{
    connection->Send(QStringLiteral("GET"), url, 60s);
    const QDeadlineTimer patience(5s);
    while (!hanging_lookup::begun()) {
        if (patience.hasExpired())
            return kLookupNeverBegan;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    print(QStringLiteral("leaving"));
    connection.reset();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return kUsage;
    const QString url = QString::fromLocal8Bit(argv[2]);
    auto connection = std::make_unique<platform::URLConnection>();
    if (std::strcmp(argv[1], "report") == 0)
        return report(*connection, url);
    if (std::strcmp(argv[1], "leave") == 0)
        return leave(std::move(connection), url);
    return kUsage;
}
