// The windows in every language the program speaks: each label whole in its fixed place, the
// German words where a German reader looks, and, in a pseudo-language that marks every text
// of the catalog "xxx…xxx", no text a person reads that missed the catalog.
#include "app/language.h"
#include "editors/characters.h"
#include "editors/characterwindow.h"
#include "editors/inventorywindow.h"
#include "mainwindow/mainwindow.h"
#include "presentation/aboutwindow.h"
#include "savestate/session.h"
#include "support/fakes.h"
#include "support/labels.h"
#include "support/statefile.h"
#include "support/windows.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace velkarn;
using namespace velkarn::testing;

// The program's language for one test, as main() sets it; English again after.
class Speaking {
public:
    explicit Speaking(const QString& language) : language_(QStringLiteral(VELKARN_CATALOGS), language)
    {
        language_.install();
    }
    Speaking(const Speaking&) = delete;
    Speaking& operator=(const Speaking&) = delete;
    // This body runs before language_ is destroyed, so remaining windows are closed while the
    // language object still exists.
    ~Speaking() { closeAllWindows(); }
    [[nodiscard]] QString name() const { return language_.name(); }

private:
    app::Language language_;
};

// The main window with the character, inventory and about windows opened over one state file.
// Build it after Speaking, so that the texts are looked up with the language already installed,
// and after the TempFolder, so that the folder outlives the windows.
struct Windows {
    explicit Windows(const QString& recordFolder, const std::filesystem::path& state)
        : form(messages, prompt, recordFolder, QString::fromStdString(state.string()))
    {
        form.setCloseStepDelay(0);
        form.show();
        // Each editor gets an EditSession of its own on the same file, so no session object is
        // shared between windows.
        for (const auto& entry : editors::characters)
            opened.push_back(new editors::CharacterWindow(entry, std::make_shared<savestate::EditSession>(state), messages,
                                                          &form));
        opened.push_back(new editors::InventoryWindow(std::make_shared<savestate::EditSession>(state), messages, &form));
        opened.push_back(new presentation::AboutWindow(&form));
        for (QWidget* window : opened)
            window->show();
    }
    // The fakes are declared before form because its constructor takes them: members are built in
    // this order and destroyed in reverse, so both outlive the main window.
    FakeMessages messages;
    FakePrompt prompt;
    mainwindow::MainWindow form;
    // Plain pointers that this struct does not delete; the windows are handed &form when they are
    // made.
    std::vector<QWidget*> opened;
};

// The windows on a new state of their own.
struct OnAState {
    TempFolder folder;
    std::filesystem::path state = folder.file("s.zst");
    bool written = (writeAll(state, makeState()), true);
    Windows windows{QString::fromStdString(folder.path().string()), state};
};

// What the main window says to a Save of the text typed in Coins.
std::string saidToCoins(Windows& windows, const QString& text)
{
    windows.messages.texts.clear();
    retype(&windows.form, "Text1", text);
    click(&windows.form, "Command2");
    return windows.messages.texts.join("\n").toStdString();
}

// The parameter is the language name passed to Speaking.
class EveryLanguage : public ::testing::TestWithParam<const char*> {};

// A button's words, with the margins the style draws around them, fit the button.
void expectButtonsFit(QWidget* window)
{
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
        // In Qt an ampersand marks the access key and is not drawn, so it must not count towards
        // the width.
        const QString text = QString(button->text()).remove(QLatin1Char('&'));
        // The 8 pixels stand for the margins: a text 60 pixels wide needs a button of at least 68.
        const int needed = button->fontMetrics().horizontalAdvance(text) + 8;
        EXPECT_LE(needed, button->width()) << window->objectName().toStdString() << " " << text.toStdString();
    }
}

