#pragma once

#include "characters.h"
#include "toolkit/persistentcanvas.h"

#include <QPointer>
#include <QString>

#include "savestate/commands.h"

#include <array>
#include <span>

class QCloseEvent;

namespace velkarn::toolkit {
class MessageBoxes;
class ValueBox;
} // namespace velkarn::toolkit

namespace velkarn::editors {

// One party member's eleven fields. It is made anew at every opening and reads the file
// then; the values live as text in its boxes, each of which remembers what the file held.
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

    // Back from another program: show what the file holds now where the user has not typed.
    void rereadFields();
    // Tells the user why a command wrote nothing (a fault, or a file changed on disk, which
    // the boxes then catch up with); false when the command went through.
    bool reportUnwritten(const savestate::Result<savestate::WriteOutcome>& outcome,
                         std::span<toolkit::ValueBox* const> edited);

    [[nodiscard]] toolkit::ValueBox& box(savestate::Row row) const;
    [[nodiscard]] QString rowLabel(savestate::Row row) const;
    void tell(const QString& text);

    const CharacterEntry& entry_;
    QString path_;
    bool backup_;
    toolkit::MessageBoxes& messages_;
    QPointer<QWidget> returnTo_;
    std::array<toolkit::ValueBox*, savestate::rowCount> boxes_{};
};

} // namespace velkarn::editors
