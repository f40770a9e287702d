/*
 * Extends the bill frame for trade bills. It adds a contact edit to the header, turns the shared
 * btsk button into the automatic payment button, and remembers the partner the lines were entered
 * for. Each grid cell edit goes through lineColumnLeft, which takes a snapshot of the line when an
 * editor opens, runs the column checks, recomputes typed figures and stores the line back. A
 * refused cell returns to that snapshot. Saving runs the base checks, finishes line entry,
 * zero-fills blank payment fields and hands plain values to checkGoodsBillSave. The
 * reference-price dialog is reached through a process-wide hook.
 */
#include "tradebills/windows/basemdibillywfrm.h"

#include "masterdata/windows/sel_ckfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/gridlayout.h"
#include "tradebills/windows/tradebillparts.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

// Puts the contact caption and edit at row 3, columns 2 and 3 of the header grid. It reuses btsk
// as Btzdfk with a caption chosen by the bill's side. It calls FormShow last, so everything
// FormShow reads already exists.
TBasemdibillywfrm::TBasemdibillywfrm(const BillKind &kind, QWidget *parent) : TBasemdibillfrm(kind, parent)
{
    setObjectName(QStringLiteral("basemdibillywfrm"));
    lxmode = new QLineEdit(Panel2);
    lxmode->setObjectName(QStringLiteral("lxmode"));
    auto *label = new QLabel(QStringLiteral("联系人/方式："), Panel2);
    label->setBuddy(lxmode);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headerGrid->addWidget(label, 3, 2);
    headerGrid->addWidget(lxmode, 3, 3);
    lxmode->installEventFilter(this);

    Btzdfk = btsk;
    Btzdfk->show();
    Bsee->hide();
    btsh->hide();
    Btzdfk->setText(kind.customerSide ? QStringLiteral("自动收款") : QStringLiteral("自动付款"));
    Btzdfk->setToolTip(Btzdfk->text());

    setLineColumns(lineColumnsOf(kind));
    connect(Btzdfk, &QToolButton::clicked, this, &TBasemdibillywfrm::BtzdfkClick);
    // Takes the snapshot that lineColumnLeft restores from. With no valid current row (for example
    // -1) it stores nullopt. The row is kept so the snapshot is only used on that same row.
    connect(DBGridEh1, &DataGrid::editorCreated, this, [this] {
        const int row = DBGridEh1->currentRowIndex();
        m_lineBeforeEdit = row >= 0 && row < DBGridEh1->rowCount() ? std::optional(lineAt(row)) : std::nullopt;
        m_lineBeforeEditRow = row;
    });
    // textEdited fires on typing only, not on setText, so partyChanged filling the contact does
    // not mark the bill modified.
    connect(lxmode, &QLineEdit::textEdited, this, [this] { Modified = true; });
    FormShow();
}

// Empty while the code on the bill's side has not been chosen yet.
QString TBasemdibillywfrm::partnerCode() const { return billKind().customerSide ? KhNum : GysNum; }

void TBasemdibillywfrm::applyFormats()
{
    // Runs the base formats first, then sets the extra quantity columns to the quantity decimals.
    // Columns the grid lacks (columnOf < 0) are skipped.
    TBasemdibillfrm::applyFormats();
    // Quantities done or returned, which the trade windows add, show as the line's quantity does.
    const LoginContext &ctx = loginContext();
    for (const char *field : {"Untread", "outQuantity", "InQuantity"}) {
        const int c = DBGridEh1->columnOf(QLatin1String(field));
        if (c >= 0)
            DBGridEh1->setColumnDisplayFormat(c, MakeDisplayFormat(ctx.QtyDecimals));
    }
}

void TBasemdibillywfrm::clearBill()
{
    // Also drops the partner and the snapshot, so a fresh bill is not compared with the previous
    // bill's party or line.
    TBasemdibillfrm::clearBill();
    m_partner.clear();
    m_lineBeforeEdit.reset();
}

