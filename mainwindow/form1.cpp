/*
 * Builds the main window, shows the totals of one current file in three boxes and writes back what
 * the user changed in them. Load, Open Recent and a dropped file meet in makeCurrent, which sets
 * the path, refills the boxes through showTotals and takes a snapshot of the file's bytes; saving
 * and rereading renew that snapshot, and restoring a backup hands it over for comparison. Commands
 * that touch the file ask takesCommands, since closing runs as an animation during which events
 * still arrive. Opening a character window or About hides the form, and showing it again rereads
 * the file.
 */
#include "form1.h"

#include "coolclose.h"
#include "editors/characters.h"
#include "editors/characterwindow.h"
#include "editors/fieldboxes.h"
#include "editors/inventorywindow.h"
#include "module1.h"
#include "recentfiles.h"
#include "statefolders.h"
#include "presentation/about.h"
#include "presentation/alldec.h"
#include "presentation/readablelabels.h"
#include "savestate/commands.h"
#include "savestate/restore.h"
#include "toolkit/font.h"
#include "toolkit/messageboxes.h"
#include "toolkit/paths.h"
#include "toolkit/persistentcanvas.h"
#include "toolkit/twips.h"
#include "toolkit/valuebox.h"
#include "toolkit/windowgeometry.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QShortcut>
#include <QUrl>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

namespace velkarn::mainwindow {

namespace {

using savestate::PartyField;

struct TotalRow {
    const char* labelName;
    const char* labelText;
    toolkit::TwipsRect labelRect;
    const char* boxName;
    toolkit::TwipsRect boxRect;
    PartyField field;
};

// Positions are in twips. Rows start 360 apart (120, 480, 840), and the third label is taller to
// let its longer text wrap: 840 + 375 = 1215, still above the buttons at 1320.
constexpr std::array<TotalRow, 3> totalRows{{
    {"Label1", "Coins", {120, 120, 735, 255}, "Text1", {1320, 120, 1335, 285}, PartyField::Coins},
    {"Label2", "Frog Coins", {120, 480, 855, 255}, "Text2", {1320, 480, 1335, 285}, PartyField::FrogCoins},
    {"Label3", "Cookies Stored (Yoshi's Island)", {120, 840, 1095, 375}, "Text4", {1320, 840, 1335, 285},
     PartyField::CookiesStored},
}};

constexpr toolkit::TwipsRect loadButton{120, 1320, 1215, 255};
constexpr toolkit::TwipsRect saveButton{1440, 1320, 1215, 255};
// Below the window's height on purpose: the path is kept out of sight.
constexpr toolkit::TwipsRect pathBox{240, 3840, 5895, 285};

// The kind of a file is decided by what it holds; these entries only narrow the list.
const QString fileFilter = QStringLiteral("ZSNes SaveState Files (*.zst)|*.zs*|All Files (*.*)|*.*"
                                          "|Snes9x States (*.000-*.009, *.frz)|*.00?;*.frz"
                                          "|RetroArch States (*.state, *.state1-*.state9)|*.state;*.state?;*.state.auto"
                                          "|Mesen States (*.mss)|*.mss");

QIcon programIcon()
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/velkarn/icons/%1.png").arg(side), QSize(side, side));
    return icon;
}

// Closing goes through a callback instead of straight to the widget, because the form has to clear
// its own animating_ flag before the close event arrives.
class FormShrinkTarget final : public ShrinkTarget {
public:
    FormShrinkTarget(QWidget& window, std::function<void()> close) : window_(window), close_(std::move(close)) {}

    QRect outerTwips() const override { return toolkit::outerGeometryTwips(window_); }
    void setOuterTwips(const QRect& rect) override { toolkit::setOuterGeometryTwips(window_, rect); }
    // Clears just the minimised and maximised bits, so that the steps measure and shrink the
    // window at its normal size; other state bits stay as they are.
    void restoreNormal() override { window_.setWindowState(window_.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)); }
    void close() override { close_(); }

private:
    QWidget& window_;
    std::function<void()> close_;
};

} // namespace

