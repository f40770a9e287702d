/*
 * Sets up the stock bill line lists: other stock-out, other stock-in, transfer, stock-take and
 * price adjustment. Each has a condition dialog built on TReportCondfrm and a list window built on
 * TLineListfrm. Every constructor and opener first calls registerStockBillListWindows, so the
 * descriptions and factories exist before a caption is looked up. Some dialogs add rows of their
 * own, such as the in or out type, the transfer type and the in-warehouse, and extend conditions()
 * with extra named values. The menu commands are registered separately, all with mainfrm as owner.
 */
#include "analysis/windows/stockbilllistwindows.h"

#include "masterdata/windows/sel_ckfrm.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/windows/sharedwidgets.h"
#include "tradequeries/salesreports.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Registering first lets findReport find the caption even when a window is built before any other
// registration call. The result is then dereferenced with no check.
const ReportDescription &stockListDescribed(const QString &caption)
{
    registerStockBillListWindows();
    return *findReport(caption);
}

// Only the exact text "in" selects stock-in; any other mode, "out" included, gives stock-out.
QString otherStockCaption(const QString &mode)
{
    return mode == QLatin1String("in") ? StockBillList::OtherIn : StockBillList::OtherOut;
}

// A row of the dialog's own, laid out as the frame's rows: a right-aligned
// label, then the field.
QFrame *ownRow(QWidget *parent, const char *name, const QString &text, QWidget *field)
{
    // The field is reparented into the row and made the label's buddy. It takes the row's stretch,
    // so it widens with the dialog while the label keeps its minimum width.
    auto *row = new QFrame(parent);
    row->setObjectName(QLatin1String(name));
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(8, 2, 8, 2);
    l->setSpacing(4);
    auto *label = new QLabel(text, row);
    label->setMinimumWidth(78);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setParent(row);
    label->setBuddy(field);
    l->addWidget(label);
    l->addWidget(field, 1);
    return row;
}

// A read-only type list, an empty item first (every type), in its own row
// right under the date range.
QComboBox *addTypeRow(QGroupBox *box, const char *rowName, const char *comboName, const QString &label,
                      const QStringList &types)
{
    // The combo is created without a parent; ownRow reparents it into its row.
    auto *combo = new QComboBox;
    combo->setObjectName(QLatin1String(comboName));
    combo->setEditable(false);
    combo->addItem(QString());
    combo->addItems(types);
    QFrame *row = ownRow(box, rowName, label, combo);
    static_cast<QVBoxLayout *>(box->layout())->insertWidget(1, row);
    return combo;
}

void relabel(QFrame *panel, const QString &text)
{
    // Only the first QLabel child found is relabeled; a panel with no label is left unchanged.
    if (auto *label = panel->findChild<QLabel *>())
        label->setText(text);
}

} // namespace

// ----------------------------------------------------- other stock-out, -in

TFindCk_othoutcontfrm::TFindCk_othoutcontfrm(const QString &mode, QWidget *parent)
    : TReportCondfrm(stockListDescribed(otherStockCaption(mode)), parent), m_mode(mode)
{
    // Mode "in" gets the stock-in label and types; every other mode gets the stock-out ones.
    const bool in = mode == QLatin1String("in");
    // The stock-in window's title is shorter than its caption; the dialog shows the caption.
    setWindowTitle(otherStockCaption(mode));
    iotype = addTypeRow(GroupBox1, "Piotype", "iotype", in ? QStringLiteral("入库类型：") : QStringLiteral("出库类型："),
                        in ? otherStockInTypes() : otherStockOutTypes());
}

ReportConditions TFindCk_othoutcontfrm::conditions() const
{
    ReportConditions c = TReportCondfrm::conditions();
    // The type is stored under InType or OutType by mode. Picking the empty first item passes an
    // empty text, which stands for every type.
    const QString name = m_mode == QLatin1String("in") ? StockBillList::InType : StockBillList::OutType;
    c.values.insert(name, iotype->currentText().trimmed());
    return c;
}

