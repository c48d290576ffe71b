#include "app/MainWindowAssembly.h"
#include "app/Startup.h"

#include "FollowedChild.h"
#include "PipedDictionary.h"
#include "QtPrinters.h"
#include "SeamCapture.h"
#include "TestDictionary.h"
#include "main_window/winMain.h"
#include "platform/base/Exceptions.h"
#include "platform/spelling/SpellChecker.h"
#include "platform/ui/DesktopTextArea.h"
#include "shell/MainMenuBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>

#include <unistd.h>

namespace {

constexpr int kStillRunning = 99;

// Runs the program on the test's application object; `whileRunning` acts
// from inside the event loop, once the main window is open. A run that does
// not end within seconds is stopped with kStillRunning.
int runProgram(std::function<void(winMain &window)> whileRunning)
{
    QTimer::singleShot(0, qApp, [whileRunning] { whileRunning(MainWindowAssembly::instance()); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(kStillRunning); });
    watchdog.start(10'000);
    return startup::run(*qApp);
}

void choose(const char *itemName)
{
    MainMenuBar::instance()->item(QLatin1String(itemName))->trigger();
}

} // namespace

TEST(Startup, OpensTheMainWindowWithTheSharedBarAndFileExitEndsWithZero)
{
    SeamCapture seams;
    QPointer<winMain> opened;
    bool visible = false;
    bool sameBar = false;
    QStringList boundItems;

    const int exitCode = runProgram([&](winMain &window) {
        opened = &window;
        visible = window.isVisible();
        sameBar = window.menuBar() == MainMenuBar::instance();
        boundItems = MainMenuBar::instance()->menuHandlerNames();
        choose("FileQuit");
    });

    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(sameBar) << "the application's bar and the window's are one object";
    EXPECT_EQ(boundItems, (QStringList{"HelpAbout", "HelpLicenseAgreement", "HelpHelpforUsers"}));
    EXPECT_TRUE(opened.isNull()) << "the main window is deleted once the run ends";
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Quillbrook"));
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_TRUE(seams.messageBoxes.isEmpty());
}

TEST(Startup, ClosingTheMainWindowEndsWithZero)
{
    SeamCapture seams;
    const int exitCode = runProgram([](winMain &window) { window.close(); });
    EXPECT_EQ(exitCode, 0);
}

TEST(Startup, LoadsTheSpellingDictionaryOnceTheWindowIsShownWithoutAKeyTyped)
{
    SeamCapture seams;
    bool loaded = false;
    runProgram([&](winMain &window) {
        loaded = QTest::qWaitFor([] { return platform::SpellChecker::shared().isLoaded(); });
        window.close();
    });
    EXPECT_TRUE(loaded);
}

// Ending the program waits for the dictionary being loaded, which reads
// local files, and then exits as usual; under AddressSanitizer nothing leaks.
TEST(Startup, EndsCleanlyWhileTheSpellingDictionaryStillLoads)
{
    const QTemporaryDir config;
    PipedDictionary piped(config.path(), QStringLiteral("en_US"), kTestDictionaryWords);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    // No language of the machine's own before en_US.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    FollowedChild child;
    child.start(QStringLiteral(EXIT_WHILE_LOADING_CHILD), {}, environment);
    QProcess &process = child.process();

    ASSERT_TRUE(child.awaitsLine("the child never started loading the dictionary"));
    ASSERT_EQ(process.readLine(), "leaving\n") << process.readAllStandardError().toStdString();
    ASSERT_TRUE(child.awaits("the loader never opened the dictionary's pipe", [&] { return piped.isLoaderWaiting(); }))
        << "the loading goes on while the program ends";
    // The process's exit tears down the libraries the loader opened: the
    // application object waits for the loader before it is gone. Without
    // that wait the line comes at once; with it, never before the release.
    EXPECT_FALSE(QTest::qWaitFor([&] { return process.canReadLine(); }, 1'000))
        << "the application object was gone while the dictionary still loaded";
    piped.release();

    ASSERT_TRUE(child.awaitsEnd("the child never ended once the dictionary was loaded"));
    EXPECT_EQ(process.readLine(), "application gone\n");
    const QByteArray errors = process.readAllStandardError();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
}

// The program's own entry makes the application object, opens the main
// window with its text in the designed fonts once fontconfig is loaded, and
// ends with zero after File > Exit.
TEST(Startup, TheProgramsEntryOpensTheWindowAndEndsWithZero)
{
    FollowedChild child;
    child.start(QStringLiteral(LAUNCH_CHILD));
    ASSERT_TRUE(child.awaitsLine("the child never opened the main window"));
    ASSERT_TRUE(child.awaitsEnd("the child never ended after File > Exit"));
    QProcess &process = child.process();
    const QByteArray errors = process.readAllStandardError();
    EXPECT_EQ(process.readAllStandardOutput(), "lyrics 14\n") << errors.toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
}

// A stage of a child that does not come fails the test naming the stage,
// once the patience is over or at once when the child has ended, with what
// the child wrote to its error output; the test never hangs on it.
TEST(FollowedChild, NamesTheStageThatNeverCame)
{
    using namespace std::chrono_literals;
    const struct {
        const char *program;
        QStringList arguments;
        std::chrono::milliseconds patience;
        std::string failure;
    } cases[] = {
        {"/bin/sleep", {"60"}, 300ms, "the child never started loading the dictionary within 300 ms; its error output: \"\""},
        {"/bin/sh", {"-c", "echo no display >&2; exit 3"}, kStagePatience,
         "the child never started loading the dictionary: it ended with 3; its error output: \"no display\n\""},
        {"/bin/sh", {"-c", "kill -9 $$"}, kStagePatience,
         "the child never started loading the dictionary: it ended by a signal; its error output: \"\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failure);
        FollowedChild child(c.patience);
        QElapsedTimer clock;
        clock.start();
        child.start(QString::fromLatin1(c.program), c.arguments);
        const testing::AssertionResult reached = child.awaitsLine("the child never started loading the dictionary");
        EXPECT_FALSE(reached);
        EXPECT_EQ(reached.message(), c.failure);
        EXPECT_LT(clock.elapsed(), 5'000) << "it waited past the patience, or for a child that had ended";
    }
}

// The request library brings the TLS library and many more with it.
TEST(Startup, LoadsNoRequestLibraryBeforeTheFirstRequest)
{
    SeamCapture seams;
    QByteArray mapped;
    runProgram([&](winMain &window) {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (maps.open(QIODevice::ReadOnly))
            mapped = maps.readAll();
        window.close();
    });
    ASSERT_FALSE(mapped.isEmpty());
    for (const char *library : {"libcurl", "libcrypto", "libssl"})
        EXPECT_FALSE(mapped.contains(library)) << library << " is loaded";
}

// A server that closes the connection while a request is written to it
// would otherwise end the program with SIGPIPE.
TEST(Startup, APeerClosingAConnectionMidWriteDoesNotEndTheProgram)
{
    SeamCapture seams;
    std::signal(SIGPIPE, SIG_DFL);
    int fds[2] = {-1, -1};
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    ssize_t written = 0;
    int error = 0;
    runProgram([&](winMain &window) {
        written = ::write(fds[1], "x", 1);
        error = errno;
        window.close();
    });
    ::close(fds[1]);
    EXPECT_EQ(written, -1);
    EXPECT_EQ(error, EPIPE);
}

TEST(Startup, ExceptionEscapingAHandlerIsShownAndTheProgramGoesOn)
{
    SeamCapture seams;
    int calls = 0;
    const int exitCode = runProgram([&](winMain &) {
        MainMenuBar::instance()->AddMenuHandler(QStringLiteral("HelpAbout"), [&]() -> bool {
            ++calls;
            throw platform::RuntimeException(QStringLiteral("The About window could not be built."));
        });
        choose("HelpAbout");
        choose("HelpAbout");
        choose("FileQuit");
    });

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seams.messageBoxes, (QStringList{"The About window could not be built.",
                                               "The About window could not be built."}));
}

TEST(MainWindowAssembly, KeepsOneWindowWhileItExists)
{
    QPointer<winMain> first = &MainWindowAssembly::instance();
    EXPECT_EQ(&MainWindowAssembly::instance(), first.data());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->testAttribute(Qt::WA_DeleteOnClose));

    delete first.data();
    winMain &second = MainWindowAssembly::instance();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isVisible());
    EXPECT_EQ(second.menuBar(), MainMenuBar::instance());
    delete &second;
}
