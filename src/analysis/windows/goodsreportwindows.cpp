/*
 * Builds the 商品收发明细表 window, the 商品收发汇总表 dialog and window, and their openers. The detail's
 * conditions live in a function-static DetailParameters. ShowGoodsInOutDetailReport overwrites it
 * on every call, and FormShow copies it into the statement frame's auto fields, so a detail window
 * that is already open just shows again with the new conditions. The goods and warehouse picks
 * store their codes both in the window and in those parameters. The summary's SelzlClick drills
 * into the detail with the current row's goods, the summary's dates and warehouse name, and
 * autoFlag 1.
 */
#include "analysis/windows/goodsreportwindows.h"

#include "analysis/goodsreports.h"
#include "masterdata/windows/sel_ckfrm.h"
#include "masterdata/windows/sel_goodsfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/windows/columnfit.h"
#include "platform/windows/gridprinter.h"
#include "shell/windows/printers.h"
#include "tradebills/recostdb.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

namespace {

// Turns the summary's condition dates into the parameters' text and turns that text back into
// dates in FormShow; text in any other shape gives an invalid QDate.
const QString DayFormat = QStringLiteral("yyyy-MM-dd");

// The detail's parameters: they outlive the window for the program's run.
struct DetailParameters
{
    // Dates as DayFormat text, and codes with the names shown in the bar; an empty code or name
    // leaves that party unset.
    QString owner, start, end, goodsCode, goodsName, warehouseCode, warehouseName;
    // Non-zero sets the frame's autoQuery in FormShow, so the bar is filled and queried at once.
    int autoFlag = 0;
};

// A function-local static, created on the first call and shared by every opener and every detail
// window.
DetailParameters &detailParameters()
{
    static DetailParameters p;
    return p;
}

// The QPointer turns null once the window is destroyed, so the next open creates a fresh one.
QPointer<TFindck_ckiomxlistfrm> &detailWindow()
{
    static QPointer<TFindck_ckiomxlistfrm> w;
    return w;
}

// The login's quantity, price and amount places, in the order ReportDecimals takes them.
ReportDecimals currentReportDecimals()
{
    const LoginContext &c = loginContext();
    return {c.QtyDecimals, c.PriceDecimals, c.AmountDecimals};
}

// The first value of a one-column select; `found` tells a missing row from a
// failed read (which has been shown).
QString firstValue(const QString &sql, const QString &value, ReadResult &found)
{
    // Reads only the first row. Failed shows the read error and gives an empty string; a missing
    // row also gives an empty string, with found left other than Found.
    SqlQuery q(MainConnectionName);
    found = readFirstRow(q, sql, {value});
    if (found == ReadResult::Failed) {
        ShowReadFailure(q);
        return {};
    }
    // The callers stop only on Failed, so a code with no row is still stored, with an empty name
    // in the edit.
    return found == ReadResult::Found ? q.valueAt(q.at(), 0).toString().trimmed() : QString();
}

const ReportDescription &summaryDescription() { return goodsReports().first(); }

} // namespace

// ------------------------------------------------------------------ detail

TFindck_ckiomxlistfrm::TFindck_ckiomxlistfrm(QWidget *parent)
    : TStatementfrm(stockStatement(),
                    {QStringLiteral("goods"), QStringLiteral("商品名称："), QStringLiteral("btgoods"),
                     QStringLiteral("选择商品"), QStringLiteral("必须选择一种商品！"), BillParty::Goods,
                     QStringLiteral("数据库中无此种商品！")},
                    {QStringLiteral("ck"), QStringLiteral("仓  库："), QStringLiteral("btck"), QStringLiteral("选择仓库"),
                     QString(), BillParty::Warehouse, QStringLiteral("数据库中无此仓库!"),
                     QStringLiteral("必须选择仓库！！")},
                    parent)
{
    // The button is created on the tool bar, then moved to sit just after Selzl; this assumes
    // Panel1's layout is a QBoxLayout.
    SpeedButton1 = addToolBarButton(Panel1, QStringLiteral("重算成本"), "SpeedButton1", QStyle::SP_BrowserReload);
    auto *tools = static_cast<QBoxLayout *>(Panel1->layout());
    tools->removeWidget(SpeedButton1);
    tools->insertWidget(tools->indexOf(Selzl) + 1, SpeedButton1);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFindck_ckiomxlistfrm::SpeedButton1Click);
    // The query flashes the wait once it runs; opening the window does not.
    queryWaitText.clear();
    // Every figure shows two places, whatever the decimals of the settings.
    QList<GridColumn> columns = DBGridEh1->gridModel()->columns();
    // Only columns that already have a display format are switched to two places; columns with an
    // empty format keep it.
    for (GridColumn &c : columns) {
        if (!c.displayFormat.isEmpty())
            c.displayFormat = QStringLiteral("#0.00");
    }
    DBGridEh1->setColumns(columns);
}

