/*
 * A modal dialog that searches saved bills of one kind and hands back the chosen bill number.
 * billLookupPanels(spec) decides which condition panels show. Shown panels fill a grid two to a
 * row, and the transfer panels and the common Pend panel span full rows below them. FormShow fills
 * the warehouse lists, the result columns from Findbillcol for the bill title and the operator
 * list, then shows a first list. Find collects every condition into BillLookupConditions for
 * billLookupQuery, and showList runs the result, keeping the old list when the statement fails.
 * SelectBill wraps the dialog and yields an empty number unless a bill was accepted.
 */
#include "tradebills/windows/bill_findfrm.h"

#include "masterdata/windows/querygrid.h"
#include "masterdata/windows/sel_bankfrm.h"
#include "masterdata/windows/sel_bmfrm.h"
#include "masterdata/windows/sel_ckfrm.h"
#include "masterdata/windows/sel_gysfrm.h"
#include "masterdata/windows/sel_khfrm.h"
#include "masterdata/windows/sel_ygfrm.h"
#include "masterdata/windows/sel_zyfrm.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/logincontext.h"
#include "shell/settings.h"
#include "shell/windows/sharedwidgets.h"
#include "tradebills/billparties.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFrame *panel(QWidget *parent, const char *name)
{
    // A horizontal layout with no margins and spacing 2. addField relies on this layout type.
    auto *p = new QFrame(parent);
    p->setObjectName(QLatin1String(name));
    auto *l = new QHBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    return p;
}

// The label's minimum width of 70 lines captions up across panels. The field takes stretch 1, so
// it gets the spare width ahead of the picker button.
void addField(QFrame *p, const QString &caption, QWidget *field, QToolButton *button = nullptr)
{
    auto *label = new QLabel(caption, p);
    label->setBuddy(field);
    label->setMinimumWidth(70);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The cast holds only for frames made by panel().
    auto *l = static_cast<QHBoxLayout *>(p->layout());
    l->addWidget(label);
    l->addWidget(field, 1);
    if (button)
        l->addWidget(button);
}

QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // Caps typed search text at MaxSearchTextLength.
    e->setMaxLength(MaxSearchTextLength);
    return e;
}

QToolButton *pickerButton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QStringLiteral("…"));
    // NoFocus lets a click on the picker leave the caret where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QComboBox *choice(QWidget *parent, const char *name, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    return c;
}

// A caption, an edit and its picker button at the end of a panel.
QLineEdit *pickerField(QFrame *p, const QString &caption, const char *editName, const char *buttonName,
                       QToolButton *&button)
{
    QLineEdit *e = edit(p, editName);
    button = pickerButton(p, buttonName);
    addField(p, caption, e, button);
    return e;
}

// A caption and a choice list at the end of a panel.
QComboBox *choiceField(QFrame *p, const QString &caption, const char *name, const QStringList &items)
{
    QComboBox *c = choice(p, name, items);
    addField(p, caption, c);
    return c;
}

QStringList warehouseNames()
{
    // The leading empty entry lets a warehouse choice mean any warehouse. If the query fails, the
    // list holds only that entry.
    QStringList names{QString()};
    SqlQuery q;
    if (OpenSQL(q, QStringLiteral("select ckname from T_Storage order by cknum"))) {
        for (int r = 0; r < q.recordCount(); ++r)
            names << q.value(r, QStringLiteral("ckname")).toString();
    }
    return names;
}

} // namespace

