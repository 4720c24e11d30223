#include "mainwindow.h"

#include "coolclose.h"
#include "editors/characters.h"
#include "editors/characterwindow.h"
#include "editors/fieldboxes.h"
#include "editors/inventorywindow.h"
#include "fileguard.h"
#include "filemenu.h"
#include "statefolders.h"
#include "presentation/aboutwindow.h"
#include "presentation/gradient.h"
#include "presentation/readablelabels.h"
#include "toolkit/words.h"
#include "savestate/files/bundle.h"
#include "savestate/formats/formats.h"
#include "savestate/game/party.h"
#include "toolkit/font.h"
#include "toolkit/messageboxes.h"
#include "toolkit/paths.h"
#include "toolkit/pictures.h"
#include "toolkit/persistentcanvas.h"
#include "toolkit/returnwatch.h"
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

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

namespace velkarn::mainwindow {

namespace {

using savestate::PartyField;

// Where each total sits; its words are the core's.
struct TotalRow {
    const char* labelName;
    toolkit::TwipsRect labelRect;
    const char* boxName;
    toolkit::TwipsRect boxRect;
    PartyField field;
};

constexpr std::array<TotalRow, 3> totalRows{{
    {"Label1", {120, 120, 735, 255}, "Text1", {1320, 120, 1335, 285}, PartyField::Coins},
    {"Label2", {120, 480, 855, 255}, "Text2", {1320, 480, 1335, 285}, PartyField::FrogCoins},
    {"Label3", {120, 840, 1095, 375}, "Text4", {1320, 840, 1335, 285}, PartyField::CookiesStored},
}};

QString textOf(std::string_view text) { return toolkit::fromCore(text); }

// The file a path names for every command: an OpenEmu bundle's State, so the path box, the
// remembered file and Open Recent name the file Velkarn writes.
QString stateFileOf(const QString& path)
{
    return path.isEmpty() ? path : toolkit::pathText(savestate::stateFileOf(toolkit::localPath(path)));
}

QString labelOf(PartyField field)
{
    for (const savestate::PartyInfo& info : savestate::partyInfo) {
        if (info.field == field)
            return textOf(savestate::words::tr(info.label));
    }
    return {};
}

constexpr toolkit::TwipsRect loadButton{120, 1320, 1215, 255};
constexpr toolkit::TwipsRect saveButton{1440, 1320, 1215, 255};
// Below the window's height on purpose: the path is kept out of sight.
constexpr toolkit::TwipsRect pathBox{240, 3840, 5895, 285};

// The kind of a file is decided by what it holds; the filter's entries only narrow the list.
// The first, chosen as the dialog opens, lists every state Velkarn reads, so a player of any
// emulator sees their files at once; then ZSNES's entry and All Files, as the program always
// offered them, and each other emulator's. All come from the formats' table.
QString fileFilter()
{
    QStringList entries{textOf(savestate::formats::everyStateFilter())};
    for (const auto& emulator : savestate::formats::emulators()) {
        if (!emulator.filter.empty())
            entries << textOf(savestate::words::tr(emulator.filter));
        if (entries.size() == 2)
            entries << toolkit::tr("All Files (*.*)|*.*");
    }
    return entries.join(QLatin1Char('|'));
}

QIcon programIcon()
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/velkarn/icons/%1.png").arg(side), QSize(side, side));
    return icon;
}

class FormShrinkTarget final : public ShrinkTarget {
public:
    FormShrinkTarget(QWidget& window, std::function<void()> close) : window_(window), close_(std::move(close)) {}

    QRect outerTwips() const override { return toolkit::outerGeometryTwips(window_); }
    void setOuterTwips(const QRect& rect) override { toolkit::setOuterGeometryTwips(window_, rect); }
    void restoreNormal() override { window_.setWindowState(window_.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)); }
    void close() override { close_(); }

private:
    QWidget& window_;
    std::function<void()> close_;
};

} // namespace

MainWindow::MainWindow(toolkit::MessageBoxes& messages, toolkit::FilePrompt& prompt, QString recordFolder,
                       const QString& file, const QString& settingsFolder)
    : messages_(messages), openDialog_(prompt), record_(std::move(recordFolder)), commandLineFile_(file),
      settingsFolder_(settingsFolder), session_(std::make_shared<savestate::EditSession>()),
      totals_(std::make_unique<editors::FieldBoxes>(*this, messages, savestate::Naming{},
                                                    savestate::SessionView::Reads::EachField, QStringLiteral("0")))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velkarn by Zorvin"));
    setWindowIcon(programIcon());
    setFont(toolkit::standardFont());
    buildMenus();
    buildControls();
    toolkit::setClientSize(*this, widthTwips, heightTwips, menuBar()->sizeHint().height());
    // The gradient is drawn once, so the client area must have its final size first.
    canvas_->resize(toolkit::pixels(widthTwips), toolkit::pixels(heightTwips));
    toolkit::centerOnScreen(*this);
    setAcceptDrops(true);
    session_->attach(*totals_);
    showStartFile();
    // Back from another program, one read shows every window of the file what it holds now,
    // where the user has not typed.
    returnWatch_ = new toolkit::ReturnWatch(this);
    connect(returnWatch_, &toolkit::ReturnWatch::cameBack, this, [this] {
        if (takesCommands())
            session_->refresh();
    });
}

