#pragma once

#include <QPointer>
#include <QWidget>

class QCloseEvent;

namespace velkarn::presentation {

// The note and credits; closing it shows the window that opened it again.
class about : public QWidget {
    Q_OBJECT
public:
    static constexpr int widthTwips = 4680;
    static constexpr int heightTwips = 2265;

    explicit about(QWidget* returnTo);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_QueryUnload();

    QPointer<QWidget> returnTo_;
};

} // namespace velkarn::presentation
