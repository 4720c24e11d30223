/*
 * Marks chosen windows with a dynamic property, which an accessibility factory shared by the whole
 * process looks for when Qt asks it for an interface.
 */
#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace velkarn::toolkit {

namespace {

constexpr auto frameProperty = "velkarnFrame";

QAccessibleInterface* frameFactory(const QString&, QObject* object)
{
    // Null declines the object, so unmarked widgets keep their usual interface.
    if (object == nullptr || !object->isWidgetType() || !object->property(frameProperty).toBool())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

} // namespace

void announceAsFrame(QWidget& window)
{
    // Runs once, however many windows are announced, so the factory is installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(frameFactory);
        return true;
    }();
    (void)installed;
    window.setProperty(frameProperty, true);
}

} // namespace velkarn::toolkit
