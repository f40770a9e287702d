/*
 * Builds the parts that the sales and purchase bill windows share on top of the goods-bill frame.
 * The header edits, the order button and the discount field are placed into the window's Panel1
 * tool bar and headerGrid. The goods picker fills grid rows through a PickedLineFill callback and
 * uses the window's grid model, its Modified flag and the picker's SelectedGoods /
 * SelectedGoodsCount. tradeBillLines reads grid rows into TradeBillLine values for a save, and
 * appendTradeBillLines writes picked order lines back into the grid. A bill is shown by querying
 * the kind's header view and then its line view. The delete and save helpers wrap the confirmation
 * and failure messages and leave the window cleared or in its saved state.
 */
#include "tradebills/windows/tradebillparts.h"

#include "masterdata/windows/sel_goodsfrm.h"
#include "platform/clock.h"
#include "shell/prompter.h"
#include "shell/windows/sharedwidgets.h"
#include "shell/dataaccess.h"
#include "shell/figuretext.h"
#include "shell/windows/figureedit.h"
#include "shell/logincontext.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/gridlayout.h"
#include "tradebills/goodsbillrules.h"
#include "tradebills/rowprices.h"
#include "tradebills/stockchecks.h"
#include "tradebills/windows/basemdibillywfrm.h"
#include "tradebills/windows/pickerdialogs.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <limits>

namespace {

// Light grey cell background that readOnlyColumn gives every column it builds.
const QColor ReadOnlyBackground(0xec, 0xec, 0xec);

// Tells whether the window's grid model has the field, so appendTradeBillLines skips the values of
// columns a bill does not have.
bool hasField(const TBasemdibillywfrm *w, const QString &field)
{
    return w->DBGridEh1->gridModel()->fieldIndex(field) >= 0;
}

} // namespace

// Looks only at the direct QLabel children of the buddy's parent. An edit with no parent, or whose
// label sits under another parent, yields nullptr, and setHeaderEditShown and setHeaderLabel then
// leave the label alone.
QLabel *labelOf(QWidget *buddy)
{
    if (!buddy || !buddy->parentWidget())
        return nullptr;
    for (QLabel *l : buddy->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (l->buddy() == buddy)
            return l;
    }
    return nullptr;
}

void setHeaderEditShown(QWidget *edit, bool shown, QWidget *button)
{
    edit->setVisible(shown);
    if (QLabel *l = labelOf(edit))
        l->setVisible(shown);
    if (button)
        button->setVisible(shown);
}

void setHeaderLabel(QWidget *edit, const QString &text)
{
    if (QLabel *l = labelOf(edit))
        l->setText(text);
}

// The index of Btzdfk is taken before Btzdfk is removed, so the new button lands where Btzdfk
// stood: in a tool bar [A, Btzdfk, B], index 1 turns [A, B] into [A, btsk, B]. When Btzdfk is not
// in the tool bar, the button goes before the last item. When Panel1's layout is not a box layout,
// the button is created but never put into a layout.
void addOrderButton(TBasemdibillywfrm *w, const QString &caption)
{
    auto *tools = qobject_cast<QBoxLayout *>(w->Panel1->layout());
    QToolButton *autoPay = w->Btzdfk;
    const int index = tools ? tools->indexOf(autoPay) : -1;
    auto *order = makeToolButton(w->Panel1, caption, "btsk", QStyle::SP_FileDialogNewFolder);
    order->setFocusPolicy(Qt::NoFocus);
    if (tools) {
        tools->removeWidget(autoPay);
        tools->insertWidget(index >= 0 ? index : tools->count() - 1, order);
    }
    autoPay->setObjectName(QStringLiteral("Btzdfk"));
    autoPay->setIcon(QIcon());
    autoPay->setToolButtonStyle(Qt::ToolButtonTextOnly);
    autoPay->setAutoRaise(false);
    autoPay->setMinimumWidth(0);
    // Btzdfk joins a horizontal box inside sfkje's own grid cell, keeping that cell's row and
    // column spans, with sfkje taking the stretch. When sfkje is not in the header grid this step
    // is skipped.
    QGridLayout *grid = w->headerGrid;
    const int at = grid->indexOf(w->sfkje);
    if (at >= 0) {
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        grid->removeWidget(w->sfkje);
        auto *box = new QHBoxLayout;
        box->setSpacing(2);
        box->addWidget(w->sfkje, 1);
        box->addWidget(autoPay);
        grid->addLayout(box, row, column, rows, columns);
    }
    autoPay->show(); // moving it hid it
    w->btsk = order;
}