Form1::Form1(toolkit::MessageBoxes& messages, toolkit::FilePrompt& prompt, QString recordFolder, const QString& file,
             const QString& settingsFolder)
    : messages_(messages), CommonDialog1(prompt), record_(std::move(recordFolder)), commandLineFile_(file),
      totals_(std::make_unique<editors::FieldBoxes>(*this, messages)),
      recent_(std::make_unique<RecentFiles>(settingsFolder))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velkarn by Zorvin"));
    setWindowIcon(programIcon());
    setFont(toolkit::standardFont());
    // The menus come first because their bar's height hint goes into the client size below, and
    // both menus and boxes must exist before Form_Load fills them.
    buildMenus();
    buildControls();
    toolkit::setClientSize(*this, widthTwips, heightTwips, menuBar()->sizeHint().height());
    // The gradient is drawn once, so the client area must have its final size first.
    canvas_->resize(toolkit::pixels(widthTwips), toolkit::pixels(heightTwips));
    toolkit::centerOnScreen(*this);
    setAcceptDrops(true);
    Form_Load();
    // Another program may have written the file while Velkarn was in the background, so the totals
    // are reread on return. A hidden form is skipped, as showEvent rereads when it comes back.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible() && takesCommands())
            rereadTotals();
    });
}

Form1::~Form1() = default;

void Form1::buildControls()
{
    canvas_ = new toolkit::PersistentCanvas(this);
    canvas_->setObjectName(QStringLiteral("canvas"));
    setCentralWidget(canvas_);

    for (const TotalRow& row : totalRows) {
        auto* label = new QLabel(QLatin1String(row.labelText), canvas_);
        label->setObjectName(QLatin1String(row.labelName));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        toolkit::place(*label, row.labelRect);

        auto* box = new toolkit::ValueBox(canvas_);
        box->setObjectName(QLatin1String(row.boxName));
        box->setAccessibleName(label->text());
        label->setBuddy(box);
        toolkit::place(*box, row.boxRect);
        connect(box, &QLineEdit::returnPressed, this, [this] { Command2_Click(); });
        // showTotals, rereadTotals and Save work through totals_, so a box that is not bound here
        // would be neither filled nor written.
        totals_->bind({box, savestate::partyField(row.field), QLatin1String(row.labelText)});
    }

    Text3 = new QLineEdit(canvas_);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setAccessibleName(QStringLiteral("Current file"));
    Text3->setReadOnly(true);
    Text3->setFocusPolicy(Qt::NoFocus);
    toolkit::place(*Text3, pathBox);

    auto* command1 = new QPushButton(QStringLiteral("Load"), canvas_);
    command1->setObjectName(QStringLiteral("Command1"));
    toolkit::place(*command1, loadButton);
    auto* command2 = new QPushButton(QStringLiteral("Save"), canvas_);
    command2->setObjectName(QStringLiteral("Command2"));
    toolkit::place(*command2, saveButton);
    connect(command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this, [this] { Command1_Click(); });
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, [this] { Command2_Click(); });
}

void Form1::buildMenus()
{
    QMenu* menufile = menuBar()->addMenu(QStringLiteral("&File"));
    menufile->setObjectName(QStringLiteral("menufile"));
    QAction* about = menufile->addAction(QStringLiteral("&About"), this, [this] { menufileabout_Click(); });
    about->setObjectName(QStringLiteral("menufileAbout"));
    // The action toggles its own check mark, and the mark is the option: no handler needed.
    menufilebackup = menufile->addAction(QStringLiteral("&Backup"));
    menufilebackup->setObjectName(QStringLiteral("menufilebackup"));
    menufilebackup->setCheckable(true);
    menufilebackup->setChecked(false);
    menufile->addSeparator();
    menufilerecent = menufile->addMenu(QStringLiteral("Open &Recent"));
    menufilerecent->setObjectName(QStringLiteral("menufilerecent"));
    menufilerecent->setToolTipsVisible(true);
    menufilerestore =
        menufile->addAction(QStringLiteral("&Restore Backup"), this, [this] { menufilerestore_Click(); });
    menufilerestore->setObjectName(QStringLiteral("menufilerestore"));
    // Whether a backup is there is looked up as the menu opens: Velkarn is not the only
    // program that makes and removes files.
    connect(menufile, &QMenu::aboutToShow, this, [this] { updateRestoreAction(); });
    menufile->addSeparator();
    QAction* exit = menufile->addAction(QStringLiteral("E&xit"), this, [this] { menufileexit_Click(); });
    exit->setObjectName(QStringLiteral("menufileexit"));
    // Spelled out: some desktops' key schemes (qt6ct's default among them) bind nothing to
    // the standard Quit key.
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    // An item's object name, caption and handler. The list below takes its size from the
    // characters table: a shorter table would not compile, while a longer one would leave trailing
    // items with null names and handlers, so change both together.
    struct CharacterItem {
        const char* name;
        const char* caption;
        void (Form1::*handler)();
    };
    // Same order as the characters table: Mario, Mallow, Geneo, Bowser, ToadStool.
    const std::array<CharacterItem, editors::characters.size()> items{{
        {"menucharactersmario", "&Mario", &Form1::menucharactersmario_Click},
        {"MenuCharactersMallow", "M&allow", &Form1::MenuCharactersMallow_Click},
        {"MenuCharactersGeneo", "&Geneo", &Form1::MenuCharactersGeneo_Click},
        {"MenuCharactersBowser", "&Bowser", &Form1::MenuCharactersBowser_Click},
        {"MenuCharactersToadStool", "&ToadStool", &Form1::MenuCharactersToadStool_Click},
    }};
    QMenu* menucharacters = menuBar()->addMenu(QStringLiteral("&Characters"));
    menucharacters->setObjectName(QStringLiteral("menufilecharacters"));
    for (const CharacterItem& item : items) {
        // The handler is copied into the lambda because item refers to the local list, which is
        // gone by the time the menu is used.
        QAction* action = menucharacters->addAction(QLatin1String(item.caption), this, [this, handler = item.handler] {
            (this->*handler)();
        });
        action->setObjectName(QLatin1String(item.name));
    }
    menucharacters->addSeparator();
    QAction* inventory =
        menucharacters->addAction(QStringLiteral("&Inventory"), this, [this] { MenuCharactersInventory_Click(); });
    inventory->setObjectName(QStringLiteral("MenuCharactersInventory"));
}

