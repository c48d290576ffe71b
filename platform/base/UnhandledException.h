#pragma once

#include <QString>

#include <functional>
#include <new>
#include <utility>

namespace platform {

// The single place an exception ends up when it escapes an event handler.
// Qt must never see an exception cross its event loop, so every slot that
// runs program code goes through callGuarded().
class UnhandledException {
public:
    using Reporter = std::function<void(const QString &message)>;

    // Reports the message through the installed reporter (the debug log
    // until the user interface installs its message box).
    static void report(const QString &message);

    static void setReporter(Reporter reporter) { s_reporter = std::move(reporter); }

    // What is reported where memory ran out: in words, not the exception's
    // name.
    static inline const QString kOutOfMemory = QStringLiteral(
        "There was not enough memory to finish this. The window keeps what it holds; close other programs and "
        "try again.");

private:
    static inline Reporter s_reporter;
};

// Runs fn and hands anything it throws to UnhandledException::report.
template <typename Fn>
void callGuarded(Fn &&fn) noexcept
{
    try {
        std::forward<Fn>(fn)();
    } catch (const std::bad_alloc &) {
        UnhandledException::report(UnhandledException::kOutOfMemory);
    } catch (const std::exception &error) {
        UnhandledException::report(QString::fromStdString(error.what()));
    } catch (...) {
        UnhandledException::report(QStringLiteral("Unknown error"));
    }
}

} // namespace platform
