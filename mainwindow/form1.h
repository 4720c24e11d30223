#pragma once

#include "lastfilerecord.h"
#include "recentfiles.h"
#include "savestate/bytesource.h"
#include "savestate/failure.h"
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
class QShowEvent;

namespace velkarn::editors {
struct CharacterEntry;
class FieldBoxes;
} // namespace velkarn::editors

namespace velkarn::toolkit {
class MessageBoxes;
class PersistentCanvas;
class ValueBox;
} // namespace velkarn::toolkit

namespace velkarn::mainwindow {

// The main window: the party totals, the current path, the backup option and the way
// to every other window. Closing it ends the program.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int widthTwips = 2790;
    static constexpr int heightTwips = 1710;
    static constexpr qint16 closeSpeed = 20;

    // recordFolder holds lastfile.cfg (see recordFolder() for the folder a real run uses).
    // file, when given (from the command line), is made current instead of the
    // remembered one, as if chosen with Load; a file that cannot be read is reported.
    // settingsFolder keeps the Open Recent list (none: this run only).
    Form1(toolkit::MessageBoxes& messages, toolkit::FilePrompt& prompt, QString recordFolder,
          const QString& file = {}, const QString& settingsFolder = {});
    ~Form1() override;

    [[nodiscard]] QString currentPath() const { return CommonDialog1.FileName(); }
    [[nodiscard]] bool backupOption() const;

    void coolCloseForm(QWidget* closeForm, qint16 speed);
    // Milliseconds between animation steps; tests set 0.
    void setCloseStepDelay(int milliseconds) { closeStepDelay_ = milliseconds; }

signals:
    // The close went through: the program is done.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildMenus();

    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Form_QueryUnload();

    void menufileabout_Click();
    void menufilerestore_Click();
    void openRecent(const QString& path);
    void rebuildRecentMenu();
    void updateRestoreAction();
    // Keeps the whole file as the boxes show it: Restore Backup swaps only a file that still holds it.
    void rememberShownFile();
    void menufileexit_Click();
    void menucharactersmario_Click();
    void MenuCharactersMallow_Click();
    void MenuCharactersGeneo_Click();
    void MenuCharactersBowser_Click();
    void MenuCharactersToadStool_Click();
    void MenuCharactersInventory_Click();

    void openCharacter(const editors::CharacterEntry& entry);
    // False once the close has begun: the animation lets events run, not commands.
    [[nodiscard]] bool takesCommands() const;
    // Why the file could not be read, or nothing when it could.
    std::optional<savestate::Failure> showTotals();
    void makeCurrent(const QString& path);
    // Tells which file Save writes, and why it could not be read when it could not.
    void describeCurrentFile(const std::optional<savestate::Failure>& fault);
    // Back from another program: show what the file holds now where the user has not typed.
    void rereadTotals();

    toolkit::MessageBoxes& messages_;
    toolkit::OpenFileDialog CommonDialog1;
    LastFileRecord record_;
    toolkit::PersistentCanvas* canvas_ = nullptr;
    QLineEdit* Text3 = nullptr;
    QAction* menufilebackup = nullptr;
    QMenu* menufilerecent = nullptr;
    QAction* menufilerestore = nullptr;
    QString commandLineFile_;
    std::unique_ptr<editors::FieldBoxes> totals_; // Text1, Text2, Text4: coins, frog coins, cookies
    std::unique_ptr<RecentFiles> recent_;
    std::optional<savestate::Bytes> shownBytes_;
    bool everShown_ = false;
    int closeStepDelay_ = 16;
    bool queried_ = false;   // the close has recorded the file
    bool shrinking_ = false; // the close has begun: no more commands
    bool animating_ = false; // a shrinking is under way; the window closes at its end
    bool closed_ = false;
};

} // namespace velkarn::mainwindow
