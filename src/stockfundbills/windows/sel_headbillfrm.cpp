/*
 * Builds the modal picker of source bills. Four grids are built hidden, and showList picks one by
 * the list that sourceListOf gives for the caller word and kind, shows it, fills it from the
 * statement sourceListStatement builds for the party, and writes the title and the row count.
 * Ticks live only in the shown grid's "selects" column. 全选 ticks every row, 查看源单 opens the current
 * row's bill and closes the dialog, and 确定 gathers the ticked rows in shown order, drops through
 * rowsToAdd those the caller already holds, and accepts. SelectSourceBills wraps the dialog and
 * returns chosenRows only when it is accepted.
 */
#include "stockfundbills/windows/sel_headbillfrm.h"

#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/windows/datasetgrid.h"
#include "tradebills/openbill.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The tick column of all four grids. Its field "selects" is what FlatSpeedButton2Click sets and
// BtselClick reads, so the three must keep one name. Its footer carries the 合计 caption beside the
// summed amount columns.
GridColumn tickColumn()
{
    GridColumn c;
    c.field = QStringLiteral("selects");
    c.title = QStringLiteral("选择");
    c.width = 36;
    c.yesNo = true;
    c.alignment = Qt::AlignCenter;
    c.footer = FooterKind::Text;
    c.footerText = QStringLiteral("合计：");
    return c;
}

// Read-only, since the picker only ticks. visible=false keeps a field's data in the grid while
// hiding it; openItemColumns uses this for the party name, because every row is of the one party.
GridColumn textColumn(const char *field, const QString &title, int width, bool visible = true)
{
    GridColumn c;
    c.field = QLatin1String(field);
    c.title = title;
    c.width = width;
    c.readOnly = true;
    c.visible = visible;
    return c;
}

// Built on textColumn, so it is read-only too. It shows two decimals right-aligned and sums the
// column in the footer.
GridColumn amountColumn(const char *field, const QString &title, int width = 76)
{
    GridColumn c = textColumn(field, title, width);
    c.displayFormat = QStringLiteral("#0.00");
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    c.footer = FooterKind::Sum;
    return c;
}

// Every grid starts hidden, and showList makes at most one visible. Single selection lets
// currentRowIndex name one row for 查看源单.
DataGrid *makeGrid(QWidget *parent, const char *name, const QList<GridColumn> &columns)
{
    auto *g = new DataGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setColumns(columns);
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setFooterVisible(true);
    g->setVisible(false);
    return g;
}

// The supplier and customer grids differ only in field names (yhPay/Yespay/Nopay against
// yhget/Yesget/Noget). The grid and sourceBillRowOf read values by these names, so they must match
// the fields of the list the grid is filled from.
QList<GridColumn> openItemColumns(bool supplier)
{
    return {tickColumn(),
            textColumn("oldbilltype", QStringLiteral("单据类型"), 70),
            textColumn("oldbillnum", QStringLiteral("单据编号"), 130),
            textColumn("oldbilldate", QStringLiteral("单据日期"), 80),
            supplier ? textColumn("gysname", QStringLiteral("供应商"), 100, false)
                     : textColumn("khname", QStringLiteral("客户"), 100, false),
            amountColumn("oldtotsum", QStringLiteral("总金额")),
            supplier ? amountColumn("yhPay", QStringLiteral("优惠金额")) : amountColumn("yhget", QStringLiteral("优惠金额")),
            supplier ? amountColumn("Yespay", QStringLiteral("已付金额")) : amountColumn("Yesget", QStringLiteral("已收金额")),
            supplier ? amountColumn("Nopay", QStringLiteral("未付金额")) : amountColumn("Noget", QStringLiteral("未收金额")),
            textColumn("zy", QStringLiteral("备注"), 120)};
}

// Advance lists have no old-bill fields; entsum, the amount not yet written off, has the same name
// on both sides.
QList<GridColumn> advanceColumns(bool supplier)
{
    return {tickColumn(),
            supplier ? textColumn("paytype", QStringLiteral("单据类型"), 70)
                     : textColumn("gettype", QStringLiteral("单据类型"), 70),
            textColumn("billnum", QStringLiteral("单据编号"), 130),
            textColumn("billdate", QStringLiteral("单据日期"), 80),
            supplier ? amountColumn("Paysum", QStringLiteral("总金额")) : amountColumn("getsum", QStringLiteral("总金额")),
            supplier ? amountColumn("prepaysum", QStringLiteral("已核销金额"))
                     : amountColumn("pregetsum", QStringLiteral("已核销金额")),
            amountColumn("entsum", QStringLiteral("未核销金额")),
            textColumn("zy", QStringLiteral("备注"), 120)};
}

} // namespace

