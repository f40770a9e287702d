/*
 * Implements the window shared by the stock bills. The constructor hides the inherited bill
 * frame's money edits and buttons. When the kind names a second warehouse, it also adds that
 * warehouse's edit and picker to the header grid. Grid rows are read into StockBillLine values by
 * lineAt and written back by storeLine. lineColumnLeft runs each edited row through
 * recomputeStockLine, with the context that lineContext builds from the window. The second
 * warehouse keeps its code in InCkNum and an unresolved-typing flag in InCkTyped; leaving the
 * edit, Enter, the picker and the save settle that flag. Saving runs the frame's checks, the
 * precheck, the warehouse pair check, the bill's own line walk and the stock-bill checks, in that
 * order, before WriteStockBill.
 */
#include "stockfundbills/windows/basemdibillothywfrm.h"

#include "masterdata/windows/sel_ckfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "stockfundbills/stocklinerules.h"
#include "stockfundbills/transfer.h"
#include "tradebills/windows/tradebillparts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

// deleteIcon is kept for the single ShowMsg call in BdelClick; the derived windows pass 1 or 2.
TBaseMdiBillothywfrm::TBaseMdiBillothywfrm(const StockBillKind &kind, int deleteIcon, QWidget *parent)
    : TBasemdibillfrm(kind.frame, parent), m_stockKind(kind), m_deleteIcon(deleteIcon)
{
    setObjectName(QStringLiteral("BaseMdiBillothywfrm"));
    // Stock bills move goods, never money.
    setHeaderEditShown(sfkzh, false, btzh);
    // The bill frame's first show gave the shown edit the default account; stock bills have none.
    sfkzh->clear();
    // The code behind the account edit is emptied together with its text.
    BankNum.clear();
    setHeaderEditShown(sfkje, false);
    setHeaderEditShown(yhje, false);
    for (QToolButton *b : {Bsee, btre, btsh, btsk})
        b->hide();
    connectGoodsDoubleClick(this);
    // Only a kind with a caption for the second warehouse gets inck and SpeedButton1. For every
    // other kind both stay nullptr, which SpeedButton1Click, eventFilter and BsaveClick test
    // before using them.
    if (!kind.secondWarehouseCaption.isEmpty()) {
        // Beside the first warehouse, where the bill's row of warehouses reads on.
        inck = new QLineEdit(Panel2);
        inck->setObjectName(QStringLiteral("inck"));
        SpeedButton1 = new QToolButton(Panel2);
        SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
        SpeedButton1->setText(QStringLiteral("…"));
        SpeedButton1->setFocusPolicy(Qt::NoFocus);
        auto *box = new QHBoxLayout;
        box->addWidget(inck, 1);
        box->addWidget(SpeedButton1);
        auto *label = new QLabel(kind.secondWarehouseCaption, Panel2);
        label->setBuddy(inck);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Row 3 of the header grid: the right-aligned caption goes in column 2, and the edit with
        // its button goes in column 3, where the edit takes the spare width (stretch 1).
        headerGrid->addWidget(label, 3, 2);
        headerGrid->addLayout(box, 3, 3);
        // Sends inck's key presses to eventFilter below, which opens the picker on Enter and marks
        // typing.
        inck->installEventFilter(this);
        connect(SpeedButton1, &QToolButton::clicked, this, &TBaseMdiBillothywfrm::SpeedButton1Click);
        arrangeFocusOrder();
    }
}

// ---------------------------------------------------------------------------
// second warehouse

void TBaseMdiBillothywfrm::SpeedButton1Click()
{
    // Enter on inck also reaches this slot through eventFilter, so the edit is tested here as well
    // as by its button.
    if (!inck)
        return;
    QString code;
    // SelectWarehouse leaves the chosen warehouse code in code. An empty code means nothing was
    // chosen, and then the edit and InCkNum keep their values.
    SelectWarehouse(objectName(), code);
    // PickedValue is set before the empty check, so a cancelled pick leaves it empty too.
    PickedValue = code;
    if (code.isEmpty())
        return;
    InCkNum = code;
    inck->setText(warehouseNameOf(code));
    inck->setFocus();
    Modified = true;
    // A picked code is already resolved, so leaving the edit afterwards does not look it up again.
    InCkTyped = false;
}

