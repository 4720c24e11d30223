/*
 * Sizes, measures and centres windows, converting between twips and the pixels Qt works in.
 */
#include "windowgeometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace velkarn::toolkit {

void setClientSize(QWidget& window, int widthTwips, int heightTwips, int extraPixelsAbove)
{
    window.resize(pixels(widthTwips), pixels(heightTwips) + extraPixelsAbove);
}

QRect outerGeometryTwips(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    return {twips(frame.x()), twips(frame.y()), twips(frame.width()), twips(frame.height())};
}

void setOuterGeometryTwips(QWidget& window, const QRect& twipsRect)
{
    // resize() takes the size without the frame, so the frame's share comes off first: 6000 twips
    // are 400 pixels, and a frame 16 pixels wide in all leaves 384.
    const QSize frameExtra = window.frameGeometry().size() - window.geometry().size();
    const QSize client(pixels(twipsRect.width()) - frameExtra.width(), pixels(twipsRect.height()) - frameExtra.height());
    window.move(pixels(twipsRect.x()), pixels(twipsRect.y()));
    // A rectangle smaller than the frame would give a negative size; the client keeps at least one
    // pixel each way.
    window.resize(client.expandedTo(QSize(1, 1)));
}

void centerOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace velkarn::toolkit
