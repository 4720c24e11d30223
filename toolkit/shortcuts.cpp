#include "shortcuts.h"

#include <QApplication>
#include <QEvent>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

namespace velkarn::toolkit {

namespace {

// Notices a popup closing. The key that closes a combo box's list may reach the window's
// shortcuts only once the list has gone, within the same turn of the event loop: that key
// belonged to the list.
class PopupWatch final : public QObject {
public:
    explicit PopupWatch(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

    [[nodiscard]] bool popupHasTheKeys() const { return QApplication::activePopupWidget() != nullptr || justClosed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->windowType() == Qt::Popup) {
                justClosed_ = true;
                QTimer::singleShot(0, this, [this] { justClosed_ = false; });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool justClosed_ = false;
};

} // namespace

QShortcut* windowShortcut(QWidget& window, const QKeySequence& keys, std::function<void()> action)
{
    auto* shortcut = new QShortcut(keys, &window);
    // One watch serves every window's shortcuts, for as long as the application runs.
    static PopupWatch* const popups = new PopupWatch(qApp);
    QObject::connect(shortcut, &QShortcut::activated, &window, [action = std::move(action)] {
        if (!popups->popupHasTheKeys())
            action();
    });
    return shortcut;
}

} // namespace velkarn::toolkit
