#include "valuebox.h"

namespace velkarn::toolkit {

ValueBox::ValueBox(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { typed_ = true; });
}

void ValueBox::fill(int value)
{
    known_ = value;
    typed_ = false;
    setText(QString::number(value));
}

void ValueBox::showUnread(const QString& text)
{
    known_.reset();
    typed_ = false;
    setText(text);
}

void ValueBox::remember(int value)
{
    if (changed())
        known_ = value;
    else
        fill(value);
}

void ValueBox::refresh(int value)
{
    if (!changed())
        fill(value);
}

bool ValueBox::changed() const { return known_ ? text() != QString::number(*known_) : typed_; }

void focusBox(ValueBox& box)
{
    box.setFocus(Qt::OtherFocusReason);
    box.selectAll();
}

} // namespace velkarn::toolkit
