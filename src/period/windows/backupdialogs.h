#pragma once
#include "shell/windows/basewindows.h"

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The file questions of the four dialogs; tests answer them instead of a
// real dialog. kind: "folder" (backup folder), "open" (restore), "save"
// (exit backup); returns the chosen path or empty when cancelled.
using BackupPathAsker = std::function<QString(const QString &kind, const QString &start)>;
void setBackupPathAsker(BackupPathAsker asker);

// A maintenance dialog that cannot close and keeps its buttons disabled
// while its operation runs.
class TBackupBasefrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    using Tbasemodfrm::Tbasemodfrm;
    bool busy() const { return m_busy; }
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Runs the operation with every button disabled.
    void runBusy(const std::function<void()> &operation);

private:
    bool m_busy = false;
};

// 数据备份
class TSysBackupfrm : public TBackupBasefrm
{
    Q_OBJECT
public:
    TSysBackupfrm(const QString &callerCaption, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *backlj = nullptr;
    QToolButton *selpath = nullptr;
    QLineEdit *backname = nullptr;
    QPushButton *Btent = nullptr;
    QPushButton *Btclose = nullptr;
    QPushButton *bthelp = nullptr;

public slots:
    void selpathClick();
    void BtentClick();
};

// 数据恢复
class TSysDbRestorefrm : public TBackupBasefrm
{
    Q_OBJECT
public:
    TSysDbRestorefrm(const QString &mode, const QString &code, const QString &name, const QString &path,
                     QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *backlj = nullptr;
    QToolButton *selbackdb = nullptr;
    QPushButton *Btent = nullptr;
    QPushButton *Btclose = nullptr;
    QPushButton *bthelp = nullptr;

public slots:
    void selbackdbClick();
    void BtentClick();

private:
    QString m_mode, m_code, m_path;
};

// 数据压缩与修复
class TSysDBRepairfrm : public TBackupBasefrm
{
    Q_OBJECT
public:
    explicit TSysDBRepairfrm(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Btent = nullptr;
    QPushButton *btclose = nullptr;
    QPushButton *bthelp = nullptr;

public slots:
    void BtentClick();
};

// 备份数据库提示, offered when the program closes.
class TOth_dbbackFrm : public TBackupBasefrm
{
    Q_OBJECT
public:
    explicit TOth_dbbackFrm(QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *Btent = nullptr;
    QPushButton *Btclose = nullptr;

public slots:
    void BtentClick();
};

void ShowBackup(const QString &owner, const QString &callerCaption);
void ShowRestore(const QString &mode, const QString &code, const QString &name, const QString &path);
void ShowCompactRepair(const QString &owner);
void ShowExitBackupPrompt(const QString &owner);

// 数据备份, 数据恢复 and 数据压缩与修复 on the main menu, the exit prompt and
// the account-set manager's restore.
void registerBackupCommands();