bool Form1::backupOption() const { return menufilebackup->isChecked(); }

void Form1::rebuildRecentMenu()
{
    menufilerecent->clear();
    for (const QString& path : recent_->files()) {
        const QFileInfo file(path);
        QString name = file.fileName();
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = menufilerecent->addAction(name, this, [this, path] { openRecent(path); });
        item->setToolTip(file.absolutePath());
        item->setData(path);
    }
    menufilerecent->addSeparator();
    QAction* clear = menufilerecent->addAction(QStringLiteral("&Clear List"), this, [this] {
        recent_->clear();
        rebuildRecentMenu();
    });
    clear->setObjectName(QStringLiteral("menufilerecentclear"));
    clear->setEnabled(!recent_->files().isEmpty());
}

void Form1::openRecent(const QString& path)
{
    if (!takesCommands())
        return;
    if (!QFileInfo::exists(path)) {
        messages_.show(this, toolkit::fromCore(savestate::describe(
                                 savestate::Failure{savestate::Fault::Missing, toolkit::localPath(path).string()})));
        recent_->remove(path);
        rebuildRecentMenu();
        return;
    }
    makeCurrent(path);
}

// The backup's name is the full path with .bak added, so game.zst looks for game.zst.bak. With no
// current path the item is off, whatever lies on disk.
void Form1::updateRestoreAction()
{
    const QString path = currentPath();
    menufilerestore->setEnabled(!path.isEmpty() && QFileInfo(path + QStringLiteral(".bak")).isFile());
}

void Form1::menufilerestore_Click()
{
    // The backup may have gone since the menu opened, so its presence is looked up again and the
    // item's enabled state serves as the answer.
    updateRestoreAction();
    if (!takesCommands() || !menufilerestore->isEnabled())
        return;
    const QString path = currentPath();
    const QDateTime made = QFileInfo(path + QStringLiteral(".bak")).lastModified();
    if (!messages_.ask(this, QStringLiteral("Put back the copy made at %1? The current file becomes the backup.")
                                 .arg(made.toString(QStringLiteral("yyyy-MM-dd HH:mm")))))
        return;
    // The bytes last remembered go along for comparison; ChangedSinceShown is the refusal that
    // means the file no longer matches them, in which case the boxes are out of date too.
    const auto restored = savestate::restoreBackup(toolkit::localPath(path), shownBytes_.value_or(savestate::Bytes{}));
    if (!restored)
        messages_.show(this, toolkit::fromCore(restored.error()));
    // Every box shows what the file holds now: the backup's values, or, after a refusal,
    // whatever it held instead.
    if (restored || restored.failure().kind == savestate::Fault::ChangedSinceShown)
        showTotals();
    updateRestoreAction();
}

