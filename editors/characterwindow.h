#pragma once

#include "characters.h"
#include "toolkit/persistentcanvas.h"

#include <QPointer>
#include <QString>

#include <array>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velkarn::toolkit {
class MessageBoxes;
}

namespace velkarn::editors {

// One party member's eleven fields. It is made anew at every opening and reads the file
// then; the values live only as text in its boxes.
class CharacterWindow : public toolkit::PersistentCanvas {
    Q_OBJECT
public:
    static constexpr int widthTwips = 3330;
    static constexpr int heightTwips = 4665;

    // path and backup are the main window's current path and backup option; returnTo is
    // shown again when this window closes.
    CharacterWindow(const CharacterEntry& entry, QString path, bool backup, toolkit::MessageBoxes& messages,
                    QWidget* returnTo);

    [[nodiscard]] QString labelText(const RowEntry& row) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Form_QueryUnload();

    [[nodiscard]] QLineEdit& box(savestate::Row row) const;
    void tell(const QString& text);

    const CharacterEntry& entry_;
    QString path_;
    bool backup_;
    toolkit::MessageBoxes& messages_;
    QPointer<QWidget> returnTo_;
    std::array<QLineEdit*, savestate::rowCount> boxes_{};
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
};

} // namespace velkarn::editors
