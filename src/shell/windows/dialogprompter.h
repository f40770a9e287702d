#pragma once
#include "shell/prompter.h"

// AskUser kind beyond the five of the system boxes: warning icon, 确定 and
// 取消 with 取消 the default; 1 on 确定, else 0.
constexpr int AskWarningOkCancel = 6;
// Warning icon, 是 and 否 with 否 the default; 1 on 是, else 0.
constexpr int AskWarningYesNo = 7;
// Question icon, 停止并退出 and 继续工作 with 继续工作 the default (and
// Escape's); 1 on 停止并退出, else 0. Asked when the clerk closes the
// program under long work: each button says what it does.
constexpr int AskStopOrGoOn = 8;

// The prompter the program installs: every prompt is a real window.
class DialogPrompter : public Prompter
{
public:
    int showMsg(int icon, int buttons, const QString &text, const QString &text2) override;
    void showInfo(const QString &text) override;
    int askUser(int kind, const QString &text, const QString &caption) override;
    bool askOkCancel(const QString &caption, const QString &text) override;
    void showWait(const QString &text, const QString &animationPath) override;
    void showCostProgress(const QString &line1, const QString &line2, const QString &animationPath) override;
};
