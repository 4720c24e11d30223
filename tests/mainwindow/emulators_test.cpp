// The windows on states real emulators wrote: every kind Velkarn edits shows the stored
// values and takes an edit; another emulator's state is reported and shows nothing.
#include "editors/characters.h"
#include "mainwindow/form1.h"
#include "support/emulatorfiles.h"
#include "support/fakes.h"
#include "support/statefile.h"
#include "support/windows.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace velkarn;
using namespace velkarn::testing;
using mainwindow::Form1;
namespace fs = std::filesystem;

class EmulatorWindows : public ::testing::Test {
protected:
    void TearDown() override { closeAllWindows(); }

    std::unique_ptr<Form1> loaded(const char* fixture)
    {
        const fs::path path = folder.path() / fixture;
        fs::copy_file(emulatorFixture(fixture), path, fs::copy_options::overwrite_existing);
        fs::permissions(path, fs::perms(0644));
        prompt.answer = QString::fromStdString(path.string());
        auto form = std::make_unique<Form1>(messages, prompt, QString::fromStdString(folder.path().string()));
        form->setCloseStepDelay(0);
        form->show();
        messages.texts.clear();
        click(form.get(), "Command1");
        return form;
    }

    QStringList shown(QWidget* window, const QStringList& boxes)
    {
        QStringList texts;
        for (const QString& name : boxes)
            texts << box(window, name)->text();
        return texts;
    }

    TempFolder folder;
    FakeMessages messages;
    FakePrompt prompt;
};

const QStringList totalBoxes{"Text1", "Text2", "Text4"};
const QStringList characterBoxes{"Text1", "Text2", "Text3", "Text4", "Text5", "Text6",
                             "Text7", "Text8", "Text9", "Text10", "Text11"};

TEST_F(EmulatorWindows, EveryKindShowsTheStoredValuesAndTakesAnEdit)
{
    const Bytes wram = readAll(emulatorFixture("snes9x_sa1.state.wram"));
    const QString frog = QString::number(get(wram, savestate::Place{0x1F8B3 + 1, 2}));
    for (const char* fixture : {"snes9x_sa1.state", "snes9x_sa1.000", "snes9x_sa1_noshot.000",
                                "retroarch_snes9x_sa1.state", "retroarch_snes9x_sa1_uncompressed.state"}) {
        auto form = loaded(fixture);
        EXPECT_EQ(shown(form.get(), totalBoxes), (QStringList{"-21026", frog, "192"})) << fixture;

        trigger(form.get(), "menucharactersmario");
        QWidget* mario = topLevel("mario");
        ASSERT_NE(mario, nullptr);
        EXPECT_EQ(shown(mario, characterBoxes), (QStringList{"30806", "90", "15525", "-26941", "190", "239", "105", "15",
                                                         "240", "52", "18"}))
            << fixture;
        retype(mario, "Text8", "99");
        click(mario, "Command1");
        EXPECT_EQ(messages.texts, QStringList{"Cheated!"}) << fixture;
        messages.texts.clear();
        mario->close();

        trigger(form.get(), "menucharactersmario");
        mario = topLevel("mario");
        EXPECT_EQ(box(mario, "Text8")->text(), "99") << fixture;
        mario->close();

        // The program behind the fixtures set only Mario's block; the others hold what the
        // emulator's memory held, 0x55 in every byte.
        for (const char* other : {"MenuCharactersMallow", "MenuCharactersGeneo", "MenuCharactersBowser",
                                  "MenuCharactersToadStool"}) {
            trigger(form.get(), other);
            QWidget* window = nullptr;
            for (const char* name : {"mallow", "geneo", "bowser", "toadstool"})
                window = window ? window : topLevel(name);
            ASSERT_NE(window, nullptr) << other;
            EXPECT_EQ(shown(window, characterBoxes), (QStringList{"21845", "85", "21845", "21845", "190", "239", "85",
                                                              "85", "85", "85", "85"}))
                << fixture << " " << other;
            window->close();
        }
        EXPECT_EQ(wram[0x1F814], 0x55);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    }
}

TEST_F(EmulatorWindows, AnotherEmulatorsStateIsReportedAndShowsNothing)
{
    auto form = loaded("bsnes_mercury_balanced_sa1.state");
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("is a bsnes save state")) << messages.texts[0].toStdString();
    EXPECT_EQ(shown(form.get(), totalBoxes), (QStringList{"0", "0", "0"}));
}

} // namespace
