/*
 * Keeps one finished picture and, on each paint, copies only the area the event asks for, one
 * image pixel to one logical pixel from the top left.
 */
#include "persistentcanvas.h"

#include <QPaintEvent>
#include <QPainter>

namespace velkarn::toolkit {

PersistentCanvas::PersistentCanvas(QWidget* parent) : QWidget(parent) { setAutoFillBackground(false); }

void PersistentCanvas::keep(QImage picture)
{
    picture_ = std::move(picture);
    update();
}

void PersistentCanvas::paintEvent(QPaintEvent* event)
{
    if (picture_.isNull()) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawImage(event->rect(), picture_, event->rect());
}

} // namespace velkarn::toolkit
