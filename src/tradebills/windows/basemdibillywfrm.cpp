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

namespace {

QList<GridColumn> goodsLineColumns()
{
    auto col = [](const QString &field, const QString &title, int width, bool readOnly = false) {
        GridColumn c;
        c.field = field;
        c.title = title;
        c.width = width;
        c.readOnly = readOnly;
        if (readOnly)
            c.background = QColor(0xec, 0xec, 0xec);
        return c;
    };
    GridColumn number;
    number.title = QStringLiteral("序号");
    number.rowNumber = true;
    number.readOnly = true;
    number.width = 36;
    number.footer = FooterKind::Text;
    number.footerText = QStringLiteral("合计");
    GridColumn goodsnum = col(QStringLiteral("goodsnum"), QStringLiteral("商品编码*"), 90);
    QList<GridColumn> cols = {
        number,
        goodsnum,
        col(QStringLiteral("goodsname"), QStringLiteral("商品名称*"), 140),
        col(QStringLiteral("spec"), QStringLiteral("规格型号"), 80, true),
        col(QStringLiteral("units"), QStringLiteral("单位"), 45, true),
        col(QStringLiteral("snum"), QStringLiteral("类别编码"), 70, true),
        col(QStringLiteral("sortname"), QStringLiteral("类别名称"), 80, true),
        col(QStringLiteral("Quantity"), QStringLiteral("数量*"), 70),
        col(QStringLiteral("Price"), QStringLiteral("单价*"), 70),
        col(QStringLiteral("Unitsum"), QStringLiteral("金额*"), 85),
        col(QStringLiteral("Rebate"), QStringLiteral("折扣率%"), 60),
        col(QStringLiteral("Rebatesum"), QStringLiteral("折扣额"), 70, true),
        col(QStringLiteral("Tax"), QStringLiteral("税率%"), 55),
        col(QStringLiteral("Taxsum"), QStringLiteral("税额"), 70, true),
        col(QStringLiteral("Rem"), QStringLiteral("备注"), 100),
        col(QStringLiteral("bar"), QStringLiteral("条形码"), 110),
        col(QStringLiteral("candi"), QStringLiteral("产地"), 70),
        col(QStringLiteral("hw"), QStringLiteral("货位"), 60),
        col(QStringLiteral("Custum1"), QStringLiteral("自定义1"), 70),
        col(QStringLiteral("Custum2"), QStringLiteral("自定义2"), 70),
    };
    for (GridColumn &c : cols) {
        const QString f = c.field.toLower();
        if (f == u"quantity" || f == u"unitsum" || f == u"rebatesum" || f == u"taxsum")
            c.footer = FooterKind::Sum;
        if (isNumericGridColumn(f))
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        if (f == u"bar" || f == u"candi" || f == u"hw")
            c.background = QColor(0xec, 0xec, 0xec);
    }
    return cols;
}

double numberOf(const QVariant &v)
{
    // A pasted or half-typed value that is no number reads as 0.
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

} // namespace

TBasemdibillywfrm::TBasemdibillywfrm(const BillKind &kind, QWidget *parent) : TBasemdibillfrm(kind, parent)
{
    setObjectName(QStringLiteral("basemdibillywfrm"));
    ck = new QLineEdit(Panel2);
    ck->setObjectName(QStringLiteral("ck"));
    btck = new QToolButton(Panel2);
    btck->setObjectName(QStringLiteral("btck"));
    btck->setText(QStringLiteral("…"));
    btck->setFocusPolicy(Qt::NoFocus);
    lxmode = new QLineEdit(Panel2);
    lxmode->setObjectName(QStringLiteral("lxmode"));
    pjnum = new QLineEdit(Panel2);
    pjnum->setObjectName(QStringLiteral("pjnum"));
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, Panel2);
        l->setBuddy(buddy);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto *warehouseBox = new QHBoxLayout;
    warehouseBox->addWidget(ck, 1);
    warehouseBox->addWidget(btck);
    headerGrid->addWidget(label(QStringLiteral("仓  库："), ck), 3, 0);
    headerGrid->addLayout(warehouseBox, 3, 1);
    headerGrid->addWidget(label(QStringLiteral("联系人/方式："), lxmode), 3, 2);
    headerGrid->addWidget(lxmode, 3, 3);
    headerGrid->addWidget(label(QStringLiteral("票据编号："), pjnum), 3, 4);
    headerGrid->addWidget(pjnum, 3, 5);
    for (QLineEdit *e : {ck, lxmode, pjnum})
        e->installEventFilter(this);

