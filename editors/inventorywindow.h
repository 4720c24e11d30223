#pragma once

#include "savestate/edit.h"
#include "savestate/game/inventory.h"
#include "savestate/openstate.h"
#include "toolkit/persistentcanvas.h"

#include <QPointer>
#include <QString>

#include <array>

class QCloseEvent;
class QComboBox;
class QLabel;

namespace velkarn::toolkit {
class MessageBoxes;
}

namespace velkarn::editors {

// The party's inventory: the three pockets and what each character wears, one combo box a
// slot. Made anew at every opening, it reads the file then and remembers what it showed,
// so Edit It! writes only the pockets and pieces the user changed, over what the user saw.
class InventoryWindow : public toolkit::PersistentCanvas {
    Q_OBJECT
public:
    static constexpr int widthTwips = 13260;
    static constexpr int heightTwips = 7860;

    InventoryWindow(QString path, bool backup, toolkit::MessageBoxes& messages, QWidget* returnTo);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    using Pocket = savestate::inventory::Pocket;
    using Gear = savestate::inventory::Gear;

    // Reads the file once and shows it.
    void showFile();
    void editIt();
    // How a refill treats what the user chose and has not written.
    enum class Choices {
        Replace,         // every slot shows the file
        KeepAndForget,   // chosen slots stay; the file's bytes become what was shown (after a stale refusal:
                         // the next press writes the choices knowingly)
        KeepAndRemember, // chosen slots stay and still know what the user saw (back from another program:
                         // the next press still sees that the file moved under them)
    };
    void display(const savestate::OpenState& state, Choices choices);
    [[nodiscard]] savestate::Edit changes() const;
    [[nodiscard]] std::uint8_t shownId(const savestate::SaveField& field) const;
    [[nodiscard]] bool pocketChanged(Pocket pocket) const;
    [[nodiscard]] std::vector<QComboBox*> slotsOf(Pocket pocket) const;
    [[nodiscard]] QComboBox* wornBox(savestate::Character character, Gear gear) const;

    QString path_;
    bool backup_;
    toolkit::MessageBoxes& messages_;
    QPointer<QWidget> returnTo_;
    std::array<QComboBox*, 30> items_{};
    std::array<QComboBox*, 15> specialItems_{};
    std::array<QComboBox*, 30> equipment_{};
    // By character in the file's block order, as the core keeps what each wears, then gear.
    std::array<std::array<QComboBox*, 3>, 5> worn_{};
    QLabel* busy_ = nullptr;
    savestate::Shown shown_; // each slot and piece of gear, by its field
    bool read_ = false;
};

} // namespace velkarn::editors