void TBasemdibillywfrm::linesOpened()
{
    // The partner at the moment lines open. partyChanged compares against it to decide whether
    // linked lines must go.
    m_partner = partnerCode();
    m_lineBeforeEdit.reset();
}

bool TBasemdibillywfrm::BeditClick()
{
    if (!TBasemdibillfrm::BeditClick())
        return false;
    // Editing goes ahead only when the base allows it and the settlement guard passes for this
    // bill kind and number.
    return CheckSettlementGuard(billKind().code, Billnum->text());
}

// The order is: base checks, taking over the line being typed, zero-filling, then the rule check.
// It returns true only when every step passed, with PendingLogAction set.
bool TBasemdibillywfrm::BsaveClick()
{
    if (!TBasemdibillfrm::BsaveClick())
        return false;
    // A line the rules refuse as it is taken over stops the save there.
    if (!finishLineEntry())
        return false;
    // A shown but blank paid or discount field becomes a zero amount, so the rule check sees a
    // figure rather than empty text.
    for (QLineEdit *e : {sfkje, yhje}) {
        if (!e->isHidden() && e->text().trimmed().isEmpty())
            e->setText(amountText(0));
    }
    GoodsBillSaveInput in;
    in.supplierShown = !gys->isHidden();
    in.customerShown = !kh->isHidden();
    in.warehouseShown = !ck->isHidden();
    in.accountShown = !sfkzh->isHidden();
    in.supplierCode = GysNum;
    in.customerCode = KhNum;
    in.warehouseCode = CkNum;
    in.accountText = sfkzh->text();
    in.paidText = sfkje->text();
    in.paidShown = !sfkje->isHidden();
    in.discountShown = !yhje->isHidden();
    in.discountText = yhje->text();
    // The captions let the refusal message name each field as its label shows it.
    in.paidCaption = labelOf(sfkje) ? labelOf(sfkje)->text() : QString();
    in.discountCaption = labelOf(yhje) ? labelOf(yhje)->text() : QString();
    in.handlerText = yg->text();
    in.lineCount = goodsLineCount();
    in.mustAccount = SettingFlag(QStringLiteral("Mustzh"));
    in.mustHandler = SettingFlag(QStringLiteral("MustSelyg"));
    // A refusal carries the message and the field to put the caret in. SaveFocus::None shows the
    // message only.
    if (const auto refusal = checkGoodsBillSave(in)) {
        ShowMsg(2, 1, refusal->message);
        QWidget *focus = nullptr;
        switch (refusal->focus) {
        case SaveFocus::Supplier:
            focus = gys;
            break;
        case SaveFocus::Customer:
            focus = kh;
            break;
        case SaveFocus::Warehouse:
            focus = ck;
            break;
        case SaveFocus::Grid:
            focus = DBGridEh1;
            break;
        case SaveFocus::Paid:
            focus = sfkje;
            break;
        case SaveFocus::Discount:
            focus = yhje;
            break;
        case SaveFocus::Account:
            focus = sfkzh;
            break;
        case SaveFocus::Handler:
            focus = yg;
            break;
        case SaveFocus::None:
            break;
        }
        if (focus)
            focus->setFocus();
        return false;
    }
    PendingLogAction = EditState == BillNew ? QStringLiteral("新增") : QStringLiteral("修改");
    return true;
}

namespace {
// A function-local static, so there is one hook per process, made on first use. It stays empty
// until setPriceReferenceHook is called, and then btreClick changes nothing.
PriceReferenceFunction &priceReferenceHook()
{
    static PriceReferenceFunction hook;
    return hook;
}
} // namespace

void setPriceReferenceHook(PriceReferenceFunction hook) { priceReferenceHook() = std::move(hook); }

