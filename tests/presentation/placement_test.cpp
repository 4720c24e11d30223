// What a user sees of every window: its size, where each control sits, where the window
// stands on the screen, the colours at its top and bottom, and how long the main window
// takes to close. Every expected value is written out here.
#include "editors/characters.h"
#include "editors/characterwindow.h"
#include "savestate/session.h"
#include "mainwindow/mainwindow.h"
#include "presentation/aboutwindow.h"
#include "support/fakes.h"
#include "support/statefile.h"
#include "support/windows.h"
#include "toolkit/persistentcanvas.h"
#include "toolkit/windowgeometry.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace velkarn;
using namespace velkarn::testing;

struct Control {
    const char* name;
    QRect pixels;
};

void expectControls(QWidget* window, const std::vector<Control>& controls)
{
    for (const Control& control : controls) {
        auto* widget = window->findChild<QWidget*>(QLatin1String(control.name));
        ASSERT_NE(widget, nullptr) << control.name;
        EXPECT_EQ(widget->geometry(), control.pixels) << window->objectName().toStdString() << " " << control.name;
    }
}

void expectCentred(QWidget* window)
{
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    const QPoint centre = window->frameGeometry().center();
    EXPECT_LE(std::abs(centre.x() - middle.x()), 2) << window->objectName().toStdString();
    EXPECT_LE(std::abs(centre.y() - middle.y()), 2) << window->objectName().toStdString();
}

class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override { writeAll(state, makeState()); }
    void TearDown() override { closeAllWindows(); }

    TempFolder folder;
    std::filesystem::path state = folder.file("s.zst");
    FakeMessages messages;
    FakePrompt prompt;
};

TEST_F(PlacementTest, MainWindowSizeControlsAndPlace)
{
    mainwindow::MainWindow form(messages, prompt, QString::fromStdString(folder.path().string()));
    form.show();
    EXPECT_EQ(form.centralWidget()->size(), QSize(186, 114)); // 2790 x 1710 twips below the menu bar
    expectControls(form.centralWidget(), {
                                             {"Label1", {8, 8, 49, 17}},
                                             {"Text1", {88, 8, 89, 19}},
                                             {"Label2", {8, 32, 57, 17}},
                                             {"Text2", {88, 32, 89, 19}},
                                             {"Label3", {8, 56, 73, 25}},
                                             {"Text4", {88, 56, 89, 19}},
                                             {"Command1", {8, 88, 81, 17}},
                                             {"Command2", {96, 88, 81, 17}},
                                             {"Text3", {16, 256, 393, 19}},
                                         });
    expectCentred(&form);
}

TEST_F(PlacementTest, CharacterWindowsSizeControlsAndPlace)
{
    std::vector<Control> controls{{"Command2", {8, 280, 97, 25}}, {"Command1", {120, 280, 97, 25}}};
    // Text1..Text11 top to bottom, each label 120 twips (8 px) below its box's top.
    const int labelNumbers[] = {3, 4, 1, 2, 5, 6, 7, 8, 9, 10, 11};
    static std::vector<std::string> names;
    names.clear();
    for (int row = 0; row < 11; ++row) {
        names.push_back("Text" + std::to_string(row + 1));
        names.push_back("Label" + std::to_string(labelNumbers[row]));
    }
    for (int row = 0; row < 11; ++row) {
        controls.push_back({names[2 * static_cast<std::size_t>(row)].c_str(), {112, 8 + 24 * row, 105, 19}});
        controls.push_back({names[2 * static_cast<std::size_t>(row) + 1].c_str(), {8, 16 + 24 * row, 145, 17}});
    }
    QWidget returnTo;
    for (const auto& entry : editors::characters) {
        auto* window =
            new editors::CharacterWindow(entry, std::make_shared<savestate::EditSession>(state), messages, &returnTo);
        window->show();
        EXPECT_EQ(window->size(), QSize(222, 311)) << entry.caption; // 3330 x 4665 twips
        expectControls(window, controls);
        expectCentred(window);
        window->close();
    }
}

