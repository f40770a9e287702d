/*
 * Runs the modal condition dialog shared by the query reports: a date range plus optional rows for
 * bill number, customer, supplier, goods, spec, warehouse, handler and operator, of which only the
 * date row starts visible. The dialog is itself the QueryConditionFields it fills, so pickers,
 * mode switches and 查询 all write the same code and name members. A picker stores the chosen code
 * and puts the record's name in the edit. Each radio pair switches a row between a record and its
 * class through switchConditionMode. 查询 checks the dates, normalises the fields from the widgets'
 * state, and clears each picked code whose edit no longer names that record.
 */
#include "tradequeries/windows/basemodfindcondfrm.h"

#include "masterdata/windows/sel_bmfrm.h"
#include "masterdata/windows/sel_ckfrm.h"
#include "masterdata/windows/sel_goodsfrm.h"
#include "masterdata/windows/sel_gysfrm.h"
#include "masterdata/windows/sel_khfrm.h"
#include "masterdata/windows/sel_lbfrm.h"
#include "masterdata/windows/sel_ygfrm.h"
#include "platform/clock.h"
#include "platform/windows/dateedit.h"
#include "shell/prompter.h"
#include "shell/windows/sharedwidgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown when a read failed, as opposed to finding nothing.
const QString ReadFailureText = QStringLiteral("数据库连接错误！请重新登录！");

QFrame *panel(QWidget *parent, const char *name)
{
    auto *p = new QFrame(parent);
    p->setObjectName(QLatin1String(name));
    auto *l = new QHBoxLayout(p);
    l->setContentsMargins(8, 2, 8, 2);
    l->setSpacing(4);
    return p;
}

// The fixed 78-pixel, right-aligned label width makes the edits of every row start at the same x.
QLabel *caption(QFrame *p, const QString &text)
{
    auto *label = new QLabel(text, p);
    label->setMinimumWidth(78);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    p->layout()->addWidget(label);
    return label;
}

// The buddy lets the label's mnemonic focus the edit; stretch 1 gives the edit the row's spare
// width.
QLineEdit *edit(QFrame *p, const char *name, QLabel *label)
{
    auto *e = new QLineEdit(p);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(MaxSearchTextLength);
    label->setBuddy(e);
    static_cast<QHBoxLayout *>(p->layout())->addWidget(e, 1);
    return e;
}

// NoFocus keeps Tab moving between edits and skips the pickers.
QToolButton *picker(QFrame *p, const char *name, const QString &hint)
{
    auto *b = new QToolButton(p);
    b->setObjectName(QLatin1String(name));
    b->setText(QStringLiteral("…"));
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    p->layout()->addWidget(b);
    return b;
}

// A pair of mode buttons on a row of their own below the edit.
QFrame *modeRow(QFrame *p, QRadioButton *&first, const char *firstName, const QString &firstText, QRadioButton *&second,
                const char *secondName, const QString &secondText)
{
    auto *row = new QFrame(p);
    auto *l = new QHBoxLayout(row);
    // The left margin of 86 is the row margin of 8 plus the label width of 78, so the radio
    // buttons line up under the edit.
    l->setContentsMargins(86, 0, 8, 2);
    // Each pair has its own parent frame, so Qt's auto-exclusive grouping keeps the four pairs
    // independent of each other.
    first = new QRadioButton(firstText, row);
    first->setObjectName(QLatin1String(firstName));
    second = new QRadioButton(secondText, row);
    second->setObjectName(QLatin1String(secondName));
    l->addWidget(first);
    l->addWidget(second);
    l->addStretch(1);
    return row;
}

// A panel of two rows: the edit with its picker, then the mode buttons.
QFrame *twoRowPanel(QWidget *parent, const char *name, QFrame *&editRow)
{
    auto *p = new QFrame(parent);
    p->setObjectName(QLatin1String(name));
    auto *v = new QVBoxLayout(p);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The edit row gets an empty object name; the caller adds the mode row below it after filling
    // the edit row.
    editRow = panel(p, "");
    v->addWidget(editRow);
    return p;
}

// A failed read and a missing row both give an empty string, so a picked code can sit behind an
// empty edit.
QString lookUp(const QString &sql, const QString &code)
{
    SqlQuery q;
    if (!OpenSQL(q, sql, {code}) || q.isEmpty())
        return {};
    return q.valueAt(0, 0).toString();
}

