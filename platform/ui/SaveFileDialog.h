#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace platform {

// The modal "save as" dialog. It appends defaultSuffix when the writer types
// no extension and asks before replacing an existing file. Tests install a
// handler that answers in its place.
class SaveFileDialog {
public:
    struct Request {
        QString title;
        QString suggestedName;
        QString nameFilter;    // e.g. "Text Files (*.txt)"
        QString defaultSuffix; // without the dot, e.g. "txt"
    };
    using Handler = std::function<std::optional<QString>(const Request &request)>;

    // The chosen path, or nothing when the writer cancelled.
    static std::optional<QString> getSaveFileName(const Request &request);

    static void setHandler(Handler handler) { s_handler = std::move(handler); }

private:
    static inline Handler s_handler;
};

} // namespace platform
