#pragma once

#include <QElapsedTimer>
#include <QObject>

class QEvent;

namespace velkarn::toolkit {

// Tells when the person comes back to the program from another one: the application becomes
// active again after it was left. The first activation after start is no return, and
// neither is one that follows the program's own windows opening or closing: focus moving
// between them may pass through an inactive moment on some window managers.
class ReturnWatch final : public QObject {
    Q_OBJECT
public:
    // grace: how long after one of the program's windows opens or closes an activation
    // still belongs to it.
    explicit ReturnWatch(QObject* parent, int graceMilliseconds = 1000);

    void setGrace(int milliseconds) { grace_ = milliseconds; }

signals:
    void cameBack();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool nearOwnWindow() const;

    int grace_;
    bool wasActive_ = false;
    bool left_ = false;
    bool leftForOwnWindow_ = false;
    QElapsedTimer sinceOwnWindow_;
};

} // namespace velkarn::toolkit