const LineLinkFields &orderLinkFields()
{
    // A function-local static is built once on first use. The header's default arguments refer to
    // this one shared instance.
    static const LineLinkFields f{QStringLiteral("Ordernum"), QStringLiteral("OrderRow")};
    return f;
}

const LineLinkFields &sourceLinkFields()
{
    static const LineLinkFields f{QStringLiteral("oldBillnum"), QStringLiteral("oldbillrow")};
    return f;
}

// When SelectGoods returns one code, that code fills the current row, or a new row when none is
// current. An empty code means either a cancel or a multi-select left in SelectedGoods, with
// SelectedGoodsCount capping how many of them are used. Each goods item reuses the current row
// only while that row has no goodsnum; otherwise a row is appended. Example: current row 2 is
// empty and three goods are ticked. The first fills row 2, the other two fill new rows, and the
// last row becomes current.
void pickGoodsIntoLines(TBasemdibillfrm *w, const QString &warehouse, const PickedLineFill &fill)
{
    QString code;
    SelectGoods(w->caption(), warehouse, true, code);
    // PickedValue is also set to the empty code after a cancel or a multi-select.
    w->PickedValue = code;
    GridModel *model = w->DBGridEh1->gridModel();
    if (!code.isEmpty()) {
        int row = w->DBGridEh1->currentRowIndex();
        if (row < 0)
            row = model->appendRow();
        fill(row, code);
        w->DBGridEh1->setCurrentRowIndex(row);
        w->Modified = true;
        return;
    }
    // A cancel, with no code and nothing ticked, returns without marking the bill changed.
    if (SelectedGoodsCount <= 0 || SelectedGoods.isEmpty())
        return;
    int row = w->DBGridEh1->currentRowIndex();
    for (const QString &goods : std::as_const(SelectedGoods)) {
        if (SelectedGoodsCount <= 0)
            break;
        if (row < 0 || !model->value(row, QStringLiteral("goodsnum")).toString().isEmpty())
            row = model->appendRow();
        // The fill's result is ignored. A failed fill leaves the row without goodsnum, so the next
        // goods item reuses that row.
        fill(row, goods);
        --SelectedGoodsCount;
    }
    if (model->rowCount() > 0)
        w->DBGridEh1->setCurrentRowIndex(model->rowCount() - 1);
    // The ticked list is emptied after use so a later single pick cannot append it again; the
    // count has already been decremented once per goods item used.
    SelectedGoods.clear();
    w->Modified = true;
}

// The window, link and price are captured by value. The bill kind, the side and the partner code
// are read at each call, so the fill follows the window's state when the goods are picked, not
// when the fill was made.
PickedLineFill tradeLineFill(TBasemdibillywfrm *w, const LineLinkFields &link, const PickPriceFunction &price)
{
    return [w, link, price](int row, const QString &goods) {
        const bool returnBill = w->billKind().returnBill;
        const int kind = priceKindOf(w->billKind().customerSide ? BillSide::Customer : BillSide::Supplier);
        GridModel *model = w->DBGridEh1->gridModel();
        TradeLine line = w->lineAt(row);
        // If the goods cannot be copied into the line, the function returns before storeLine, so
        // the row keeps its previous contents.
        if (!CopyGoodsToTradeRow(goods, line))
            return false;
        const DefaultPrice start = price ? price(goods) : GetDefaultPrice(kind, w->partnerCode(), goods);
        line.Rebate = start.rebate;
        // The amount is computed from the line's current quantity and the starting price and rate.
        // A return bill passes a tax of 0, while other bills keep the line's tax.
        CalcTradeRowAmount(line, line.Quantity, start.price, start.rebate, returnBill ? 0 : line.Tax);
        w->storeLine(row, line);
        // The picked goods replace whatever the row held, so the row's link to an order or earlier
        // bill is cleared wherever the grid has those columns.
        for (const QString &field : {link.bill, link.row}) {
            if (model->fieldIndex(field) >= 0)
                model->setValue(row, field, QVariant());
        }
        return true;
    };
}

