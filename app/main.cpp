#include "mainwindow/form1.h"
#include "mainwindow/lastfilerecord.h"
#include "toolkit/messageboxes.h"
#include "toolkit/openfiledialog.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velkarn"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velkarn.Velkarn"));
    // The main window is hidden while another window is open; only its close ends the run.
    QApplication::setQuitOnLastWindowClosed(false);

    velkarn::toolkit::QtMessageBoxes messages;
    velkarn::toolkit::QtFilePrompt prompt;
    const QString recordFolder = velkarn::mainwindow::recordFolder(
        QCoreApplication::applicationDirPath(), QStringLiteral(VELKARN_INSTALL_BINDIR),
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    velkarn::mainwindow::Form1 form(messages, prompt, recordFolder);
    QObject::connect(&form, &velkarn::mainwindow::Form1::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form.show();
    return QApplication::exec();
}