// The auto fields are set before TStatementfrm::FormShow runs, so the base show works from this
// call's parameters.
void TFindck_ckiomxlistfrm::FormShow()
{
    const DetailParameters &p = detailParameters();
    autoQuery = p.autoFlag != 0;
    autoStart = QDate::fromString(p.start, DayFormat);
    autoEnd = QDate::fromString(p.end, DayFormat);
    autoFirstName = p.goodsName;
    autoSecondName = p.warehouseName;
    // Costs queued by the bills are brought up to date before any is read.
    RecostAllGoods(QStringLiteral("edit"));
    TStatementfrm::FormShow();
}

void TFindck_ckiomxlistfrm::SpeedButton1Click()
{
    // Re-costing needs a warehouse; the goods code is not checked here.
    if (secondCode.isEmpty()) {
        ShowInfo(QStringLiteral("必须选择仓库！！"));
        return;
    }
    RecostGoods(firstCode, secondCode, {}, {}, false);
    // FormShow rebuilds the bar from detailParameters, whose dates are those of the last accepted
    // query, and re-runs RecostAllGoods.
    FormShow();
}

// An empty code means the picker was closed without a choice. A failed name read leaves the
// previous goods in place.
void TFindck_ckiomxlistfrm::pickFirst()
{
    QString code;
    SelectGoods(objectName(), secondCode, false, code);
    if (code.isEmpty())
        return;
    ReadResult found;
    const QString name = firstValue(QStringLiteral("select Goodsname from T_Goods where Goodsnum=?"), code, found);
    if (found == ReadResult::Failed)
        return;
    firstCode = code;
    detailParameters().goodsCode = code;
    firstEdit->setText(name);
    firstEdit->setFocus();
}

// Works like pickFirst, for the warehouse list, and updates the second code, the stored warehouse
// code and the second edit.
void TFindck_ckiomxlistfrm::pickSecond()
{
    QString code;
    SelectWarehouse(objectName(), code);
    if (code.isEmpty())
        return;
    ReadResult found;
    const QString name = firstValue(QStringLiteral("select ckname from T_Storage where cknum=?"), code, found);
    if (found == ReadResult::Failed)
        return;
    secondCode = code;
    detailParameters().warehouseCode = code;
    secondEdit->setText(name);
    secondEdit->setFocus();
}

// The wait text shows before the base check, even when that check refuses. An accepted range is
// stored so that a later FormShow, from a re-open or a re-cost, starts from it.
bool TFindck_ckiomxlistfrm::checkConditions()
{
    ShowWait(QStringLiteral("正在查询，请稍后...."), 2);
    if (!TStatementfrm::checkConditions())
        return false;
    DetailParameters &p = detailParameters();
    p.start = startText();
    p.end = endText();
    return true;
}

bool TFindck_ckiomxlistfrm::readOpening(StatementOpening &opening)
{
    // Any result other than Found, missing or failed, gives no opening, and the caller gets false.
    const StockBalance b = StockBalanceAt({sDate->date(), eDate->date(), firstCode, secondCode});
    if (b.read != ReadResult::Found)
        return false;
    opening = stockStatementOpening(b, loginContext().AmountDecimals);
    return true;
}

ReportStatement TFindck_ckiomxlistfrm::movementStatement()
{
    return stockMovementStatement(firstCode, secondCode, sDate->date(), eDate->date(), currentReportDecimals());
}

QString TFindck_ckiomxlistfrm::printConditionText() const
{
    // For example "日期范围：<start>至<end>  ,商品名称：<goods>   ,仓库：<warehouse>", with the edits' texts as
    // shown.
    return QStringLiteral("日期范围：") + sDate->text() + QStringLiteral("至") + eDate->text()
           + QStringLiteral("  ,商品名称：") + firstEdit->text() + QStringLiteral("   ,仓库：") + secondEdit->text();
}

QString TFindck_ckiomxlistfrm::printTitle() const { return Label2->text(); }

