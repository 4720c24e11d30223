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

void rememberAll(std::span<ValueBox* const> boxes, std::span<const int> values)
{
    for (std::size_t i = 0; i < boxes.size() && i < values.size(); ++i)
        boxes[i]->remember(values[i]);
}

void focusNamedBox(const QString& message, std::span<ValueBox* const> boxes)
{
    for (ValueBox* box : boxes) {
        if (!box->accessibleName().isEmpty() && message.startsWith(box->accessibleName() + QStringLiteral(": "))) {
            box->setFocus(Qt::OtherFocusReason);
            box->selectAll();
            return;
        }
    }
}

} // namespace velkarn::toolkit
