#include "inventorywindow.h"

#include "characters.h"
#include "writereport.h"
#include "savestate/game/names.h"
#include "presentation/gradient.h"
#include "presentation/readablelabels.h"
#include "toolkit/accessibility.h"
#include "toolkit/font.h"
#include "toolkit/messageboxes.h"
#include "toolkit/paths.h"
#include "toolkit/twips.h"
#include "toolkit/windowgeometry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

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

QString fromCore(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

QComboBox* makeSlot(QWidget* parent, const QString& name, const std::vector<const inv::Item*>& choices,
                    const toolkit::TwipsRect& rect)
{
    auto* box = new QComboBox(parent);
    box->setAccessibleName(name);
    box->setObjectName(name);
    // Qt on Linux names a combo box by the item it shows and says what it is for through
    // its description and the label it is labelled by: the slot's name reaches a screen
    // reader through both. The label stays out of sight, as the window shows the slot by
    // its place under the pocket's heading.
    box->setAccessibleDescription(name);
    auto* label = new QLabel(name, parent);
    label->setObjectName(name + QStringLiteral(" name"));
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

InventoryWindow::InventoryWindow(QString path, bool backup, toolkit::MessageBoxes& messages, QWidget* returnTo)
    : toolkit::PersistentCanvas(returnTo), path_(std::move(path)), backup_(backup), messages_(messages),
      returnTo_(returnTo)
{
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("inventory"));
    setWindowTitle(QStringLiteral("Inventory"));
    toolkit::announceAsFrame(*this);
    setFont(toolkit::standardFont());

    busy_ = makeLabel(this, fromCore(inv::busyWarning),
                      {margin, margin, InventoryWindow::widthTwips - 2 * margin, headerHeight});
    busy_->setObjectName(QStringLiteral("busyNote"));
    busy_->hide();

    // Pockets in slot order, three boxes a row, in the order a reader goes: Items, then
    // Equipment beside it, Special Items and the Equipped rows below.
    const auto pocketGroup = [&](Pocket pocket, int left, int top, auto& boxes) {
        const QString label = fromCore(inv::pocketLabel(pocket));
        makeLabel(this, label, {left, top, groupWidth, headerHeight})->setObjectName(label + QStringLiteral(" label"));
        const auto choices = inv::offered(pocket);
        for (std::size_t slot = 0; slot < boxes.size(); ++slot) {
            const int column = static_cast<int>(slot % 3);
            const int row = static_cast<int>(slot / 3);
            boxes[slot] = makeSlot(this, QString::fromStdString(savestate::nameOf(inv::slotField(pocket, slot))), choices,
                                   {left + column * (slotWidth + slotGap), top + headerHeight + 60 + row * rowStep,
                                    slotWidth, slotHeight});
        }
    };
    pocketGroup(Pocket::Items, margin, topGroups, items_);
    pocketGroup(Pocket::Equipment, rightGroup, topGroups, equipment_);
    pocketGroup(Pocket::SpecialItems, margin, lowerGroups, specialItems_);
    makeLabel(this, fromCore(inv::specialWarning),
              {margin, lowerGroups + headerHeight + 60 + 5 * rowStep, groupWidth, 2 * headerHeight})
        ->setObjectName(QStringLiteral("specialNote"));

    makeLabel(this, QStringLiteral("Equipped"), {rightGroup, lowerGroups, equippedWidth, headerHeight});
    for (std::size_t c = 0; c < characters.size(); ++c) {
        const CharacterEntry& entry = characters[c];
        const int top = lowerGroups + headerHeight + 60 + static_cast<int>(c) * rowStep;
        makeLabel(this, QLatin1String(entry.caption), {rightGroup, top + 30, gearLabelWidth, headerHeight});
        for (const Gear gear : inv::gears) {
            const auto g = static_cast<std::size_t>(gear);
            const auto choices = inv::offered(entry.character, gear);
            worn_[static_cast<std::size_t>(entry.character)][g] = makeSlot(this,
                                   QString::fromStdString(savestate::nameOf(inv::gearField(entry.character, gear))),
                                   choices,
                                   {rightGroup + gearLabelWidth + static_cast<int>(g) * (gearWidth + slotGap), top,
                                    gearWidth, slotHeight});
        }
    }

    auto* command1 = new QPushButton(QStringLiteral("Edit It!"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    toolkit::place(*command1, editButton);
    connect(command1, &QPushButton::clicked, this, [this] { editIt(); });
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, [this] { editIt(); });
    // Like Cancel in a dialog: choices not yet written go with the window.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this, &QWidget::close);
    // Back from another program: what the file holds now, where the user has not chosen.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive || !isVisible() || !read_)
            return;
        display(savestate::OpenState::open(toolkit::localPath(path_)), Choices::KeepAndRemember);
    });

    toolkit::setClientSize(*this, widthTwips, heightTwips);
    toolkit::centerOnScreen(*this);
    showFile();
}