MainWindow::~MainWindow() { session_->detach(*totals_); }

QString MainWindow::currentPath() const { return toolkit::pathText(session_->path()); }

void MainWindow::setReturnGrace(int milliseconds) { returnWatch_->setGrace(milliseconds); }

void MainWindow::buildControls()
{
    canvas_ = new toolkit::PersistentCanvas(this);
    canvas_->setObjectName(QStringLiteral("canvas"));
    setCentralWidget(canvas_);

    for (const TotalRow& row : totalRows) {
        auto* label = new QLabel(labelOf(row.field), canvas_);
        label->setObjectName(QLatin1String(row.labelName));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        toolkit::place(*label, row.labelRect);

        auto* box = new toolkit::ValueBox(canvas_);
        box->setObjectName(QLatin1String(row.boxName));
        box->setAccessibleName(label->text());
        label->setBuddy(box);
        toolkit::place(*box, row.boxRect);
        connect(box, &QLineEdit::returnPressed, this, [this] { save(); });
        totals_->bind(box, savestate::idOf(row.field));
    }

    pathBox_ = new QLineEdit(canvas_);
    pathBox_->setObjectName(QStringLiteral("Text3"));
    pathBox_->setAccessibleName(toolkit::tr("Current file"));
    pathBox_->setReadOnly(true);
    pathBox_->setFocusPolicy(Qt::NoFocus);
    toolkit::place(*pathBox_, pathBox);

    auto* loadPush = new QPushButton(toolkit::tr("Load"), canvas_);
    loadPush->setObjectName(QStringLiteral("Command1"));
    toolkit::place(*loadPush, loadButton);
    auto* savePush = new QPushButton(toolkit::tr("Save"), canvas_);
    savePush->setObjectName(QStringLiteral("Command2"));
    toolkit::place(*savePush, saveButton);
    connect(loadPush, &QPushButton::clicked, this, [this] { load(); });
    connect(savePush, &QPushButton::clicked, this, [this] { save(); });
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this, [this] { load(); });
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, [this] { save(); });
}

void MainWindow::buildMenus()
{
    QMenu* fileMenu = menuBar()->addMenu(toolkit::tr("&File"));
    fileMenu->setObjectName(QStringLiteral("menufile"));
    QAction* about = fileMenu->addAction(toolkit::tr("&About"), this, [this] { showAbout(); });
    about->setObjectName(QStringLiteral("menufileAbout"));
    // The action toggles its own check mark, and the mark is the session's choice.
    backupAction_ = fileMenu->addAction(toolkit::tr("&Backup"));
    backupAction_->setObjectName(QStringLiteral("menufilebackup"));
    backupAction_->setCheckable(true);
    backupAction_->setChecked(false);
    connect(backupAction_, &QAction::toggled, this, [this](bool on) { session_->setBackup(on); });
    fileMenu->addSeparator();
    QMenu* recentMenu = fileMenu->addMenu(toolkit::tr("Open &Recent"));
    recentMenu->setObjectName(QStringLiteral("menufilerecent"));
    recent_ = new RecentMenu(*recentMenu, settingsFolder_, messages_, *this, [this] { return takesCommands(); },
                             [this](const QString& path) { makeCurrent(path); });
    chooseAction_ = fileMenu->addAction(toolkit::tr("Choose &State..."), this, [this] { chooseState(); });
    chooseAction_->setObjectName(QStringLiteral("menufilechoosestate"));
    chooseAction_->setEnabled(false);
    pictureAction_ = fileMenu->addAction(toolkit::tr("Show &Picture..."), this, [this] { showPicture(); });
    pictureAction_->setObjectName(QStringLiteral("menufilepicture"));
    pictureAction_->setEnabled(false);
    restoreAction_ = fileMenu->addAction(toolkit::tr("&Restore Backup"), this, [this] { restoreBackup(); });
    restoreAction_->setObjectName(QStringLiteral("menufilerestore"));
    // Whether a backup is there is looked up as the menu opens: Velkarn is not the only
    // program that makes and removes files.
    connect(fileMenu, &QMenu::aboutToShow, this, [this] { updateRestoreAction(); });
    fileMenu->addSeparator();
    QAction* exitAction = fileMenu->addAction(toolkit::tr("E&xit"), this, [this] { exit(); });
    exitAction->setObjectName(QStringLiteral("menufileexit"));
    // Spelled out: some desktops' key schemes (qt6ct's default among them) bind nothing to
    // the standard Quit key.
    exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* charactersMenu = menuBar()->addMenu(toolkit::tr("&Characters"));
    charactersMenu->setObjectName(QStringLiteral("menufilecharacters"));
    for (std::size_t i = 0; i < editors::characters.size(); ++i) {
        const savestate::CharacterInfo& info = savestate::party[i];
        QAction* action = charactersMenu->addAction(textOf(info.menuText), this,
                                                    [this, i] { openCharacter(editors::characters[i]); });
        action->setObjectName(textOf(info.menuObjectName));
    }
    charactersMenu->addSeparator();
    QAction* inventory = charactersMenu->addAction(toolkit::tr("&Inventory"), this, [this] { openInventory(); });
    inventory->setObjectName(QStringLiteral("MenuCharactersInventory"));
}

