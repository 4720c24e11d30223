#pragma once

#include "characters.h"
#include "fieldboxes.h"
#include "toolkit/persistentcanvas.h"

#include <QPointer>
#include <QString>

#include <memory>

class QCloseEvent;

namespace velkarn::toolkit {
class MessageBoxes;
class ValueBox;
} // namespace velkarn::toolkit

namespace velkarn::editors {

// One party member's eleven fields. It is made anew at every opening and reads the file
// then, through the edit session it shares with the other windows; the values live as
// text in its boxes, and the session remembers what they showed.
class CharacterWindow : public toolkit::PersistentCanvas {
    Q_OBJECT
public:
    static constexpr int widthTwips = 3330;
    static constexpr int heightTwips = 4665;

    // session is the main window's, of the current file; returnTo is shown again when this
    // window closes.
    CharacterWindow(const CharacterEntry& entry, std::shared_ptr<savestate::EditSession> session,
                    toolkit::MessageBoxes& messages, QWidget* returnTo);
    ~CharacterWindow() override;

    [[nodiscard]] QString labelText(const RowEntry& row) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Reads the file once and shows it.
    void showFile();
    void editIt();
    // HP to its maximum, and the party's FP and available FP to 99.
    void maxHpFp();

    [[nodiscard]] toolkit::ValueBox& box(savestate::Row row) const;

    const CharacterEntry& entry_;
    std::shared_ptr<savestate::EditSession> session_;
    toolkit::MessageBoxes& messages_;
    QPointer<QWidget> returnTo_;
    FieldBoxes boxes_;
};

} // namespace velkarn::editors
