/*
 * Implements the price adjustment window on top of the stock bill base. lineColumnLeft resets a
 * refused new price to the line's Price, warns, and still lets the line be worked out. BsaveClick
 * reloads a saved bill, so the window shows only the lines that were stored.
 */
#include "stockfundbills/windows/bill_goodsothtjfrm.h"

#include "platform/windows/datagrid.h"
#include "shell/prompter.h"
#include "stockfundbills/priceadjust.h"

QPointer<TBill_goodsothtjfrm> Bill_goodsothtjfrm;

const BillKind &TBill_goodsothtjfrm::kind() { return stockBillKind(StockBillType::PriceAdjust).frame; }

// The confirmation of a delete asks with the question icon.
TBill_goodsothtjfrm::TBill_goodsothtjfrm(QWidget *parent)
    : TBaseMdiBillothywfrm(stockBillKind(StockBillType::PriceAdjust), 1, parent)
{
    setObjectName(QStringLiteral("Bill_goodsothtjfrm"));
}

TBill_goodsothtjfrm::~TBill_goodsothtjfrm()
{
    if (Bill_goodsothtjfrm == this)
        Bill_goodsothtjfrm = nullptr;
}

bool TBill_goodsothtjfrm::lineColumnLeft(int row, bool strict)
{
    if (typing.column == u"newprice" && row >= 0 && row < DBGridEh1->rowCount()) {
        StockBillLine line = lineAt(row);
        if (const QString words = priceAdjustNewPriceRefusal(line); !words.isEmpty()) {
            // The refused new price goes back to the line's current Price, which makes that line
            // an adjustment with no change.
            line.NewPrice = line.Price;
            storeLine(row, line);
            ShowMsg(2, 1, words);
            // The line is worked out with the reset price, but false is returned so the leave
            // counts as refused.
            TBaseMdiBillothywfrm::lineColumnLeft(row, strict);
            return false;
        }
    }
    return TBaseMdiBillothywfrm::lineColumnLeft(row, strict);
}

bool TBill_goodsothtjfrm::BsaveClick()
{
    if (!TBaseMdiBillothywfrm::BsaveClick())
        return false;
    // The walk may have deleted lines whose price did not change: show what was stored.
    if (EditState == BillBrowse && !Billnum->text().trimmed().isEmpty())
        showBill(Billnum->text().trimmed());
    return true;
}

TBill_goodsothtjfrm *ShowPriceAdjustBill(const QString &, const QString &number, int mode)
{
    return ShowBillWindow(Bill_goodsothtjfrm, number, mode, !number.trimmed().isEmpty());
}
