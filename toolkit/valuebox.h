#pragma once

#include <QLineEdit>

#include <optional>

namespace velkarn::toolkit {

// A text box for one field of the file. It remembers the value it last read there, so
// a command writes only what the user changed, and only over what the user saw.
class ValueBox : public QLineEdit {
    Q_OBJECT
public:
    explicit ValueBox(QWidget* parent = nullptr);

    // The file holds value: show it, and nothing in the box is the user's any more.
    void fill(int value);
    // Shows a stand-in for a value that could not be read; the box knows no file value.
    void showUnread(const QString& text);
    // The file now holds value. A box without the user's typing shows it; typing stays.
    void remember(int value);
    // Like remember, but a box with typing keeps the value it knew, so the next command
    // still sees that the file moved under the user's change.
    void refresh(int value);

    [[nodiscard]] std::optional<int> known() const { return known_; }
    // The text differs from the value read, or, with no value read, the user typed.
    [[nodiscard]] bool changed() const;

private:
    std::optional<int> known_;
    bool typed_ = false;
};

// After a message about a bad box, puts the user back in it with its text selected,
// ready to retype.
void focusBox(ValueBox& box);

} // namespace velkarn::toolkit