// Reads the whole file, not just the totals, because a restore is given all its bytes. A failed
// read clears the snapshot, so the bytes of an earlier file cannot stand in for the current one.
void Form1::rememberShownFile()
{
    auto bytes = savestate::wholeFile(toolkit::localPath(currentPath()));
    shownBytes_ = bytes ? std::optional<savestate::Bytes>(std::move(bytes.value())) : std::nullopt;
}

// The constructor's Form_Load has already read the file by the first show, so everShown_ lets only
// later shows reread it.
void Form1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Back from a character window or About, which may have written the file.
    if (everShown_ && takesCommands())
        rereadTotals();
    everShown_ = true;
}

void Form1::Form_Load()
{
    CommonDialog1.setFilter(fileFilter);
    // A file named on the command line wins over the remembered one, so Save can never
    // reach a file the user did not name.
    const bool named = !commandLineFile_.isEmpty();
    // The remembered path is the one Form_QueryUnload recorded at an earlier close; unlike a named
    // file, it is not added to the recent list here.
    CommonDialog1.setFileName(named ? commandLineFile_ : record_.read());
    Text3->setText(CommonDialog1.FileName());
    if (named)
        recent_->add(commandLineFile_);
    rebuildRecentMenu();
    updateRestoreAction();
    const auto fault = showTotals();
    presentation::AllDec::paintGradient(*canvas_, presentation::mainColours);
    presentation::makeLabelsReadable(*canvas_);
    // A remembered file that cannot be read just leaves zeros, as does a first start with nothing
    // remembered; a fault is told only when the user asked for that file by name.
    if (named && fault)
        messages_.show(this, toolkit::fromCore(savestate::describe(*fault)));
}

// The fault is returned, not shown, because callers differ: makeCurrent tells those caused by the
// file's content, Form_Load those of a named file, and a restore ignores it.
std::optional<savestate::Failure> Form1::showTotals()
{
    // Startup and Load skip what fails: a total that cannot be read shows 0, and its box
    // knows it holds no value from the file.
    auto fault = totals_->fillEach(toolkit::localPath(currentPath()), QStringLiteral("0"));
    rememberShownFile();
    describeCurrentFile(fault);
    return fault;
}

// The path box is out of sight, so the tooltips of the buttons and total boxes carry the path,
// with the fault on a second line if there was one.
void Form1::describeCurrentFile(const std::optional<savestate::Failure>& fault)
{
    const QString path = currentPath();
    QString tip = path.isEmpty() ? QStringLiteral("No file is loaded.") : path;
    if (!path.isEmpty() && fault)
        tip += QStringLiteral("\n") + toolkit::fromCore(savestate::describe(*fault));
    for (QPushButton* button : canvas_->findChildren<QPushButton*>())
        button->setToolTip(tip);
    for (const savestate::SaveField& field : totals_->fields())
        totals_->box(field).setToolTip(tip);
    setAccessibleDescription(path.isEmpty() ? tip : QStringLiteral("Editing ") + tip);
}

void Form1::makeCurrent(const QString& path)
{
    CommonDialog1.setFileName(path);
    Text3->setText(path);
    recent_->add(path);
    rebuildRecentMenu();
    updateRestoreAction();
    // Like startup, Load shows 0 for what it cannot read without a word; but a file that is
    // there and holds another emulator's state or damage is worth telling, or its zeros
    // would pass for the game's.
    if (const auto fault = showTotals(); fault && savestate::refusedByContent(fault->kind))
        messages_.show(this, toolkit::fromCore(savestate::describe(*fault)));
}

// Two files at once or a web link are not accepted, so the cursor can show beforehand that
// dropping them does nothing.
void Form1::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (takesCommands() && urls.size() == 1 && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!takesCommands() || urls.size() != 1 || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    makeCurrent(QFileInfo(urls.first().toLocalFile()).absoluteFilePath());
}

// Unlike showTotals this goes through refresh, not fillEach, and leaves tooltips and description
// alone. The snapshot is renewed with it, so that a later restore is compared with what was last
// read.
void Form1::rereadTotals()
{
    totals_->refresh(toolkit::localPath(currentPath()));
    rememberShownFile();
}

// shrinking_ is set when the closing animation starts and nothing here clears it, whereas
// animating_ ends with the run; commands therefore stay off through the final close as well.
bool Form1::takesCommands() const { return !shrinking_; }

