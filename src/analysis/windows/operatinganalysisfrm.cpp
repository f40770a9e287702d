/*
 * TFindTj_jyzkfrm is the 经营状况分析表 window, built on the scratch-items frame. runQuery fills the
 * stored items for the range, rowsStatement reads them back with the amount places, and the grid
 * shows code, name, period sum and whole sum. SelzlClick opens the current item's detail through
 * ShowOperatingItemDetailReport, after three checks. Closing the window resets the stored items.
 * One window is kept in operatingWindow and re-shown when it is already open.
 */
#include "analysis/windows/operatinganalysisfrm.h"

#include "analysis/operatinganalysis.h"
#include "analysis/operatingdetail.h"
#include "analysis/windows/operatingdetailfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/sharedfunctions.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QPointer<TFindTj_jyzkfrm> operatingWindow;

} // namespace

TFindTj_jyzkfrm::TFindTj_jyzkfrm(QWidget *parent) : TScratchItemsfrm(parent)
{
    setObjectName(QStringLiteral("TFindTj_jyzkfrm"));
    setWindowTitle(OperatingAnalysis::Caption);
    Label2->setText(OperatingAnalysis::Caption);

    // One display format, from the login's amount places, serves both sum columns.
    const QString amount = MakeDisplayFormat(loginContext().AmountDecimals);
    // Builds a read-only column. Fields are ASCII, so they are read as Latin-1; titles are Chinese
    // literals, so they are read as UTF-8.
    auto column = [](const char *field, const char *title, int width) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.title = QString::fromUtf8(title);
        c.width = width;
        c.readOnly = true;
        return c;
    };
    GridColumn code = column("items", "序号", 50);
    code.alignment = Qt::AlignRight | Qt::AlignVCenter;
    GridColumn period = column("Sums", "期间发生", 130);
    GridColumn whole = column("AllSums", "累计发生", 130);
    for (GridColumn *c : {&period, &whole}) {
        c->displayFormat = amount;
        c->alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    DBGridEh1->setColumns({code, column("Itemsname", "经营项目", 220), period, whole});
    DBGridEh1->verticalHeader()->setDefaultSectionSize(18);
    // The three totals stand out.
    RowBackground totals;
    totals.field = QStringLiteral("items");
    totals.values = {QStringLiteral("01"), QStringLiteral("10"), QStringLiteral("18")};
    totals.color = delphiColor(0x00C2F8FE);
    DBGridEh1->gridModel()->setRowBackgrounds({totals});

    shuom = new QLabel(OperatingAnalysis::Note, Panel4);
    shuom->setObjectName(QStringLiteral("shuom"));
    shuom->setStyleSheet(QStringLiteral("color: blue;"));
    // Assumes that Panel4 already has a layout.
    Panel4->layout()->addWidget(shuom);
}

bool TFindTj_jyzkfrm::runQuery(const QDate &start, const QDate &end) { return QueryOperatingStatus(start, end); }

ReportStatement TFindTj_jyzkfrm::rowsStatement() const
{
    return operatingRowsStatement(loginContext().AmountDecimals);
}

QString TFindTj_jyzkfrm::readFailure() const { return OperatingAnalysis::Failure; }

QString TFindTj_jyzkfrm::printTitle() const { return Label2->text(); }

void TFindTj_jyzkfrm::FormClose()
{
    // The base close runs first, then the stored items are reset.
    TScratchItemsfrm::FormClose();
    // The stored rows hold zeros whenever no such window is open.
    resetOperatingItems();
}

void TFindTj_jyzkfrm::SelzlClick()
{
    const int row = DBGridEh1->currentRowIndex();
    if (!resultOpen() || row < 0 || !DBGridEh1->hasRows())
        return;
    const QString code = DBGridEh1->value(row, QStringLiteral("items")).toString().trimmed();
    const QString name = DBGridEh1->value(row, QStringLiteral("Itemsname")).toString().trimmed();
    // Checked in this order: the item has a detail list, its period sum is not zero, and the
    // detail window's run right.
    if (!operatingItemHasDetail(code)) {
        ShowMsg(2, 1, name + QStringLiteral("无下级明细数据！"), QStringLiteral("    请选择其它分类！"));
        return;
    }
    // An exact comparison, so any non-zero period sum passes.
    if (DBGridEh1->value(row, QStringLiteral("Sums")).toDouble() == 0) {
        ShowMsg(2, 1, QLatin1Char('"') + name + QLatin1Char('"') + QStringLiteral("期间内无数据发生！"));
        return;
    }
    // A window refused in the rights stays refused here.
    if (!CheckRight(OperatingDetail::Caption, QStringLiteral("isRun")))
        return;
    // The dates are those of the last query, not whatever the date edits show now.
    ShowOperatingItemDetailReport(objectName(), queriedStart(), queriedEnd(), code);
}

TFindTj_jyzkfrm *ShowOperatingStatusReport(const QString &owner)
{
    Q_UNUSED(owner);
    // Same as the monthly openers' re-show, but a new window is not fitted to its columns.
    if (TFindTj_jyzkfrm *w = operatingWindow.data()) {
        w->FormShow();
        bringMdiChildToFront(w);
        return w;
    }
    auto *w = new TFindTj_jyzkfrm;
    operatingWindow = w;
    addMdiChild(w);
    w->FormShow();
    return w;
}

void registerOperatingAnalysis()
{
    // The detail window is registered along with the menu command that can reach it.
    registerOperatingDetail();
    registerCommand(QStringLiteral("N148"), [] { ShowOperatingStatusReport(QStringLiteral("mainfrm")); });
}
