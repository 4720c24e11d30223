// Drives the real windows without a person, for the measurements in docs/benchmarks.md.
//   velkarn_bench_session --all-windows STATE  opens every window once, then quits
//   velkarn_bench_session --each-command STATE start on the file, Load, Save, a character
//                                              window, Edit It!, Max HP/FP, closing it, the
//                                              Inventory window, its Edit It!, closing it,
//                                              Restore Backup, About and closing it
// The markers are access() calls on paths that do not exist, so they show in strace; each
// step's end is marked after the window system had its say.
#include "editors/characters.h"
#include "mainwindow/mainwindow.h"
#include "toolkit/messageboxes.h"
#include "toolkit/openfiledialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

class SilentMessages final : public velkarn::toolkit::MessageBoxes {
public:
    void show(QWidget*, const QString&) override {}
    bool ask(QWidget*, const QString&) override { return yes; }
    std::optional<int> choose(QWidget*, const QString&, const QString&, const QList<velkarn::toolkit::Choice>&,
                              int) override
    {
        return std::nullopt;
    }
    void showPicture(QWidget*, const QString&, const QString&, const QImage&) override {}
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

// Lets the window system have its say (activation, focus) before the step's end is marked:
// whatever it makes the program read counts for the step.
void settle()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// One command between its markers, and what the window system does after it.
template <class Command>
void step(const char* name, Command command)
{
    mark((std::string(name) + "-begin").c_str());
    command();
    settle();
    mark((std::string(name) + "-end").c_str());
}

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
    // Started on the file, as "velkarn STATE" starts, then shown and activated.
    mark("start-begin");
    velkarn::mainwindow::MainWindow form(messages, prompt, records.path(), args[2]);
    form.setCloseStepDelay(0);
    form.show();
    form.activateWindow();
    settle();
    mark("start-end");
    step("load", [&] { press(&form, "Command1"); });

    if (args[1] == "--each-command") {
        form.findChild<QAction*>(QStringLiteral("menufilebackup"))->trigger();
        form.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("1234"));
        step("save", [&] { press(&form, "Command2"); });
        step("window", [&] { form.findChild<QAction*>(QStringLiteral("menucharactersmario"))->trigger(); });
        QWidget* mario = shown(QStringLiteral("mario"));
        mario->findChild<QLineEdit*>(QStringLiteral("Text8"))->setText(QStringLiteral("77"));
        step("edit", [&] { press(mario, "Command1"); });
        step("max", [&] { press(mario, "Command2"); });
        step("back", [&] { mario->close(); });
        step("inventory", [&] { form.findChild<QAction*>(QStringLiteral("MenuCharactersInventory"))->trigger(); });
        QWidget* inventory = shown(QStringLiteral("inventory"));
        // Taking a piece off, or putting one on, is always allowed, whatever the pockets hold.
        auto* slot = inventory->findChild<QComboBox*>(QStringLiteral("Mario weapon"));
        slot->setCurrentIndex(slot->currentIndex() == 0 ? 1 : 0);
        step("inventory-edit", [&] { press(inventory, "Command1"); });
        step("inventory-back", [&] { inventory->close(); });
        messages.yes = true;
        step("restore", [&] { form.findChild<QAction*>(QStringLiteral("menufilerestore"))->trigger(); });
        step("about", [&] { form.findChild<QAction*>(QStringLiteral("menufileAbout"))->trigger(); });
        step("about-back", [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget != &form && widget->isVisible())
                    widget->close();
            }
        });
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