void Form1::Command1_Click()
{
    if (!takesCommands())
        return;
    // Without a current file the dialog opens where the emulators keep their states, looked
    // up anew each time, as a folder may appear while Velkarn runs.
    const QList<toolkit::Shortcut> folders = existingStateFolders();
    CommonDialog1.setShortcuts(folders);
    CommonDialog1.setInitDir(folders.isEmpty() ? QString() : folders.first().folder);
    CommonDialog1.ShowOpen(this);
    makeCurrent(CommonDialog1.FileName());
}

void Form1::Command2_Click()
{
    if (!takesCommands())
        return;
    if (Module1::checkFileLoaded(this, CommonDialog1, messages_) == Module1::refused)
        return;
    // Any answer but No may have changed the file, so the snapshot is renewed; otherwise the next
    // restore would take Velkarn's own write for a foreign change.
    if (totals_->writeChanged(toolkit::localPath(currentPath()), backupOption()) != editors::FieldBoxes::Written::No)
        rememberShownFile();
    updateRestoreAction();
}

void Form1::menufileabout_Click()
{
    if (!takesCommands())
        return;
    hide();
    auto* window = new presentation::about(this);
    window->show();
}

// Starts the shrinking directly. The path is not recorded here but by closeEvent, when the end of
// the run calls close().
void Form1::menufileexit_Click()
{
    if (takesCommands())
        coolCloseForm(this, closeSpeed);
}

void Form1::MenuCharactersInventory_Click()
{
    if (!takesCommands())
        return;
    if (Module1::checkFileLoaded(this, CommonDialog1, messages_) == Module1::refused)
        return;
    hide();
    auto* window = new editors::InventoryWindow(CommonDialog1.FileName(), backupOption(), messages_, this);
    window->show();
}

// The indices are positions in the characters table, so reordering the table would make these
// items open other characters.
void Form1::menucharactersmario_Click() { openCharacter(editors::characters[0]); }
void Form1::MenuCharactersMallow_Click() { openCharacter(editors::characters[1]); }
void Form1::MenuCharactersGeneo_Click() { openCharacter(editors::characters[2]); }
void Form1::MenuCharactersBowser_Click() { openCharacter(editors::characters[3]); }
void Form1::MenuCharactersToadStool_Click() { openCharacter(editors::characters[4]); }

void Form1::openCharacter(const editors::CharacterEntry& entry)
{
    if (!takesCommands())
        return;
    if (Module1::checkFileLoaded(this, CommonDialog1, messages_) == Module1::refused)
        return;
    // Hiding comes after both checks, so a refusal leaves the form on screen. The window gets the
    // path and the Backup mark as they stand at this moment.
    hide();
    auto* window = new editors::CharacterWindow(entry, CommonDialog1.FileName(), backupOption(), messages_, this);
    window->show();
}

void Form1::coolCloseForm(QWidget* closeForm, qint16 speed)
{
    if (!closeForm)
        return;
    // ShrinkSteps requires at least 1; a negative speed would make its steps grow the window.
    // Since animating_ stays false on this path, a close request that led here is accepted without
    // any shrinking.
    if (speed <= 0) {
        messages_.show(closeForm, QStringLiteral("Speed cannot zero"));
        return;
    }
    // A second request during a run, such as the close button pressed after Exit, must not start
    // another timer on the same window.
    if (animating_)
        return;
    // Events keep running between the steps, so the window must stop taking commands: a
    // character window opened now would be left behind by the program's end.
    shrinking_ = true;
    animating_ = true;
    // Becomes null if the widget is destroyed first, so that the callback does not call close() on
    // it.
    QPointer<QWidget> window(closeForm);
    // animating_ is cleared before close(), because close() delivers closeEvent at once and that
    // ignores the request while the flag is set; in the other order the window would stay open.
    auto target = std::make_unique<FormShrinkTarget>(*closeForm, [this, window] {
        animating_ = false;
        if (window)
            window->close();
    });
    new ShrinkingClose(std::move(target), speed, closeStepDelay_, this);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // The first request records the file and starts the shrinking, whose end closes the
    // window again; until then the window stays.
    if (!queried_) {
        // Set before the call, so that the next close request skips this block and does not record
        // the path or start the shrinking again.
        queried_ = true;
        Form_QueryUnload();
    }
    if (animating_) {
        event->ignore();
        return;
    }
    event->accept();
    if (!closed_) {
        closed_ = true;
        emit closed();
    }
}

void Form1::Form_QueryUnload()
{
    // Recorded before the shrinking that follows; this is the path Form_Load reads at the next
    // start when no file is named.
    record_.write(currentPath());
    coolCloseForm(this, closeSpeed);
}

} // namespace velkarn::mainwindow