bool TBasemdibillywfrm::btreClick()
{
    if (!TBasemdibillfrm::btreClick())
        return false;
    const int row = DBGridEh1->currentRowIndex();
    // No hook, no open lines, no current row, browse state or no goods code on the row each leave
    // the line untouched and still count as success.
    if (!priceReferenceHook() || !linesOpen || row < 0 || EditState == BillBrowse
        || DBGridEh1->value(row, QStringLiteral("goodsnum")).toString().isEmpty())
        return true;
    // Customer bills ask for the customer's last sale price, supplier bills for the purchase history.
    const bool customer = billKind().customerSide;
    const QString price = priceReferenceHook()(objectName(), DBGridEh1->value(row, QStringLiteral("goodsnum")).toString(),
                                               customer ? KhNum : GysNum, customer ? 1 : 0);
    // Empty text means nothing was chosen in the dialog.
    if (price.isEmpty())
        return true;
    TradeLine line = lineAt(row);
    // Reprices the line at the chosen price and keeps its quantity and rebate. Return bills
    // compute with tax 0.
    CalcTradeRowAmount(line, line.Quantity, price.toDouble(), line.Rebate, billKind().returnBill ? 0 : line.Tax);
    storeLine(row, line);
    Modified = true;
    return true;
}

void TBasemdibillywfrm::BtzdfkClick()
{
    // Fills the discount with zero when it is blank, because the payment is worked out from the
    // Unitsum footer total together with the discount text.
    sfkje->setFocus();
    if (yhje->text().trimmed().isEmpty())
        yhje->setText(amountText(0));
    // Shown as a stored amount is: at the set's amount decimals.
    sfkje->setText(
        amountText(amountOfText(automaticPaymentText(DBGridEh1->footerSum(QStringLiteral("Unitsum")), yhje->text()))));
    // Puts the caret at the end of the filled amount.
    sfkje->setCursorPosition(int(sfkje->text().size()));
    Modified = true;
}

void TBasemdibillywfrm::partyChanged(QLineEdit *edit)
{
    const BillSide side = edit == kh ? BillSide::Customer : BillSide::Supplier;
    const QString code = side == BillSide::Customer ? KhNum : GysNum;
    // Compares codes case-insensitively, so going from "a" to "A" removes nothing. An empty code
    // keeps both the lines and the remembered partner.
    if (!code.isEmpty() && code.compare(m_partner, Qt::CaseInsensitive) != 0) {
        // Lines taken from another party's order or bill cannot stay on this one.
        GridModel *model = DBGridEh1->gridModel();
        // Walks rows from the bottom, so removing a row does not shift rows still to be visited.
        // The break leaves a row as soon as one link removed it.
        for (int r = model->rowCount() - 1; r >= 0; --r) {
            for (const QString &link : {QStringLiteral("ordernum"), QStringLiteral("oldbillnum")}) {
                if (model->fieldIndex(link) >= 0 && !model->value(r, link).toString().trimmed().isEmpty()) {
                    model->removeRowAt(r);
                    break;
                }
            }
        }
    }
    if (!code.isEmpty())
        m_partner = code;
    if (!SettingFlag(QStringLiteral("Autolxman")))
        return;
    // Only runs with the Autolxman setting. It fills or clears the contact, and ContactTyped is
    // reset because this text was not typed.
    lxmode->setText(code.isEmpty() ? QString() : contactTextOf(side, code));
    ContactTyped = false;
}

TradeLine TBasemdibillywfrm::lineAt(int row) const
{
    const GridModel *m = DBGridEh1->gridModel();
    TradeLine l;
    readGoodsLine(m, row, l);
    auto number = [&](const char *f) { return gridNumber(m->value(row, QLatin1String(f))); };
    // A null Rebate reads as 100. Other null figures go through gridNumber.
    l.Rebate = m->value(row, QStringLiteral("Rebate")).isNull() ? 100 : number("Rebate");
    l.Rebatesum = number("Rebatesum");
    l.Tax = number("Tax");
    l.Taxsum = number("Taxsum");
    return l;
}

