#pragma once
#include "shell/windows/basewindows.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;

// The conditions of the operation-log browser "系统日志": a date range (or
// all periods), a user, a module group and an action type.
class TSyslogfindfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TSyslogfindfrm(QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr; // "查询条件"
    QDateEdit *dtp1 = nullptr;
    QDateEdit *dtp2 = nullptr;
    QCheckBox *cbAllPeriods = nullptr; // "全部时段"
    QComboBox *username = nullptr;
    QComboBox *Modename = nullptr;
    QComboBox *Stattype = nullptr;
    QPushButton *btok = nullptr;
    QPushButton *btclose = nullptr;

public slots:
    void FormShow();
    void cbAllPeriodsClick();
    void btokClick();
    void btcloseClick();

protected:
    void showEvent(QShowEvent *event) override;
};

// Shows the condition dialog modally; true when the user confirmed (the
// result window has then been opened or brought forward).
bool ShowLogQuery(const QString &caller);
