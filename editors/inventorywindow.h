#pragma once

#include "savestate/game/inventory.h"
#include "savestate/session.h"
#include "toolkit/persistentcanvas.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QCloseEvent;
class QComboBox;
class QLabel;

namespace velkarn::toolkit {
class MessageBoxes;
}

namespace velkarn::editors {

// The party's inventory: the three pockets and what each character wears, one combo box a
// slot. Made anew at every opening, it reads the file then through the edit session, which
// remembers what it showed, so Edit It! writes only the pockets and pieces the user
// changed, over what the user saw.
class InventoryWindow : public toolkit::PersistentCanvas, public savestate::SessionView {
    Q_OBJECT
public:
    static constexpr int widthTwips = 13260;
    static constexpr int heightTwips = 7860;

    InventoryWindow(std::shared_ptr<savestate::EditSession> session, toolkit::MessageBoxes& messages,
                    QWidget* returnTo);
    ~InventoryWindow() override;

    [[nodiscard]] Reads reads() const override { return Reads::AllOrNothing; }
    [[nodiscard]] std::vector<savestate::Held> held() const override;
    void showValue(savestate::FieldId field, std::optional<int> value) override;
    void valuesShown() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    using Pocket = savestate::inventory::Pocket;
    using Gear = savestate::inventory::Gear;

    // Reads the file once and shows it.
    void showFile();
    void editIt();

    std::shared_ptr<savestate::EditSession> session_;
    toolkit::MessageBoxes& messages_;
    QPointer<QWidget> returnTo_;
    // Every slot and piece of gear by its field: the pockets', then the Equipped rows'.
    std::vector<std::pair<savestate::FieldId, QComboBox*>> slots_;
    QLabel* busy_ = nullptr;
};

} // namespace velkarn::editors
