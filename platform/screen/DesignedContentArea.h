#pragma once

#include "platform/screen/WheelRun.h"

#include <QPointer>
#include <QScrollArea>
#include <QSize>
#include <QTimer>

class QWheelEvent;

namespace platform {

class DesktopTextArea;

// The area of a window that holds its designed content. The content keeps
// at least its design size: above it, it takes the area's whole size (its
// layout then moves and stretches the controls locked to the far edges);
// below it, it keeps its design and scrolls, with scroll bars and the wheel,
// so that every control can still be reached and seen whole. Focus that the
// keyboard or the program moves to a control out of view scrolls it into
// view, and so does the caret of the focused text area wherever typing, the
// keys or the program move it, just enough to show the caret's line. What
// the pointer does never scrolls the content. While the content scrolls, the
// wheel over a pop-up menu, spin box or list scrolls the content unless the
// writer has clicked into that control, or moved the focus to it, and the
// content has not scrolled since: the content slides under a still pointer,
// and such a control would otherwise take the wheel and change its value
// unseen. A run of notches
// belongs to what its first notch scrolled (see WheelRun): once the content
// scrolls, the run's later notches scroll it too; once a list scrolls, they
// stay with the list, and past its end they scroll nothing. The wheel never
// gives such a control the focus.
class DesignedContentArea : public QScrollArea {
    Q_OBJECT

public:
    explicit DesignedContentArea(QSize designSize, QWidget *parent = nullptr);

    // The widget that holds the controls.
    QWidget *content() const { return widget(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The events of the content and of every widget in it are watched, of
    // those that come later too.
    void watch(QWidget &widget);
    void keepTheWheelFromFocusing(QWidget &widget);
    void focusedIn(QWidget &focused, Qt::FocusReason reason);
    bool steerTheWheel(QWidget &widget, QWheelEvent &notch);
    bool passedOn(const QWidget &widget, QWheelEvent &notch);
    bool clickedInto(const QWidget &control) const;
    void caretMoved(DesktopTextArea *area);
    void showCaret();
    // Scrolls the least distance that shows the rectangle of the content.
    void bringIntoView(const QRect &rect);

    QTimer m_caretCheck;
    QPointer<DesktopTextArea> m_caretArea;
    WheelRun m_wheelRun;
    // The control that takes the wheel over it: the one the writer clicked
    // into, or moved the focus to, where it is still, the content not
    // having scrolled since.
    QPointer<QWidget> m_clickedInto;
    // The control that the notch on its way is given to; where the control
    // leaves it, the notch goes on to the content only if it started a run.
    struct GivenNotch {
        QPointer<QWidget> control;
        bool continuesTheRun;
    };
    GivenNotch m_givenNotch;
};

} // namespace platform
