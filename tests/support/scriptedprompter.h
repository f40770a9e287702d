#pragma once
#include "shell/prompter.h"

#include <QList>
#include <QString>

// Records every prompt and answers from a queue (0 / "no" when it runs dry).
class ScriptedPrompter final : public Prompter
{
public:
    struct Call
    {
        QString function; // "ShowMsg", "ShowInfo", "AskUser", "AskOkCancel", "ShowWait", "ShowCostProgress"
        int icon = 0;     // ShowMsg icon, AskUser kind, wait kind as given
        int buttons = -1; // ShowMsg button set
        QString caption;
        QString text;
        QString text2;
    };

    explicit ScriptedPrompter(QList<int> answers = {});
    ~ScriptedPrompter() override;

    void answer(int value) { m_answers.append(value); }
    const QList<Call> &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    // Texts of every call, for quick comparisons.
    QStringList texts() const;
    // Texts of every call but the wait flashes.
    QStringList messages() const;
    // Texts of the message boxes alone (ShowMsg and ShowInfo).
    QStringList shownMessages() const;
    const Call &last() const { return m_calls.last(); }

    int showMsg(int icon, int buttons, const QString &text, const QString &text2) override;
    void showInfo(const QString &text) override;
    int askUser(int kind, const QString &text, const QString &caption) override;
    bool askOkCancel(const QString &caption, const QString &text) override;
    void showWait(const QString &text, const QString &animationPath) override;
    void showCostProgress(const QString &line1, const QString &line2, const QString &animationPath) override;

private:
    int next();
    QList<int> m_answers;
    QList<Call> m_calls;
    Prompter *m_previous = nullptr;
};
