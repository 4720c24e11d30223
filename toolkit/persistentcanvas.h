#pragma once

#include <QImage>
#include <QWidget>

namespace velkarn::toolkit {

// A surface whose picture is drawn once and kept: every later paint just shows the kept
// image, so covering and uncovering the window costs nothing and repeats nothing.
class PersistentCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PersistentCanvas(QWidget* parent = nullptr);

    void keep(QImage picture);
    [[nodiscard]] const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

} // namespace velkarn::toolkit
