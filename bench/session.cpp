// Drives the real windows without a person, for the measurements in docs/benchmarks.md.
//   velkarn_bench_session --all-windows STATE  opens every window once, then quits
//   velkarn_bench_session --each-command STATE Load, a character window, Save, Edit It!, the
//                                              Inventory window and its Edit It!, Restore Backup
// The markers are access() calls on paths that do not exist, so they show in strace.
#include "editors/characters.h"
#include "mainwindow/mainwindow.h"
#include "toolkit/messageboxes.h"
#include "toolkit/openfiledialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

#include <unistd.h>

namespace {

class SilentMessages final : public velkarn::toolkit::MessageBoxes {
public:
    void show(QWidget*, const QString&) override {}
    bool ask(QWidget*, const QString&) override { return yes; }
    bool yes = false;
};

class FixedPrompt final : public velkarn::toolkit::FilePrompt {
public:
    explicit FixedPrompt(QString path) : path_(std::move(path)) {}
    std::optional<QString> choose(QWidget*, const velkarn::toolkit::OpenRequest&) override { return path_; }

private:
    QString path_;
};

void mark(const char* name)
{
    const std::string path = std::string("/velkarn-bench-mark/") + name;
    (void)::access(path.c_str(), F_OK);
}

QWidget* shown(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    }
    return nullptr;
}

void press(QWidget* window, const char* button) { window->findChild<QPushButton*>(QLatin1String(button))->click(); }

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3 || (args[1] != "--all-windows" && args[1] != "--each-command")) {
        std::fprintf(stderr, "usage: velkarn_bench_session --all-windows|--each-command STATE\n");
        return 2;
    }
    QTemporaryDir records;
    SilentMessages messages;
    FixedPrompt prompt(args[2]);
    velkarn::mainwindow::MainWindow form(messages, prompt, records.path());
    form.setCloseStepDelay(0);
    form.show();
    QCoreApplication::processEvents();
    mark("load-begin");
    press(&form, "Command1"); // Load
    mark("load-end");
    QCoreApplication::processEvents();

    if (args[1] == "--each-command") {
        form.findChild<QAction*>(QStringLiteral("menufilebackup"))->trigger();
        form.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("1234"));
        mark("save-begin");
        press(&form, "Command2");
        mark("save-end");
        mark("window-begin");
        form.findChild<QAction*>(QStringLiteral("menucharactersmario"))->trigger();
        mark("window-end");
        QWidget* mario = shown(QStringLiteral("mario"));
        mario->findChild<QLineEdit*>(QStringLiteral("Text8"))->setText(QStringLiteral("77"));
        mark("edit-begin");
        press(mario, "Command1");
        mark("edit-end");
        mark("max-begin");
        press(mario, "Command2");
        mark("max-end");
        mark("back-begin");
        mario->close();
        mark("back-end");
        QCoreApplication::processEvents();
        mark("inventory-begin");
        form.findChild<QAction*>(QStringLiteral("MenuCharactersInventory"))->trigger();
        mark("inventory-end");
        QWidget* inventory = shown(QStringLiteral("inventory"));
        // Taking a piece off, or putting one on, is always allowed, whatever the pockets hold.
        auto* slot = inventory->findChild<QComboBox*>(QStringLiteral("Mario weapon"));
        slot->setCurrentIndex(slot->currentIndex() == 0 ? 1 : 0);
        mark("inventory-edit-begin");
        press(inventory, "Command1");
        mark("inventory-edit-end");
        inventory->close();
        QCoreApplication::processEvents();
        messages.yes = true;
        mark("restore-begin");
        form.findChild<QAction*>(QStringLiteral("menufilerestore"))->trigger();
        mark("restore-end");
    } else {
        for (const char* item : {"menucharactersmario", "MenuCharactersMallow", "MenuCharactersGeneo",
                                 "MenuCharactersBowser", "MenuCharactersToadStool", "menufileAbout"}) {
            form.findChild<QAction*>(QLatin1String(item))->trigger();
            QCoreApplication::processEvents();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget != &form && widget->isVisible())
                    widget->close();
            }
            QCoreApplication::processEvents();
        }
    }
    form.close();
    return 0;
}
