#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace velkarn::testing {

// Every label's text, wrapped where the label wraps, fits inside the part of its box that
// no text box or button covers.
inline void expectLabelsFit(QWidget* window)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // A slot's name for screen readers, never shown.
        if (label->objectName().endsWith(QLatin1String(" name")))
            continue;
        int visibleWidth = label->width();
        for (QWidget* other : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QLabel*>(other) || !other->isVisibleTo(window) || other->x() <= label->x())
                continue;
            if (other->geometry().intersects(label->geometry()))
                visibleWidth = std::min(visibleWidth, other->x() - label->x());
        }
        const QFontMetrics metrics(label->font());
        const int flags = Qt::AlignLeft | Qt::AlignTop | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect needed = metrics.boundingRect(QRect(0, 0, visibleWidth, 10000), flags, label->text());
        const std::string where = window->objectName().toStdString() + " " + label->text().toStdString();
        EXPECT_LE(needed.width(), visibleWidth) << where;
        EXPECT_LE(needed.height(), label->height()) << where;
    }
}

} // namespace velkarn::testing