    Btzdfk = btsk;
    Btzdfk->show();
    Bsee->hide();
    btsh->hide();
    const bool customer = kind.customerSide;
    gys->setVisible(!customer);
    btgys->setVisible(!customer);
    kh->setVisible(customer);
    btkh->setVisible(customer);
    for (QLabel *l : Panel5->findChildren<QLabel *>())
        l->setVisible(l->buddy() && !l->buddy()->isHidden());
    Btzdfk->setText(customer ? QStringLiteral("自动收款") : QStringLiteral("自动付款"));
    Btzdfk->setToolTip(Btzdfk->text());

    DBGridEh1->setColumns(goodsLineColumns());
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->installEventFilter(this);
    // The cell editors: the grid's key filter sees their keys from the first one.
    connect(DBGridEh1, &DataGrid::editorCreated, this, [this](QLineEdit *editor) { editor->installEventFilter(this); });

    connect(btck, &QToolButton::clicked, this, &TBasemdibillywfrm::btckClick);
    connect(Btzdfk, &QToolButton::clicked, this, &TBasemdibillywfrm::BtzdfkClick);
    connect(DBGridEh1, &DataGrid::ellipsisClicked, this, [this] { pickGoods(); });
    connect(DBGridEh1->gridModel(), &GridModel::valueEdited, this, &TBasemdibillywfrm::lineValueEdited);
    connect(DBGridEh1, &DataGrid::columnLayoutChangedByUser, this, [this] { LayoutChanged = true; });
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                if (previous.isValid() && linesOpen && !DBGridEh1->isGridReadOnly()) {
                    // Leaving a line posts it (strict); leaving a cell checks it.
                    lineColumnLeft(previous.row(), current.row() != previous.row());
                }
                if (current.isValid())
                    columnEntered(current.row(), current.column());
            });
    connect(pjnum, &QLineEdit::textEdited, this, [this] { Modified = true; });
    connect(lxmode, &QLineEdit::textEdited, this, [this] { Modified = true; });
    FormShow();
}

QString TBasemdibillywfrm::partnerCode() const { return billKind().customerSide ? KhNum : GysNum; }

void TBasemdibillywfrm::applyFormats()
{
    const LoginContext &ctx = loginContext();
    const QList<QPair<QString, int>> formats = {{QStringLiteral("Quantity"), ctx.QtyDecimals},
                                                {QStringLiteral("Price"), ctx.PriceDecimals},
                                                {QStringLiteral("Unitsum"), ctx.AmountDecimals},
                                                {QStringLiteral("Rebatesum"), ctx.AmountDecimals},
                                                {QStringLiteral("Taxsum"), ctx.AmountDecimals},
                                                {QStringLiteral("Untread"), ctx.QtyDecimals},
                                                {QStringLiteral("outQuantity"), ctx.QtyDecimals},
                                                {QStringLiteral("InQuantity"), ctx.QtyDecimals}};
    for (const auto &[field, decimals] : formats) {
        const int c = DBGridEh1->columnOf(field);
        if (c >= 0)
            DBGridEh1->setColumnDisplayFormat(c, MakeDisplayFormat(decimals));
    }
}

