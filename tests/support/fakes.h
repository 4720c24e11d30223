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
    std::optional<int> choose(QWidget*, const QString& title, const QString& label, const QList<toolkit::Choice>& items,
                              int current) override
    {
        QStringList texts;
        pictures.clear();
        for (const toolkit::Choice& item : items) {
            texts << item.text;
            pictures.push_back(item.picture);
        }
        chosen.append(title + "|" + label + "|" + texts.join(";") + "|" + QString::number(current));
        return choice;
    }
    void showPicture(QWidget*, const QString& title, const QString& description, const QImage& picture) override
    {
        pictureShown = {title + "|" + description, picture};
    }
    QStringList texts;
    QStringList questions;
    std::pair<QString, QImage> pictureShown; // the last picture's title, description and image
    bool answer = false;
    QStringList chosen;
    std::vector<QImage> pictures; // beside each entry of the last list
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
