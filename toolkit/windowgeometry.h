#pragma once

#include "twips.h"

#include <QRect>
#include <QSize>
#include <QWidget>

namespace velkarn::toolkit {

// Sizes a window so its client area (below any menu bar) has the given size in twips;
// the window system adds its own frame around that.
void setClientSize(QWidget& window, int widthTwips, int heightTwips, int extraPixelsAbove = 0);

// The window's outer rectangle, frame included, as the window system reports it.
[[nodiscard]] QRect outerGeometryTwips(const QWidget& window);
void setOuterGeometryTwips(QWidget& window, const QRect& twipsRect);

void centerOnScreen(QWidget& window);

} // namespace velkarn::toolkit
