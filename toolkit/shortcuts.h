#pragma once

#include <QKeySequence>

#include <functional>

class QShortcut;
class QWidget;

namespace velkarn::toolkit {

// A window's own shortcut, which yields to an open popup (a combo box's list): the popup
// takes the keys while it is open, so Esc there closes the list and nothing more.
QShortcut* windowShortcut(QWidget& window, const QKeySequence& keys, std::function<void()> action);

} // namespace velkarn::toolkit
