/*
 * Holds the windows of the assets-and-liabilities analysis and its monthly counterpart.
 * TScratchItemsfrm is a base window whose date range sits in the header. Its query button checks
 * the range, calls the subclass's runQuery and then opens the subclass's rowsStatement into the
 * grid; printing reuses the stored range. TFindTj_zcfzfrm fills those hooks and, on SelzlClick,
 * opens the report that matches a row's Say marker. The menu openers keep one window of each kind
 * in a QPointer, and calling an opener again re-runs FormShow on that window.
 */
#include "analysis/windows/assetsanalysisfrm.h"

#include "analysis/assetsanalysis.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridprinter.h"
#include "shell/commands.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/printers.h"
#include "tradequeries/windows/reportwindows.h"
#include "tradequeries/windows/statementwindow.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

// Format of the dates in the printed range heading.
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

// The reports a row opens, with the menu command that opens them bare.
const QString GoodsSummary = QStringLiteral("商品收发汇总表");
const QString AccountBalances = QStringLiteral("结算账户余额表");
const QString AccountDetail = QStringLiteral("账户收支明细表");
const QString ReceivableSummary = QStringLiteral("应收账款汇总表");
const QString PayableSummary = QStringLiteral("应付账款汇总表");

// Fallback menu commands, run when a report cannot be opened with the row's conditions.
const QHash<QString, QString> &targetCommands()
{
    static const QHash<QString, QString> commands{{GoodsSummary, QStringLiteral("N113")},
                                                  {AccountBalances, QStringLiteral("N129")},
                                                  {AccountDetail, QStringLiteral("N128")},
                                                  {ReceivableSummary, QStringLiteral("N130")},
                                                  {PayableSummary, QStringLiteral("N132")}};
    return commands;
}

QPointer<TFindTj_zcfzfrm> assetsWindow;
QPointer<TFindTj_MonthZCFZfrm> monthlyWindow;

} // namespace

// ---------------------------------------------------------- TScratchItemsfrm

TScratchItemsfrm::TScratchItemsfrm(QWidget *parent) : TBaseMdifindfrm(parent)
{
    // These frame controls are hidden because this window queries from its own header button.
    for (QWidget *hidden : {static_cast<QWidget *>(Bref), static_cast<QWidget *>(Bfind),
                            static_cast<QWidget *>(Btal), static_cast<QWidget *>(Label1),
                            static_cast<QWidget *>(Panel3)})
        hidden->hide();

    // The conditions sit in the header; there is no condition dialog.
    QHBoxLayout *row = addConditionBox(FlatGroupBox1, sDate, eDate);
    // Filtered so that Backspace cannot blank part of a date (see eventFilter).
    for (QDateEdit *d : {sDate, eDate})
        d->installEventFilter(this);
    btfind = new QPushButton(QStringLiteral("查询"), FlatGroupBox1);
    btfind->setObjectName(QStringLiteral("btfind"));
    row->addWidget(btfind);
    row->addStretch(1);
    connect(btfind, &QPushButton::clicked, this, [this] { btfindClick(); });
    // The footer is hidden, so no totals row is shown under the grid.
    DBGridEh1->setFooterVisible(false);
}

bool TScratchItemsfrm::eventFilter(QObject *watched, QEvent *event)
{
    // Backspace would blank a part of the date.
    if ((watched == sDate || watched == eDate) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace)
        return true;
    return TBaseMdifindfrm::eventFilter(watched, event);
}

void TScratchItemsfrm::FormShow()
{
    frameShow();
    // Each show resets the range to the first of the current month through today, then queries at
    // once.
    const QDate today = CurrentDate();
    sDate->setDate(QDate(today.year(), today.month(), 1));
    eDate->setDate(today);
    DBGridEh1->setFocus();
    btfindClick();
}

