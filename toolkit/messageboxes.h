#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace velkarn::toolkit {

inline constexpr auto applicationTitle = "Velkarn";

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
                                                    const QStringList& items, int current) = 0;
};

class QtMessageBoxes final : public MessageBoxes {
public:
    void show(QWidget* parent, const QString& text) override;
    bool ask(QWidget* parent, const QString& text) override;
    std::optional<int> choose(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                              int current) override;
};

} // namespace velkarn::toolkit
