#pragma once

#include <QString>

#include <functional>

namespace platform {

// The system clipboard's text. Tests install a handler to capture what is set.
class Clipboard {
public:
    using Handler = std::function<void(const QString &text)>;

    static void setText(const QString &text);

    static void setHandler(Handler handler) { s_handler = std::move(handler); }

private:
    static inline Handler s_handler;
};

} // namespace platform