bool MainWindow::backupOption() const { return backupAction_->isChecked(); }

void MainWindow::updateRestoreAction()
{
    restoreAction_->setEnabled(hasBackup(currentPath()));
    chooseAction_->setEnabled(session_->state().states().size() > 1);
    pictureAction_->setEnabled(!statePicture().isNull());
}

QString MainWindow::currentFileText() const
{
    const QString chosen = toolkit::fromCore(session_->chosen());
    return chosen.isEmpty() ? currentPath() : currentPath() + QStringLiteral(" \u2014 ") + chosen;
}

void MainWindow::showPath()
{
    pathBox_->setText(currentFileText());
    // The path box lies out of sight: the menu names the state chosen in an archive.
    const QString chosen = toolkit::fromCore(session_->chosen());
    chooseAction_->setText(chosen.isEmpty() ? toolkit::tr("Choose &State...")
                                            : toolkit::tr("Choose &State... (%1)").arg(chosen));
}

void MainWindow::chooseState()
{
    if (!takesCommands() || session_->state().states().size() < 2)
        return;
    const auto states = savestate::formats::newestFirst(session_->state().states());
    QList<toolkit::Choice> items;
    int current = 0;
    for (const auto& state : states) {
        if (state.name == session_->chosen())
            current = static_cast<int>(items.size());
        // At the size the list shows it: an archive of many states holds no screen of each.
        items.append({QStringLiteral("%1 (%2)").arg(toolkit::fromCore(state.name), toolkit::fromCore(state.time)),
                      toolkit::fittedInto(statePicture(state.name), toolkit::choicePictureSize.width())});
    }
    const auto picked = messages_.choose(this, toolkit::tr("Choose State"),
                                         toolkit::tr("The state in %1 to show and edit:")
                                             .arg(QFileInfo(currentPath()).fileName()),
                                         items, current);
    if (!picked)
        return;
    // One read, as Load: what was typed and not written goes.
    const auto fault = session_->load(session_->path(), states[static_cast<std::size_t>(*picked)].name, totals_.get());
    showPath();
    describeCurrentFile(fault);
    updateRestoreAction();
    if (fault && savestate::refusedByContent(fault->kind))
        messages_.show(this, toolkit::fromCore(savestate::describe(*fault)));
}

QImage MainWindow::statePicture(const std::string& name) const
{
    const savestate::OpenState& state = session_->state();
    if (!state.ok())
        return {};
    if (const auto stored = state.picture(name))
        return toolkit::imageOf(stored->width, stored->height, stored->rgb);
    // RetroArch's PNG and OpenEmu's ScreenShot stand for the one state of their file.
    if (!state.states().empty())
        return {};
    const std::filesystem::path beside = savestate::formats::pictureBeside(state.path(), state.fileKind());
    return beside.empty() ? QImage() : toolkit::pictureFile(toolkit::fromCore(beside.string()));
}

void MainWindow::showPicture()
{
    if (!takesCommands())
        return;
    const QImage picture = statePicture();
    if (picture.isNull())
        return;
    // The title names the file as its folder lists it; what a screen reader hears, the whole path.
    const QString chosen = toolkit::fromCore(session_->chosen());
    const QString name = QFileInfo(currentPath()).fileName();
    messages_.showPicture(this, chosen.isEmpty() ? name : name + QStringLiteral(" \u2014 ") + chosen,
                          toolkit::tr("The screen saved with %1").arg(currentFileText()), picture);
}

void MainWindow::restoreBackup()
{
    updateRestoreAction();
    if (!takesCommands() || !restoreAction_->isEnabled())
        return;
    if (restoreBackupAsked(*this, messages_, *session_)) {
        showPath();
        describeCurrentFile(session_->failureFor(*totals_));
    }
    updateRestoreAction();
}