bool TScratchItemsfrm::btfindClick()
{
    // An end date before the start date is refused before anything runs, and focus returns to the
    // start date.
    if (eDate->date() < sDate->date()) {
        ShowMsg(2, 1, QStringLiteral("查询起始日期不能大于结束日期！"));
        sDate->setFocus();
        return false;
    }
    // The range is stored here for the print heading and for later drill-downs.
    m_start = sDate->date();
    m_end = eDate->date();
    ShowWait(QStringLiteral("正在查询，请稍后..."), 2);
    // The rows are opened after the query step, whatever its result. The return value reports only
    // the query step.
    const bool done = runQuery(m_start, m_end);
    showRows();
    return done;
}

bool TScratchItemsfrm::showRows()
{
    const ReportStatement st = rowsStatement();
    // Records whether the rows opened, so that printing can tell whether there is anything to
    // print.
    m_rowsOpen = openReportQuery(ADOList, DBGridEh1, st.sql, st.params, readFailure(), SqlQuery::Rows::Whole);
    return m_rowsOpen;
}

bool TScratchItemsfrm::BprintClick()
{
    if (!TBaseMdifindfrm::BprintClick())
        return false;
    // Printing is allowed only when the rows opened and the grid has rows. The heading states the
    // stored range.
    printResult(DBGridEh1, m_rowsOpen && DBGridEh1->hasRows(),
                {QStringLiteral("日期范围：") + m_start.toString(DateFormat) + QStringLiteral("至") + m_end.toString(DateFormat)},
                printTitle());
    return true;
}

// ----------------------------------------------------------- TFindTj_zcfzfrm

TFindTj_zcfzfrm::TFindTj_zcfzfrm(QWidget *parent) : TScratchItemsfrm(parent)
{
    setObjectName(QStringLiteral("TFindTj_zcfzfrm"));
    setWindowTitle(AssetsAnalysis::Caption);
    Label2->setText(AssetsAnalysis::Caption);

    // Every figure column uses the login's amount decimals.
    const QString amount = MakeDisplayFormat(loginContext().AmountDecimals);
    auto figure = [&](const char *field, const char *title) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.title = QString::fromUtf8(title);
        c.width = 120;
        c.readOnly = true;
        c.displayFormat = amount;
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        return c;
    };
    GridColumn item;
    item.field = QStringLiteral("itemsname");
    item.title = QStringLiteral("科目名称");
    item.width = 220;
    item.readOnly = true;
    DBGridEh1->setColumns({item, figure("Qcsums", "期初余额"), figure("Addsums", "变动金额"),
                           figure("Qmsums", "期末余额")});
    DBGridEh1->setFooterVisible(false);
    // The total rows stand out from their detail rows.
    RowBackground totals;
    totals.field = QStringLiteral("Say");
    totals.values = {AssetsAnalysis::StockTotal, AssetsAnalysis::Receivables, AssetsAnalysis::Payables,
                     AssetsAnalysis::MoneyTotal};
    totals.color = delphiColor(0x00C2F8FE);
    DBGridEh1->gridModel()->setRowBackgrounds({totals});
}

bool TFindTj_zcfzfrm::runQuery(const QDate &start, const QDate &end) { return QueryAssetsLiabilities(start, end); }

ReportStatement TFindTj_zcfzfrm::rowsStatement() const { return {assetsRowsStatement(), {}}; }

QString TFindTj_zcfzfrm::readFailure() const { return AssetsAnalysis::Failure; }

// The trailing space separates the caption from whatever the printer appends.
QString TFindTj_zcfzfrm::printTitle() const { return AssetsAnalysis::Caption + QLatin1Char(' '); }

