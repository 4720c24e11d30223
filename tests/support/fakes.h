#pragma once

#include "toolkit/messageboxes.h"
#include "toolkit/openfiledialog.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velkarn::testing {

// Answers every message box at once and keeps its text; questions are answered with answer.
class FakeMessages final : public toolkit::MessageBoxes {
public:
    void show(QWidget*, const QString& text) override { texts.append(text); }
    bool ask(QWidget*, const QString& text) override
    {
        questions.append(text);
        return answer;
    }
    std::optional<int> choose(QWidget*, const QString& title, const QString& label, const QStringList& items,
                              int current) override
    {
        chosen.append(title + "|" + label + "|" + items.join(";") + "|" + QString::number(current));
        return choice;
    }
    QStringList texts;
    QStringList questions;
    bool answer = false;
    QStringList chosen;
    std::optional<int> choice;
};

// Answers the open-file prompt with a prepared path, or cancels when there is none.
class FakePrompt final : public toolkit::FilePrompt {
public:
    std::optional<QString> choose(QWidget*, const toolkit::OpenRequest& request) override
    {
        requests.push_back(request);
        return answer;
    }
    std::optional<QString> answer;
    std::vector<toolkit::OpenRequest> requests;
};

} // namespace velkarn::testing