void TBaseMdiBillothywfrm::resolveSecondWarehouse()
{
    // Looks up whatever text inck holds as a warehouse. A match with a code sets both name and
    // code; no match, or a match without a code, empties both.
    const auto r = resolveBillParty(BillParty::Warehouse, inck->text());
    const QString old = InCkNum;
    if (r && !r->code.isEmpty()) {
        inck->setText(r->name);
        InCkNum = r->code;
    } else {
        inck->clear();
        InCkNum.clear();
    }
    // The bill is marked modified only when the code really changed; retyping the name of the
    // warehouse already chosen leaves Modified as it was.
    if (InCkNum != old)
        Modified = true;
    InCkTyped = false;
    // Both typed markers are reset, so a later leave or save does not resolve the same text again.
    inck->setModified(false);
}

void TBaseMdiBillothywfrm::partyEditLeft(QLineEdit *edit)
{
    // Leaving inck without having typed skips the lookup, so a picked name is not resolved twice.
    // Every other party edit goes to the frame.
    if (edit && edit == inck) {
        if (InCkTyped)
            resolveSecondWarehouse();
        return;
    }
    TBasemdibillfrm::partyEditLeft(edit);
}

void TBaseMdiBillothywfrm::clearBill()
{
    // The frame clears its own fields; the second warehouse's code and typed flag belong to this
    // class and are cleared here.
    TBasemdibillfrm::clearBill();
    InCkNum.clear();
    InCkTyped = false;
}

bool TBaseMdiBillothywfrm::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on inck are examined here. Every event still reaches the frame's filter,
    // except an Enter consumed below.
    if (inck && watched == inck && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter with no code yet opens the picker, and returning true keeps the key from the
        // frame. Enter with a code falls through to the frame.
        if (enter && InCkNum.trimmed().isEmpty()) {
            SpeedButton1Click();
            return true;
        }
        // Any key that produces text marks the edit as typed; keys without text, such as arrows,
        // do not.
        if (!enter && !key->text().isEmpty())
            InCkTyped = true;
    }
    return TBasemdibillfrm::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// lines

StockBillLine TBaseMdiBillothywfrm::lineAt(int row) const
{
    // readGoodsLine fills the goods fields shared with the frame; the stock fields below are read
    // by column name from the same row.
    const GridModel *m = DBGridEh1->gridModel();
    StockBillLine l;
    readGoodsLine(m, row, l);
    auto text = [&](const char *f) { return m->value(row, QLatin1String(f)).toString(); };
    auto number = [&](const char *f) { return gridNumber(m->value(row, QLatin1String(f))); };
    l.rem = text("Rem");
    l.custum1 = text("Custum1");
    l.custum2 = text("Custum2");
    l.PdQuan = number("PdQuan");
    l.PdPrice = number("PdPrice");
    l.MoreQuan = number("MoreQuan");
    l.MoreUnitsum = number("MoreUnitsum");
    l.Inprice = number("Inprice");
    l.InUnitsum = number("InUnitsum");
    l.NewPrice = number("NewPrice");
    l.NewUnitsum = number("NewUnitsum");
    return l;
}

void TBaseMdiBillothywfrm::storeLine(int row, const StockBillLine &l)
{
    // Only the fields the bill's line view has; the free texts stay as typed.
    storeLineValues(DBGridEh1->gridModel(), row,
                    goodsLineValues(l)
                        + LineValues{{"PdQuan", l.PdQuan},
                                     {"PdPrice", l.PdPrice},
                                     {"MoreQuan", l.MoreQuan},
                                     {"MoreUnitsum", l.MoreUnitsum},
                                     {"Inprice", l.Inprice},
                                     {"InUnitsum", l.InUnitsum},
                                     {"NewPrice", l.NewPrice},
                                     {"NewUnitsum", l.NewUnitsum}});
}

StockLineContext TBaseMdiBillothywfrm::lineContext() const
{
    StockLineContext ctx;
    ctx.type = m_stockKind.type;
    ctx.cknum = CkNum;
    // True only when cb1 shows exactly 异价调拨; any other text, or an empty list, gives false.
    ctx.differentPrice = cb1->currentText() == QStringLiteral("异价调拨");
    auto editable = [this](const char *field) {
        // A column the grid lacks (columnOf below 0) counts as neither editable nor visible.
        const int c = DBGridEh1->columnOf(QLatin1String(field));
        return c >= 0 && !DBGridEh1->column(c).readOnly;
    };
    auto visible = [this](const char *field) {
        const int c = DBGridEh1->columnOf(QLatin1String(field));
        return c >= 0 && DBGridEh1->column(c).visible;
    };
    ctx.quantityEditable = editable("Quantity");
    ctx.amountEditable = editable("Unitsum");
    ctx.inpriceVisible = visible("Inprice");
    ctx.hasLines = DBGridEh1->rowCount() > 0;
    return ctx;
}

