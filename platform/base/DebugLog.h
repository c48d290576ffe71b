#pragma once

#include <QString>

#include <functional>

namespace platform {

// The developer-facing log. Lines go to Qt's debug output unless a test has
// installed its own sink to capture them.
class DebugLog {
public:
    using Sink = std::function<void(const QString &line)>;

    static void write(const QString &line);

    // Replaces the sink; an empty function restores the default.
    static void setSink(Sink sink) { s_sink = std::move(sink); }

private:
    static inline Sink s_sink;
};

} // namespace platform
