/*
 * Supplies the shared dialog font and narrows a label's font where its text is too wide.
 */
#include "font.h"

#include <QFontMetrics>
#include <QLabel>

namespace velkarn::toolkit {

QFont standardFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(10);
    return font;
}

void condenseToFit(QLabel& label, int widthPixels)
{
    // Below about 80 % the letters start to run together.
    constexpr int narrowest = 80;
    QFont font = label.font();
    // Goes down one percent at a time; text still too wide at 80 keeps that stretch and overflows.
    for (int stretch = 100; stretch >= narrowest; --stretch) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(label.text()) <= widthPixels)
            break;
    }
    label.setFont(font);
}

} // namespace velkarn::toolkit
