#pragma once

#include <QLineEdit>

namespace velkarn::toolkit {

// A text box for one field of the file. It knows whether the user typed in it since it
// last showed the file; what it showed, the edit session remembers for its window.
class ValueBox : public QLineEdit {
    Q_OBJECT
public:
    explicit ValueBox(QWidget* parent = nullptr);

    // Shows what the file holds (or a stand-in for what it could not read): nothing in the
    // box is the user's any more.
    void showFromFile(const QString& text);
    [[nodiscard]] bool typed() const { return typed_; }

private:
    bool typed_ = false;
};

// After a message about a bad box, puts the user back in it with its text selected,
// ready to retype.
void focusBox(ValueBox& box);

} // namespace velkarn::toolkit