void pickGoodsIntoLines(TBasemdibillywfrm *w, const QString &warehouse, const LineLinkFields &link,
                        const PickPriceFunction &price)
{
    pickGoodsIntoLines(static_cast<TBasemdibillfrm *>(w), warehouse, tradeLineFill(w, link, price));
}

double gridNumber(const QVariant &v)
{
    bool ok = false;
    // The text is trimmed before parsing, so " 12.5 " reads as 12.5, while "12a" fails to parse
    // and reads as 0.
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

void readGoodsLine(const GridModel *m, int row, TradeLine &l)
{
    auto text = [&](const char *f) { return m->value(row, QLatin1String(f)).toString(); };
    // Only the goods texts and the quantity, price and amount are read; every other member of l
    // keeps the value it had.
    l.goodsnum = text("goodsnum");
    l.goodsname = text("goodsname");
    l.spec = text("spec");
    l.units = text("units");
    l.snum = text("snum");
    l.sortname = text("sortname");
    l.candi = text("candi");
    l.bar = text("bar");
    l.Quantity = gridNumber(m->value(row, QStringLiteral("Quantity")));
    l.Price = gridNumber(m->value(row, QStringLiteral("Price")));
    l.Unitsum = gridNumber(m->value(row, QStringLiteral("Unitsum")));
}

LineValues goodsLineValues(const TradeLine &l)
{
    return {{"goodsnum", l.goodsnum}, {"goodsname", l.goodsname}, {"spec", l.spec},     {"units", l.units},
            {"snum", l.snum},         {"sortname", l.sortname},   {"candi", l.candi},   {"bar", l.bar},
            {"Quantity", l.Quantity}, {"Price", l.Price},         {"Unitsum", l.Unitsum}};
}

void storeLineValues(GridModel *m, int row, const LineValues &values)
{
    // A field is written only when the grid has it and its value differs. Storing the same values
    // twice writes nothing the second time.
    for (const auto &[field, value] : values) {
        const QString f = QLatin1String(field);
        if (m->fieldIndex(f) >= 0 && m->value(row, f) != value)
            m->setValue(row, f, value);
    }
}

void connectGoodsDoubleClick(TBasemdibillfrm *w)
{
    // The clicked index is not used; the window's CurrentColumn decides. The picker opens only
    // outside browse state, with the lines open, the grid editable and the current column exactly
    // goodsnum or goodsname.
    QObject::connect(w->DBGridEh1, &QAbstractItemView::doubleClicked, w, [w](const QModelIndex &) {
        if (w->EditState != BillBrowse && w->linesOpen && !w->DBGridEh1->isGridReadOnly()
            && (w->CurrentColumn == u"goodsnum" || w->CurrentColumn == u"goodsname"))
            w->pickGoods();
    });
}

GridColumn readOnlyColumn(const QString &field, const QString &title, int width)
{
    GridColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.readOnly = true;
    c.background = ReadOnlyBackground;
    // The three quantity names are matched without regard to case, so "outquantity" counts as a
    // quantity column. These columns are right-aligned even when isNumericGridColumn does not list
    // them.
    const bool quantity = field.compare(QStringLiteral("outQuantity"), Qt::CaseInsensitive) == 0
                          || field.compare(QStringLiteral("InQuantity"), Qt::CaseInsensitive) == 0
                          || field.compare(QStringLiteral("Untread"), Qt::CaseInsensitive) == 0;
    if (isNumericGridColumn(field.toLower()) || quantity)
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Quantities done or returned show as the line's quantity does.
    if (quantity)
        c.displayFormat = MakeDisplayFormat(loginContext().QtyDecimals);
    return c;
}

GridColumn hiddenColumn(const QString &field)
{
    GridColumn c;
    c.field = field;
    c.title = field;
    c.visible = false;
    c.readOnly = true;
    return c;
}

QList<GridColumn> tradeBillColumns(const DataGrid *grid, const QList<GridColumn> &afterRemark)
{
    QList<GridColumn> out;
    // Starts from the grid's current columns: the row-number column gets the "合计：" footer, hw is
    // dropped, snum is hidden and sortname is retitled. Example: [No, goodsnum, hw, rem, x] with
    // own columns [Untread visible, oldBillnum hidden] becomes [No, goodsnum, rem, Untread, x,
    // oldBillnum]. A grid with no rem column gets none of the visible own columns.
    for (GridColumn c : grid->gridModel()->columns()) {
        const QString f = c.field.toLower();
        if (c.rowNumber)
            c.footerText = QStringLiteral("合计：");
        if (f == u"hw")
            continue;
        if (f == u"snum")
            c.visible = false;
        if (f == u"sortname")
            c.title = QStringLiteral("类别");
        out << c;
        if (f == u"rem") {
            for (const GridColumn &own : afterRemark) {
                if (own.visible)
                    out << own;
            }
        }
    }
    // Hidden link columns go last, out of the user's way.
    for (const GridColumn &own : afterRemark) {
        if (!own.visible)
            out << own;
    }
    return out;
}

void setTradeBillColumns(TBasemdibillywfrm *w, const QList<GridColumn> &afterRemark)
{
    // The saved layout for the caption is loaded after the columns are set, so it can override
    // their widths and order. LayoutChanged is then reset, so the layout just loaded counts as
    // unchanged.
    w->DBGridEh1->setColumns(tradeBillColumns(w->DBGridEh1, afterRemark));
    LoadGridLayout(w->caption(), w->DBGridEh1);
    w->LayoutChanged = false;
}

QVector<TradeBillLine> tradeBillLines(const TBasemdibillywfrm *w, const LineLinkFields &link)
{
    const GridModel *m = w->DBGridEh1->gridModel();
    QVector<TradeBillLine> lines;
    for (int r = 0; r < m->rowCount(); ++r) {
        TradeBillLine l;
        l.line = w->lineAt(r);
        // Rows lacking either a goods code or a goods name are left out of the save.
        if (l.line.goodsnum.isEmpty() || l.line.goodsname.isEmpty())
            continue;
        l.rem = m->value(r, QStringLiteral("Rem")).toString();
        l.custum1 = m->value(r, QStringLiteral("Custum1")).toString();
        l.custum2 = m->value(r, QStringLiteral("Custum2")).toString();
        // The link number is trimmed. An empty or non-numeric row link reads as 0 through toInt.
        l.ordernum = m->value(r, link.bill).toString().trimmed();
        l.orderRow = m->value(r, link.row).toInt();
        l.untread = m->value(r, QStringLiteral("Untread")).toDouble();
        l.outQuantity = m->value(r, QStringLiteral("outQuantity")).toDouble();
        lines << l;
    }
    return lines;
}

void appendTradeBillLines(TBasemdibillywfrm *w, const QVector<TradeBillLine> &lines, const LineLinkFields &link)
{
    GridModel *m = w->DBGridEh1->gridModel();
    for (const TradeBillLine &l : lines) {
        const int row = m->appendRow();
        w->storeLine(row, l.line);
        const QList<QPair<QString, QVariant>> values = {
            {QStringLiteral("Rem"), l.rem},
            {QStringLiteral("Custum1"), l.custum1},
            {QStringLiteral("Custum2"), l.custum2},
            {link.bill, l.ordernum},
            {link.row, l.ordernum.isEmpty() ? QVariant() : QVariant(l.orderRow)},
        };
        for (const auto &[field, value] : values) {
            if (hasField(w, field))
                m->setValue(row, field, value);
        }
    }
    if (m->rowCount() > 0)
        w->DBGridEh1->setCurrentRowIndex(m->rowCount() - 1);
}

double amountOfText(const QString &text)
{
    // Never 0 for a text that is no figure: the save's range check refuses
    // what is not a number rather than store it.
    const FigureText f = ReadFigureText(text);
    return f.kind == FigureText::NotFigure ? std::numeric_limits<double>::quiet_NaN() : f.value;
}

QString amountText(double amount)
{
    // At the set's amount decimals, as the grid shows its amounts; a stored
    // figure with more places keeps them, so saving the bill again keeps it.
    const double stored = RoundDecimals(4, amount);
    const QString shown = formatNumber(stored, qBound(0, loginContext().AmountDecimals, 4));
    return shown.toDouble() == stored ? shown : stockFigureText(stored);
}

QString customerAddress(const QString &khnum)
{
    SqlQuery q;
    // An empty code, a failed query or a missing customer row all give an empty address.
    if (khnum.trimmed().isEmpty() || !q.open(QStringLiteral("select \"add\" from T_kh where khnum=?"), {khnum})
        || q.isEmpty())
        return QString();
    return q.text(QStringLiteral("add"));
}

void selectInvoiceType(QComboBox *list, const QString &stored)
{
    // The stored text is trimmed before lookup. Signals are blocked so showing a stored kind fires
    // no change handler.
    const int at = int(invoiceTypeItems().indexOf(stored.trimmed()));
    if (at < 0)
        return;
    list->blockSignals(true);
    list->setCurrentIndex(at);
    list->blockSignals(false);
}

void showStoredDate(QDateEdit *edit, const QString &stored)
{
    // Only the first ten characters are parsed, so a stored date-time text reads by its date part.
    // Text that does not parse shows CurrentDate().
    const QDate d = QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd"));
    edit->blockSignals(true);
    edit->setDate(d.isValid() ? d : CurrentDate());
    edit->blockSignals(false);
}

QLineEdit *addWholeBillDiscount(TBasemdibillywfrm *w, int row, int column)
{
    auto *zdzk = new QLineEdit(w->Panel2);
    zdzk->setObjectName(QStringLiteral("zdzk"));
    zdzk->setAlignment(Qt::AlignRight);
    installNumericKeyFilter(zdzk, 4, 2);
    auto *label = new QLabel(QStringLiteral("整单折扣%："), w->Panel2);
    label->setBuddy(zdzk);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    w->headerGrid->addWidget(label, row, column);
    w->headerGrid->addWidget(zdzk, row, column + 1);
    zdzk->installEventFilter(w);
    // The text is set to "100" before trackFigureEdit and addHeaderFigure run.
    // applyWholeBillDiscount is registered as the field's check under the name "整单折扣".
    zdzk->setText(QStringLiteral("100"));
    trackFigureEdit(zdzk);
    w->addHeaderFigure(zdzk, [w, zdzk] { return applyWholeBillDiscount(w, zdzk); }, QStringLiteral("整单折扣"));
    return zdzk;
}

bool applyWholeBillDiscount(TBasemdibillywfrm *w, QLineEdit *zdzk)
{
    const QString none = QStringLiteral("100");
    // An emptied field becomes "100" before any check, so clearing it means no discount.
    if (zdzk->text().trimmed().isEmpty())
        zdzk->setText(none);
    // A text that is no figure goes back to the rate the lines have.
    if (refuseNonFigureEdit(zdzk, QStringLiteral("整单折扣")))
        return false;
    const auto refusal = wholeBillDiscountRefusal(zdzk->text());
    // A rate outside the range shows the refusal, resets the field to "100" and focuses it. The
    // lines are still recomputed, at 100, and false is returned only afterwards.
    if (refusal) {
        noteRefusal(zdzk);
        ShowMsg(2, 1, *refusal);
        zdzk->setText(none);
        zdzk->setFocus();
    }
    const double r = ReadFigureText(zdzk->text()).value;
    // linesOpen is checked on every pass, and lines without goods are skipped. A line is stored,
    // and the bill marked changed, only when its rate or amount actually moves.
    for (int row = 0; w->linesOpen && row < w->DBGridEh1->rowCount(); ++row) {
        TradeLine line = w->lineAt(row);
        if (line.goodsnum.isEmpty() || line.goodsname.isEmpty())
            continue;
        const TradeLine before = line;
        line.Rebate = r;
        CalcTradeRowAmount(line, line.Quantity, line.Price, r, line.Tax);
        if (line.Rebate != before.Rebate || line.Unitsum != before.Unitsum) {
            w->storeLine(row, line);
            w->Modified = true;
        }
    }
    return !refusal;
}

bool wholeBillDiscountStands(QLineEdit *zdzk)
{
    // Unlike applyWholeBillDiscount, this leaves the typed text as it is and selects it for
    // correction.
    const auto refusal = wholeBillDiscountRefusal(zdzk->text());
    if (!refusal)
        return true;
    ShowMsg(2, 1, *refusal);
    zdzk->setFocus();
    zdzk->selectAll();
    return false;
}

OrderDeliveryEdits addOrderDeliveryEdits(TBasemdibillywfrm *w, const QString &dateLabel, const QString &placeLabel)
{
    OrderDeliveryEdits e;
    e.date = new QDateEdit(w->Panel2);
    e.date->setObjectName(QStringLiteral("dhdate"));
    e.date->setCalendarPopup(true);
    e.date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e.dateLabel = new QLabel(dateLabel, w->Panel2);
    e.dateLabel->setObjectName(QStringLiteral("Label3"));
    e.dateLabel->setBuddy(e.date);
    e.dateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e.place = new QLineEdit(w->Panel2);
    e.place->setObjectName(QStringLiteral("dhadd"));
    auto *addLabel = new QLabel(placeLabel, w->Panel2);
    addLabel->setBuddy(e.place);
    addLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The date goes into header cells (1,4) and (1,5), and the place into (3,0) and (3,1).
    w->headerGrid->addWidget(e.dateLabel, 1, 4);
    w->headerGrid->addWidget(e.date, 1, 5);
    w->headerGrid->addWidget(addLabel, 3, 0);
    w->headerGrid->addWidget(e.place, 3, 1);
    e.place->installEventFilter(w);
    e.date->installEventFilter(w);
    QObject::connect(e.place, &QLineEdit::textEdited, w, [w] { w->Modified = true; });
    QObject::connect(e.date, &QDateEdit::dateChanged, w, [w] { w->Modified = true; });
    // The empty stored text shows today. Because signals are blocked, this initial date does not
    // set Modified, although later user edits do.
    showStoredDate(e.date, QString());

    QWidget *band = w->zt->parentWidget();
    e.stopped = new QLabel(QStringLiteral("[终止]"), band);
    e.stopped->setObjectName(QStringLiteral("Label4"));
    e.stopped->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    e.stopped->hide();
    if (auto *box = qobject_cast<QBoxLayout *>(band->layout()))
        box->insertWidget(box->indexOf(w->zt) + 1, e.stopped);
    return e;
}

bool showTradeBillHeader(TBasemdibillywfrm *w, const QString &number, const QString &amountField, SqlQuery &h)
{
    const BillKind &kind = w->billKind();
    // The kind's header view is queried by the trimmed number. A failed query or no row returns
    // false before any edit changes.
    if (!h.open(QStringLiteral("select * from %1 where Billnum=?").arg(kind.headerView), {number.trimmed()})
        || h.isEmpty())
        return false;
    w->Billnum->setText(h.text(QStringLiteral("Billnum")));
    showStoredDate(w->Billdate, h.text(QStringLiteral("Billdate")));
    if (kind.customerSide) {
        w->KhNum = h.text(QStringLiteral("khnum"));
        w->kh->setText(h.text(QStringLiteral("khname")));
    } else {
        w->GysNum = h.text(QStringLiteral("gysnum"));
        w->gys->setText(h.text(QStringLiteral("gysname")));
    }
    // Orders name no warehouse and grant no discount amount.
    if (h.hasField(QStringLiteral("cknum"))) {
        w->CkNum = h.text(QStringLiteral("cknum"));
        w->ck->setText(h.text(QStringLiteral("ckname")));
    }
    // yhje and cknum are read only when the view has them. A bill kind without them keeps whatever
    // its edits held.
    if (h.hasField(QStringLiteral("yhje")))
        w->yhje->setText(amountText(h.number(QStringLiteral("yhje"))));
    w->YgNum = h.text(QStringLiteral("ygnum"));
    w->BmNum = h.text(QStringLiteral("bmnum"));
    w->BankNum = h.text(QStringLiteral("Banknum"));
    w->yg->setText(h.text(QStringLiteral("ygname")));
    w->bm->setText(h.text(QStringLiteral("bmname")));
    w->sfkzh->setText(h.text(QStringLiteral("bankkey")));
    // amountField names the paid or received column of the bill's view. h stays open on the row so
    // the caller can read the bill's own fields.
    w->sfkje->setText(amountText(h.number(amountField)));
    w->pjnum->setText(h.text(QStringLiteral("pjnum")));
    w->lxmode->setText(h.text(QStringLiteral("lxmode")));
    w->czy->setText(h.text(QStringLiteral("czy")));
    w->zy->setText(h.text(QStringLiteral("zy")));
    return true;
}

bool showTradeBillLines(TBasemdibillywfrm *w, const QString &number)
{
    if (!w->openLines(QStringLiteral("select * from %1 where Billnum=? order by Rownum").arg(w->billKind().lineView),
                      {number.trimmed()}))
        return false;
    if (w->DBGridEh1->rowCount() > 0)
        w->DBGridEh1->setCurrentRowIndex(0);
    return true;
}

bool deleteShownTradeBill(TBasemdibillywfrm *w, const std::function<bool(const QString &)> &checks,
                          const std::function<BillWriteResult(const QString &, const QString &)> &erase,
                          const QString &failureDetail)
{
    const QString number = w->Billnum->text().trimmed();
    // The checks run first, then the confirmation, where ShowMsg must return 1; the erase gets the
    // number and the caption. ClearAfterDelete runs only after a successful erase, and a refused
    // erase has already shown its own message.
    if (!checks(number))
        return false;
    if (ShowMsg(1, 2, QStringLiteral("确认删除此单据吗？")) != 1)
        return false;
    const BillWriteResult erased = erase(number, w->caption());
    if (!erased) {
        if (!erased.wasRefused())
            ShowMsg(3, 1, QStringLiteral("删除失败，数据库连接错误！"), failureDetail);
        return false;
    }
    w->ClearAfterDelete();
    return true;
}

bool appendPickedOrderLines(TBasemdibillywfrm *w, QLineEdit *party, const QString &partyCode, const QString &kind,
                            const QString &noPartyText)
{
    if (w->EditState == BillBrowse)
        return false;
    if (party->text().trimmed().isEmpty()) {
        ShowMsg(2, 1, noPartyText);
        party->setFocus();
        return false;
    }
    // Lines are appended with the order link fields. An empty pick returns false and leaves
    // Modified as it was.
    const QVector<TradeBillLine> lines = SelectOrderLines(partyCode, kind, w);
    if (lines.isEmpty())
        return false;
    appendTradeBillLines(w, lines);
    w->Modified = true;
    return true;
}

bool showSavedTradeBill(TBasemdibillywfrm *w, BillWriteResult written, const QString &billnum, QString &settlementVar,
                        const QString &settlement)
{
    // settlementVar and the shown number change only after a successful write. The number is shown
    // before SetSavedState runs.
    if (!written) {
        if (!written.wasRefused())
            showWriteFailure(QStringLiteral("保存失败,请关闭程序后再试"));
        return false;
    }
    w->Billnum->setText(billnum);
    settlementVar = settlement;
    w->SetSavedState();
    return true;
}