// existingNumbers is kept for rowsToAdd at 确定. The list is chosen and filled here, so the dialog
// is complete before exec.
TSel_headbillfrm::TSel_headbillfrm(const QString &callerWord, const QString &partnerCode, const QString &partnerName,
                                   const QString &kind, const QStringList &existingNumbers, QWidget *parent)
    : Tbasemodfrm(parent), m_existing(existingNumbers)
{
    setObjectName(QStringLiteral("Sel_headbillfrm"));
    setWindowTitle(QStringLiteral("选择未付款单据"));
    resize(640, 400);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = Label2->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 3);
    Label2->setFont(bold);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // All four grids are built whatever the side. Only the one matching the list is shown and
    // filled; the others stay empty.
    DBGridEh1 = makeGrid(this, "DBGridEh1", openItemColumns(true));
    DBGridEh2 = makeGrid(this, "DBGridEh2", advanceColumns(true));
    DBGridEh3 = makeGrid(this, "DBGridEh3", openItemColumns(false));
    DBGridEh4 = makeGrid(this, "DBGridEh4", advanceColumns(false));

    FlatSpeedButton2 = makeButton(this, QStringLiteral("全选"), "FlatSpeedButton2", QSize(72, 26));
    Btaddlb = makeButton(this, QStringLiteral("查看源单"), "Btaddlb", QSize(80, 26));
    Btsel = makeButton(this, QStringLiteral("确定(&Z)"), "Btsel", QSize(80, 26));
    Btclose = makeButton(this, QStringLiteral("取消(&C)"), "Btclose", QSize(80, 26));

    auto *top = new QHBoxLayout;
    top->addWidget(Label2);
    top->addStretch(1);
    top->addWidget(Label1);
    top->addSpacing(15);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FlatSpeedButton2);
    buttons->addWidget(Btaddlb);
    buttons->addStretch(1);
    buttons->addWidget(Btsel);
    buttons->addWidget(Btclose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    for (DataGrid *g : {DBGridEh1, DBGridEh2, DBGridEh3, DBGridEh4})
        layout->addWidget(g, 1);
    layout->addLayout(buttons);

    connect(FlatSpeedButton2, &QPushButton::clicked, this, &TSel_headbillfrm::FlatSpeedButton2Click);
    connect(Btaddlb, &QPushButton::clicked, this, &TSel_headbillfrm::BtaddlbClick);
    connect(Btsel, &QPushButton::clicked, this, &TSel_headbillfrm::BtselClick);
    // Cancel rejects without touching m_chosen, so chosenRows stays empty.
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);

    showList(callerWord, kind, partnerCode, partnerName);
}

// With SourceList::None, m_grid stays null: no grid is shown, no query runs, and the count text is
// built with 0 rows.
void TSel_headbillfrm::showList(const QString &callerWord, const QString &kind, const QString &partnerCode,
                                const QString &partnerName)
{
    m_list = sourceListOf(callerWord, kind);
    switch (m_list) {
    case SourceList::OpenPayables: m_grid = DBGridEh1; break;
    case SourceList::Prepayments: m_grid = DBGridEh2; break;
    case SourceList::OpenReceivables: m_grid = DBGridEh3; break;
    case SourceList::AdvanceReceipts: m_grid = DBGridEh4; break;
    case SourceList::None: m_grid = nullptr; break;
    }
    setWindowTitle(sourceListCaption(m_list));
    Label2->setText(sourceListTitle(m_list));
    // Advances have no bill behind them to open.
    Btaddlb->setVisible(!isAdvanceList(m_list));
    if (m_grid)
        m_grid->setVisible(true);

    int rows = 0;
    const SourceStatement st = sourceListStatement(callerWord, kind, partnerCode);
    // An empty statement skips the read, leaving rows at 0.
    if (m_grid && !st.sql.isEmpty()) {
        SqlQuery q;
        if (q.open(st.sql, st.params)) {
            fillGridFromDataset(m_grid, q);
            rows = m_grid->rowCount();
        } else {
            // After a failed open the grid stays empty and the count still shows 0.
            ShowMsg(3, 1, QStringLiteral("数据库连接错误！请重新登录！"));
        }
    }
    Label1->setText(sourceCountText(m_list, partnerName, rows));
}

// Only sets ticks, never clears them, so a second click changes nothing. The viewport update
// repaints the tick boxes.
void TSel_headbillfrm::FlatSpeedButton2Click()
{
    if (!m_grid)
        return;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setValue(r, QStringLiteral("selects"), 1);
    m_grid->viewport()->update();
}

// The button is hidden for advance lists, so the oldbilltype and oldbillnum fields read here are
// those of the open-item grids.
void TSel_headbillfrm::BtaddlbClick()
{
    // With no grid or no rows, the button only closes the dialog.
    if (!m_grid || m_grid->rowCount() == 0) {
        reject();
        return;
    }
    // With no current row (-1), qMax falls back to the first row.
    const int row = qMax(0, m_grid->currentRowIndex());
    // Opening items have no bill behind them. The message leaves the dialog open with its ticks.
    if (isOpeningItem(m_grid->value(row, QStringLiteral("oldbilltype")).toString())) {
        ShowMsg(2, 1, QStringLiteral("期初数据无源单！"));
        return;
    }
    // Opens with the dialog's object name as owner. The reject after it drops any ticks made so
    // far.
    OpenBillByNumber(objectName(), m_grid->value(row, QStringLiteral("oldbillnum")).toString().trimmed());
    reject();
}

void TSel_headbillfrm::BtselClick()
{
    QVector<SourceBillRow> picked;
    if (m_grid) {
        // In the order shown, which a title sort may have changed.
        for (int r = 0; r < m_grid->rowCount(); ++r) {
            if (m_grid->value(r, QStringLiteral("selects")).toBool())
                picked << sourceBillRowOf(m_list, [this, r](const QString &field) { return m_grid->value(r, field); });
        }
    }
    // rowsToAdd drops the sources the caller already holds. The dialog is accepted even when
    // nothing is ticked, and then hands back an empty list.
    m_chosen = rowsToAdd(m_existing, picked);
    accept();
}

// The dialog lives on the stack for the call. A cancel and an accept with nothing new both return
// an empty vector, so the caller cannot tell them apart.
QVector<SourceBillRow> SelectSourceBills(const QString &callerWord, const QString &partnerCode,
                                         const QString &partnerName, const QString &kind,
                                         const QStringList &existingNumbers, QWidget *parent)
{
    TSel_headbillfrm dlg(callerWord, partnerCode, partnerName, kind, existingNumbers, parent);
    return dlg.exec() == QDialog::Accepted ? dlg.chosenRows() : QVector<SourceBillRow>();
}
