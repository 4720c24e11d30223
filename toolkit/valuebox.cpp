/*
 * Tracks typing through textEdited, which setText does not emit, so text put in by showFromFile
 * leaves the box untyped.
 */
#include "valuebox.h"

namespace velkarn::toolkit {

ValueBox::ValueBox(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { typed_ = true; });
}

void ValueBox::showFromFile(const QString& text)
{
    typed_ = false;
    setText(text);
}

void focusBox(ValueBox& box)
{
    box.setFocus(Qt::OtherFocusReason);
    box.selectAll();
}

} // namespace velkarn::toolkit
