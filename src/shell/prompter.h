#pragma once
#include <QString>

// Every prompt of the program goes through the installed prompter: the
// program installs the dialog one, tests a scripted one.
class Prompter
{
public:
    virtual ~Prompter() = default;
    // icon 1 question, 2 information, 3 error, other none;
    // buttons 0 是/否 (1,0), 1 确定 (0), 2 确定/取消 (1,0), 3 是/否/取消 (1,2,0).
    virtual int showMsg(int icon, int buttons, const QString &text, const QString &text2) = 0;
    virtual void showInfo(const QString &text) = 0;
    virtual int askUser(int kind, const QString &text, const QString &caption) = 0;
    virtual bool askOkCancel(const QString &caption, const QString &text) = 0;
    // Shown without waiting; gone as soon as the event loop runs again.
    // animationPath is empty for a kind that plays nothing.
    virtual void showWait(const QString &text, const QString &animationPath) = 0;
    virtual void showCostProgress(const QString &line1, const QString &line2, const QString &animationPath) = 0;
};

// The prompter stays owned by the caller; nullptr restores the silent default.
void installPrompter(Prompter *prompter);
Prompter &currentPrompter();

int ShowMsg(int icon, int buttons, const QString &text, const QString &text2 = QString());
void ShowInfo(const QString &text);
int AskUser(int kind, const QString &text, const QString &caption);
bool AskOkCancel(const QString &caption, const QString &text);
// kind 1 "other/Book.gif" while processing, 2 "other/Wait.gif" while querying.
void ShowWait(const QString &text, int animationKind);
void ShowCostProgress(const QString &goodsCode, const QString &warehouseCode, int recordCount, int animationKind);

// The animation file of a kind, or empty for a kind that plays nothing.
QString animationFile(int animationKind);
