#include "HangingLookup.h"
#include "QtPrinters.h"
#include "TimeAgainstDeadline.h"
#include "platform/net/URLConnection.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;
using platform::URLConnection;

const QString kHangingUrl = QStringLiteral("https://%1/").arg(QLatin1String(hanging_lookup::kHost));
// Long enough for a drop that waits for the lookup to show as one.
const int kPatienceMs = static_cast<int>(std::chrono::milliseconds(2 * hanging_lookup::kLongestHang).count());
// The longest a drop may hold the window or the program's end: a drop that
// waited for the lookup would hold it for the whole hang, while one that
// leaves the lookup behind takes some milliseconds, tens on a machine whose
// every core is busy. A program's end takes longer under AddressSanitizer,
// whose leak check runs then: up to 1.3 s with twice as many busy loops as
// cores.
constexpr std::chrono::milliseconds kMostHeld = hanging_lookup::kLongestHang / 3;

// The longest the event loop went without a turn, seen by a timer that
// wants one every 10 ms.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceTick.restart());
            ++m_ticks;
        });
        m_sinceTick.start();
        m_timer.start(10);
    }

    // Lets the loop turn a few times more, so a stall that has just begun
    // is seen whole.
    qint64 longestMs()
    {
        const int ticks = m_ticks;
        if (!QTest::qWaitFor([&] { return m_ticks >= ticks + 3; }))
            return std::max(m_longest, m_sinceTick.elapsed());
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
    int m_ticks = 0;
};

struct DropCase {
    const char *name;
    std::chrono::milliseconds timeout;
    // Ends the request while its name lookup hangs.
    std::function<void(std::unique_ptr<URLConnection> &connection)> drop;
    // The Error the request ends with; none when it ends without one.
    QString error;
};

void PrintTo(const DropCase &c, std::ostream *out)
{
    *out << c.name;
}

class SlowLookupTest : public ::testing::TestWithParam<DropCase> {
protected:
    void TearDown() override { hanging_lookup::release(); }

    std::unique_ptr<URLConnection> connection = std::make_unique<URLConnection>();
};

// A broken or slow name service is an everyday fault: a request dropped
// while its host name is looked up leaves the lookup behind, and the window
// goes on answering.
TEST_P(SlowLookupTest, DroppingTheRequestNeverWaitsForTheLookup)
{
    QStringList errors;
    QObject::connect(connection.get(), &URLConnection::Error,
                     [&](const QString &, const QString &message) { errors.append(message); });
    connection->Send(QStringLiteral("GET"), kHangingUrl, GetParam().timeout);
    ASSERT_TRUE(QTest::qWaitFor([] { return hanging_lookup::begun(); }));
    StallMeter meter;

    GetParam().drop(connection);

    const std::chrono::milliseconds held(meter.longestMs());
    showTimeAgainst("held", held, kMostHeld);
    EXPECT_LT(held, kMostHeld);
    EXPECT_EQ(errors, GetParam().error.isEmpty() ? QStringList() : QStringList{GetParam().error});
}

INSTANTIATE_TEST_SUITE_P(
    URLConnection, SlowLookupTest,
    ::testing::Values(
        DropCase{"Deadline", 300ms,
                 [](std::unique_ptr<URLConnection> &connection) {
                     QSignalSpy failed(connection.get(), &URLConnection::Error);
                     failed.wait(kPatienceMs);
                 },
                 QStringLiteral("No reply within 0.3 seconds.")},
        DropCase{"SecondSend", 60s,
                 [](std::unique_ptr<URLConnection> &connection) {
                     connection->Send(QStringLiteral("GET"), kHangingUrl, 60s);
                 },
                 {}},
        DropCase{"Destruction", 60s, [](std::unique_ptr<URLConnection> &connection) { connection.reset(); }, {}},
        DropCase{"NewTrustedAuthorities", 60s,
                 [](std::unique_ptr<URLConnection> &connection) { connection->setTrustedAuthorities("-"); },
                 {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Closing the window ends the program at once, though a request's name
// lookup still hangs.
TEST(SlowLookup, AProgramEndsAtOnceWhenItsLastConnectionGoes)
{
    QProcess child;
    child.start(QStringLiteral(URL_CONNECTION_CHILD), {QStringLiteral("leave"), kHangingUrl});
    ASSERT_TRUE(QTest::qWaitFor([&] { return child.canReadLine() || child.state() == QProcess::NotRunning; }, 10'000));
    ASSERT_EQ(child.readLine(), "leaving\n") << child.readAllStandardError().toStdString();
    QElapsedTimer leaving;
    leaving.start();

    ASSERT_TRUE(child.state() == QProcess::NotRunning || child.waitForFinished(kPatienceMs));

    const std::chrono::milliseconds held(leaving.elapsed());
    showTimeAgainst("held", held, kMostHeld);
    EXPECT_LT(held, kMostHeld);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

} // namespace
