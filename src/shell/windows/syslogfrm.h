#pragma once
#include "shell/dataaccess.h"
#include "shell/logquery.h"
#include "shell/windows/basewindows.h"

#include <QPointer>

class DataGrid;
class QFrame;
class QLabel;
class QToolButton;

// The operation log "系统日志": the rows of the conditions last confirmed,
// with delete, refresh, a new query, export and help.
class TSyslogfrm : public TBaseMdiFrm
{
    Q_OBJECT
public:
    explicit TSyslogfrm(QWidget *parent = nullptr);
    ~TSyslogfrm() override; // FormDestroy: clears Syslogfrm

    SqlQuery ADOQuery1{MainConnectionName, SqlQuery::Rows::OnDemand};
    QToolButton *btdel = nullptr;
    QToolButton *btrefresh = nullptr;
    QToolButton *btfind = nullptr;
    QToolButton *btout = nullptr;
    QToolButton *btprint = nullptr; // has no action
    QToolButton *bthelp = nullptr;
    QToolButton *btclose = nullptr;
    QFrame *titleBand = nullptr;
    QLabel *titleLabel = nullptr; // "系统日志"
    QLabel *rangeLabel = nullptr;
    QFrame *statusBand = nullptr;
    QLabel *countLabel = nullptr;
    DataGrid *DBGrid1 = nullptr;

    // Reads the rows of the stored conditions into the grid.
    void loadRows();

public slots:
    void btdelClick();
    void btrefreshClick();
    void btfindClick();
    void btoutClick();
    void bthelpClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeBandLabels();
    bool m_loaded = false;
};

// The open log window, cleared when it goes away.
extern QPointer<TSyslogfrm> Syslogfrm;

// Stores the conditions for the log window; opens it (which loads the rows)
// or, when it is open, only brings it to the front with the rows it has.
void ShowLogBrowser(const QString &caller, const QString &startDate, const QString &endDate, const QString &user,
                    const QString &module, const QString &type, bool allPeriods);

// The conditions the log window lists and deletes by.
const LogConditions &logBrowserConditions();