void TBasemdibillywfrm::FormShow()
{
    TBasemdibillfrm::FormShow();
    if (!ck)
        return; // the frame's constructor runs before the goods edits exist
    applyFormats();
    LoadGridLayout(caption(), DBGridEh1);
    LayoutChanged = false;
    const QString warehouse = SettingText(QStringLiteral("cknum")).trimmed();
    if (!warehouse.isEmpty() && !ck->isHidden()) {
        CkNum = warehouse;
        ck->setText(warehouseNameOf(warehouse));
    }
    const QString account = SettingText(QStringLiteral("banknum")).trimmed();
    if (!account.isEmpty() && !sfkzh->isHidden()) {
        BankNum = account;
        sfkzh->setText(accountNameOf(account));
    }
    typing = LineTyping{};
}

void TBasemdibillywfrm::clearBill()
{
    TBasemdibillfrm::clearBill();
    m_partner.clear();
    typing = LineTyping{};
    LineGoodsNum.clear();
    LineGoodsName.clear();
}

void TBasemdibillywfrm::openEmptyLines()
{
    // The line view with no row gives the grid its fields.
    if (billKind().lineView.isEmpty() || !openLines(QStringLiteral("select * from %1 where 1=0").arg(billKind().lineView), {}))
        TBasemdibillfrm::openEmptyLines();
}

bool TBasemdibillywfrm::BaddClick()
{
    if (!TBasemdibillfrm::BaddClick())
        return false;
    // A new bill starts with the default warehouse and account again.
    FormShow();
    setControls(CtlPanels | CtlSave | CtlCancel, CtlAdd | CtlEdit | CtlDelete);
    openEmptyLines();
    setGridEditable(true);
    markUnchanged();
    return true;
}

bool TBasemdibillywfrm::BeditClick()
{
    if (!TBasemdibillfrm::BeditClick())
        return false;
    return CheckSettlementGuard(billKind().code, Billnum->text());
}

