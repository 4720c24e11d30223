/*
 * Turns application state changes into cameBack, leaving out those close to one of the program's
 * top-level windows showing, hiding or closing. The event filter stamps the time of such window
 * events, and the state handler reads that stamp both on leaving and on coming back.
 */
#include "returnwatch.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace velkarn::toolkit {

ReturnWatch::ReturnWatch(QObject* parent, int graceMilliseconds) : QObject(parent), grace_(graceMilliseconds)
{
    qGuiApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            // Either end can cancel the return: with a grace of 1000, leaving 200 ms after a
            // dialog closed doesn't count, even if the activation comes a minute later.
            const bool back = left_ && !leftForOwnWindow_ && !nearOwnWindow();
            wasActive_ = true;
            left_ = false;
            if (back)
                emit cameBack();
            return;
        }
        if (wasActive_ && !left_) {
            left_ = true;
            leftForOwnWindow_ = nearOwnWindow();
        }
    });
}

bool ReturnWatch::nearOwnWindow() const { return sinceOwnWindow_.isValid() && sinceOwnWindow_.elapsed() < grace_; }

bool ReturnWatch::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Close) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow())
            sinceOwnWindow_.restart();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velkarn::toolkit
