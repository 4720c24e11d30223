/*
 * Draws the widget's picture over eight copies of its shape in the halo colour, each shifted by
 * one pixel to a side or corner.
 */
#include "halo.h"

#include <QPainter>
#include <QPixmap>

namespace velkarn::toolkit {

namespace {
constexpr int rim = 1;
}

HaloEffect::HaloEffect(QColor colour, QObject* parent) : QGraphicsEffect(parent), colour_(colour) {}

QRectF HaloEffect::boundingRectFor(const QRectF& rect) const { return rect.adjusted(-rim, -rim, rim, rim); }

void HaloEffect::draw(QPainter* painter)
{
    QPoint offset;
    // Padding to the effective bounding rectangle leaves transparent room for the rim at the
    // picture's edges.
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (source.isNull())
        return;

    // The rim is the source's own shape in the halo colour, so antialiased edges stay soft.
    QPixmap halo(source.size());
    halo.setDevicePixelRatio(source.devicePixelRatio());
    halo.fill(Qt::transparent);
    {
        QPainter tint(&halo);
        tint.drawPixmap(0, 0, source);
        // SourceIn keeps the alpha already drawn and replaces only the colour.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(halo.rect(), colour_);
    }

    painter->save();
    // The picture and its offset are already in device coordinates, so the painter's transform
    // must not be applied again.
    painter->setWorldTransform(QTransform());
    for (int dy = -rim; dy <= rim; ++dy) {
        for (int dx = -rim; dx <= rim; ++dx) {
            if (dx != 0 || dy != 0)
                painter->drawPixmap(offset + QPoint(dx, dy), halo);
        }
    }
    painter->drawPixmap(offset, source);
    painter->restore();
}

} // namespace velkarn::toolkit