TBill_findfrm::TBill_findfrm(const BillLookupSpec &spec, QWidget *parent)
    : Tbasemodfrm(parent), m_spec(spec), m_panels(billLookupPanels(spec))
{
    setObjectName(QStringLiteral("Bill_findfrm"));
    setWindowTitle(QStringLiteral("单据查询"));
    // The trimmed title is shown in the label and is the key FormShow uses to read the result
    // columns.
    m_spec.title = spec.title.trimmed();
    resize(760, 520);

    auto *top = new QHBoxLayout;
    Dtp1 = new QDateEdit(this);
    Dtp1->setObjectName(QStringLiteral("Dtp1"));
    dtp2 = new QDateEdit(this);
    dtp2->setObjectName(QStringLiteral("dtp2"));
    for (QDateEdit *d : {Dtp1, dtp2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    titleLabel = new QLabel(m_spec.title, this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    Billnum = edit(this, "Billnum");
    top->addWidget(new QLabel(QStringLiteral("日期范围："), this));
    top->addWidget(Dtp1);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(dtp2);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("单据类型："), this));
    top->addWidget(titleLabel);
    top->addSpacing(12);
    auto *numberLabel = new QLabel(QStringLiteral("单据/票据编号："), this);
    numberLabel->setBuddy(Billnum);
    top->addWidget(numberLabel);
    top->addWidget(Billnum, 1);

    Pgys = panel(this, "Pgys");
    gys = pickerField(Pgys, QStringLiteral("供应商："), "gys", "btgys", btgys);
    Pkh = panel(this, "Pkh");
    kh = pickerField(Pkh, QStringLiteral("客户："), "kh", "btkh", btkh);
    Pck = panel(this, "Pck");
    ck = pickerField(Pck, QStringLiteral("仓库："), "ck", "btck", btck);
    Ppjtype = panel(this, "Ppjtype");
    pjtype = choiceField(Ppjtype, QStringLiteral("票据类型 ："), "pjtype", invoiceTypeItems());
    PGettype = panel(this, "PGettype");
    gettype = choiceField(PGettype, QStringLiteral("收款类型："), "gettype", getTypeItems());
    Ppaytype = panel(this, "Ppaytype");
    paytype = choiceField(Ppaytype, QStringLiteral("付款类型："), "paytype", payTypeItems());
    Pouttype = panel(this, "Pouttype");
    outtype = choiceField(Pouttype, QStringLiteral("出库类型："), "outtype", outTypeItems());
    Pintype = panel(this, "Pintype");
    intype = choiceField(Pintype, QStringLiteral("入库类型："), "intype", inTypeItems());
    Pckdb = panel(this, "Pckdb");
    dbtype = choiceField(Pckdb, QStringLiteral("调拨类型："), "dbtype", transferTypeItems());
    // The two warehouse lists start empty and are filled in FormShow.
    Outck = choiceField(Pckdb, QStringLiteral("调出仓库："), "Outck", {});
    inck = choiceField(Pckdb, QStringLiteral("调入仓库"), "inck", {});
    Phx = panel(this, "Phx");
    hxtype = choiceField(Phx, QStringLiteral("核销类型："), "hxtype", writeOffTypeItems());
    Ptz = panel(this, "Ptz");
    tztype = choiceField(Ptz, QStringLiteral("调整类型："), "tztype", m_panels.adjustmentTypes);
    Pbank = panel(this, "Pbank");
    bank = pickerField(Pbank, QStringLiteral("结算账户："), "bank", "btbank", btbank);
    Pzjdb = panel(this, "Pzjdb");
    Outbank = pickerField(Pzjdb, QStringLiteral("转出账户："), "Outbank", "btoutbank", btoutbank);
    Inbank = pickerField(Pzjdb, QStringLiteral("转入账户："), "Inbank", "btinbank", btinbank);
    Pend = panel(this, "Pend");
    ywy = pickerField(Pend, QStringLiteral("经办人："), "ywy", "btywy", btywy);
    bm = pickerField(Pend, QStringLiteral("部门："), "bm", "btbm", btbm);
    zy = pickerField(Pend, QStringLiteral("摘要："), "zy", "btzy", btzy);
    cbczy = choiceField(Pend, QStringLiteral("制单人："), "cbczy", {});

    // The shown panels, two to a row, the common ones last.
    const QList<QPair<QFrame *, bool>> panels = {
        {Pgys, m_panels.supplier},      {Pkh, m_panels.customer},         {Pck, m_panels.warehouse},
        {Ppjtype, m_panels.invoiceType}, {PGettype, m_panels.getType},    {Ppaytype, m_panels.payType},
        {Pouttype, m_panels.outType},   {Pintype, m_panels.inType},       {Phx, m_panels.writeOff},
        {Ptz, m_panels.adjustment},     {Pbank, m_panels.account},
    };
    auto *conditions = new QGridLayout;
    int cell = 0;
    // A hidden panel gets no layout cell but stays a child of the dialog.
    for (const auto &[p, shown] : panels) {
        p->setVisible(shown);
        if (shown) {
            // Each shown panel takes the next cell. Cells 0, 1 and 2 land at (0,0), (0,1) and
            // (1,0).
            conditions->addWidget(p, cell / 2, cell % 2);
            ++cell;
        } else {
            p->setParent(this);
        }
    }
    // Rounds up to the first free row. Three shown panels give row 2, after the half-filled row 1;
    // four also give row 2.
    int row = (cell + 1) / 2;
    for (QFrame *wide : {Pckdb, Pzjdb}) {
        const bool shown = wide == Pckdb ? m_panels.transfer : m_panels.accountTransfer;
        wide->setVisible(shown);
        if (shown)
            conditions->addWidget(wide, row++, 0, 1, 2);
    }
    // Pend always shows and always takes the last row, across both columns.
    conditions->addWidget(Pend, row, 0, 1, 2);

    btFind = makeButton(this, QStringLiteral("查询(&A)"), "btFind", QSize(80, 26));
    btcz = makeButton(this, QStringLiteral("重置"), "btcz", QSize(80, 26));
    auto *findRow = new QHBoxLayout;
    findRow->addStretch(1);
    findRow->addWidget(btFind);
    findRow->addWidget(btcz);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setGridReadOnly(true);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Btent = makeButton(this, QStringLiteral("选择查看(&A)"), "Btent", QSize(96, 26));
    Btcel = makeButton(this, QStringLiteral("取消(&C)"), "Btcel", QSize(80, 26));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Btent);
    bottom->addWidget(Btcel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(conditions);
    layout->addLayout(findRow);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(bottom);

    connect(btFind, &QPushButton::clicked, this, &TBill_findfrm::btFindClick);
    connect(btcz, &QPushButton::clicked, this, &TBill_findfrm::btczClick);
    connect(Btent, &QPushButton::clicked, this, &TBill_findfrm::BtentClick);
    connect(Btcel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TBill_findfrm::BtentClick);
    // Both lists call hxtypeChange, which reads only hxtype.
    connect(hxtype, &QComboBox::currentIndexChanged, this, &TBill_findfrm::hxtypeChange);
    connect(tztype, &QComboBox::currentIndexChanged, this, &TBill_findfrm::hxtypeChange);
    // These numbers select the picker in pickParty: 0 supplier, 1 customer, 2 warehouse, 3
    // employee, 4 department. The three account fields all pass 5.
    connect(btgys, &QToolButton::clicked, this, [this] { pickParty(gys, 0); });
    connect(btkh, &QToolButton::clicked, this, [this] { pickParty(kh, 1); });
    connect(btck, &QToolButton::clicked, this, [this] { pickParty(ck, 2); });
    connect(btywy, &QToolButton::clicked, this, [this] { pickParty(ywy, 3); });
    connect(btbm, &QToolButton::clicked, this, [this] { pickParty(bm, 4); });
    connect(btbank, &QToolButton::clicked, this, [this] { pickParty(bank, 5); });
    connect(btoutbank, &QToolButton::clicked, this, [this] { pickParty(Outbank, 5); });
    connect(btinbank, &QToolButton::clicked, this, [this] { pickParty(Inbank, 5); });
    connect(btzy, &QToolButton::clicked, this, [this] {
        QString phrase;
        SelectSummaryPhrase(objectName(), phrase);
        // An empty phrase leaves the summary as it was.
        if (!phrase.isEmpty())
            zy->setText(phrase);
    });
    // Runs after every widget above exists, since FormShow fills them.
    FormShow();
}

BillLookupUser TBill_findfrm::user() const
{
    const LoginContext &ctx = loginContext();
    // ownBillsOnly holds only when the czyonly setting is on and the user's group matches the
    // operator group text.
    return {ctx.CurrentUser.trimmed(),
            SettingFlag(QStringLiteral("czyonly")) && ctx.CurrentUserGroup == QStringLiteral("操作员")};
}

void TBill_findfrm::FormShow()
{
    const QDate today = CurrentDate();
    // The default range runs from the first of the current month through today.
    Dtp1->setDate(QDate(today.year(), today.month(), 1));
    dtp2->setDate(today);
    const QStringList warehouses = warehouseNames();
    Outck->addItems(warehouses);
    inck->addItems(warehouses);

    QList<GridColumn> columns;
    SqlQuery cols;
    // Columns are read for this bill title. If the query fails, the grid is left with no columns.
    if (OpenSQL(cols, QStringLiteral("select colname, colkey, colwidth from Findbillcol where Billtype=? order by colnum"),
                {m_spec.title})) {
        for (int r = 0; r < cols.recordCount(); ++r) {
            GridColumn c;
            c.title = cols.value(r, QStringLiteral("colname")).toString();
            c.field = cols.value(r, QStringLiteral("colkey")).toString();
            c.width = cols.value(r, QStringLiteral("colwidth")).toInt();
            c.readOnly = true;
            // Total columns show two decimals, aligned right.
            if (isLookupTotalColumn(c.field)) {
                c.displayFormat = QStringLiteral("#0.00");
                c.alignment = Qt::AlignRight | Qt::AlignVCenter;
            }
            columns << c;
        }
    }
    DBGridEh1->setColumns(columns);
    DBGridEh1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    const BillLookupUser u = user();
    // With own bills only, the operator list holds just the user's name, selected. Otherwise an
    // empty entry comes first, then all users, and nothing is selected (index -1), so the operator
    // condition reads empty.
    if (u.ownBillsOnly) {
        cbczy->addItem(u.name);
        cbczy->setCurrentIndex(0);
    } else {
        cbczy->addItem(QString());
        SqlQuery users;
        if (OpenSQL(users, QStringLiteral("select Username from Users order by Autoid"))) {
            for (int r = 0; r < users.recordCount(); ++r)
                cbczy->addItem(users.value(r, QStringLiteral("Username")).toString());
        }
        cbczy->setCurrentIndex(-1);
    }
    showFirstList();
}

bool TBill_findfrm::showFirstList() { return showList(billLookupFirstList(m_spec, Dtp1->date(), dtp2->date(), user())); }

// The rows are read on demand. m_query and the grid change only when the statement opens.
bool TBill_findfrm::showList(const BillLookupSql &statement)
{
    // A failing statement is shown and the old list stays; years of bills are read on demand.
    SqlQuery q(MainConnectionName, SqlQuery::Rows::OnDemand);
    if (!OpenSQL(q, statement.sql, statement.params))
        return false;
    m_query = q;
    showQueryInGrid(DBGridEh1, m_query);
    return true;
}

void TBill_findfrm::btFindClick()
{
    BillLookupConditions c;
    c.from = Dtp1->date();
    c.to = dtp2->date();
    c.number = Billnum->text();
    // The party and account edits hold the names pickParty put there, not codes.
    c.supplier = gys->text();
    c.customer = kh->text();
    c.warehouse = ck->text();
    c.invoiceType = pjtype->currentText();
    c.getType = gettype->currentText();
    c.payType = paytype->currentText();
    c.inType = intype->currentText();
    c.outType = outtype->currentText();
    c.adjustmentType = tztype->currentText();
    c.account = bank->text();
    c.outAccount = Outbank->text();
    c.inAccount = Inbank->text();
    c.transferType = dbtype->currentText();
    c.inWarehouse = inck->currentText();
    c.outWarehouse = Outck->currentText();
    c.handler = ywy->text();
    c.department = bm->text();
    c.summary = zy->text();
    c.operatorName = cbczy->currentText();
    // The result is ignored, so a failing search leaves the previous list in place.
    showList(billLookupQuery(m_spec, c, user()));
}

void TBill_findfrm::btczClick()
{
    const QDate today = CurrentDate();
    Dtp1->setDate(QDate(today.year(), today.month(), 1));
    dtp2->setDate(today);
    for (QLineEdit *e : {Billnum, gys, kh, ck, ywy, bm, zy, bank, Outbank, Inbank})
        e->clear();
    // Each list goes back to its first entry. In own-bills mode, for cbczy, that is the user's
    // name; otherwise it is the empty entry, where FormShow left nothing selected.
    for (QComboBox *c : {pjtype, cbczy, gettype, paytype, intype, outtype, dbtype, Outck, inck, hxtype, tztype}) {
        if (c->count() > 0)
            c->setCurrentIndex(0);
    }
    // Re-applies the write-off type's enabling, because the type was reset without going through
    // the user.
    hxtypeChange();
    Billnum->setFocus();
}

void TBill_findfrm::BtentClick()
{
    const int row = DBGridEh1->currentRowIndex();
    // With no current row the chosen number is empty, but the dialog is still accepted.
    m_chosen = row >= 0 ? DBGridEh1->value(row, QStringLiteral("Billnum")).toString() : QString();
    accept();
}

void TBill_findfrm::hxtypeChange()
{
    const PartyEnabled e = writeOffTypeParties(hxtype->currentText());
    // Each edit and its picker button are enabled or disabled together.
    gys->setEnabled(e.supplier);
    btgys->setEnabled(e.supplier);
    kh->setEnabled(e.customer);
    btkh->setEnabled(e.customer);
}

void TBill_findfrm::pickParty(QLineEdit *target, int which)
{
    QString code;
    BillParty party = BillParty::Supplier;
    switch (which) {
    case 0:
        SelectSupplier(0, objectName(), code);
        break;
    case 1:
        SelectCustomer(0, objectName(), code);
        party = BillParty::Customer;
        break;
    case 2:
        SelectWarehouse(objectName(), code);
        party = BillParty::Warehouse;
        break;
    case 3:
        SelectEmployee(objectName(), code);
        party = BillParty::Employee;
        break;
    case 4:
        SelectDepartment(objectName(), code);
        party = BillParty::Department;
        break;
    default:
        SelectAccount(objectName(), code);
        party = BillParty::Account;
        break;
    }
    // An empty code means the picker was closed without a choice, and the field keeps its text.
    if (code.isEmpty())
        return;
    // The field shows the party's name looked up by code, not the code itself.
    target->setText(billPartyByCode(party, code).name);
    // A supplier and a customer exclude each other.
    if (which == 0 && !Pkh->isHidden())
        kh->clear();
    if (which == 1 && !Pgys->isHidden())
        gys->clear();
}

void SelectBill(const QString &title, const QString &view, const QString &baseStatement, int partyPanels,
                bool useBase, bool showWarehouse, QString &number)
{
    TBill_findfrm dlg({title, view, baseStatement, partyPanels, useBase, showWarehouse});
    // Cleared before the dialog runs, so a cancelled dialog leaves an empty number.
    number.clear();
    if (dlg.exec() == QDialog::Accepted)
        number = dlg.chosenNumber();
}
