#pragma once

#include "lastfilerecord.h"
#include "savestate/faults/failure.h"
#include "savestate/session.h"
#include "toolkit/openfiledialog.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLineEdit;
class QMenu;

namespace velkarn::editors {
struct CharacterEntry;
class FieldBoxes;
} // namespace velkarn::editors

namespace velkarn::toolkit {
class MessageBoxes;
class PersistentCanvas;
class ReturnWatch;
} // namespace velkarn::toolkit

namespace velkarn::mainwindow {

class RecentMenu;

// The main window: the party totals, the current path, the backup option and the way
// to every other window. Closing it ends the program.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int widthTwips = 2790;
    static constexpr int heightTwips = 1710;
    static constexpr qint16 closeSpeed = 20;

    // recordFolder holds lastfile.cfg (see recordFolder() for the folder a real run uses).
    // file, when given (from the command line), is made current instead of the
    // remembered one, as if chosen with Load; a file that cannot be read is reported.
    // settingsFolder keeps the Open Recent list (none: this run only).
    MainWindow(toolkit::MessageBoxes& messages, toolkit::FilePrompt& prompt, QString recordFolder,
               const QString& file = {}, const QString& settingsFolder = {});
    ~MainWindow() override;

    [[nodiscard]] QString currentPath() const;
    [[nodiscard]] bool backupOption() const;
    // The edit session of the current file, which every window of it shares.
    [[nodiscard]] savestate::EditSession& session() const { return *session_; }
    // How long after one of the program's windows opens or closes an activation is not the
    // person coming back from another program; tests set 0.
    void setReturnGrace(int milliseconds);

    // Milliseconds between animation steps; tests set 0.
    void setCloseStepDelay(int milliseconds) { closeStepDelay_ = milliseconds; }

signals:
    // The close went through: the program is done.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    void buildMenus();

    // The file named on the command line, else the one remembered, shown at start.
    void showStartFile();
    void load();
    void save();
    // Remembers the current file and starts the shrinking close.
    void recordAndShrink();
    // Shrinks the window step by step, then closes it.
    void shrinkAndClose();

    void showAbout();
    void restoreBackup();
    void updateRestoreAction();
    // File > Choose State...: another state of a file that holds several, newest first.
    void chooseState();
    // The picture of the screen its emulator keeps with the state named in the file open
    // (empty: the one shown): stored in the state, or (for a file of one state) beside it.
    [[nodiscard]] QImage statePicture(const std::string& name = {}) const;
    // File > Show Picture...: the open state's picture.
    void showPicture();
    // The file and the state chosen in it: "Game.bsz — Slot 1".
    [[nodiscard]] QString currentFileText() const;
    // The path box names the file and the state chosen in it, and so does File > Choose State.
    void showPath();
    void exit();
    void openCharacter(const editors::CharacterEntry& entry);
    void openInventory();

    // False once the close has begun: the animation lets events run, not commands.
    [[nodiscard]] bool takesCommands() const;
    // Whether a command may work on the current file: the window takes commands and a file
    // is current (else the user is told).
    [[nodiscard]] bool fileForCommand();
    // Makes the file current and reads it once; why it could not be read, or nothing.
    std::optional<savestate::Failure> showFile(const QString& path);
    void makeCurrent(const QString& path);
    // Tells which file Save writes, and why it could not be read when it could not.
    void describeCurrentFile(const std::optional<savestate::Failure>& fault);

    toolkit::MessageBoxes& messages_;
    toolkit::OpenFileDialog openDialog_;
    LastFileRecord record_;
    toolkit::PersistentCanvas* canvas_ = nullptr;
    QLineEdit* pathBox_ = nullptr;
    QAction* backupAction_ = nullptr;
    QAction* restoreAction_ = nullptr;
    QAction* chooseAction_ = nullptr;
    QAction* pictureAction_ = nullptr;
    QString commandLineFile_;
    QString settingsFolder_;
    // Shared with the windows opened on it, which may outlive this window's members as its
    // children.
    std::shared_ptr<savestate::EditSession> session_;
    std::unique_ptr<editors::FieldBoxes> totals_; // Text1, Text2, Text4: coins, frog coins, cookies
    RecentMenu* recent_ = nullptr;
    toolkit::ReturnWatch* returnWatch_ = nullptr;
    int closeStepDelay_ = 16;
    bool queried_ = false;   // the close has recorded the file
    bool shrinking_ = false; // the close has begun: no more commands
    bool animating_ = false; // a shrinking is under way; the window closes at its end
    bool closed_ = false;
};

} // namespace velkarn::mainwindow