// A row outside the grid, for example -1 when there is no current row, is accepted without any
// work.
bool TBaseMdiBillothywfrm::lineColumnLeft(int row, bool strict)
{
    // Leaving a cell and posting a line run the same steps in the stock bills.
    if (row < 0 || row >= DBGridEh1->rowCount())
        return true;
    StockBillLine line = lineAt(row);
    StockLineContext ctx = lineContext();
    // strict reaches the line rules as ctx.posting.
    ctx.posting = strict;
    bool refused = false;
    // The row is written back and the bill marked modified only when the rules report a change. A
    // change and a refusal are reported separately, so a refused line may still be stored with the
    // rules' values.
    if (recomputeStockLine(ctx, line, typing, &refused)) {
        storeLine(row, line);
        Modified = true;
    }
    // False only when the rules refused the line.
    return !refused;
}

void TBaseMdiBillothywfrm::pickGoods()
{
    // The picker does not open in browse state, while the lines are closed, or when the frame
    // forbids it.
    if (EditState == BillBrowse || !linesOpen || !goodsPickerAllowed())
        return;
    // Called for each picked row with its goods code. When fillPickedStockLine refuses, the
    // callback returns false and the row is not stored.
    pickGoodsIntoLines(this, CkNum, [this](int row, const QString &goods) {
        // The picker leaves the chosen code in PickedValue only for a single pick.
        const bool several = PickedValue.isEmpty();
        StockBillLine line = lineAt(row);
        // lineContext is rebuilt for each row, so hasLines counts the rows present at that moment.
        if (!fillPickedStockLine(lineContext(), line, goods, several))
            return false;
        storeLine(row, line);
        return true;
    });
}

StockBill TBaseMdiBillothywfrm::shownBill() const
{
    StockBill b;
    // A new bill goes out without a number; BsaveClick then shows the number left in bill.billnum.
    b.billnum = EditState == BillNew ? QString() : Billnum->text().trimmed();
    // The date is sent as ISO text, for example 2024-03-05.
    b.billdate = Billdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    b.cknum = CkNum;
    b.incknum = InCkNum;
    b.khnum = KhNum;
    b.gysnum = GysNum;
    // The log names whichever party was chosen.
    b.partyName = !GysNum.isEmpty() ? gys->text() : (!KhNum.isEmpty() ? kh->text() : QString());
    b.ygnum = YgNum;
    b.bmnum = BmNum;
    b.pjnum = pjnum->text();
    b.zy = zy->text();
    // A kind without a type column sends an empty type, whatever cb1 shows.
    b.type = m_stockKind.typeColumn.isEmpty() ? QString() : cb1->currentText();
    for (int r = 0; r < DBGridEh1->rowCount(); ++r) {
        const StockBillLine l = lineAt(r);
        // Rows lacking either a goods code or a name are left out. The stock-take's
        // walkLinesBeforeSave repeats this same filter to map bill lines back to grid rows.
        if (!l.goodsnum.isEmpty() && !l.goodsname.isEmpty())
            b.lines << l;
    }
    return b;
}

// ---------------------------------------------------------------------------
// loading

void TBaseMdiBillothywfrm::showHeader(const SqlQuery &h)
{
    // The frame shows its common header fields first. The transfer calls this method and then
    // overwrites the warehouse with its out warehouse.
    showStoredHeader(h);
    CkNum = h.text(QStringLiteral("cknum"));
    ck->setText(h.text(QStringLiteral("ckname")));
    // When the kind has no party mode, both party codes keep their values.
    if (billKind().partyMode != PartyMode::None) {
        KhNum = h.text(QStringLiteral("khnum"));
        kh->setText(h.text(QStringLiteral("khname")));
        GysNum = h.text(QStringLiteral("gysnum"));
        gys->setText(h.text(QStringLiteral("gysname")));
    }
    if (!m_stockKind.typeColumn.isEmpty()) {
        // A stored type the list does not hold leaves the list where it was.
        const int at = cb1->findText(h.text(m_stockKind.typeColumn).trimmed());
        if (at >= 0) {
            // Signals are blocked so that loading does not run the list's change handlers; the
            // transfer calls cb1Change itself afterwards.
            cb1->blockSignals(true);
            cb1->setCurrentIndex(at);
            cb1->blockSignals(false);
        }
    }
}

