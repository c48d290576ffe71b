#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

class QWheelEvent;

namespace platform {

// The notches of the wheel that the writer turns in one go: with the
// pointer still, no click, and no rest of the wheel between them. A run
// belongs to what its first notch scrolled, as in browsers: a window's
// content, so that its later notches go on scrolling the content rather
// than a control it slides under the pointer, or a list, whose end then
// stops the run rather than handing it on to the content.
class WheelRun {
public:
    // A pause of the wheel this long ends the run, as in browsers.
    static constexpr std::chrono::milliseconds kRest{1000};

    // What the run that the notch continues belongs to; nothing where the
    // notch starts a run of its own.
    const QWidget *owner(const QWheelEvent &notch) const;
    // The notch continues the run, or starts one, which belongs to the owner.
    void notched(const QWheelEvent &notch, const QWidget &owner);
    // A click: what the writer aims at next starts a run of its own.
    void end();

private:
    struct LastNotch {
        QPointF pointer; // on the screen
        quint64 at;      // the window system's time, in milliseconds
        QPointer<const QWidget> owner;
    };
    std::optional<LastNotch> m_last;
};

} // namespace platform