TFindCk_othoutlistfrm::TFindCk_othoutlistfrm(QWidget *parent)
    : TLineListfrm(stockListDescribed(StockBillList::OtherOut), parent)
{
}

TFindCk_othinlistfrm::TFindCk_othinlistfrm(QWidget *parent)
    : TLineListfrm(stockListDescribed(StockBillList::OtherIn), parent)
{
}

bool ShowOtherStockQuery(const QString &owner, const QString &mode)
{
    // Each opener registers first, so a call made before the menu setup still finds its report.
    registerStockBillListWindows();
    return ShowReportQuery(otherStockCaption(mode), owner);
}

TReportfrm *ShowOtherStockOutReport(const QString &owner, const ReportConditions &conditions)
{
    registerStockBillListWindows();
    return ShowReport(StockBillList::OtherOut, owner, conditions);
}

TReportfrm *ShowOtherStockInReport(const QString &owner, const ReportConditions &conditions)
{
    registerStockBillListWindows();
    return ShowReport(StockBillList::OtherIn, owner, conditions);
}

// ------------------------------------------------------------------ transfer

TFindck_DBcontfrm::TFindck_DBcontfrm(QWidget *parent) : TReportCondfrm(stockListDescribed(StockBillList::Transfer), parent)
{
    // The transfer type row goes under the date range, and the frame's warehouse row is relabeled
    // as the out-warehouse.
    dbtype = addTypeRow(GroupBox1, "Pdbtype", "dbtype", QStringLiteral("调拨类型："), stockTransferTypes());
    relabel(Pstock, QStringLiteral("调 出 仓："));

    inck = new QLineEdit;
    inck->setObjectName(QStringLiteral("inck"));
    inck->setMaxLength(MaxSearchTextLength);
    QFrame *row = ownRow(GroupBox1, "Pinck", QStringLiteral("调 入 仓："), inck);
    btinck = new QToolButton(row);
    btinck->setObjectName(QStringLiteral("btinck"));
    btinck->setText(QStringLiteral("…"));
    btinck->setToolTip(QStringLiteral("选择仓库"));
    // NoFocus keeps the button out of the tab order, so Tab moves straight between the fields.
    btinck->setFocusPolicy(Qt::NoFocus);
    row->layout()->addWidget(btinck);
    auto *panels = static_cast<QVBoxLayout *>(GroupBox1->layout());
    // The in-warehouse row is inserted directly after the out-warehouse row.
    panels->insertWidget(panels->indexOf(Pstock) + 1, row);
    connect(btinck, &QToolButton::clicked, this, &TFindck_DBcontfrm::btinckClick);
}

// The picker fills code, and an empty code means nothing was picked. A failed read is reported,
// and a code with no matching row changes nothing. Otherwise the first row's ckname fills inck,
// which then gets focus with its text selected.
void TFindck_DBcontfrm::btinckClick()
{
    QString code;
    SelectWarehouse(objectName(), code);
    if (code.isEmpty())
        return;
    SqlQuery q;
    const ReadResult read = readFirstRow(q, QStringLiteral("select ckname from T_Storage where cknum = ?"), {code});
    if (read == ReadResult::Failed)
        ShowReadFailure(q);
    if (read != ReadResult::Found)
        return;
    inck->setText(q.valueAt(q.at(), 0).toString());
    inck->setFocus();
    inck->selectAll();
}

ReportConditions TFindck_DBcontfrm::conditions() const
{
    ReportConditions c = TReportCondfrm::conditions();
    c.values.insert(StockBillList::TransferType, dbtype->currentText().trimmed());
    // The out-warehouse is read from ck, the frame's warehouse field, and passed as a named value
    // beside the in-warehouse.
    c.values.insert(StockBillList::OutWarehouse, ck->text().trimmed());
    c.values.insert(StockBillList::InWarehouse, inck->text().trimmed());
    // The frame's warehouse row is the out-warehouse here, never a ckname term.
    c.warehouse.clear();
    return c;
}

TFindck_DBListfrm::TFindck_DBListfrm(QWidget *parent) : TLineListfrm(stockListDescribed(StockBillList::Transfer), parent) {}

