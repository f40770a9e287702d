/*
 * Gives the two monthly report windows. TMonthlyReportfrm reuses the report frame but hides its
 * tool and condition buttons. It replaces the dates of the frame's condition box with a year spin
 * box, first and last month combos and its own 查询 button. Each show resets to this year and months
 * 1 to 12, then queries. btfindClick keeps the texts of its last run for the print line, and it
 * empties the grid before checking them, so a refused or failed query leaves the grid empty. The
 * subclasses differ only in their MonthlyReport description, and each opener keeps one window
 * through showSingle.
 */
#include "analysis/windows/monthlyreportwindows.h"

#include "analysis/monthlyreports.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/windows/basewindows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

// One window per report; each pointer turns null when its window is destroyed.
QPointer<TFindTj_MonthYWJEfrm> amountsWindow;
QPointer<TFindTj_MonthJYXKfrm> statusWindow;

template <class Window>
Window *showSingle(QPointer<Window> &slot)
{
    // An open window shows again with the default year and months.
    if (Window *w = slot.data()) {
        w->FormShow();
        bringMdiChildToFront(w);
        return w;
    }
    auto *w = new Window;
    slot = w;
    // A new window is fitted to its columns before it is added to the MDI area and shown.
    w->fitWidthToColumns();
    addMdiChild(w);
    w->FormShow();
    return w;
}

} // namespace

TMonthlyReportfrm::TMonthlyReportfrm(const ReportDescription &report, QWidget *parent) : TReportfrm(report, parent)
{
    for (QWidget *hidden : {static_cast<QWidget *>(Bref), static_cast<QWidget *>(Bfind),
                            static_cast<QWidget *>(Bclose), static_cast<QWidget *>(Selzl),
                            static_cast<QWidget *>(Bout), static_cast<QWidget *>(Label1)})
        hidden->hide();

    // The frame's box with the date range, its dates replaced by the months.
    QDateEdit *start = nullptr, *end = nullptr;
    // The row comes back holding the frame's date widgets. Each one is taken out and deleted with
    // its layout item, so only the controls added below remain.
    QHBoxLayout *row = addConditionBox(FlatGroupBox1, start, end);
    while (row->count() > 0) {
        QLayoutItem *item = row->takeAt(0);
        delete item->widget();
        delete item;
    }
    Year = new QSpinBox(FlatGroupBox1);
    Year->setObjectName(QStringLiteral("Year"));
    // The year can only be a whole number from 1 to 9999.
    Year->setRange(1, 9999);
    Year->installEventFilter(this);
    Months = new QComboBox(FlatGroupBox1);
    Months->setObjectName(QStringLiteral("Months"));
    Month2 = new QComboBox(FlatGroupBox1);
    Month2->setObjectName(QStringLiteral("Month2"));
    // Each month's text is its number, so index 0 is "1" and index 11 is "12".
    for (int m = 1; m <= 12; ++m) {
        Months->addItem(QString::number(m));
        Month2->addItem(QString::number(m));
    }
    btfind = new QPushButton(QStringLiteral("查询"), FlatGroupBox1);
    btfind->setObjectName(QStringLiteral("btfind"));
    row->addWidget(Year);
    row->addWidget(new QLabel(QStringLiteral("年"), FlatGroupBox1));
    row->addWidget(Months);
    row->addWidget(new QLabel(QStringLiteral("月"), FlatGroupBox1));
    row->addWidget(new QLabel(QStringLiteral("至"), FlatGroupBox1));
    row->addWidget(Month2);
    row->addWidget(new QLabel(QStringLiteral("月"), FlatGroupBox1));
    row->addWidget(btfind);
    row->addStretch(1);
    // The lambda drops clicked's checked argument and the bool that btfindClick returns.
    connect(btfind, &QPushButton::clicked, this, [this] { btfindClick(); });

    // Uses the description's first base; with no base, value(0) gives a default-constructed one.
    DBGridEh1->setObjectName(report.bases.value(0).gridName);
    DBGridEh1->setColumns(gridColumns(report.bases.value(0).columns));
}

bool TMonthlyReportfrm::eventFilter(QObject *watched, QEvent *event)
{
    // Backspace would blank the year.
    if (watched == Year && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace)
        return true;
    return TReportfrm::eventFilter(watched, event);
}

void TMonthlyReportfrm::FormShow()
{
    frameShow();
    Year->setValue(CurrentDate().year());
    Months->setCurrentIndex(0);
    // The last index, 11, selects "12", so the default range is the whole year.
    Month2->setCurrentIndex(Month2->count() - 1);
    btfindClick();
    DBGridEh1->setFocus();
}

bool TMonthlyReportfrm::btfindClick()
{
    // cleanText leaves out any prefix and suffix of the spin box.
    m_year = Year->cleanText().trimmed();
    m_first = Months->currentText().trimmed();
    m_last = Month2->currentText().trimmed();
    // The old result is closed and the grid emptied before validation, so a refused query shows no
    // stale rows.
    ADOList.close();
    DBGridEh1->setRows({}, {});
    ReportConditions c;
    // A year or month that is no whole number never reaches a statement.
    if (!setMonthlyPeriod(c, m_year, m_first, m_last)) {
        ShowMsg(3, 1, m_report.queryFailure);
        return false;
    }
    ShowWait(QStringLiteral("正在查询，请稍后..."), 2);
    ReportTotals totals;
    // prepareQuery fills the totals that the statement needs; on false, the query stops there.
    if (!prepareQuery(c, totals))
        return false;
    const LoginContext &ctx = loginContext();
    const ReportStatement st =
        reportStatement(m_report, c, {ctx.QtyDecimals, ctx.PriceDecimals, ctx.AmountDecimals}, totals);
    // A row per month at most: read whole.
    return openReportQuery(ADOList, DBGridEh1, st.sql, st.params, m_report.queryFailure, SqlQuery::Rows::Whole);
}

QString TMonthlyReportfrm::printTextLine() const
{
    // For example, year 2 and months 3 to 5 give "日期范围：2年3月至5月".
    return QStringLiteral("日期范围：") + m_year + QStringLiteral("年") + m_first + QStringLiteral("月至") + m_last
           + QStringLiteral("月");
}

bool TMonthlyReportfrm::BprintClick()
{
    if (!TReportfrm::BprintClick())
        return false;
    // Prints the grid only when a result is open and has rows, under the frame's title text.
    printGrid(DBGridEh1, resultOpen() && DBGridEh1->hasRows(), printTitleText());
    return true;
}

TFindTj_MonthYWJEfrm::TFindTj_MonthYWJEfrm(QWidget *parent)
    : TMonthlyReportfrm(monthlyReport(MonthlyReport::BusinessAmounts), parent)
{
}

TFindTj_MonthJYXKfrm::TFindTj_MonthJYXKfrm(QWidget *parent)
    : TMonthlyReportfrm(monthlyReport(MonthlyReport::OperatingStatus), parent)
{
}

TFindTj_MonthYWJEfrm *ShowMonthlyBusinessAmountReport(const QString &owner)
{
    Q_UNUSED(owner);
    return showSingle(amountsWindow);
}

TFindTj_MonthJYXKfrm *ShowMonthlyOperatingStatusReport(const QString &owner)
{
    Q_UNUSED(owner);
    return showSingle(statusWindow);
}

void registerMonthlyReports()
{
    registerCommand(QStringLiteral("N154"), [] { ShowMonthlyBusinessAmountReport(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N151"), [] { ShowMonthlyOperatingStatusReport(QStringLiteral("mainfrm")); });
}
