#pragma once

#include <QPointer>
#include <QWidget>

class QCloseEvent;

namespace velkarn::presentation {

// The note and credits; closing it shows the window that opened it again.
class AboutWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int widthTwips = 4680;
    static constexpr int heightTwips = 2265;

    explicit AboutWindow(QWidget* returnTo);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void returnToOpener();

    QPointer<QWidget> returnTo_;
};

} // namespace velkarn::presentation
