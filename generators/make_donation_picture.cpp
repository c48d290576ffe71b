// Draws the donation picture shown in the About window, DonatePayPal.png:
// 380 by 210 pixels, so that it stays sharp at the viewer's 190 by 105.
// Our own artwork: a heart beside a "Donate" caption on a warm card.
//
// Build the target quill_make_donation_picture and run it with the output
// path, e.g. QT_QPA_PLATFORM=offscreen ./quill_make_donation_picture DonatePayPal.png

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QPainterPath heartPath(const QRectF &box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    const QPointF o = box.topLeft();
    QPainterPath heart;
    heart.moveTo(o + QPointF(w * 0.5, h * 0.95));
    heart.cubicTo(o + QPointF(w * 0.05, h * 0.62), o + QPointF(-w * 0.05, h * 0.18),
                  o + QPointF(w * 0.27, h * 0.1));
    heart.cubicTo(o + QPointF(w * 0.4, h * 0.06), o + QPointF(w * 0.48, h * 0.16),
                  o + QPointF(w * 0.5, h * 0.27));
    heart.cubicTo(o + QPointF(w * 0.52, h * 0.16), o + QPointF(w * 0.6, h * 0.06),
                  o + QPointF(w * 0.73, h * 0.1));
    heart.cubicTo(o + QPointF(w * 1.05, h * 0.18), o + QPointF(w * 0.95, h * 0.62),
                  o + QPointF(w * 0.5, h * 0.95));
    heart.closeSubpath();
    return heart;
}

struct Shade {
    QColor from;
    QColor to;
};

// Fills what is drawn next with a linear shade and outlines it with the pen.
void useShading(QPainter &painter, QPointF start, QPointF end, Shade shade, const QPen &outline)
{
    QLinearGradient gradient(start, end);
    gradient.setColorAt(0.0, shade.from);
    gradient.setColorAt(1.0, shade.to);
    painter.setPen(outline);
    painter.setBrush(gradient);
}

void drawCard(QPainter &painter, const QRectF &card)
{
    useShading(painter, card.topLeft(), card.bottomLeft(), {QColor(0xFF, 0xF4, 0xC8), QColor(0xFF, 0xC9, 0x5A)},
               QPen(QColor(0xB0, 0x6A, 0x10), 6));
    painter.drawRoundedRect(card, 36, 36);
}

void drawHeart(QPainter &painter, const QRectF &box)
{
    useShading(painter, box.topLeft(), box.bottomRight(), {QColor(0xFF, 0x7A, 0x6B), QColor(0xC8, 0x1E, 0x3A)},
               QPen(QColor(0x8A, 0x10, 0x24), 4));
    painter.drawPath(heartPath(box));
}

void drawCaption(QPainter &painter, const QRectF &area)
{
    const QColor ink(0x5A, 0x32, 0x00);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(54);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(ink);
    painter.drawText(area.adjusted(0, 0, 0, -area.height() * 0.42), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("Donate"));

    QFont note(QStringLiteral("DejaVu Sans"));
    note.setPixelSize(22);
    painter.setFont(note);
    painter.drawText(area.adjusted(4, area.height() * 0.6, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Support the music"));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        qWarning("usage: %s OUTPUT.png", argv[0]);
        return 2;
    }

    QImage picture(380, 210, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawCard(painter, QRectF(5, 5, 370, 200));
    drawHeart(painter, QRectF(26, 50, 100, 100));
    drawCaption(painter, QRectF(142, 30, 222, 150));
    painter.end();

    return picture.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
