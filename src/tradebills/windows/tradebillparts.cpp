#include "tradebills/windows/tradebillparts.h"

#include "masterdata/windows/sel_goodsfrm.h"
#include "shell/dataaccess.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/gridlayout.h"
#include "tradebills/goodsbillrules.h"
#include "tradebills/rowprices.h"
#include "tradebills/stockchecks.h"
#include "tradebills/windows/basemdibillywfrm.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace {

const QColor ReadOnlyBackground(0xec, 0xec, 0xec);

bool hasField(const TBasemdibillywfrm *w, const QString &field)
{
    return w->DBGridEh1->gridModel()->fieldIndex(field) >= 0;
}

} // namespace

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
    static const LineLinkFields f{QStringLiteral("Ordernum"), QStringLiteral("OrderRow")};
    return f;
}

const LineLinkFields &sourceLinkFields()
{
    static const LineLinkFields f{QStringLiteral("oldBillnum"), QStringLiteral("oldbillrow")};
    return f;
}

void pickGoodsIntoLines(TBasemdibillywfrm *w, const QString &warehouse, const LineLinkFields &link,
                        const PickPriceFunction &price)
{
    QString code;
    SelectGoods(w->caption(), warehouse, true, code);
    w->PickedValue = code;
    const bool returnBill = w->billKind().returnBill;
    const int kind = priceKindOf(w->billKind().customerSide ? BillSide::Customer : BillSide::Supplier);
    GridModel *model = w->DBGridEh1->gridModel();
    auto fill = [&](int row, const QString &goods) {
        TradeLine line = w->lineAt(row);
        if (!CopyGoodsToTradeRow(goods, line))
            return;
        const DefaultPrice start = price ? price(goods) : GetDefaultPrice(kind, w->partnerCode(), goods);
        line.Rebate = start.rebate;
        CalcTradeRowAmount(line, line.Quantity, start.price, start.rebate, returnBill ? 0 : line.Tax);
        w->storeLine(row, line);
        for (const QString &field : {link.bill, link.row}) {
            if (model->fieldIndex(field) >= 0)
                model->setValue(row, field, QVariant());
        }
    };
    if (!code.isEmpty()) {
        int row = w->DBGridEh1->currentRowIndex();
        if (row < 0)
            row = model->appendRow();
        fill(row, code);
        w->DBGridEh1->setCurrentRowIndex(row);
        w->Modified = true;
        return;
    }
    if (SelectedGoodsCount <= 0 || SelectedGoods.isEmpty())
        return;
    int row = w->DBGridEh1->currentRowIndex();
    for (const QString &goods : std::as_const(SelectedGoods)) {
        if (SelectedGoodsCount <= 0)
            break;
        if (row < 0 || !model->value(row, QStringLiteral("goodsnum")).toString().isEmpty())
            row = model->appendRow();
        fill(row, goods);
        --SelectedGoodsCount;
    }
    if (model->rowCount() > 0)
        w->DBGridEh1->setCurrentRowIndex(model->rowCount() - 1);
    SelectedGoods.clear();
    w->Modified = true;
}

void connectGoodsDoubleClick(TBasemdibillywfrm *w)
{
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
    if (isNumericGridColumn(field.toLower()) || field.compare(QStringLiteral("outQuantity"), Qt::CaseInsensitive) == 0
        || field.compare(QStringLiteral("Untread"), Qt::CaseInsensitive) == 0)
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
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
        if (l.line.goodsnum.isEmpty() || l.line.goodsname.isEmpty())
            continue;
        l.rem = m->value(r, QStringLiteral("Rem")).toString();
        l.custum1 = m->value(r, QStringLiteral("Custum1")).toString();
        l.custum2 = m->value(r, QStringLiteral("Custum2")).toString();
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
    const QString t = text.trimmed();
    if (t.isEmpty() || t == u"0")
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

QString amountText(double amount) { return stockFigureText(RoundDecimals(4, amount)); }

QString customerAddress(const QString &khnum)
{
    SqlQuery q;
    if (khnum.trimmed().isEmpty() || !q.open(QStringLiteral("select \"add\" from T_kh where khnum=?"), {khnum})
        || q.isEmpty())
        return QString();
    return q.text(QStringLiteral("add"));
}