// The longest words decide: every label and button reads whole in the window's fixed geometry.
TEST_P(EveryLanguage, EveryLabelFitsItsBox)
{
    const Speaking speaking(QString::fromLatin1(GetParam()));
    ASSERT_EQ(speaking.name(), QString::fromLatin1(GetParam()));
    OnAState on;
    Windows& windows = on.windows;
    expectLabelsFit(&windows.form);
    expectButtonsFit(&windows.form);
    for (QWidget* window : windows.opened) {
        expectButtonsFit(window);
        // The warnings the Inventory window shows only for some states.
        for (QLabel* note : window->findChildren<QLabel*>())
            note->setVisible(true);
        expectLabelsFit(window);
    }
}

// GoogleTest needs a non-empty suffix of letters, digits and underscores for a case, so a
// parameter without characters is listed as "en".
INSTANTIATE_TEST_SUITE_P(Languages, EveryLanguage, ::testing::Values("", "de", "es", "fr", "it", "pt_BR"),
                         [](const auto& info) { return *info.param ? std::string(info.param) : std::string("en"); });

TEST(German, TheWindowsAndARefusalSpeakGerman)
{
    const Speaking speaking(QStringLiteral("de"));
    OnAState on;
    Windows& windows = on.windows;
    auto* form = &windows.form;
    EXPECT_EQ(form->findChild<QLabel*>("Label1")->text(), "Münzen");
    EXPECT_EQ(form->findChild<QLabel*>("Label2")->text(), "Froschtaler");
    EXPECT_EQ(form->findChild<QPushButton*>("Command1")->text(), "Laden");
    EXPECT_EQ(form->findChild<QPushButton*>("Command2")->text(), "Speichern");
    EXPECT_EQ(form->findChild<QMenu*>("menufile")->title(), "&Datei");
    EXPECT_EQ(form->findChild<QAction*>("menufilerestore")->text(), "Sicherung wieder&herstellen");
    EXPECT_EQ(form->findChild<QMenu*>("menufilecharacters")->title(), "&Figuren");
    EXPECT_EQ(form->windowTitle(), "Velkarn by Zorvin");

    QWidget* mario = topLevel("mario");
    ASSERT_NE(mario, nullptr);
    EXPECT_EQ(mario->windowTitle(), "Mario");
    QStringList labels;
    for (const QLabel* label : mario->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains("Mario Erfahrung")) << labels.join(", ").toStdString();
    EXPECT_TRUE(labels.contains("Mario Magieabwehr")) << labels.join(", ").toStdString();
    EXPECT_EQ(mario->findChild<QPushButton*>("Command1")->text(), "Ändern!");
    EXPECT_EQ(mario->findChild<QPushButton*>("Command2")->text(), "Max. HP/FP");

    EXPECT_EQ(saidToCoins(windows, "12x"),
              "Münzen: \"12x\" ist keine Zahl. Schreiben Sie Zahlen wie 1.000 oder 12,5. Geben Sie eine ganze Zahl "
              "von -32768 bis 32767 ein.");
}

// Numbers as a German writes them, and only so: a dot between thousands, a comma before a
// fraction. What is refused names the box and leaves the file as it was.
TEST(German, NumbersAreReadAsGermanWritesThem)
{
    const Speaking speaking(QStringLiteral("de"));
    OnAState on;
    Windows& windows = on.windows;
    auto* form = &windows.form;
    retype(form, "Text1", "1.000");
    retype(form, "Text4", "12,5");
    click(form, "Command2");
    EXPECT_TRUE(windows.messages.texts.isEmpty()) << windows.messages.texts.join("\n").toStdString();
    const Bytes saved = readAll(on.state);
    EXPECT_EQ(get(saved, savestate::partyField(savestate::PartyField::Coins)), 1000);
    EXPECT_EQ(get(saved, savestate::partyField(savestate::PartyField::CookiesStored)), 12);
    // Shown again as plain digits, so the box reads as unchanged.
    EXPECT_EQ(form->findChild<QLineEdit*>("Text1")->text(), "1000");

    EXPECT_EQ(saidToCoins(windows, "1.00"),
              "Münzen: \"1.00\" ist keine Zahl. Schreiben Sie Zahlen wie 1.000 oder 12,5. Geben Sie eine ganze Zahl "
              "von -32768 bis 32767 ein.");
    EXPECT_EQ(readAll(on.state), saved);
}

