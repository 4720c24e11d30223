#pragma once

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace velkarn::testing {

// The visible or hidden top-level window with that object name, if any.
inline QWidget* topLevel(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName && !widget->testAttribute(Qt::WA_WState_Hidden))
            return widget;
    }
    return nullptr;
}

inline QLineEdit* box(QWidget* window, const QString& name) { return window->findChild<QLineEdit*>(name); }

inline void retype(QWidget* window, const QString& name, const QString& text)
{
    QLineEdit* edit = box(window, name);
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, text);
}

inline void click(QWidget* window, const QString& buttonName)
{
    QTest::mouseClick(window->findChild<QPushButton*>(buttonName), Qt::LeftButton);
}

inline void trigger(QWidget* window, const QString& actionName) { window->findChild<QAction*>(actionName)->trigger(); }

// Closes and deletes every top-level window a test left behind.
inline void closeAllWindows()
{
    // Closing one window can run events that delete others, so hold them weakly.
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows.append(widget);
    for (const QPointer<QWidget>& widget : windows) {
        if (widget)
            widget->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace velkarn::testing
