#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace velkarn::toolkit {

inline constexpr auto applicationTitle = "Velkarn";

// One entry of a list to choose from: its words, and a picture shown beside them (none: a
// plain placeholder of the same size, so the words line up).
struct Choice {
    QString text;
    QImage picture = {};
};

// How large a chooser shows each entry's picture: a state's screen at half its size.
inline constexpr QSize choicePictureSize{128, 120};

// Every message the program shows goes through here, so tests can answer and read them.
class MessageBoxes {
public:
    MessageBoxes() = default;
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;
    virtual ~MessageBoxes() = default;

    // Modal; one text, an OK button, the application's title as caption.
    virtual void show(QWidget* parent, const QString& text) = 0;
    // Modal; Yes and No, No the default. True for Yes.
    [[nodiscard]] virtual bool ask(QWidget* parent, const QString& text) = 0;
    // Modal; a list to pick one item from, current selected, under a title and a label. The
    // item's index, or nothing when the user cancels.
    [[nodiscard]] virtual std::optional<int> choose(QWidget* parent, const QString& title, const QString& label,
                                                    const QList<Choice>& items, int current) = 0;
    // Modal; a picture under a title, described for a screen reader, and a Close button.
    virtual void showPicture(QWidget* parent, const QString& title, const QString& description,
                             const QImage& picture) = 0;
};

class QtMessageBoxes final : public MessageBoxes {
public:
    void show(QWidget* parent, const QString& text) override;
    bool ask(QWidget* parent, const QString& text) override;
    std::optional<int> choose(QWidget* parent, const QString& title, const QString& label, const QList<Choice>& items,
                              int current) override;
    void showPicture(QWidget* parent, const QString& title, const QString& description, const QImage& picture) override;
};

} // namespace velkarn::toolkit
