#pragma once

#include <QString>

#include <functional>

namespace platform {

// The program's modal message box: plain text and an OK button. Tests install
// a handler so that nothing blocks and every text shown can be checked.
class MessageBox {
public:
    using Handler = std::function<void(const QString &text)>;

    static void show(const QString &text);

    // Replaces the dialog; an empty function restores it.
    static void setHandler(Handler handler) { s_handler = std::move(handler); }

private:
    static inline Handler s_handler;
};

} // namespace platform
