/*
 * Checks the background gradients at three levels: the band colours as numbers, those bands
 * painted on a bare canvas, and the same bands in real windows that are shown and grabbed. bandsOf
 * computes the bands from a colour pair, and the picture tests compare grabbed pixels with its
 * result. They show that painting agrees with the calculation, while the first test holds the
 * calculation itself to written-out colours.
 */
#include "editors/characters.h"
#include "editors/characterwindow.h"
#include "savestate/session.h"
#include "mainwindow/mainwindow.h"
#include "presentation/gradient.h"
#include "toolkit/persistentcanvas.h"
#include "support/fakes.h"
#include "support/statefile.h"
#include "support/windows.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace velkarn;
using namespace velkarn::testing;
using presentation::Rgb;
namespace gradient = presentation::gradient;

std::array<Rgb, gradient::bandCount> bandsOf(const presentation::GradientColours& c)
{
    // The arguments go in as start and end of one channel after another, not as two whole colours;
    // a swapped pair would still compile.
    return gradient::gradientBands(c.start.red, c.end.red, c.start.green, c.end.green, c.start.blue, c.end.blue);
}

TEST(Gradient, BandsCarryOneStepAndRoundHalvesToEven)
{
    struct Case {
        const char* window;
        presentation::GradientColours colours;
        int band;
        Rgb expected;
    };
    // In the main colours green falls by one per band, so band k holds 254 - k until it reaches 0
    // at band 254.
    const Case cases[] = {
        {"main", presentation::mainColours, 0, {0, 254, 255}},
        {"main", presentation::mainColours, 1, {0, 253, 255}},
        {"main", presentation::mainColours, 254, {0, 0, 255}},
        {"main", presentation::mainColours, 255, {0, 0, 255}}, // one step past the end, held at 0
        {"mario", presentation::marioColours, 0, {255, 199, 219}},
        {"mario", presentation::marioColours, 254, {255, 0, 0}},
        {"bowser", presentation::bowserColours, 0, {0, 254, 0}},
        {"bowser", presentation::bowserColours, 255, {0, 121, 0}},
        {"toadstool", presentation::toadstoolColours, 255, {255, 0, 255}},
    };
    for (const auto& c : cases) {
        const Rgb band = bandsOf(c.colours)[static_cast<std::size_t>(c.band)];
        EXPECT_EQ(band, c.expected) << c.window << " band " << c.band << ": " << band.red << "," << band.green << ","
                                    << band.blue;
    }
    // A channel with equal ends never drifts.
    for (const Rgb& band : bandsOf(presentation::mallowColours)) {
        EXPECT_EQ(band.red, 255);
        EXPECT_EQ(band.green, 255);
    }
}

// qRgb sets alpha to 255, so this matches QImage::pixel only where the picture is fully opaque.
QRgb pixelOf(const Rgb& c) { return qRgb(c.red, c.green, c.blue); }

// A window shorter than 512 pixels cannot show every band; its top row shows one of the
// first bands and its bottom row one of the last.
void expectEnds(const QImage& picture, const std::array<Rgb, gradient::bandCount>& bands, const char* what)
{
    // How many bands one row may skip, rounded up. On 114 rows, 256 / 114 + 1 = 3, so the top row
    // may show bands 0 to 3 and the bottom row 252 to 255. The picture needs at least two rows, or
    // k would run past the last band.
    const int reach = gradient::bandCount / picture.height() + 1;
    const auto shows = [&](int row, int from, int to) {
        for (int k = from; k <= to; ++k) {
            // The rightmost column lies clear of the labels and boxes, so the pixel is bare
            // gradient.
            if (picture.pixel(picture.width() - 1, row) == pixelOf(bands[static_cast<std::size_t>(k)]))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(shows(0, 0, reach)) << what << " top";
    EXPECT_TRUE(shows(picture.height() - 1, gradient::bandCount - 1 - reach, gradient::bandCount - 1)) << what << " bottom";
}

TEST(Gradient, ACanvasOf512RowsShowsEveryBandTwoRowsHigh)
{
    toolkit::PersistentCanvas canvas;
    canvas.resize(20, gradient::unitsHigh);
    gradient::paintGradient(canvas, presentation::bowserColours);
    const QImage shot = canvas.grab().toImage();
    const auto bands = bandsOf(presentation::bowserColours);
    // Both ends and the middle: band 255 must fill rows 510 and 511, the last two.
    for (int k : {0, 1, 128, 254, 255}) {
        EXPECT_EQ(shot.pixel(10, 2 * k), pixelOf(bands[static_cast<std::size_t>(k)])) << k;
        EXPECT_EQ(shot.pixel(10, 2 * k + 1), pixelOf(bands[static_cast<std::size_t>(k)])) << k;
    }
}

TEST(Gradient, WindowsKeepTheirPaintedBands)
{
    TempFolder folder;
    const auto state = folder.file("s.zst");
    writeAll(state, makeState());
    FakeMessages messages;
    FakePrompt prompt;

    mainwindow::MainWindow form(messages, prompt, QString::fromStdString(folder.path().string()));
    form.setCloseStepDelay(0);
    form.show();
    const QImage shot = form.centralWidget()->grab().toImage();
    // With equal sizes a grabbed row is a painted row, which the reach in expectEnds relies on.
    ASSERT_EQ(shot.size(), form.findChild<toolkit::PersistentCanvas*>()->picture().size());
    expectEnds(shot, bandsOf(presentation::mainColours), "main");

    for (const auto& entry : editors::characters) {
        auto* window =
            new editors::CharacterWindow(entry, std::make_shared<savestate::EditSession>(state), messages, &form);
        window->show();
        expectEnds(window->grab().toImage(), bandsOf(entry.colours), entry.caption);
        window->close();
    }
    closeAllWindows();
}

} // namespace