void MainWindow::showStartFile()
{
    openDialog_.setFilter(fileFilter());
    // A file named on the command line wins over the remembered one, so Save can never
    // reach a file the user did not name.
    const bool named = !commandLineFile_.isEmpty();
    const QString path = named ? stateFileOf(commandLineFile_) : record_.read();
    if (named)
        recent_->add(path);
    const auto fault = showFile(path);
    updateRestoreAction();
    presentation::gradient::paintGradient(*canvas_, presentation::mainColours);
    presentation::makeLabelsReadable(*canvas_);
    if (named && fault)
        messages_.show(this, toolkit::fromCore(savestate::describe(*fault)));
}

std::optional<savestate::Failure> MainWindow::showFile(const QString& path)
{
    // Startup and Load skip what fails: a total that cannot be read shows 0, and its box
    // shows no value from the file.
    auto fault = session_->load(toolkit::localPath(path), {}, totals_.get());
    showPath();
    describeCurrentFile(fault);
    return fault;
}

void MainWindow::describeCurrentFile(const std::optional<savestate::Failure>& fault)
{
    const QString path = currentPath();
    QString tip = path.isEmpty() ? toolkit::tr("No file is loaded.") : currentFileText();
    if (!path.isEmpty() && fault)
        tip += QStringLiteral("\n") + toolkit::fromCore(savestate::describe(*fault));
    for (QPushButton* button : canvas_->findChildren<QPushButton*>())
        button->setToolTip(tip);
    for (const savestate::FieldId field : totals_->fields())
        totals_->box(field).setToolTip(tip);
    setAccessibleDescription(path.isEmpty() ? tip : toolkit::tr("Editing %1").arg(tip));
}

void MainWindow::makeCurrent(const QString& given)
{
    const QString path = stateFileOf(given);
    recent_->add(path);
    const auto fault = showFile(path);
    updateRestoreAction();
    // Like startup, Load shows 0 for what it cannot read without a word; but a file that is
    // there and holds another emulator's state or damage is worth telling, or its zeros
    // would pass for the game's.
    if (fault && savestate::refusedByContent(fault->kind))
        messages_.show(this, toolkit::fromCore(savestate::describe(*fault)));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (takesCommands() && urls.size() == 1 && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!takesCommands() || urls.size() != 1 || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    makeCurrent(QFileInfo(urls.first().toLocalFile()).absoluteFilePath());
}

bool MainWindow::takesCommands() const { return !shrinking_; }

void MainWindow::load()
{
    if (!takesCommands())
        return;
    // Without a current file the dialog opens where the emulators keep their states, looked
    // up anew each time, as a folder may appear while Velkarn runs.
    const QList<toolkit::Shortcut> folders = existingStateFolders();
    openDialog_.setShortcuts(folders);
    openDialog_.setStartFolder(folders.isEmpty() ? QString() : folders.first().folder);
    // A cancel leaves the current file, which Load reads again.
    openDialog_.setFileName(currentPath());
    openDialog_.showOpen(this);
    makeCurrent(openDialog_.fileName());
}

bool MainWindow::fileForCommand() { return takesCommands() && currentFileOrTell(this, *session_, messages_); }

void MainWindow::save()
{
    if (!fileForCommand())
        return;
    totals_->tell(session_->submitChanges(*totals_), QString());
    updateRestoreAction();
}

void MainWindow::showAbout()
{
    if (!takesCommands())
        return;
    hide();
    auto* window = new presentation::AboutWindow(this);
    window->show();
}

void MainWindow::exit()
{
    if (takesCommands())
        shrinkAndClose();
}

void MainWindow::openInventory()
{
    if (!fileForCommand())
        return;
    hide();
    auto* window = new editors::InventoryWindow(session_, messages_, this);
    window->show();
}

void MainWindow::openCharacter(const editors::CharacterEntry& entry)
{
    if (!fileForCommand())
        return;
    hide();
    auto* window = new editors::CharacterWindow(entry, session_, messages_, this);
    window->show();
}

void MainWindow::shrinkAndClose()
{
    if (animating_)
        return;
    // Events keep running between the steps, so the window must stop taking commands: a
    // character window opened now would be left behind by the program's end.
    shrinking_ = true;
    animating_ = true;
    auto target = std::make_unique<FormShrinkTarget>(*this, [this] {
        animating_ = false;
        close();
    });
    new ShrinkingClose(std::move(target), closeSpeed, closeStepDelay_, this);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The first request records the file and starts the shrinking, whose end closes the
    // window again; until then the window stays.
    if (!queried_) {
        queried_ = true;
        recordAndShrink();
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

void MainWindow::recordAndShrink()
{
    record_.write(currentPath());
    shrinkAndClose();
}

} // namespace velkarn::mainwindow