// In English a dot still stands before a fraction.
TEST(English, ADotStandsBeforeAFraction)
{
    OnAState on;
    Windows& windows = on.windows;
    retype(&windows.form, "Text1", "1.000");
    retype(&windows.form, "Text2", "1,500");
    click(&windows.form, "Command2");
    EXPECT_TRUE(windows.messages.texts.isEmpty()) << windows.messages.texts.join("\n").toStdString();
    EXPECT_EQ(get(readAll(on.state), savestate::partyField(savestate::PartyField::Coins)), 1);
    EXPECT_EQ(get(readAll(on.state), savestate::partyField(savestate::PartyField::FrogCoins)), 1500);
}

// Every text a person reads, by where it stands in a window.
QStringList textsOf(QWidget* window)
{
    // findChildren returns descendants only, so the window's own title and accessible texts are
    // put in first.
    QStringList texts{window->windowTitle(), window->accessibleName(), window->accessibleDescription()};
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        // qobject_cast gives null for other classes, so a widget adds just the texts its type has.
        // Line edits add no contents, as those are values and not labels.
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        if (auto* menu = qobject_cast<QMenu*>(widget))
            texts << menu->title();
    }
    // Actions are not widgets, so the loop above misses them. Qt derives an action's tooltip from
    // its text when none is set, so the same words may appear twice.
    for (QAction* action : window->findChildren<QAction*>())
        texts << action->text() << action->toolTip();
    return texts;
}

// What stays as it is in every language: names (the program's, the characters', the
// author's), numbers, paths, and the game's items.
bool isName(const QString& text, const std::filesystem::path& path)
{
    const QString file = QString::fromStdString(path.string());
    const QString name = QString::fromStdString(path.filename().string());
    const QString folder = QString::fromStdString(path.parent_path().string());
    // The file name or folder must be the entire text, while the full path may also stand inside a
    // longer one.
    if (text == name || text == folder || text.contains(file))
        return true;
    // Anchored at both ends, so a name within an untranslated sentence does not excuse the
    // sentence. The optional ampersands allow for access keys, and the empty alternative covers
    // widgets without a tooltip or accessible name. Static, so the pattern is built once for the
    // many texts checked.
    static const QRegularExpression names(QStringLiteral(
        "^(|Velkarn by Zorvin|Zorvin \\(zorvin@velkarn\\.invalid\\)|&?M&?a&?r&?i&?o|M&?allow|&?Geneo|&?Bowser|&?ToadStool|"
        "-?[0-9]+|\\s+)$"));
    return names.match(text).hasMatch() || text.contains(QLatin1String("&Mario"));
}

TEST(Pseudo, EveryTextAPersonReadsComesFromTheCatalog)
{
    const Speaking speaking(QStringLiteral("xx"));
    ASSERT_EQ(speaking.name(), "xx") << "the pseudo-language's catalog is built with the tests";
    OnAState on;
    Windows& windows = on.windows;
    std::vector<QWidget*> all{&windows.form};
    all.insert(all.end(), windows.opened.begin(), windows.opened.end());
    for (QWidget* window : all) {
        for (const QString& text : textsOf(window)) {
            if (isName(text, on.state) || text.contains(QLatin1String("xxx")))
                continue;
            ADD_FAILURE() << window->objectName().toStdString() << ": " << text.toStdString();
        }
    }
    // A refusal's sentence, from the core.
    retype(&windows.form, "Text1", "x");
    click(&windows.form, "Command2");
    ASSERT_EQ(windows.messages.texts.size(), 1);
    EXPECT_TRUE(windows.messages.texts[0].contains("xxx")) << windows.messages.texts[0].toStdString();
}

} // namespace