void TFindTj_zcfzfrm::SelzlClick()
{
    const int row = DBGridEh1->currentRowIndex();
    // Nothing happens without an open result or a current row.
    if (!resultOpen() || row < 0 || !DBGridEh1->hasRows())
        return;
    // Say is compared trimmed and upper-cased. SayMx carries the row's key, such as the warehouse
    // code used below.
    const QString say = DBGridEh1->value(row, QStringLiteral("Say")).toString().trimmed().toUpper();
    const QString key = DBGridEh1->value(row, QStringLiteral("SayMx")).toString().trimmed();
    ReportConditions c;
    c.start = queriedStart();
    c.end = queriedEnd();
    QString target;
    // Each marker leads to one report; a row with any other marker opens nothing.
    if (say == AssetsAnalysis::StockTotal || say == AssetsAnalysis::StockWarehouse)
        target = GoodsSummary;
    else if (say == AssetsAnalysis::MoneyTotal)
        target = AccountBalances;
    else if (say == AssetsAnalysis::MoneyAccount)
        target = AccountDetail;
    else if (say == AssetsAnalysis::Receivables)
        target = ReceivableSummary;
    else if (say == AssetsAnalysis::Payables)
        target = PayableSummary;
    else
        return;
    // A report refused in the menu stays refused here.
    if (!CheckRight(target, QStringLiteral("isRun")))
        return;
    // A warehouse row reads the warehouse name for its code. If no name is found, the warehouse
    // condition is left empty.
    if (say == AssetsAnalysis::StockWarehouse) {
        // The summary selects its warehouse by name.
        SqlQuery q;
        const ReadResult r = readFirstRow(q, QStringLiteral("select Ckname from T_Storage where Cknum = ?"), {key});
        if (r == ReadResult::Failed) {
            ShowReadFailure(q);
            return;
        }
        c.warehouse = r == ReadResult::Found ? q.text(QStringLiteral("Ckname")).trimmed() : QString();
    }
    bool opened = false;
    // Account detail opens as a statement for the key. Account balances are never opened with
    // conditions, so they always fall through to the menu command.
    if (target == AccountDetail)
        opened = ShowStatement(target, objectName(), queriedStart(), queriedEnd(), key, {});
    else if (target != AccountBalances)
        opened = ShowReport(target, objectName(), c) != nullptr;
    // A report not opened by its conditions opens as the menu opens it.
    if (!opened)
        RunCommand(targetCommands().value(target));
}

// ------------------------------------------------------ TFindTj_MonthZCFZfrm

TFindTj_MonthZCFZfrm::TFindTj_MonthZCFZfrm(QWidget *parent) : TBaseMdifindfrm(parent)
{
    setObjectName(QStringLiteral("TFindTj_MonthZCFZfrm"));
    setWindowTitle(AssetsAnalysis::MonthlyCaption);
    Label2->setText(AssetsAnalysis::MonthlyCaption);
}

void TFindTj_MonthZCFZfrm::FormShow() { frameShow(); }

// Shows only a message; no query runs.
void TFindTj_MonthZCFZfrm::BfindClick()
{
    // Its list is never filled: the print routine behind 查询 has nothing to print.
    ShowMsg(2, 1, QStringLiteral("没有数据可以打印，请查询后再试！"));
}

// ------------------------------------------------------------------ openers

TFindTj_zcfzfrm *ShowAssetsLiabilitiesReport(const QString &owner)
{
    // The owner is not used; the window always opens as an MDI child.
    Q_UNUSED(owner);
    // The QPointer becomes null once the window is destroyed, so a closed window is rebuilt. A
    // live one is refreshed and brought to the front.
    if (TFindTj_zcfzfrm *w = assetsWindow.data()) {
        w->FormShow();
        bringMdiChildToFront(w);
        return w;
    }
    auto *w = new TFindTj_zcfzfrm;
    assetsWindow = w;
    addMdiChild(w);
    w->FormShow();
    return w;
}

TFindTj_MonthZCFZfrm *ShowMonthlyAssetsLiabilitiesReport(const QString &owner)
{
    Q_UNUSED(owner);
    if (TFindTj_MonthZCFZfrm *w = monthlyWindow.data()) {
        w->FormShow();
        bringMdiChildToFront(w);
        return w;
    }
    auto *w = new TFindTj_MonthZCFZfrm;
    monthlyWindow = w;
    addMdiChild(w);
    w->FormShow();
    return w;
}

void registerAssetsAnalysis()
{
    // N149 opens the analysis and N152 the monthly window, each through its opener.
    registerCommand(QStringLiteral("N149"), [] { ShowAssetsLiabilitiesReport(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N152"), [] { ShowMonthlyAssetsLiabilitiesReport(QStringLiteral("mainfrm")); });
}