bool TBasemdibillywfrm::BsaveClick()
{
    if (!TBasemdibillfrm::BsaveClick())
        return false;
    // The line being typed is completed first.
    const int row = DBGridEh1->currentRowIndex();
    if (linesOpen && !DBGridEh1->isGridReadOnly() && row >= 0) {
        DBGridEh1->setFocus();
        if (QWidget *editor = DBGridEh1->inPlaceEditor())
            QMetaObject::invokeMethod(DBGridEh1, "commitData", Q_ARG(QWidget *, editor));
        lineColumnLeft(row, true);
    }
    if (!ck->isHidden())
        partyEditLeft(ck);
    GridModel *model = DBGridEh1->gridModel();
    for (int r = model->rowCount() - 1; r >= 0; --r) {
        if (model->value(r, QStringLiteral("goodsnum")).toString().isEmpty()
            || model->value(r, QStringLiteral("goodsname")).toString().isEmpty())
            model->removeRowAt(r);
    }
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
    in.handlerText = yg->text();
    in.lineCount = goodsLineCount();
    in.mustAccount = SettingFlag(QStringLiteral("Mustzh"));
    in.mustHandler = SettingFlag(QStringLiteral("MustSelyg"));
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

bool TBasemdibillywfrm::BtalClick()
{
    if (!TBasemdibillfrm::BtalClick())
        return false;
    // Only formats and layout are applied again: the shown bill keeps its state and values.
    if (EditGridColumns(caption(), DBGridEh1, 1) == 1)
        applyFormats();
    return true;
}

namespace {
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
    if (!priceReferenceHook() || !linesOpen || row < 0 || EditState == BillBrowse
        || DBGridEh1->value(row, QStringLiteral("goodsnum")).toString().isEmpty())
        return true;
    // Customer bills ask for the customer's last sale price, supplier bills for the purchase history.
    const bool customer = billKind().customerSide;
    const QString price = priceReferenceHook()(objectName(), DBGridEh1->value(row, QStringLiteral("goodsnum")).toString(),
                                               customer ? KhNum : GysNum, customer ? 1 : 0);
    if (price.isEmpty())
        return true;
    TradeLine line = lineAt(row);
    CalcTradeRowAmount(line, line.Quantity, price.toDouble(), line.Rebate, billKind().returnBill ? 0 : line.Tax);
    storeLine(row, line);
    Modified = true;
    return true;
}

void TBasemdibillywfrm::AddListClick()
{
    const int row = DBGridEh1->currentRowIndex();
    if (DBGridEh1->rowCount() > 0 && row >= 0 && DBGridEh1->value(row, QStringLiteral("goodsnum")).toString().isEmpty())
        return;
    TBasemdibillfrm::AddListClick();
}

void TBasemdibillywfrm::btckClick()
{
    const QString old = CkNum;
    QString code;
    SelectWarehouse(objectName(), code);
    PickedValue = code;
    if (code.isEmpty())
        return;
    CkNum = code;
    ck->setText(warehouseNameOf(code));
    ck->setFocus();
    Modified = true;
    CkTyped = false;
    warehouseChanged(old);
    ck->setCursorPosition(int(ck->text().size()));
}

void TBasemdibillywfrm::warehouseChanged(const QString &old)
{
    if (!billKind().returnBill || !linesOpen || CkNum == old)
        return;
    // Lines taken from earlier bills belong to the old warehouse.
    GridModel *model = DBGridEh1->gridModel();
    const int source = model->fieldIndex(QStringLiteral("oldbillnum"));
    for (int r = model->rowCount() - 1; source >= 0 && r >= 0; --r) {
        if (!model->value(r, QStringLiteral("oldbillnum")).toString().trimmed().isEmpty())
            model->removeRowAt(r);
    }
}

void TBasemdibillywfrm::BtzdfkClick()
{
    sfkje->setFocus();
    if (yhje->text().trimmed().isEmpty())
        yhje->setText(amountText(0));
    // Shown as a stored amount is: at the set's amount decimals.
    sfkje->setText(
        amountText(amountOfText(automaticPaymentText(DBGridEh1->footerSum(QStringLiteral("Unitsum")), yhje->text()))));
    sfkje->setCursorPosition(int(sfkje->text().size()));
    Modified = true;
}

void TBasemdibillywfrm::partyEditLeft(QLineEdit *edit)
{
    if (edit == ck) {
        if (!CkTyped)
            return;
        const auto r = resolveBillParty(BillParty::Warehouse, ck->text());
        const QString old = CkNum;
        if (r && !r->code.isEmpty()) {
            ck->setText(r->name);
            CkNum = r->code;
            Modified = true;
            // A typed warehouse is a change like a picked one.
            warehouseChanged(old);
        } else {
            ck->clear();
            CkNum.clear();
        }
        CkTyped = false;
        ck->setModified(false);
        return;
    }
    TBasemdibillfrm::partyEditLeft(edit);
}

void TBasemdibillywfrm::partyChanged(QLineEdit *edit)
{
    const BillSide side = edit == kh ? BillSide::Customer : BillSide::Supplier;
    const QString code = side == BillSide::Customer ? KhNum : GysNum;
    if (!code.isEmpty() && code.compare(m_partner, Qt::CaseInsensitive) != 0) {
        // Lines taken from another party's order or bill cannot stay on this one.
        GridModel *model = DBGridEh1->gridModel();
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
    lxmode->setText(code.isEmpty() ? QString() : contactTextOf(side, code));
    ContactTyped = false;
}

void TBasemdibillywfrm::setGridEditable(bool editable)
{
    TBasemdibillfrm::setGridEditable(editable);
    const int c = DBGridEh1->columnOf(QStringLiteral("goodsnum"));
    if (c >= 0 && billKind().goodsLines) {
        DBGridEh1->column(c).ellipsis = editable;
        DBGridEh1->viewport()->update();
    }
}

int TBasemdibillywfrm::goodsLineCount() const
{
    const GridModel *model = DBGridEh1->gridModel();
    int n = 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (!model->value(r, QStringLiteral("goodsnum")).toString().isEmpty()
            && !model->value(r, QStringLiteral("goodsname")).toString().isEmpty())
            ++n;
    }
    return n;
}

bool TBasemdibillywfrm::openLines(const QString &sql, const QVariantList &params)
{
    SqlQuery q;
    if (!OpenSQL(q, sql, params))
        return false;
    QStringList fields;
    for (int i = 0; i < q.fieldCount(); ++i)
        fields << q.fieldName(i);
    QVector<QVector<QVariant>> rows;
    for (int r = 0; r < q.recordCount(); ++r) {
        QVector<QVariant> row;
        for (int i = 0; i < fields.size(); ++i)
            row << q.valueAt(r, i);
        rows << row;
    }
    DBGridEh1->setRows(fields, rows);
    linesOpen = true;
    m_partner = partnerCode();
    return true;
}

TradeLine TBasemdibillywfrm::lineAt(int row) const
{
    const GridModel *m = DBGridEh1->gridModel();
    TradeLine l;
    auto text = [&](const char *f) { return m->value(row, QLatin1String(f)).toString(); };
    auto number = [&](const char *f) { return numberOf(m->value(row, QLatin1String(f))); };
    l.goodsnum = text("goodsnum");
    l.goodsname = text("goodsname");
    l.spec = text("spec");
    l.units = text("units");
    l.snum = text("snum");
    l.sortname = text("sortname");
    l.candi = text("candi");
    l.bar = text("bar");
    l.Quantity = number("Quantity");
    l.Price = number("Price");
    l.Unitsum = number("Unitsum");
    l.Rebate = m->value(row, QStringLiteral("Rebate")).isNull() ? 100 : number("Rebate");
    l.Rebatesum = number("Rebatesum");
    l.Tax = number("Tax");
    l.Taxsum = number("Taxsum");
    return l;
}

void TBasemdibillywfrm::storeLine(int row, const TradeLine &l)
{
    GridModel *m = DBGridEh1->gridModel();
    const QList<QPair<const char *, QVariant>> values = {
        {"goodsnum", l.goodsnum}, {"goodsname", l.goodsname}, {"spec", l.spec},         {"units", l.units},
        {"snum", l.snum},         {"sortname", l.sortname},   {"candi", l.candi},       {"bar", l.bar},
        {"Quantity", l.Quantity}, {"Price", l.Price},         {"Unitsum", l.Unitsum},   {"Rebate", l.Rebate},
        {"Rebatesum", l.Rebatesum}, {"Tax", l.Tax},           {"Taxsum", l.Taxsum},
    };
    for (const auto &[field, value] : values) {
        if (m->value(row, QLatin1String(field)) != value)
            m->setValue(row, QLatin1String(field), value);
    }
}

void TBasemdibillywfrm::columnEntered(int row, int column)
{
    const GridColumn &c = DBGridEh1->column(column);
    CurrentColumn = c.field.toLower();
    typing.column = CurrentColumn;
    if (CurrentColumn == u"goodsnum")
        typing.enteredGoodsNum = DBGridEh1->value(row, QStringLiteral("goodsnum")).toString();
    if (CurrentColumn == u"goodsname")
        typing.enteredGoodsName = DBGridEh1->value(row, QStringLiteral("goodsname")).toString();
    if (row != m_lineRow) {
        m_lineRow = row;
        LineGoodsNum = DBGridEh1->value(row, QStringLiteral("goodsnum")).toString();
        LineGoodsName = DBGridEh1->value(row, QStringLiteral("goodsname")).toString();
    }
}

void TBasemdibillywfrm::lineColumnLeft(int row, bool strict)
{
    if (row < 0 || row >= DBGridEh1->rowCount())
        return;
    TradeLine line = lineAt(row);
    if (const auto refusal = checkLineColumn(typing.column, line, strict)) {
        ShowMsg(2, 1, refusal->message);
        DBGridEh1->setValue(row, refusal->field, refusal->value);
        line = lineAt(row);
    }
    // The code before the edit: a typed code is in the line already.
    const QString before = typing.goodsNumTyped ? typing.enteredGoodsNum : line.goodsnum;
    if (recomputeTypedLine(line, typing, priceKindOf(billKind().customerSide ? BillSide::Customer : BillSide::Supplier),
                           partnerCode(), billKind().returnBill)) {
        storeLine(row, line);
        Modified = true;
    }
    if (line.goodsnum.compare(before, Qt::CaseInsensitive) != 0) {
        // Goods typed anew drop the line's link to an order or an earlier bill.
        for (const char *link : {"ordernum", "orderRow", "oldBillnum", "oldBillRow"}) {
            if (DBGridEh1->gridModel()->fieldIndex(QLatin1String(link)) >= 0)
                DBGridEh1->setValue(row, QLatin1String(link), QVariant());
        }
    }
}

void TBasemdibillywfrm::lineValueEdited(int row, const QString &field)
{
    Modified = true;
    // What was stored, not which keys reached the editor, says what to
    // recompute: a value typed and left by any way (Tab, a click, 保存) counts.
    const QString column = field.toLower();
    if (!markTypedValue(typing, column))
        return;
    // After the editor has closed: a Tab or Enter has moved on and recomputed
    // the line already; a click outside the grid leaves the cell where it is.
    QMetaObject::invokeMethod(
        this,
        [this, row, column] {
            if (!typing.amountTyped && !typing.goodsNumTyped && !typing.goodsNameTyped)
                return;
            if (!linesOpen || DBGridEh1->isGridReadOnly())
                return;
            const QString entered = typing.column;
            typing.column = column;
            lineColumnLeft(row, false);
            typing.column = entered;
        },
        Qt::QueuedConnection);
}

bool TBasemdibillywfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool inGrid = watched == DBGridEh1 || (qobject_cast<QLineEdit *>(watched)
                                                     && static_cast<QWidget *>(watched)->parentWidget()
                                                            == DBGridEh1->viewport());
        if (inGrid && linesOpen) {
            const int row = DBGridEh1->currentRowIndex();
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            const QString goods = row >= 0 ? DBGridEh1->value(row, QStringLiteral("goodsnum")).toString() : QString();
            const QChar ch = enter ? QChar(u'\r') : (key->text().isEmpty() ? QChar() : key->text().at(0));
            if (!ch.isNull() && !DBGridEh1->isGridReadOnly()) {
                auto *editor = qobject_cast<QLineEdit *>(watched);
                const GridKeyResult r = filterGoodsGridKey(CurrentColumn, ch, goods, editor ? editor->text() : QString());
                typing.amountTyped |= r.amountTyped;
                typing.goodsNumTyped |= r.goodsNumTyped;
                typing.goodsNameTyped |= r.goodsNameTyped;
                if (r.openPicker) {
                    pickGoods();
                    return true;
                }
                if (!r.accept)
                    return true;
            }
        }
        if (watched == pjnum && !key->text().isEmpty())
            Modified = true;
        if ((watched == kh || watched == gys) && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            ContactTyped = true;
        if (watched == ck) {
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && CkNum.trimmed().isEmpty()) {
                btckClick();
                return true;
            }
            if (!enter && !key->text().isEmpty())
                CkTyped = true;
        }
    }
    if (event->type() == QEvent::FocusOut && watched == ck)
        partyEditLeft(ck);
    return TBasemdibillfrm::eventFilter(watched, event);
}

void TBasemdibillywfrm::closeEvent(QCloseEvent *event)
{
    if (EditState != BillBrowse && hasUnsavedChanges()
        && ShowMsg(1, 2, QStringLiteral("     单据未保存，是否退出?")) != 1) {
        event->ignore();
        return;
    }
    Modified = false;
    if (LayoutChanged)
        SaveGridLayout(caption(), DBGridEh1);
    TBaseMdiFrm::closeEvent(event);
}