bool ShowStockTransferQuery(const QString &owner)
{
    registerStockBillListWindows();
    return ShowReportQuery(StockBillList::Transfer, owner);
}

TReportfrm *ShowStockTransferReport(const QString &owner, const ReportConditions &conditions)
{
    registerStockBillListWindows();
    return ShowReport(StockBillList::Transfer, owner, conditions);
}

// ------------------------------------------------------------ stock-take

TFindCk_pdcontfrm::TFindCk_pdcontfrm(QWidget *parent) : TReportCondfrm(stockListDescribed(StockBillList::StockTake), parent) {}

Tfindck_pdlistfrm::Tfindck_pdlistfrm(QWidget *parent) : TLineListfrm(stockListDescribed(StockBillList::StockTake), parent) {}

bool ShowStockTakeQuery(const QString &owner)
{
    registerStockBillListWindows();
    return ShowReportQuery(StockBillList::StockTake, owner);
}

TReportfrm *ShowStockTakeReport(const QString &owner, const ReportConditions &conditions)
{
    registerStockBillListWindows();
    return ShowReport(StockBillList::StockTake, owner, conditions);
}

// ------------------------------------------------------ price adjustment

TFindck_Tjcontfrm::TFindck_Tjcontfrm(QWidget *parent) : TReportCondfrm(stockListDescribed(StockBillList::PriceAdjust), parent)
{
    relabel(PBillnum, QStringLiteral("单据编号："));
}

TFindck_Tjlistfrm::TFindck_Tjlistfrm(QWidget *parent) : TLineListfrm(stockListDescribed(StockBillList::PriceAdjust), parent) {}

bool ShowPriceAdjustQuery(const QString &owner)
{
    registerStockBillListWindows();
    return ShowReportQuery(StockBillList::PriceAdjust, owner);
}

TReportfrm *ShowPriceAdjustReport(const QString &owner, const ReportConditions &conditions)
{
    registerStockBillListWindows();
    return ShowReport(StockBillList::PriceAdjust, owner, conditions);
}

// ------------------------------------------------------------------ registry

void registerStockBillListWindows()
{
    // The flag is set before registering, so the constructors' own calls to this function return
    // at once, and every later call does nothing.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerStockBillLists();
    // Other stock-out and other stock-in share one dialog class, told apart only by the mode text.
    registerReportWindow(
        StockBillList::OtherOut, [] { return new TFindCk_othoutcontfrm(QStringLiteral("out")); },
        [] { return new TFindCk_othoutlistfrm; });
    registerReportWindow(
        StockBillList::OtherIn, [] { return new TFindCk_othoutcontfrm(QStringLiteral("in")); },
        [] { return new TFindCk_othinlistfrm; });
    registerReportWindow(
        StockBillList::Transfer, [] { return new TFindck_DBcontfrm; }, [] { return new TFindck_DBListfrm; });
    registerReportWindow(
        StockBillList::StockTake, [] { return new TFindCk_pdcontfrm; }, [] { return new Tfindck_pdlistfrm; });
    registerReportWindow(
        StockBillList::PriceAdjust, [] { return new TFindck_Tjcontfrm; }, [] { return new TFindck_Tjlistfrm; });
}

// The windows are registered first, then five menu commands, each opening its dialog with mainfrm
// as owner.
void registerStockBillListCommands()
{
    registerStockBillListWindows();
    const QString owner = QStringLiteral("mainfrm");
    registerCommand(QStringLiteral("N118"), [owner] { ShowOtherStockQuery(owner, QStringLiteral("out")); });
    registerCommand(QStringLiteral("N119"), [owner] { ShowOtherStockQuery(owner, QStringLiteral("in")); });
    registerCommand(QStringLiteral("N117"), [owner] { ShowStockTransferQuery(owner); });
    registerCommand(QStringLiteral("N120"), [owner] { ShowStockTakeQuery(owner); });
    registerCommand(QStringLiteral("N85"), [owner] { ShowPriceAdjustQuery(owner); });
}