TEST_F(PlacementTest, AboutSizeControlsAndPlace)
{
    QWidget opener;
    auto* window = new presentation::AboutWindow(&opener);
    window->show();
    EXPECT_EQ(window->size(), QSize(312, 151)); // 4680 x 2265 twips
    expectControls(window, {
                               {"Label1", {8, 0, 297, 17}},
                               {"Label2", {8, 16, 297, 89}},
                               {"Label5", {8, 88, 305, 17}},
                               {"Label3", {8, 112, 297, 17}},
                               {"Label4", {8, 128, 305, 17}},
                           });
    expectCentred(window);
    window->close();
}

TEST_F(PlacementTest, EachGradientRunsTopToBottomInItsOwnColours)
{
    struct Ends {
        const char* window;
        QRgb top;
        QRgb bottom;
    };
    // Band 0 carries one step from the start colour; the last band is the end colour. The
    // main window is 114 px high, so its top row is where band 1 (0, 253, 255) lands last.
    const Ends ends[] = {
        {"Form1", qRgb(0, 253, 255), qRgb(0, 0, 255)},     {"mario", qRgb(255, 199, 219), qRgb(255, 0, 0)},
        {"mallow", qRgb(255, 255, 254), qRgb(255, 255, 0)}, {"geneo", qRgb(0, 254, 255), qRgb(0, 0, 255)},
        {"bowser", qRgb(0, 254, 0), qRgb(0, 121, 0)},       {"toadstool", qRgb(255, 254, 255), qRgb(255, 0, 255)},
    };
    mainwindow::MainWindow form(messages, prompt, QString::fromStdString(folder.path().string()));
    std::map<std::string, QImage> pictures;
    pictures["Form1"] = form.findChild<toolkit::PersistentCanvas*>("canvas")->picture();
    for (const auto& entry : editors::characters) {
        auto* window =
            new editors::CharacterWindow(entry, std::make_shared<savestate::EditSession>(state), messages, &form);
        pictures[entry.objectName] = window->picture();
        window->close();
    }
    for (const Ends& e : ends) {
        const QImage& picture = pictures[e.window];
        ASSERT_FALSE(picture.isNull()) << e.window;
        EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(e.top)) << e.window;
        EXPECT_EQ(QColor(picture.pixel(picture.width() - 1, picture.height() - 1)), QColor(e.bottom)) << e.window;
    }
}

// Counts the steps of the real close and tries a command at the first one.
class CloseWatcher : public QObject {
public:
    explicit CloseWatcher(QWidget* form) : form_(form) { form->installEventFilter(this); }
    int resizes = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == form_ && event->type() == QEvent::Resize && ++resizes == 1) {
            trigger(form_, "menucharactersmario");
            click(form_, "Command2");
        }
        return false;
    }

private:
    QWidget* form_;
};

TEST_F(PlacementTest, ExitShrinksInThirteenStepsAndTakesNoCommandsMeanwhile)
{
    QFile record(QString::fromStdString(folder.file("lastfile.cfg").string()));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(QByteArray::fromStdString(state.string()) + "\r\n");
    record.close();
    mainwindow::MainWindow form(messages, prompt, QString::fromStdString(folder.path().string()));
    form.setCloseStepDelay(0);
    form.show();
    // From the window's outer size of 2790 x 1710 twips: 7 steps of 200 twips take the
    // height to 310, then 6 take the width to 1590.
    toolkit::setOuterGeometryTwips(form, QRect(toolkit::outerGeometryTwips(form).topLeft(), QSize(2790, 1710)));
    CloseWatcher watcher(&form);
    bool closed = false;
    QObject::connect(&form, &mainwindow::MainWindow::closed, &form, [&] { closed = true; });
    trigger(&form, "menufileexit");
    // The steps run from a timer: the close is done once the window says so.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 10000));
    EXPECT_EQ(watcher.resizes, 13);
    EXPECT_EQ(topLevel("mario"), nullptr);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
}

} // namespace
