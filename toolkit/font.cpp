#include "font.h"

namespace velkarn::toolkit {

QFont standardFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(10);
    return font;
}

} // namespace velkarn::toolkit