TFindck_ckiomxlistfrm *ShowGoodsInOutDetailReport(const QString &owner, const QString &start, const QString &end,
                                                  const QString &goodsCode, const QString &goodsName,
                                                  const QString &warehouseCode, const QString &warehouseName,
                                                  int autoFlag)
{
    // The braced values follow the struct's field order: owner, start, end, goods code and name,
    // warehouse code and name, flag.
    detailParameters() = {owner, start, end, goodsCode, goodsName, warehouseCode, warehouseName, autoFlag};
    QPointer<TFindck_ckiomxlistfrm> &w = detailWindow();
    // Taken before any window is created, so it still tells the two paths below apart.
    const bool open = !w.isNull();
    if (!open) {
        // The window is widened only when it is created; a re-shown window keeps the size the user
        // left.
        w = new TFindck_ckiomxlistfrm;
        // Opens wide enough for every column, as far as the area allows.
        widenWindowForColumns(w, w->DBGridEh1, shownColumnsWidth(w->DBGridEh1));
    }
    // The codes are set on both paths before FormShow, since the pick handlers are not run for
    // values passed in.
    w->firstCode = goodsCode;
    w->secondCode = warehouseCode;
    // An open window re-shows and comes to the front; a new one is added to the MDI area first,
    // and then shown.
    if (open) {
        w->FormShow();
        bringMdiChildToFront(w);
    } else {
        addMdiChild(w);
        w->FormShow();
    }
    return w;
}

// Unlike the opener, this creates nothing.
TFindck_ckiomxlistfrm *openGoodsInOutDetail() { return detailWindow().data(); }

// ----------------------------------------------------------------- summary

TFindCk_iohzcontfrm::TFindCk_iohzcontfrm(QWidget *parent) : TReportCondfrm(summaryDescription(), parent) {}

// Each insert goes at Label1's current index, so the header reads Label5, Label4, a 20-pixel
// space, then Label1.
TFindCk_iohzlistfrm::TFindCk_iohzlistfrm(QWidget *parent) : TSummaryfrm(summaryDescription(), parent)
{
    Label4 = new QLabel(QStringLiteral("仓 库："), Panel2);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label5 = new QLabel(QStringLiteral("商品："), Panel2);
    Label5->setObjectName(QStringLiteral("Label5"));
    auto *header = static_cast<QBoxLayout *>(Panel2->layout());
    header->insertWidget(header->indexOf(Label1), Label5);
    header->insertWidget(header->indexOf(Label1), Label4);
    header->insertSpacing(header->indexOf(Label1), 20);
}

void TFindCk_iohzlistfrm::FormShow()
{
    const ReportConditions c = conditions();
    // An empty condition shows 全部; these texts replace the constructor's placeholder labels.
    Label5->setText(QStringLiteral("商品：") + (c.goodsName.isEmpty() ? QStringLiteral("全部") : c.goodsName));
    Label4->setText(QStringLiteral("仓库：") + (c.warehouse.isEmpty() ? QStringLiteral("全部") : c.warehouse));
    TSummaryfrm::FormShow();
}

void TFindCk_iohzlistfrm::SelzlClick()
{
    DataGrid *grid = shownGrid();
    const int row = grid->currentRowIndex();
    // Needs an open result, at least one row and a current row.
    if (!resultOpen() || !grid->hasRows() || row < 0)
        return;
    // A detail refused in the menu stays refused here.
    if (!CheckRight(GoodsReport::Detail, QStringLiteral("isRun")))
        return;
    // No warehouse code: the detail finds the warehouse by its name.
    const ReportConditions c = conditions();
    // autoFlag 1 makes the detail fill its bar and query at once, with the summary's dates.
    ShowGoodsInOutDetailReport(objectName(), c.start.toString(DayFormat), c.end.toString(DayFormat),
                               grid->value(row, QStringLiteral("goodsnum")).toString().trimmed(),
                               grid->value(row, QStringLiteral("goodsname")).toString().trimmed(), QString(),
                               c.warehouse, 1);
}

bool TFindCk_iohzlistfrm::BprintClick()
{
    if (!TBaseMdifindfrm::BprintClick())
        return false;
    // One heading line: Label1, six blanks, the warehouse label, five blanks, then the goods
    // label. Nothing is printed when the base print handler refuses.
    printResult(shownGrid(), resultOpen() && shownGrid()->hasRows(),
                {Label1->text() + QStringLiteral("      ") + Label4->text() + QStringLiteral("     ") + Label5->text()},
                Label2->text());
    return true;
}

bool ShowGoodsInOutSummaryQuery(const QString &owner) { return ShowReportQuery(GoodsReport::Summary, owner); }

TReportfrm *ShowGoodsInOutSummaryReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(GoodsReport::Summary, owner, conditions);
}

void registerGoodsReportWindows()
{
    // Later calls return at once, so the descriptions and windows are registered only once.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerGoodsReports();
    registerReportWindow(
        GoodsReport::Summary, [] { return new TFindCk_iohzcontfrm; }, [] { return new TFindCk_iohzlistfrm; });
}
