/*
 * Implements the stock-take window on top of the stock bill base and adds three guards.
 * eventFilter judges each text key typed into the pdprice column with stockTakePriceKey.
 * lineColumnLeft catches counted prices that arrived without keys. walkLinesBeforeSave lets
 * RunStockTakeWalk drop lines, and removes the matching grid rows so the grid and the bill stay in
 * step.
 */
#include "stockfundbills/windows/bill_goodsothpdfrm.h"

#include "platform/windows/datagrid.h"
#include "shell/prompter.h"
#include "stockfundbills/stocktake.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>

QPointer<TBill_goodsothpdfrm> Bill_goodsothpdfrm;

const BillKind &TBill_goodsothpdfrm::kind() { return stockBillKind(StockBillType::StockTake).frame; }

// The confirmation of a delete asks with the question icon.
TBill_goodsothpdfrm::TBill_goodsothpdfrm(QWidget *parent)
    : TBaseMdiBillothywfrm(stockBillKind(StockBillType::StockTake), 1, parent)
{
    setObjectName(QStringLiteral("Bill_goodsothpdfrm"));
}

TBill_goodsothpdfrm::~TBill_goodsothpdfrm()
{
    if (Bill_goodsothpdfrm == this)
        Bill_goodsothpdfrm = nullptr;
}

bool TBill_goodsothpdfrm::eventFilter(QObject *watched, QEvent *event)
{
    // Acts only while the lines are open, the current column is pdprice and the grid is editable.
    if (event->type() == QEvent::KeyPress && linesOpen && CurrentColumn == u"pdprice"
        && !DBGridEh1->isGridReadOnly()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A key counts when it goes to the grid itself or to a QLineEdit placed directly on the
        // grid's viewport.
        const bool inGrid = watched == DBGridEh1 || (qobject_cast<QLineEdit *>(watched)
                                                     && static_cast<QWidget *>(watched)->parentWidget()
                                                            == DBGridEh1->viewport());
        const int row = DBGridEh1->currentRowIndex();
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter and keys without text pass through, so the cell can still be left and moved
        // around.
        if (inGrid && row >= 0 && !enter && !key->text().isEmpty()) {
            // Only the first character of the key's text is judged, against the current row's
            // line.
            switch (stockTakePriceKey(lineAt(row), key->text().at(0))) {
            case StockTakePriceKey::Accept:
                break;
            case StockTakePriceKey::RefuseShortage:
                ShowInfo(StockTakeShortagePriceText);
                // Returning true swallows the key; for a shortage the words explain why.
                return true;
            case StockTakePriceKey::Refuse:
                return true;
            }
        }
    }
    return TBaseMdiBillothywfrm::eventFilter(watched, event);
}

bool TBill_goodsothpdfrm::lineColumnLeft(int row, bool strict)
{
    if (typing.column == u"pdprice" && row >= 0 && row < DBGridEh1->rowCount()) {
        StockBillLine line = lineAt(row);
        if (const QString words = stockTakePriceRefusal(line); !words.isEmpty()) {
            // A text that came in without keys (a paste from the menu) has the keys' refusal.
            const bool shortage = line.MoreQuan < 0;
            line.PdPrice = shortage ? line.Price : 0;
            storeLine(row, line);
            if (shortage)
                ShowInfo(words);
            else
                ShowMsg(2, 1, words);
            // The line is still worked out with the reset price, but false is returned whatever
            // that gives.
            TBaseMdiBillothywfrm::lineColumnLeft(row, strict);
            return false;
        }
    }
    return TBaseMdiBillothywfrm::lineColumnLeft(row, strict);
}

bool TBill_goodsothpdfrm::walkLinesBeforeSave(StockBill &bill)
{
    QVector<int> kept;
    const bool goOn = RunStockTakeWalk(bill.lines, kept);
    // kept holds indexes into bill.lines of the lines to keep, so the sizes differ only when the
    // walk dropped lines.
    if (kept.size() != bill.lines.size()) {
        // The bill's lines are the grid's goods lines in order.
        QVector<int> rows;
        for (int r = 0; r < DBGridEh1->rowCount(); ++r) {
            const StockBillLine l = lineAt(r);
            if (!l.goodsnum.isEmpty() && !l.goodsname.isEmpty())
                rows << r;
        }
        const QSet<int> keep(kept.cbegin(), kept.cend());
        // Removing from the last index down keeps the lower row numbers valid. For example, with
        // rows {0,2,3} and kept {1}, grid row 3 goes first and then row 0.
        for (int i = int(rows.size()) - 1; i >= 0; --i)
            if (!keep.contains(i))
                DBGridEh1->gridModel()->removeRowAt(rows[i]);
        QVector<StockBillLine> lines;
        for (int i : kept)
            lines << bill.lines[i];
        bill.lines = lines;
        Modified = true;
    }
    // Lines dropped before a stop stay dropped; a false goOn still ends the save.
    if (!goOn)
        return false;
    if (bill.lines.isEmpty()) {
        // Every line was without a difference: the frame's empty-grid refusal.
        ShowMsg(2, 1, QStringLiteral("请选择商品明细！"));
        DBGridEh1->setFocus();
        return false;
    }
    return true;
}

TBill_goodsothpdfrm *ShowStockTakeBill(const QString &, const QString &number, int mode)
{
    return ShowBillWindow(Bill_goodsothpdfrm, number, mode, !number.trimmed().isEmpty());
}
