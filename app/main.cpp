#include "mainwindow/form1.h"
#include "mainwindow/lastfilerecord.h"
#include "toolkit/messageboxes.h"
#include "toolkit/openfiledialog.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

namespace {

void nameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("velkarn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELKARN_VERSION));
}

// --help, --version and usage errors are answered here, before any display is needed; the
// file named, if any, comes back as an absolute path.
QString fileFromCommandLine(int argc, char* argv[])
{
    QCoreApplication terminal(argc, argv);
    nameTheProgram();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Edit the coins, frog coins, cookies and party stats of a Super Mario RPG save state."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The save state to open."),
                                 QStringLiteral("[FILE]"));
    parser.process(terminal);
    const QStringList files = parser.positionalArguments();
    // One file is edited at a time; a second name is a mistake to point out, not to drop.
    if (files.size() > 1) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("Unexpected argument '%1': velkarn opens one FILE.").arg(files.at(1))));
        std::exit(1);
    }
    return files.isEmpty() ? QString() : QFileInfo(files.first()).absoluteFilePath();
}

} // namespace

int main(int argc, char* argv[])
{
    const QString file = fileFromCommandLine(argc, argv);

    QApplication app(argc, argv);
    nameTheProgram();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velkarn.Velkarn"));
    // The main window is hidden while another window is open; only its close ends the run.
    QApplication::setQuitOnLastWindowClosed(false);

    velkarn::toolkit::QtMessageBoxes messages;
    velkarn::toolkit::QtFilePrompt prompt;
    const QString recordFolder = velkarn::mainwindow::recordFolder(
        QCoreApplication::applicationDirPath(), QStringLiteral(VELKARN_INSTALL_BINDIR),
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    velkarn::mainwindow::Form1 form(messages, prompt, recordFolder, file);
    QObject::connect(&form, &velkarn::mainwindow::Form1::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form.show();
    return QApplication::exec();
}
