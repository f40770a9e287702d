/*
 * Shows a modal dialog of a goods item's reference prices. ShowPriceReference sets the goods,
 * partner and mode, FormShow reads them through readPriceReference into a read-only two-column
 * grid, and exec runs the dialog. Choosing a row with the button or a double-click copies its
 * price text to PriceText and accepts. Cancelling empties PriceText and rejects, so the caller
 * gets either a chosen price or an empty string.
 */
#include "stockfundbills/windows/oth_goodspricefrm.h"

#include "platform/windows/datagrid.h"
#include "stockfundbills/pricereference.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString fieldType = QStringLiteral("Type");
const QString fieldPrice = QStringLiteral("Price");

// Every column is read-only, and the given horizontal alignment is combined with vertical
// centring.
GridColumn column(const QString &field, const QString &title, int width, Qt::Alignment alignment)
{
    GridColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.readOnly = true;
    c.alignment = alignment | Qt::AlignVCenter;
    return c;
}

} // namespace

TOth_goodspricefrm::TOth_goodspricefrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Oth_goodspricefrm"));
    setWindowTitle(QStringLiteral("参考价格查询"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // These field names must match the ones FormShow passes to setRows, or the cells stay empty.
    DBGridEh1->setColumns({column(fieldType, QStringLiteral("价格类型"), 120, Qt::AlignLeft),
                           column(fieldPrice, QStringLiteral("参考价格"), 110, Qt::AlignRight)});
    DBGridEh1->setGridReadOnly(true);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    DBGridEh1->setToolTip(QStringLiteral("双击选择价格"));

    Btsel = makeButton(this, QStringLiteral("选择(&A)"), "Btsel", QSize(75, 25));
    btclose = makeButton(this, QStringLiteral("取消(&X)"), "btclose", QSize(75, 25));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Btsel);
    buttons->addWidget(btclose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(Label1);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(buttons);
    setFixedSize(280, 287);

    connect(Btsel, &QPushButton::clicked, this, &TOth_goodspricefrm::BtselClick);
    connect(btclose, &QPushButton::clicked, this, &TOth_goodspricefrm::btcloseClick);
    // A double-click on a row acts like the select button; a click on empty space gives an invalid
    // index and is ignored.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            BtselClick();
    });
}

bool TOth_goodspricefrm::FormShow()
{
    PriceReference ref;
    SqlQuery q;
    // Only a failed read stops the dialog, after the failure is shown; any other result fills the
    // grid from ref.
    if (readPriceReference(Goodsnum, PartnerNum, Mode, ref, q) == ReadResult::Failed) {
        ShowReadFailure(q);
        return false;
    }
    Label1->setText(QStringLiteral("编码:") + Goodsnum + QStringLiteral("  名称:") + ref.goodsName);
    QVector<QVector<QVariant>> rows;
    rows.reserve(ref.rows.size());
    // Each reference row becomes one grid row of type and price, in the order readPriceReference
    // gave them.
    for (const PriceReferenceRow &r : ref.rows)
        rows.append({r.type, r.price});
    DBGridEh1->setRows({fieldType, fieldPrice}, std::move(rows));
    // The first row is made current, so 选择 works without a click.
    DBGridEh1->setCurrentRowIndex(0);
    return true;
}

void TOth_goodspricefrm::BtselClick()
{
    const int row = DBGridEh1->currentRowIndex();
    // With no current row, the click does nothing and the dialog stays open.
    if (row < 0)
        return;
    // The price is taken as the cell's text, as the bill line will receive it.
    PriceText = DBGridEh1->value(row, fieldPrice).toString();
    accept();
}

void TOth_goodspricefrm::btcloseClick()
{
    PriceText.clear();
    reject();
}

void ShowPriceReference(const QString &owner, const QString &goods, const QString &partner, int mode, QString &price)
{
    Q_UNUSED(owner); // every caller gets the same dialog
    // Emptied first, so every early return leaves the caller with no price.
    price.clear();
    // The dialog lives on the stack, is parented to the active window and is gone when this
    // returns.
    TOth_goodspricefrm dlg(QApplication::activeWindow());
    dlg.Goodsnum = goods;
    dlg.PartnerNum = partner;
    dlg.Mode = mode;
    // When the read fails the dialog is never executed and the price stays empty.
    if (!dlg.FormShow())
        return;
    if (dlg.exec() == QDialog::Accepted)
        price = dlg.PriceText;
}
