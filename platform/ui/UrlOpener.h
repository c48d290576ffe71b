#pragma once

#include <QUrl>

#include <functional>

namespace platform {

// Opens a web or file URL with the desktop's default handler. Tests install a
// handler to record the URLs instead.
class UrlOpener {
public:
    using Handler = std::function<void(const QUrl &url)>;

    static void open(const QUrl &url);

    static void setHandler(Handler handler) { s_handler = std::move(handler); }

private:
    static inline Handler s_handler;
};

} // namespace platform