bool TBaseMdiBillothywfrm::showBill(const QString &number)
{
    SqlQuery h;
    // Header and lines are read by the trimmed number from the kind's views. A failed query or a
    // missing header row returns false with nothing shown.
    if (!OpenSQL(h, QStringLiteral("select * from %1 where billnum=?").arg(billKind().headerView), {number.trimmed()})
        || h.isEmpty())
        return false;
    h.first();
    showHeader(h);
    // The header is already shown when the lines query runs, so a false result here comes after
    // the header has changed.
    if (!openLines(QStringLiteral("select * from %1 where Billnum=? order by Rownum").arg(billKind().lineView),
                   {number.trimmed()}))
        return false;
    // The first line becomes current, so the line rules start from a real row.
    if (DBGridEh1->rowCount() > 0)
        DBGridEh1->setCurrentRowIndex(0);
    return true;
}

// ---------------------------------------------------------------------------
// buttons

bool TBaseMdiBillothywfrm::BaddClick()
{
    if (!TBasemdibillfrm::BaddClick())
        return false;
    // A new bill starts in its warehouse, which every stock bill needs.
    ck->setFocus();
    return true;
}

bool TBaseMdiBillothywfrm::BeditClick()
{
    if (!TBasemdibillfrm::BeditClick())
        return false;
    // Even after the frame allows editing, the stock rules can still refuse a change to this saved
    // bill. SetEditState runs only when both agree.
    if (!CheckStockBillChange(m_stockKind, Billnum->text().trimmed()))
        return false;
    SetEditState();
    return true;
}

bool TBaseMdiBillothywfrm::BqxClick()
{
    // Cancelling reports true here. cb1 is enabled again because the transfer locks it while a
    // saved bill is being edited.
    TBasemdibillfrm::BqxClick();
    cb1->setEnabled(true);
    return true;
}

bool TBaseMdiBillothywfrm::BsaveClick()
{
    if (!TBasemdibillfrm::BsaveClick())
        return false;
    // A line the rules refuse as it is taken over stops the save there.
    if (!finishLineEntry())
        return false;
    // The precheck looks at the warehouse text, the count of goods lines, the MustSelyg setting
    // and the handler text. A refusal carries its words and the edit that should take focus.
    if (const auto refusal = stockBillPrecheck(ck->text(), goodsLineCount(), SettingFlag(QStringLiteral("MustSelyg")),
                                               yg->text())) {
        ShowMsg(2, 1, refusal->text);
        switch (refusal->focus) {
        case StockPrecheckRefusal::Warehouse:
            ck->setFocus();
            break;
        case StockPrecheckRefusal::Lines:
            DBGridEh1->setFocus();
            break;
        case StockPrecheckRefusal::Handler:
            yg->setFocus();
            break;
        }
        return false;
    }
    if (inck) {
        // Typed text counts as left at save too, so no stale code is saved.
        resolveSecondWarehouse();
        // transferWarehouseRefusal judges the pair of warehouse texts. A refusal picks its own
        // icon and whether focus goes to inck or to ck.
        if (const auto refusal = transferWarehouseRefusal(ck->text(), inck->text())) {
            ShowMsg(refusal->icon, 1, refusal->text);
            (refusal->focusInWarehouse ? inck : ck)->setFocus();
            return false;
        }
    }
    // Set before the remaining checks, so PendingLogAction holds the new or change action even
    // when a later check stops the save.
    PendingLogAction = EditState == BillNew ? QStringLiteral("新增") : QStringLiteral("修改");
    StockBill bill = shownBill();
    // The order matters. Line figures are checked first, then the bill's own walk runs, which may
    // remove grid rows, then the save check runs on the walked bill. Any false stops the save.
    if (!CheckStockLineFigures(m_stockKind.type, bill.lines, isDifferentPriceTransfer(bill.type))
        || !walkLinesBeforeSave(bill) || !CheckStockBillSave(m_stockKind, bill))
        return false;
    // The writer has shown why when it did not write: the window keeps what it shows.
    if (!WriteStockBill(m_stockKind, bill, PendingLogAction))
        return false;
    // Needed for a new bill, whose number was empty in shownBill.
    Billnum->setText(bill.billnum);
    SetSavedState();
    return true;
}

bool TBaseMdiBillothywfrm::BdelClick()
{
    if (!TBasemdibillfrm::BdelClick())
        return false;
    const QString number = Billnum->text().trimmed();
    if (!CheckStockBillChange(m_stockKind, number, true))
        return false;
    // Only an answer of 1 confirms the delete; any other answer keeps the bill.
    if (ShowMsg(m_deleteIcon, 2, QStringLiteral("确认删除此单据吗？")) != 1)
        return false;
    if (!DeleteStockBill(m_stockKind, number))
        return false;
    // The window is cleared only after DeleteStockBill succeeds.
    ClearAfterDelete();
    return true;
}