void TBasemdibillywfrm::storeLine(int row, const TradeLine &l)
{
    // A line stored by any path no longer matches the snapshot, so the snapshot is dropped.
    m_lineBeforeEdit.reset();
    storeLineValues(DBGridEh1->gridModel(), row,
                    goodsLineValues(l)
                        + LineValues{{"Rebate", l.Rebate}, {"Rebatesum", l.Rebatesum}, {"Tax", l.Tax}, {"Taxsum", l.Taxsum}});
}

bool TBasemdibillywfrm::lineColumnLeft(int row, bool strict)
{
    // A row outside the grid counts as accepted.
    if (row < 0 || row >= DBGridEh1->rowCount())
        return true;
    TradeLine line = lineAt(row);
    // What a refused cell goes back to: the line before this edit, when the
    // edit was on this line and that line stands by itself.
    std::optional<TradeLine> before;
    // The snapshot is used only for the same row with the same goods code, and only when it passes
    // lineStandsAt for the column being left.
    if (m_lineBeforeEdit && m_lineBeforeEditRow == row && m_lineBeforeEdit->goodsnum == line.goodsnum
        && lineStandsAt(typing.column, *m_lineBeforeEdit, strict))
        before = m_lineBeforeEdit;
    // Reset on every call, so one editor opening gives at most one restore.
    m_lineBeforeEdit.reset();
    bool changed = false;
    bool refused = false;
    // An amount its figures give is the computed one, whatever keys reached
    // its cell: held to the books' range, not to what may be typed.
    const bool amountTyped = typing.amountTyped
                             && TradeLineDisagreement(line, billKind().returnBill ? 0 : line.Tax,
                                                      loginContext().AmountDecimals)
                                    != LineAmountField::None;
    if (const auto refusal = checkLineColumn(typing.column, line, strict, amountTyped)) {
        refused = true;
        ShowMsg(2, 1, refusal->message);
        if (before) {
            // Nothing of the refused figure is worked into the line.
            line = *before;
            typing.amountTyped = false;
            changed = true;
        } else {
            // Without a usable snapshot, only the refused field is set to the refusal's value, and
            // the line is then read back from the grid.
            DBGridEh1->setValue(row, refusal->field, refusal->value);
            line = lineAt(row);
        }
    }
    // The code before the edit: a typed code is in the line already.
    const QString goodsBefore = typing.goodsNumTyped ? typing.enteredGoodsNum : line.goodsnum;
    // Kept for lineAfterAmountRefusal, which needs the price from before the recompute.
    const double priceBefore = line.Price;
    // Placed before "|| changed" so the recompute always runs and is never short-circuited.
    changed = recomputeTypedLine(line, typing,
                                 priceKindOf(billKind().customerSide ? BillSide::Customer : BillSide::Supplier),
                                 partnerCode(), billKind().returnBill)
              || changed;
    // An amount the typed figure makes that the books cannot hold goes no
    // further than its line.
    if (const auto refusal = checkLineAmounts(typing.column, line)) {
        refused = true;
        ShowMsg(2, 1, refusal->message);
        line = before ? *before : lineAfterAmountRefusal(line, priceBefore, *refusal, billKind().returnBill);
        changed = true;
    }
    // Stores only when something changed, so leaving an untouched cell does not mark the bill
    // modified.
    if (changed) {
        storeLine(row, line);
        Modified = true;
    }
    if (line.goodsnum.compare(goodsBefore, Qt::CaseInsensitive) != 0) {
        // Goods typed anew drop the line's link to an order or an earlier bill.
        for (const char *link : {"ordernum", "orderRow", "oldBillnum", "oldBillRow"}) {
            if (DBGridEh1->gridModel()->fieldIndex(QLatin1String(link)) >= 0)
                DBGridEh1->setValue(row, QLatin1String(link), QVariant());
        }
    }
    // False when either check refused, even though the line was already put back.
    return !refused;
}

bool TBasemdibillywfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Any key except Return or Enter in the customer or supplier edit marks ContactTyped.
        // Every event is still passed on to the base filter.
        if ((watched == kh || watched == gys) && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            ContactTyped = true;
    }
    return TBasemdibillfrm::eventFilter(watched, event);
}
