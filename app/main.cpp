/*
 * Runs the program in two stages: a windowless application object reads the arguments and may end
 * the run with an exit code; otherwise a windowed one takes its place and shows the main window.
 * The file name and the language carry over from the first stage to the second.
 */
#include "language.h"

#include "commandline/options.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/lastfilerecord.h"
#include "toolkit/language.h"
#include "toolkit/messageboxes.h"
#include "toolkit/openfiledialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStandardPaths>

#include <memory>

namespace {

void nameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("velkarn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELKARN_VERSION));
}

} // namespace

int main(int argc, char* argv[])
{
    QString file;
    std::unique_ptr<velkarn::app::Language> language;
    {
        // Jobs of the command line are done here, before any display is needed.
        QCoreApplication terminal(argc, argv);
        nameTheProgram();
        const QString folder = velkarn::app::catalogFolder();
        // Chosen and installed before the arguments are read, because the help and error texts are
        // translated while they are being built.
        language = std::make_unique<velkarn::app::Language>(
            folder, velkarn::toolkit::languageFromEnvironment(velkarn::toolkit::catalogsIn(folder)));
        language->install();
        const velkarn::commandline::Start start = velkarn::commandline::readCommandLine(QCoreApplication::arguments());
        if (start.exitCode)
            return *start.exitCode;
        file = start.file;
    }

    QApplication app(argc, argv);
    nameTheProgram();
    // Qt keeps installed translators in the application object, so those of the first stage went
    // with it.
    language->install();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velkarn.Velkarn"));
    // The main window is hidden while another window is open; only its close ends the run.
    QApplication::setQuitOnLastWindowClosed(false);

    velkarn::toolkit::QtMessageBoxes messages;
    velkarn::toolkit::QtFilePrompt prompt;
    const QString recordFolder = velkarn::mainwindow::recordFolder(
        QCoreApplication::applicationDirPath(), QStringLiteral(VELKARN_INSTALL_BINDIR),
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    // The Open Recent list, in the user's configuration folder however Velkarn runs.
    const QString settingsFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/velkarn");
    velkarn::mainwindow::MainWindow form(messages, prompt, recordFolder, file, settingsFolder);
    // With quitting on the last window turned off, this connection is what ends exec(); being
    // queued, it lets the code that emits closed return first.
    QObject::connect(&form, &velkarn::mainwindow::MainWindow::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form.show();
    return QApplication::exec();
}
