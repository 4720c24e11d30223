#include "inventorywindow.h"

#include "characters.h"
#include "writereport.h"
#include "savestate/game/names.h"
#include "presentation/gradient.h"
#include "presentation/readablelabels.h"
#include "toolkit/words.h"
#include "toolkit/accessibility.h"
#include "toolkit/font.h"
#include "toolkit/messageboxes.h"
#include "toolkit/paths.h"
#include "toolkit/twips.h"
#include "toolkit/windowgeometry.h"
#include "toolkit/shortcuts.h"

#include <array>

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace velkarn::editors {

namespace {

namespace inv = savestate::inventory;

constexpr int margin = 120;
// Wide enough for the longest names ("Lazy Shell Weapon", "Unknown (0xE4)") beside the arrow.
constexpr int slotWidth = 1950;
constexpr int slotHeight = 300;
constexpr int slotGap = 60;
constexpr int rowStep = 345;
constexpr int groupWidth = 3 * slotWidth + 2 * slotGap;
constexpr int rightGroup = margin + groupWidth + 2 * margin;
constexpr int headerHeight = 255;
constexpr int topGroups = 480;
constexpr int lowerGroups = topGroups + headerHeight + 60 + 10 * rowStep + 180; // below ten rows
constexpr int gearLabelWidth = 840;
// The Equipped rows give each piece a full slot's width, beside the character's name.
constexpr int gearWidth = slotWidth;
constexpr int equippedWidth = gearLabelWidth + 3 * gearWidth + 2 * slotGap;
static_assert(rightGroup + equippedWidth + margin == InventoryWindow::widthTwips);
constexpr toolkit::TwipsRect editButton{rightGroup + equippedWidth - 1455, 7320, 1455, 375};

using toolkit::fromCore;

// The pockets' headings and the slots by their English names, as tests and scripts find them
// in every language: "Items label", "Items slot 3", "Mario weapon"; in Pocket's and Gear's order.
constexpr std::array<const char*, 3> pocketNames{"Items", "Special Items", "Equipment"};
constexpr std::array<const char*, 3> gearNames{"weapon", "armor", "accessory"};

QComboBox* makeSlot(QWidget* parent, const QString& name, const QString& objectName,
                    const std::vector<const inv::Item*>& choices, const toolkit::TwipsRect& rect)
{
    auto* box = new QComboBox(parent);
    box->setAccessibleName(name);
    box->setObjectName(objectName);
    // Qt on Linux names a combo box by the item it shows and says what it is for through
    // its description and the label it is labelled by: the slot's name reaches a screen
    // reader through both. The label stays out of sight, as the window shows the slot by
    // its place under the pocket's heading.
    box->setAccessibleDescription(name);
    auto* label = new QLabel(name, parent);
    label->setObjectName(objectName + QStringLiteral(" name"));
    label->setBuddy(box);
    label->hide();
    box->addItem(fromCore(inv::slotText(inv::none)), int{inv::none});
    for (const inv::Item* item : choices)
        box->addItem(fromCore(item->name), int{item->id});
    toolkit::place(*box, rect);
    return box;
}

QLabel* makeLabel(QWidget* parent, const QString& text, const toolkit::TwipsRect& rect)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    toolkit::place(*label, rect);
    return label;
}

std::uint8_t idOf(const QComboBox* box) { return static_cast<std::uint8_t>(box->currentData().toInt()); }

// Selects id, adding it as unknown (or as the Waste Basket, which stays as it is) when the
// slot does not offer it.
void select(QComboBox* box, std::uint8_t id)
{
    int index = box->findData(int{id});
    if (index < 0) {
        box->addItem(fromCore(inv::slotText(id)), int{id});
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

} // namespace

InventoryWindow::InventoryWindow(std::shared_ptr<savestate::EditSession> session, toolkit::MessageBoxes& messages,
                                 QWidget* returnTo)
    : toolkit::PersistentCanvas(returnTo), session_(std::move(session)), messages_(messages), returnTo_(returnTo)
{
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("inventory"));
    setWindowTitle(toolkit::tr("Inventory"));
    toolkit::announceAsFrame(*this);
    setFont(toolkit::standardFont());

    busy_ = makeLabel(this, fromCore(inv::busyWarning()),
                      {margin, margin, InventoryWindow::widthTwips - 2 * margin, headerHeight});
    busy_->setObjectName(QStringLiteral("busyNote"));
    busy_->hide();

    // Pockets in slot order, three boxes a row, in the order a reader goes: Items, then
    // Equipment beside it, Special Items and the Equipped rows below.
    const auto pocketGroup = [&](Pocket pocket, int left, int top) {
        makeLabel(this, fromCore(inv::pocketLabel(pocket)), {left, top, groupWidth, headerHeight})
            ->setObjectName(QLatin1String(pocketNames[static_cast<std::size_t>(pocket)]) + QStringLiteral(" label"));
        const auto choices = inv::offered(pocket);
        for (std::size_t slot = 0; slot < inv::slotCount(pocket); ++slot) {
            const int column = static_cast<int>(slot % 3);
            const int row = static_cast<int>(slot / 3);
            const savestate::FieldId field = savestate::slotId(pocket, slot);
            slots_.emplace_back(field,
                                makeSlot(this, fromCore(savestate::nameOf(savestate::fieldOf(field).place)),
                                         QStringLiteral("%1 slot %2")
                                             .arg(QLatin1String(pocketNames[static_cast<std::size_t>(pocket)]))
                                             .arg(slot + 1),
                                         choices,
                                         {left + column * (slotWidth + slotGap), top + headerHeight + 60 + row * rowStep,
                                          slotWidth, slotHeight}));
        }
    };
    pocketGroup(Pocket::Items, margin, topGroups);
    pocketGroup(Pocket::Equipment, rightGroup, topGroups);
    pocketGroup(Pocket::SpecialItems, margin, lowerGroups);
    makeLabel(this, fromCore(inv::specialWarning()),
              {margin, lowerGroups + headerHeight + 60 + 5 * rowStep, groupWidth, 2 * headerHeight})
        ->setObjectName(QStringLiteral("specialNote"));

    makeLabel(this, toolkit::tr("Equipped"), {rightGroup, lowerGroups, equippedWidth, headerHeight});
    for (std::size_t c = 0; c < characters.size(); ++c) {
        const CharacterEntry& entry = characters[c];
        const int top = lowerGroups + headerHeight + 60 + static_cast<int>(c) * rowStep;
        makeLabel(this, QLatin1String(entry.caption), {rightGroup, top + 30, gearLabelWidth, headerHeight});
        for (const Gear gear : inv::gears) {
            const auto g = static_cast<int>(gear);
            const savestate::FieldId field = savestate::gearId(entry.character, gear);
            slots_.emplace_back(field,
                                makeSlot(this, fromCore(savestate::nameOf(savestate::fieldOf(field).place)),
                                         QLatin1String(entry.caption) + QLatin1Char(' ') +
                                             QLatin1String(gearNames[static_cast<std::size_t>(g)]),
                                         inv::offered(entry.character, gear),
                                         {rightGroup + gearLabelWidth + g * (gearWidth + slotGap), top, gearWidth,
                                          slotHeight}));
        }
    }

    auto* command1 = new QPushButton(toolkit::tr("Edit It!"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    toolkit::place(*command1, editButton);
    connect(command1, &QPushButton::clicked, this, [this] { editIt(); });
    toolkit::windowShortcut(*this, QKeySequence::Save, [this] { editIt(); });
    // Like Cancel in a dialog: choices not yet written go with the window.
    toolkit::windowShortcut(*this, QKeySequence::Cancel, [this] { close(); });

    toolkit::setClientSize(*this, widthTwips, heightTwips);
    toolkit::centerOnScreen(*this);
    showFile();
}

InventoryWindow::~InventoryWindow() { session_->detach(*this); }

void InventoryWindow::showFile()
{
    presentation::gradient::paintGradient(*this, presentation::mainColours);
    presentation::makeLabelsReadable(*this);
    // The boxes stay empty and take no edit rather than show what the file does not hold.
    if (const auto failure = session_->reopen(*this))
        messages_.show(this, toolkit::fromCore(savestate::describe(*failure)));
}

std::vector<savestate::Held> InventoryWindow::held() const
{
    std::vector<savestate::Held> held;
    held.reserve(slots_.size());
    for (const auto& [field, box] : slots_)
        held.push_back({.field = field, .id = idOf(box)});
    return held;
}

void InventoryWindow::showValue(savestate::FieldId field, std::optional<int> value)
{
    const auto slot = std::find_if(slots_.begin(), slots_.end(), [&](const auto& s) { return s.first == field; });
    if (slot == slots_.end())
        return;
    QComboBox* box = slot->second;
    if (!value) {
        box->setEnabled(false);
        return;
    }
    const auto id = static_cast<std::uint8_t>(*value);
    select(box, id);
    // The Waste Basket stands in its slot as it is: never offered, never moved by hand.
    box->setEnabled(id != inv::wasteBasket || !savestate::fieldOf(field).pocket);
}

void InventoryWindow::valuesShown()
{
    // The note speaks of the file shown: after a Load, a Restore or a return as at the open.
    const savestate::OpenState& state = session_->state();
    busy_->setVisible(state.ok() && state.looksBusy());
}

void InventoryWindow::editIt()
{
    // A file that could not be read takes no edit, and says why as its opening did.
    if (const auto failure = session_->failureFor(*this)) {
        messages_.show(this, toolkit::fromCore(savestate::describe(*failure)));
        return;
    }
    tellOutcome(*this, messages_, session_->submitChanges(*this), savestate::Naming{}, toolkit::tr("Cheated!"));
}

void InventoryWindow::closeEvent(QCloseEvent* event)
{
    if (returnTo_)
        returnTo_->show();
    event->accept();
}

} // namespace velkarn::editors
