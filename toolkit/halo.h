#pragma once

#include <QColor>
#include <QGraphicsEffect>

namespace velkarn::toolkit {

// Draws a widget with a one-pixel rim of a second colour around everything it paints, so
// text stays legible where no single text colour stands out from the whole background.
class HaloEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit HaloEffect(QColor colour, QObject* parent = nullptr);

    [[nodiscard]] QColor colour() const { return colour_; }
    [[nodiscard]] QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    QColor colour_;
};

} // namespace velkarn::toolkit
