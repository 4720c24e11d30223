// Every label drawn over a gradient must stay readable whatever palette the desktop hands
// us: at least 4.5:1 against each picture row behind it, or against its halo.
#include "editors/characters.h"
#include "editors/characterwindow.h"
#include "savestate/session.h"
#include "mainwindow/mainwindow.h"
#include "presentation/readablelabels.h"
#include "support/fakes.h"
#include "support/statefile.h"
#include "support/windows.h"
#include "toolkit/halo.h"
#include "toolkit/persistentcanvas.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace velkarn;
using namespace velkarn::testing;

// Written out again here so a fault in the program's formula cannot hide itself.
double luminance(const QColor& colour)
{
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    return dark;
}

struct Measured {
    int labels = 0;
    QStringList haloed;
};

// Checks each label on the canvas and says which carry a halo.
Measured expectReadable(const toolkit::PersistentCanvas& canvas, const std::string& where)
{
    Measured measured;
    const QImage& picture = canvas.picture();
    for (const QLabel* label : canvas.findChildren<QLabel*>()) {
        ++measured.labels;
        const std::string name = where + " " + label->objectName().toStdString();
        const QColor text = label->palette().color(label->foregroundRole());
        if (const auto* halo = qobject_cast<const toolkit::HaloEffect*>(label->graphicsEffect())) {
            measured.haloed << label->objectName();
            EXPECT_GE(contrast(text, halo->colour()), 4.5) << name;
            continue;
        }
        const QRect area(label->mapTo(&canvas, QPoint(0, 0)), label->size());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor band = picture.pixelColor(area.center().x(), y);
            const double ratio = contrast(text, band);
            EXPECT_GE(ratio, 4.5) << name << " at row " << y << " over " << band.name().toStdString();
            if (ratio < 4.5)
                break;
        }
    }
    return measured;
}

class ReadabilityTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        writeAll(state, makeState());
        saved = QApplication::palette();
        if (GetParam())
            QApplication::setPalette(darkPalette());
    }
    void TearDown() override
    {
        closeAllWindows();
        QApplication::setPalette(saved);
    }

    QPalette saved;
    TempFolder folder;
    std::filesystem::path state = folder.file("s.zst");
    FakeMessages messages;
    FakePrompt prompt;
};

TEST_P(ReadabilityTest, EveryLabelOfEveryWindowStandsOutFromTheBandsBehindIt)
{
    mainwindow::MainWindow form(messages, prompt, QString::fromStdString(folder.path().string()));
    const auto* canvas = form.findChild<toolkit::PersistentCanvas*>("canvas");
    const Measured main = expectReadable(*canvas, "Form1");
    EXPECT_EQ(main.labels, 3);
    // Its bands run from luminance 0.12 to 0.23: neither black nor white reaches 4.5:1 on all.
    EXPECT_EQ(main.haloed, QStringList{"Label3"});

    for (const auto& entry : editors::characters) {
        auto* window =
            new editors::CharacterWindow(entry, std::make_shared<savestate::EditSession>(state), messages, &form);
        const Measured measured = expectReadable(*window, entry.objectName);
        EXPECT_EQ(measured.labels, 11) << entry.objectName;
        EXPECT_TRUE(measured.haloed.isEmpty()) << entry.objectName;
        window->close();
    }
}

TEST_P(ReadabilityTest, ColoursAreTheBandsOwnChoiceNotThePalettes)
{
    mainwindow::MainWindow form(messages, prompt, QString::fromStdString(folder.path().string()));
    // Geneo's lowest rows are deep blue: white text; its top rows are pale cyan: black text.
    editors::CharacterWindow geneo(editors::characters[2], std::make_shared<savestate::EditSession>(state), messages, &form);
    auto colourOf = [&](const char* name) {
        const auto* label = geneo.findChild<QLabel*>(name);
        return label->palette().color(label->foregroundRole());
    };
    EXPECT_EQ(colourOf("Label3"), QColor(Qt::black)); // Experience, the top row
    EXPECT_EQ(colourOf("Label11"), QColor(Qt::white)); // Magic Power, the bottom row
}

TEST_P(ReadabilityTest, TheHaloIsDrawnAroundTheCookiesLabel)
{
    mainwindow::MainWindow form(messages, prompt, QString::fromStdString(folder.path().string()));
    form.show();
    auto* canvas = form.findChild<toolkit::PersistentCanvas*>("canvas");
    const auto* label = canvas->findChild<QLabel*>("Label3");
    const QImage shown = canvas->grab(label->geometry()).toImage();
    int dark = 0;
    int light = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            dark += std::max({pixel.red(), pixel.green(), pixel.blue()}) <= 40;
            light += std::min({pixel.red(), pixel.green(), pixel.blue()}) >= 200;
        }
    }
    // Every band here is full blue, so neither near-black nor near-white pixels are background:
    // both come from the text and its rim.
    EXPECT_GT(dark, 20);
    EXPECT_GT(light, 20);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, ReadabilityTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

TEST(ContrastRatio, MatchesKnownPairs)
{
    EXPECT_NEAR(presentation::contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(presentation::contrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    // Mid grey #777 on white is the classic borderline pair: 4.48:1.
    EXPECT_NEAR(presentation::contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
}

} // namespace
