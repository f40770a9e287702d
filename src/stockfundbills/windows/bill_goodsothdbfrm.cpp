/*
 * Implements the warehouse transfer window. The base's second warehouse holds the in warehouse,
 * and the type list cb1 chooses between same-price and different-price transfers. cb1Change shows
 * the Inprice and InUnitsum columns only for a different-price transfer. It runs in the
 * constructor, on every index change, after show, after a stored grid layout loads, on a new bill
 * and after a saved header is shown. The type list is enabled for a new bill and locked while a
 * saved one is edited.
 */
#include "stockfundbills/windows/bill_goodsothdbfrm.h"

#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "stockfundbills/transfer.h"

#include <QComboBox>
#include <QLineEdit>

// Points to the open transfer window; the QPointer becomes null when the window is deleted, and
// the destructor clears it too.
QPointer<TBill_goodsothdbfrm> Bill_goodsothdbfrm;

const BillKind &TBill_goodsothdbfrm::kind() { return stockBillKind(StockBillType::Transfer).frame; }

// The confirmation of a delete asks with the question icon.
TBill_goodsothdbfrm::TBill_goodsothdbfrm(QWidget *parent)
    : TBaseMdiBillothywfrm(stockBillKind(StockBillType::Transfer), 1, parent)
{
    setObjectName(QStringLiteral("Bill_goodsothdbfrm"));
    connect(cb1, &QComboBox::currentIndexChanged, this, [this] { cb1Change(); });
    // Run once here so the columns match the list's starting type before any change signal.
    cb1Change();
}

TBill_goodsothdbfrm::~TBill_goodsothdbfrm()
{
    if (Bill_goodsothdbfrm == this)
        Bill_goodsothdbfrm = nullptr;
}

void TBill_goodsothdbfrm::cb1Change()
{
    const bool different = isDifferentPriceTransfer(cb1->currentText());
    for (const char *field : {"Inprice", "InUnitsum"}) {
        const int c = DBGridEh1->columnOf(QLatin1String(field));
        if (c >= 0)
            DBGridEh1->setColumnVisible(c, different);
    }
}

void TBill_goodsothdbfrm::FormShow()
{
    TBaseMdiBillothywfrm::FormShow();
    // A stored column layout does not decide what the type shows.
    cb1Change();
}

void TBill_goodsothdbfrm::gridLayoutLoaded() { cb1Change(); }

bool TBill_goodsothdbfrm::BaddClick()
{
    if (!TBaseMdiBillothywfrm::BaddClick())
        return false;
    cb1->setEnabled(true);
    cb1Change();
    return true;
}

bool TBill_goodsothdbfrm::BeditClick()
{
    if (!TBaseMdiBillothywfrm::BeditClick())
        return false;
    cb1->setEnabled(false);
    return true;
}

void TBill_goodsothdbfrm::showHeader(const SqlQuery &h)
{
    TBaseMdiBillothywfrm::showHeader(h);
    // The transfer's view names its warehouses Outcknum and Incknum, so the cknum values the base
    // just showed are replaced.
    CkNum = h.text(QStringLiteral("Outcknum"));
    ck->setText(h.text(QStringLiteral("Outckname")));
    InCkNum = h.text(QStringLiteral("Incknum"));
    inck->setText(h.text(QStringLiteral("Inckname")));
    // Any stored type other than 同价调拨 shows as 异价调拨.
    const bool different = h.text(QStringLiteral("DBtype")).trimmed() != TransferTypes::SamePrice;
    cb1->blockSignals(true);
    cb1->setCurrentIndex(different ? 1 : 0);
    cb1->blockSignals(false);
    // Called directly because the signals were blocked while the index was set.
    cb1Change();
}

TBill_goodsothdbfrm *ShowStockTransferBill(const QString &, const QString &number, int mode)
{
    return ShowBillWindow(Bill_goodsothdbfrm, number, mode, !number.trimmed().isEmpty());
}
