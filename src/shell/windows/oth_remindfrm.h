#pragma once
#include "shell/dataaccess.h"
#include "shell/windows/basewindows.h"

#include <QPointer>

class DataGrid;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;

// "超限期提醒": stock above or below its limits and overdue purchase and
// sales orders, one tab each; an order can be opened or stopped.
class TOth_Remindfrm : public TBaseMdiFrm
{
    Q_OBJECT
public:
    explicit TOth_Remindfrm(QWidget *parent = nullptr);
    ~TOth_Remindfrm() override; // FormDestroy: clears Oth_Remindfrm

    enum Tab { UpperTab, LowerTab, PurchaseTab, SalesTab };

    SqlQuery ADOSX, ADOXX, ADOCG, Adoxs;
    QTabBar *tab1 = nullptr;
    QStackedWidget *pages = nullptr;
    DataGrid *cksx = nullptr;
    DataGrid *ckxx = nullptr;
    DataGrid *cgdd = nullptr;
    DataGrid *xsdd = nullptr;
    QLabel *titleLabel = nullptr; // "超限/超期提醒"
    QPushButton *bthelp = nullptr;
    QPushButton *btsee = nullptr;
    QPushButton *btover = nullptr;
    QPushButton *btprint = nullptr;
    QPushButton *btout = nullptr;
    QPushButton *btclose = nullptr;
    QCheckBox *IsnotSee = nullptr;

    DataGrid *gridOf(int tab) const;
    // Tab title, print title suffix.
    static QString tabTitle(int tab);

public slots:
    void tab1Change(int tab);
    void btseeClick();
    void btoverClick();
    void btprintClick();
    void btoutClick();
    void bthelpClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    // The number of the current row on an order tab; empty elsewhere or without rows.
    QString currentOrderNumber() const;
    bool m_loaded = false;
};

// The open reminders window, cleared when it goes away.
extern QPointer<TOth_Remindfrm> Oth_Remindfrm;

// Opens the reminders, or brings the open window to the front unchanged.
void ShowReminders(const QString &caller);
