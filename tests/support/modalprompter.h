#pragma once
// Message boxes as the user meets them: each ShowMsg is recorded by the
// scripted prompter beneath (its answer is the one returned) and then shown
// as a real modal box, closed as soon as it is up. The event loop runs under
// the box as it does for the user, so whatever the window queued or the
// box's focus changes set off runs while the box is up.

#include "shell/windows/dialogprompter.h"
#include "support/scriptedprompter.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

class ModalBoxPrompter final : public Prompter
{
public:
    explicit ModalBoxPrompter(ScriptedPrompter &record) : m_record(record) { installPrompter(this); }
    ~ModalBoxPrompter() override { installPrompter(&m_record); }

    int showMsg(int icon, int buttons, const QString &text, const QString &text2) override
    {
        const int answer = m_record.showMsg(icon, buttons, text, text2);
        auto *closer = new QTimer;
        closer->setInterval(5);
        QObject::connect(closer, &QTimer::timeout, [closer] {
            if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                closer->stop();
                closer->deleteLater();
                box->accept();
            }
        });
        closer->start();
        DialogPrompter().showMsg(icon, buttons, text, text2);
        return answer;
    }
    void showInfo(const QString &text) override { m_record.showInfo(text); }
    int askUser(int kind, const QString &text, const QString &caption) override
    {
        return m_record.askUser(kind, text, caption);
    }
    bool askOkCancel(const QString &caption, const QString &text) override { return m_record.askOkCancel(caption, text); }
    void showWait(const QString &text, const QString &animationPath) override { m_record.showWait(text, animationPath); }
    void showCostProgress(const QString &line1, const QString &line2, const QString &animationPath) override
    {
        m_record.showCostProgress(line1, line2, animationPath);
    }

private:
    ScriptedPrompter &m_record;
};
