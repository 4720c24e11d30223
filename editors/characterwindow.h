#pragma once

#include "characters.h"
#include "fieldboxes.h"
#include "toolkit/persistentcanvas.h"

#include <QPointer>
#include <QString>

class QCloseEvent;

namespace velkarn::toolkit {
class MessageBoxes;
class ValueBox;
} // namespace velkarn::toolkit

namespace velkarn::editors {

// One party member's eleven fields. It is made anew at every opening and reads the file
// then; the values live as text in its boxes, and the boxes remember what they showed.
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
    // Reads the file once and shows it.
    void showFile();
    void editIt();
    // HP to its maximum, and the party's FP and available FP to 99.
    void maxHpFp();
    // Back from another program: what the file holds now, where the user has not typed.
    void refresh();

    [[nodiscard]] toolkit::ValueBox& box(savestate::Row row) const;

    const CharacterEntry& entry_;
    QString path_;
    bool backup_;
    toolkit::MessageBoxes& messages_;
    QPointer<QWidget> returnTo_;
    FieldBoxes boxes_;
};

} // namespace velkarn::editors