// Only a code known to be gone is dropped; a failed read keeps it (查询 checks it again).
bool codeGone(const QString &sql, const QString &code)
{
    SqlQuery q;
    return readFirstRow(q, sql, {code}) == ReadResult::NotFound;
}

} // namespace

TBaseModfindcondfrm::TBaseModfindcondfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("BaseModfindCondfrm"));
    setWindowTitle(QStringLiteral("查询条件选择"));
    resize(382, 519);

    Ptop = new QFrame(this);
    Ptop->setObjectName(QStringLiteral("Ptop"));
    auto *topLayout = new QHBoxLayout(Ptop);
    say = new QLabel(QStringLiteral("请选择查询条件（“空” 表示全部）"), Ptop);
    say->setObjectName(QStringLiteral("say"));
    QFont bold = say->font();
    bold.setBold(true);
    say->setFont(bold);
    topLayout->addWidget(say);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *panels = new QVBoxLayout(GroupBox1);
    panels->setSpacing(2);

    Pdate = panel(GroupBox1, "Pdate");
    QLabel *dateLabel = caption(Pdate, QStringLiteral("日期范围："));
    sDate = new DateEdit(Pdate);
    sDate->setObjectName(QStringLiteral("sDate"));
    eDate = new DateEdit(Pdate);
    eDate->setObjectName(QStringLiteral("eDate"));
    for (QDateEdit *d : {sDate, eDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    dateLabel->setBuddy(sDate);
    Pdate->layout()->addWidget(sDate);
    Pdate->layout()->addWidget(new QLabel(QStringLiteral("至"), Pdate));
    Pdate->layout()->addWidget(eDate);

    PBillnum = panel(GroupBox1, "PBillnum");
    Billnum = edit(PBillnum, "Billnum", caption(PBillnum, QStringLiteral("单号\\票号：")));

    QFrame *row = nullptr;
    Pkh = twoRowPanel(GroupBox1, "Pkh", row);
    khLabel = caption(row, QStringLiteral("客    户："));
    kh = edit(row, "kh", khLabel);
    btkh = picker(row, "btkh", QStringLiteral("选择客户"));
    Pkh->layout()->addWidget(modeRow(Pkh, rbkh, "rbkh", QStringLiteral("按客户名称"), rbkhsort, "rbkhsort",
                                     QStringLiteral("按客户类别")));

    Pgys = twoRowPanel(GroupBox1, "Pgys", row);
    gysLabel = caption(row, QStringLiteral("供 应 商："));
    gys = edit(row, "gys", gysLabel);
    btgys = picker(row, "btgys", QStringLiteral("选择供应商"));
    Pgys->layout()->addWidget(modeRow(Pgys, rbgys, "rbgys", QStringLiteral("按供应商名称"), rbgyssort, "rbgyssort",
                                      QStringLiteral("按供应商类别")));

    PGoods = twoRowPanel(GroupBox1, "PGoods", row);
    goodsLabel = caption(row, QStringLiteral("商品名称："));
    goods = edit(row, "goods", goodsLabel);
    btgoods = picker(row, "btgoods", QStringLiteral("选择商品"));
    PGoods->layout()->addWidget(modeRow(PGoods, rbgoods, "rbgoods", QStringLiteral("按商品名称"), rbgoodssort,
                                        "rbgoodssort", QStringLiteral("按商品类别")));

    Pspec = panel(GroupBox1, "Pspec");
    spec = edit(Pspec, "spec", caption(Pspec, QStringLiteral("规格型号：")));

    Pstock = panel(GroupBox1, "Pstock");
    ck = edit(Pstock, "ck", caption(Pstock, QStringLiteral("仓    库：")));
    btck = picker(Pstock, "btck", QStringLiteral("选择仓库"));

    Pyg = twoRowPanel(GroupBox1, "Pyg", row);
    ygLabel = caption(row, QStringLiteral("经 办 人："));
    yg = edit(row, "yg", ygLabel);
    btyg = picker(row, "btyg", QString());
    Pyg->layout()->addWidget(
        modeRow(Pyg, rbyg, "rbyg", QStringLiteral("按经办人查询"), rbbm, "rbbm", QStringLiteral("按部门查询")));

    czy1 = panel(GroupBox1, "czy1");
    QLabel *czyLabel = caption(czy1, QStringLiteral("操 作 员："));
    czy = new QComboBox(czy1);
    czy->setObjectName(QStringLiteral("czy"));
    czy->setEditable(false);
    czyLabel->setBuddy(czy);
    static_cast<QHBoxLayout *>(czy1->layout())->addWidget(czy, 1);

    // The order here is the on-screen order; only Pdate is visible, and each report shows the rows
    // it needs.
    for (QFrame *p : {Pdate, PBillnum, Pkh, Pgys, PGoods, Pspec, Pstock, Pyg, czy1}) {
        panels->addWidget(p);
        p->setVisible(p == Pdate);
    }
    panels->addStretch(1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *buttons = new QHBoxLayout(Panel2);
    buttons->addStretch(1);
    Btent = makeButton(Panel2, QStringLiteral("查询(&A)"), "Btent", QSize(80, 26));
    Btclose = makeButton(Panel2, QStringLiteral("取消(&C)"), "Btclose", QSize(80, 26));
    buttons->addWidget(Btent);
    buttons->addWidget(Btclose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Ptop);
    layout->addWidget(GroupBox1, 1);
    layout->addWidget(Panel2);

    // The modes start on name and employee; a switch acts on a real change only.
    for (QRadioButton *b : {rbkh, rbgys, rbgoods, rbyg})
        b->setChecked(true);
    auto onEnter = [this](QRadioButton *b, ConditionMode mode, QLineEdit *e, QLabel *l) {
        // A switch toggles both buttons of the pair; only the one turning on calls applyMode.
        connect(b, &QRadioButton::toggled, this, [this, mode, e, l](bool on) {
            if (on)
                applyMode(mode, e, l);
        });
    };
    onEnter(rbkh, ConditionMode::Customer, kh, khLabel);
    onEnter(rbkhsort, ConditionMode::CustomerClass, kh, khLabel);
    onEnter(rbgys, ConditionMode::Supplier, gys, gysLabel);
    onEnter(rbgyssort, ConditionMode::SupplierClass, gys, gysLabel);
    onEnter(rbgoods, ConditionMode::Goods, goods, goodsLabel);
    onEnter(rbgoodssort, ConditionMode::GoodsClass, goods, goodsLabel);
    onEnter(rbyg, ConditionMode::Employee, yg, ygLabel);
    onEnter(rbbm, ConditionMode::Department, yg, ygLabel);

    connect(Btent, &QPushButton::clicked, this, [this] { BtentClick(); });
    connect(Btclose, &QPushButton::clicked, this, &TBaseModfindcondfrm::BtcloseClick);
    connect(btkh, &QToolButton::clicked, this, &TBaseModfindcondfrm::btkhClick);
    connect(btgys, &QToolButton::clicked, this, &TBaseModfindcondfrm::btgysClick);
    connect(btgoods, &QToolButton::clicked, this, &TBaseModfindcondfrm::btgoodsClick);
    connect(btck, &QToolButton::clicked, this, &TBaseModfindcondfrm::btckClick);
    connect(btyg, &QToolButton::clicked, this, &TBaseModfindcondfrm::btygClick);
    connect(kh, &QLineEdit::editingFinished, this, &TBaseModfindcondfrm::khExit);
    connect(gys, &QLineEdit::editingFinished, this, &TBaseModfindcondfrm::gysExit);
    connect(goods, &QLineEdit::editingFinished, this, &TBaseModfindcondfrm::goodsExit);

    // The constructor already fills the dates and the operator list, so the dialog is ready before
    // it is shown.
    FormShow();
}

void TBaseModfindcondfrm::addPanel(QWidget *p)
{
    auto *l = static_cast<QVBoxLayout *>(GroupBox1->layout());
    // Inserted before the trailing stretch, which is always the last item, so an added row stays
    // with the others above the empty space.
    l->insertWidget(l->count() - 1, p);
}

void TBaseModfindcondfrm::FormShow()
{
    const QDate today = CurrentDate();
    // The range runs from the 1st of the current month through today.
    sDate->setDate(QDate(today.year(), today.month(), 1));
    eDate->setDate(today);
    // An empty entry first: no operator means every operator.
    czy->clear();
    czy->addItem(QString());
    SqlQuery users;
    if (OpenSQL(users, QStringLiteral("select Username from Users order by Autoid"))) {
        for (int r = 0; r < users.recordCount(); ++r)
            czy->addItem(users.valueAt(r, 0).toString());
    }
}

void TBaseModfindcondfrm::showEvent(QShowEvent *event)
{
    Tbasemodfrm::showEvent(event);
    // Only the first show moves focus to the start date; later shows keep whatever had focus.
    if (!m_shown) {
        m_shown = true;
        sDate->setFocus();
    }
}

void TBaseModfindcondfrm::applyMode(ConditionMode mode, QLineEdit *e, QLabel *label)
{
    // The edit's text, read-only flag and label are copied out; on false from switchConditionMode
    // the widgets stay exactly as they were.
    ModeEdit state{e->text(), e->isReadOnly(), label->text()};
    QueryConditionFields &fields = *this;
    if (!switchConditionMode(mode, true, state, fields))
        return;
    e->setText(state.text);
    e->setReadOnly(state.readOnly);
    label->setText(state.label);
}

ConditionDialogState TBaseModfindcondfrm::dialogState() const
{
    ConditionDialogState s;
    // isHidden reflects the row's own hidden flag, which stays correct before the dialog is shown,
    // when isVisible would be false for every row.
    s.customerPanelShown = !Pkh->isHidden();
    s.supplierPanelShown = !Pgys->isHidden();
    s.byCustomerName = rbkh->isChecked();
    s.bySupplierName = rbgys->isChecked();
    s.byGoodsName = rbgoods->isChecked();
    s.byEmployee = rbyg->isChecked();
    s.customerText = kh->text();
    s.supplierText = gys->text();
    s.goodsText = goods->text();
    s.handlerText = yg->text();
    return s;
}

// False leaves focus on the field at fault; the && chain stops at the first failed read, so later
// parties are not checked.
bool TBaseModfindcondfrm::BtentClick()
{
    if (!conditionDatesValid(sDate->date(), eDate->date())) {
        ShowMsg(2, 1, QStringLiteral("查询起始日期不能大于结束日期！"));
        sDate->setFocus();
        return false;
    }
    QueryConditionFields &fields = *this;
    normaliseConditions(dialogState(), fields);
    return dropStalePick(BillParty::Customer, KhName, KhNum) && dropStalePick(BillParty::Supplier, GysName, GysNum)
           && dropStalePick(BillParty::Goods, GoodsName, GoodsNum);
}

// A picked code stands only while the edit still names its record: a name
// typed over it is the condition, as any typed name.
bool TBaseModfindcondfrm::dropStalePick(BillParty party, const QString &text, QString &code)
{
    // No picked code means the typed text alone is the condition.
    if (code.isEmpty())
        return true;
    const TypedRecord r = matchTypedRecord(party, text, code);
    if (r.match == TypedMatch::Failed) {
        ShowMsg(3, 1, ReadFailureText);
        return false;
    }
    // For example, with KhNum picked and a different name typed over it, the match finds no record
    // or another one, KhNum is cleared, and the typed text becomes the condition.
    if (r.match != TypedMatch::One || r.record.code.compare(code, Qt::CaseInsensitive) != 0)
        code.clear();
    return true;
}

// On exactly one match, code and name are overwritten with the record's and the edit shows the
// stored name; otherwise a read failure and a non-unique or absent match get different messages,
// and focus returns to the edit.
bool TBaseModfindcondfrm::requireOneRecord(BillParty party, QLineEdit *e, QString &code, QString &name,
                                           const QString &refusal)
{
    const TypedRecord r = matchTypedRecord(party, name, code);
    if (r.match == TypedMatch::One) {
        code = r.record.code;
        name = r.record.name;
        e->setText(name);
        return true;
    }
    if (r.match == TypedMatch::Failed)
        ShowMsg(3, 1, ReadFailureText);
    else
        ShowMsg(2, 1, refusal);
    e->setFocus();
    return false;
}

void TBaseModfindcondfrm::BtcloseClick() { reject(); }

// clearOtherParty may change the other party's text, which is handed in and written back; the flag
// tells it whether both edits are enabled.
void TBaseModfindcondfrm::afterPartyPick(bool customer)
{
    QueryConditionFields &fields = *this;
    QLineEdit *other = customer ? gys : kh;
    QString text = other->text();
    clearOtherParty(customer, gys->isEnabled() && kh->isEnabled(), text, fields);
    other->setText(text);
}

void TBaseModfindcondfrm::btkhClick()
{
    QString code;
    // The mode decides which picker opens; an empty code means the pick was cancelled, and nothing
    // changes.
    if (rbkh->isChecked()) {
        SelectCustomer(1, objectName(), code);
        if (code.isEmpty())
            return;
        // The code is stored before the name lookup, so it stays set even when that lookup comes
        // back empty.
        KhNum = code;
        kh->setText(lookUp(QStringLiteral("select khname from T_kh where khnum = ?"), code));
        kh->setFocus();
        kh->selectAll();
    } else {
        SelectCategory(1, QStringLiteral("Fz_kh_add"), code);
        if (code.isEmpty())
            return;
        KhSortNum = code;
        kh->setText(lookUp(QStringLiteral("select sortname from T_khsort where snum = ?"), code));
        kh->setFocus();
    }
    afterPartyPick(true);
}

// Same flow as the customer picker, with supplier tables and the customer edit as the other party.
void TBaseModfindcondfrm::btgysClick()
{
    QString code;
    if (rbgys->isChecked()) {
        SelectSupplier(1, objectName(), code);
        if (code.isEmpty())
            return;
        GysNum = code;
        gys->setText(lookUp(QStringLiteral("select gysname from T_gys where gysnum = ?"), code));
    } else {
        SelectCategory(1, QStringLiteral("Fz_gys_add"), code);
        if (code.isEmpty())
            return;
        GysSortNum = code;
        gys->setText(lookUp(QStringLiteral("select sortname from T_gysSort where snum = ?"), code));
    }
    gys->setFocus();
    afterPartyPick(false);
}

// Goods has no other party, so no afterPartyPick follows.
void TBaseModfindcondfrm::btgoodsClick()
{
    QString code;
    if (rbgoods->isChecked()) {
        SelectGoods(objectName(), QString(), false, code);
        if (code.isEmpty())
            return;
        GoodsNum = code;
        goods->setText(lookUp(QStringLiteral("select Goodsname from T_Goods where Goodsnum = ?"), code));
    } else {
        SelectCategory(1, QStringLiteral("Fz_goods_add"), code);
        if (code.isEmpty())
            return;
        GoodsSortNum = code;
        goods->setText(lookUp(QStringLiteral("select sortname from T_GoodsSort where snum = ?"), code));
    }
    goods->setFocus();
    goods->selectAll();
}

// The warehouse row has no mode: the pick is always a warehouse.
void TBaseModfindcondfrm::btckClick()
{
    QString code;
    SelectWarehouse(objectName(), code);
    if (code.isEmpty())
        return;
    CkNum = code;
    ck->setText(lookUp(QStringLiteral("select ckname from T_Storage where cknum = ?"), code));
    ck->setFocus();
    ck->selectAll();
}

// Employee mode fills YgNum and department mode fills BmNum; both names go to the same edit.
void TBaseModfindcondfrm::btygClick()
{
    QString code;
    if (rbyg->isChecked()) {
        SelectEmployee(objectName(), code);
        if (code.isEmpty())
            return;
        YgNum = code;
        yg->setText(lookUp(QStringLiteral("select ygname from T_Employee where ygnum = ?"), code));
    } else {
        SelectDepartment(objectName(), code);
        if (code.isEmpty())
            return;
        BmNum = code;
        yg->setText(lookUp(QStringLiteral("select bmname from T_Dept where bmnum = ?"), code));
    }
    yg->setFocus();
    yg->selectAll();
}

// Leaving an edit drops a picked code that no longer exists; 查询 then
// compares the text with the picked record.
void TBaseModfindcondfrm::khExit()
{
    // Only name mode is checked; a picked class code is left as it is.
    if (rbkh->isChecked() && !KhNum.isEmpty() && codeGone(QStringLiteral("select 1 from T_kh where khnum = ?"), KhNum))
        KhNum.clear();
}

void TBaseModfindcondfrm::gysExit()
{
    if (rbgys->isChecked() && !GysNum.isEmpty()
        && codeGone(QStringLiteral("select 1 from T_gys where gysnum = ?"), GysNum))
        GysNum.clear();
}

void TBaseModfindcondfrm::goodsExit()
{
    if (rbgoods->isChecked() && !GoodsNum.isEmpty()
        && codeGone(QStringLiteral("select 1 from T_Goods where Goodsnum = ?"), GoodsNum))
        GoodsNum.clear();
}
