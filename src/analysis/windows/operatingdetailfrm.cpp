/*
 * TFind_MXBillfrm is the detail list opened from the operating analysis.
 * ShowOperatingItemDetailReport packs the range and the item code into ReportConditions and calls
 * ShowReport with the registered window, which has no condition dialog. FormShow looks up the
 * item's description, shows its type text, sets whether DelSum is visible, and opens the item's
 * own statement. m_linesOpen records whether that opened, so SelzlClick and printing act only on
 * an opened list with rows.
 */
#include "analysis/windows/operatingdetailfrm.h"

#include "analysis/operatingdetail.h"
#include "platform/windows/datagrid.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

ReportDecimals operatingDetailDecimals()
{
    const LoginContext &ctx = loginContext();
    return {ctx.QtyDecimals, ctx.PriceDecimals, ctx.AmountDecimals};
}

} // namespace

TFind_MXBillfrm::TFind_MXBillfrm(QWidget *parent) : TReportfrm(operatingDetailReport(), parent)
{
    for (QWidget *hidden : {static_cast<QWidget *>(Bref), static_cast<QWidget *>(Btal),
                            static_cast<QWidget *>(Bfind)})
        hidden->hide();
    Label4 = new QLabel(Panel2);
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    Label4->setStyleSheet(QStringLiteral("color: navy;"));
    // Index 1 puts the type label just after the first item of Panel2's layout.
    static_cast<QHBoxLayout *>(Panel2->layout())->insertWidget(1, Label4);

    DBGridEh1->setColumns(gridColumns(m_report.columns));
    // The count is known only after the first paint, so the count label is filled from the
    // rowCountKnown signal.
    DBGridEh1->setCountAfterFirstPaint(true);
    connect(DBGridEh1, &DataGrid::rowCountKnown, this,
            [this](int rows) { Label3->setText(reportCountText(m_report, rows)); });
    // Only the button opens a bill.
    disconnect(DBGridEh1, &QAbstractItemView::doubleClicked, this, nullptr);
}

void TFind_MXBillfrm::FormShow()
{
    frameShow();
    const ReportConditions c = conditions();
    Label1->setText(dateRangeText());
    Label3->clear();
    m_linesOpen = false;
    // An unknown item code empties the label and grid, shows the failure, and leaves m_linesOpen
    // false.
    const OperatingDetailItem *item = operatingDetailItem(c.values.value(OperatingDetail::ItemValue).toString());
    if (!item) {
        Label4->clear();
        DBGridEh1->setRows({}, {});
        ShowMsg(3, 1, OperatingDetail::Failure);
        return;
    }
    Label4->setText(item->typeText);
    // columnOf gives -1 when the statement has no DelSum column, and then visibility is left
    // alone.
    const int decrease = DBGridEh1->columnOf(QStringLiteral("DelSum"));
    if (decrease >= 0)
        DBGridEh1->setColumnVisible(decrease, item->decreaseShown);
    const ReportStatement st = reportStatement(item->report, c, operatingDetailDecimals());
    m_linesOpen = openReportRows(DBGridEh1, st.sql, st.params, OperatingDetail::Failure);
    // When the rows fail to open, the count label shows zero rows.
    if (!m_linesOpen)
        Label3->setText(reportCountText(m_report, 0));
}

bool TFind_MXBillfrm::hasLines() const { return m_linesOpen && DBGridEh1->gridModel()->rowCount() > 0; }

void TFind_MXBillfrm::SelzlClick()
{
    const int row = DBGridEh1->currentRowIndex();
    if (!hasLines() || row < 0)
        return;
    // The bill window checks its own run right.
    if (billOpener())
        billOpener()(objectName(), DBGridEh1->value(row, QStringLiteral("Billnum")).toString());
}

bool TFind_MXBillfrm::BprintClick()
{
    if (!TReportfrm::BprintClick())
        return false;
    printGrid(DBGridEh1, hasLines(), printTitleText());
    return true;
}

TFind_MXBillfrm *ShowOperatingItemDetailReport(const QString &owner, const QDate &start, const QDate &end,
                                               const QString &item)
{
    ReportConditions c;
    c.start = start;
    c.end = end;
    // The code is trimmed here so that it matches the lookup in FormShow. The qobject_cast gives
    // nullptr if ShowReport returns no TFind_MXBillfrm.
    c.values.insert(OperatingDetail::ItemValue, item.trimmed());
    return qobject_cast<TFind_MXBillfrm *>(ShowReport(OperatingDetail::Caption, owner, c));
}

void registerOperatingDetail()
{
    // The empty dialog factory means the window opens straight from the conditions it is given.
    registerReportWindow(OperatingDetail::Caption, {}, [] { return new TFind_MXBillfrm; });
}
