#pragma once

#include <QPointF>

#include <chrono>
#include <optional>

class QWheelEvent;

namespace platform {

// The notches of the wheel that the writer turns in one go: with the
// pointer still, no click, and no rest of the wheel between them. A run
// belongs to what its first notch scrolled; this keeps the run that scrolls
// a window's content, so that its later notches go on scrolling the content
// rather than a control it slides under the pointer.
class WheelRun {
public:
    // A pause of the wheel this long ends the run, as in browsers.
    static constexpr std::chrono::milliseconds kRest{1000};

    // Whether the notch continues a run that scrolls the content.
    bool scrollsContent(const QWheelEvent &notch) const;
    // The notch continues the run, or starts one, which scrolls the content
    // or not.
    void notched(const QWheelEvent &notch, bool scrollsContent);
    // A click: what the writer aims at next starts a run of its own.
    void end();

private:
    struct LastNotch {
        QPointF pointer; // on the screen
        quint64 at;      // the window system's time, in milliseconds
        bool scrollsContent;
    };
    std::optional<LastNotch> m_last;
};

} // namespace platform