std::vector<QComboBox*> InventoryWindow::slotsOf(Pocket pocket) const
{
    switch (pocket) {
    case Pocket::Items: return {items_.begin(), items_.end()};
    case Pocket::SpecialItems: return {specialItems_.begin(), specialItems_.end()};
    case Pocket::Equipment: return {equipment_.begin(), equipment_.end()};
    }
    return {};
}

void InventoryWindow::showFile()
{
    presentation::gradient::paintGradient(*this, presentation::mainColours);
    presentation::makeLabelsReadable(*this);
    const auto state = savestate::OpenState::open(toolkit::localPath(path_));
    if (const auto contents = state.contents(); !contents) {
        // The boxes stay empty and take no edit rather than show what the file does not hold.
        for (QComboBox* box : findChildren<QComboBox*>())
            box->setEnabled(false);
        messages_.show(this, toolkit::fromCore(contents.error()));
        return;
    }
    read_ = true;
    display(state, Choices::Replace);
    busy_->setVisible(state.looksBusy());
}

std::uint8_t InventoryWindow::shownId(const savestate::SaveField& field) const
{
    return static_cast<std::uint8_t>(shown_.at(field).value_or(inv::none));
}

void InventoryWindow::display(const savestate::OpenState& state, Choices choices)
{
    const auto contents = state.contents();
    if (!contents)
        return;
    const bool keep = choices != Choices::Replace;
    for (const Pocket pocket : inv::pockets) {
        const bool chosen = keep && pocketChanged(pocket);
        const auto boxes = slotsOf(pocket);
        for (std::size_t slot = 0; slot < boxes.size(); ++slot) {
            const std::uint8_t id = contents.value().pocket(pocket)[slot];
            if (chosen) {
                if (choices == Choices::KeepAndForget)
                    shown_.show(inv::slotField(pocket, slot), id);
                continue;
            }
            select(boxes[slot], id);
            // The Waste Basket stands in its slot as it is: never offered, never moved by hand.
            boxes[slot]->setEnabled(id != inv::wasteBasket);
            shown_.show(inv::slotField(pocket, slot), id);
        }
    }
    for (const savestate::CharacterInfo& character : savestate::party) {
        for (const Gear gear : inv::gears) {
            QComboBox* box = wornBox(character.character, gear);
            const savestate::SaveField field = inv::gearField(character.character, gear);
            const std::uint8_t id = contents.value().wears(character.character, gear);
            if (keep && idOf(box) != shownId(field)) {
                if (choices == Choices::KeepAndForget)
                    shown_.show(field, id);
                continue;
            }
            select(box, id);
            shown_.show(field, id);
        }
    }
}

QComboBox* InventoryWindow::wornBox(savestate::Character character, Gear gear) const
{
    return worn_[static_cast<std::size_t>(character)][static_cast<std::size_t>(gear)];
}

bool InventoryWindow::pocketChanged(Pocket pocket) const
{
    const auto boxes = slotsOf(pocket);
    for (std::size_t slot = 0; slot < boxes.size(); ++slot) {
        if (idOf(boxes[slot]) != shownId(inv::slotField(pocket, slot)))
            return true;
    }
    return false;
}

savestate::Edit InventoryWindow::changes() const
{
    savestate::Edit edit;
    for (const Pocket pocket : inv::pockets) {
        if (!pocketChanged(pocket))
            continue;
        std::vector<std::uint8_t> wanted;
        for (const QComboBox* box : slotsOf(pocket)) {
            if (idOf(box) != inv::none && idOf(box) != inv::wasteBasket)
                wanted.push_back(idOf(box));
        }
        edit.pocket(pocket) = wanted;
    }
    for (const savestate::CharacterInfo& character : savestate::party) {
        for (const Gear gear : inv::gears) {
            const std::uint8_t id = idOf(wornBox(character.character, gear));
            if (id != shownId(inv::gearField(character.character, gear)))
                edit.worn.push_back({character.character, gear, id});
        }
    }
    return edit;
}

void InventoryWindow::editIt()
{
    if (!read_)
        return;
    const auto outcome =
        savestate::OpenState::write(toolkit::localPath(path_), changes(), shown_, backup_);
    // The slots the user did not change show what the file holds: after a refusal because
    // it changed, the next press writes the choices knowingly.
    if (outcome)
        display(outcome.value().now, outcome.value().stale() ? Choices::KeepAndForget : Choices::Replace);
    tellOutcome(*this, messages_, outcome, savestate::Naming{}, QStringLiteral("Cheated!"));
}

void InventoryWindow::closeEvent(QCloseEvent* event)
{
    if (returnTo_)
        returnTo_->show();
    event->accept();
}

} // namespace velkarn::editors
