/*
 * Builds and runs the modal account-set settings window: a bare tab bar switches among three
 * stacked panels (company data, control and finance options, other options), and only one panel is
 * visible at a time. Each time the program shows the window, FormShow loads the stored settings
 * into the widgets and turns the stored warehouse and account codes into names. collectValues
 * reads every widget back into a SettingsValues. Save first resolves the typed warehouse and
 * account names into ChosenWarehouseCode and ChosenAccountCode, then writes what collectValues
 * returns. Restore-defaults resets the option widgets and writes the result, and
 * ShowSettingsWindow creates, runs and deletes the window.
 */
#include "shell/windows/syssetupfrm.h"

#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/windows/figureedit.h"
#include "shell/windows/help.h"
#include "shell/windows/selectorhooks.h"
#include "shell/windows/sharedwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Guards the window made by ShowSettingsWindow; it turns null when that window is deleted, so the
// next call builds a new one.
QPointer<TSyssetupfrm> Syssetupfrm;

const QString setDateCaption = QStringLiteral("帐套建账日期：");
const QString startDateCaption = QStringLiteral("帐套启用期间：");
const QString nowDateCaption = QStringLiteral("帐套当前期间：");
const QString notStarted = QStringLiteral("未启用");
const QString connectionError = QStringLiteral("数据库连接错误,请重新登陆！");

// Gives the year and two-digit month; an invalid date gives an empty string, so in FormShow the
// caption it follows stands alone.
QString monthText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM")) : QString(); }

// Same as monthText but in the period wording used for the current period; an invalid date also
// gives an empty string.
QString periodText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy年第MM期")) : QString(); }

QLineEdit *lineEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QCheckBox *checkBox(const QString &name, const QString &text, QWidget *parent)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

// Right-aligned so that the captions in a grid column end flush against their edits.
QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QPushButton *barButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false); // Enter must not press a button
    b->setMinimumWidth(76);
    return b;
}

// A decimal-places edit: one digit from 0 to max.
QLineEdit *decimalsEdit(const QString &name, int max, QWidget *parent)
{
    QLineEdit *e = lineEdit(name, parent);
    // With max 6 the pattern is [0-6]?, which accepts an empty edit or one digit from 0 to 6; max
    // must stay a single digit for the character class to be a range. An empty edit reads back as
    // 0 through boundedInt.
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-%1]?").arg(max)), e));
    e->setMaximumWidth(60);
    return e;
}

QFrame *panel(const QString &name, QWidget *parent)
{
    auto *p = new QFrame(parent);
    p->setObjectName(name);
    p->setFrameShape(QFrame::NoFrame);
    return p;
}

QToolButton *pickerButton(const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("…"));
    return b;
}

// The 综合设置 tab holds two sections of many rows in a small window. Four
// equal columns keep the two check-box columns of both sections in line.
void tightLayout(QGridLayout *g)
{
    g->setContentsMargins(8, 4, 8, 4);
    g->setVerticalSpacing(3);
    for (int c = 0; c < 4; ++c)
        g->setColumnStretch(c, 1);
}

// Empty or unparsable text gives 0 from toInt, and the value is then clamped: with low 0 and high
// 6, text "9" gives 6 and "-2" gives 0.
int boundedInt(const QLineEdit *e, int low, int high) { return qBound(low, e->text().trimmed().toInt(), high); }

} // namespace

TSyssetupfrm::TSyssetupfrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Syssetupfrm"));
    setWindowTitle(QStringLiteral("帐套设置"));
    // Fixed border, system menu only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // Together with the fixed-size hint, this keeps the window from being resized; the three
    // panels share the space below the tab bar.
    setFixedSize(472, 446);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 4, 6, 4);
    root->setSpacing(3);

    // Uses a QTabBar rather than a QTabWidget: tab1Change shows the matching panel, and all three
    // panels sit in the root layout with stretch 1, so the visible one takes the space.
    tab1 = new QTabBar(this);
    tab1->setObjectName(QStringLiteral("tab1"));
    tab1->setDrawBase(false);
    tab1->setExpanding(false);
    tab1->addTab(QStringLiteral("公司信息"));
    tab1->addTab(QStringLiteral("综合设置"));
    tab1->addTab(QStringLiteral("其他设置"));
    root->addWidget(tab1);

    // ---- 公司信息
    Panel3 = panel(QStringLiteral("Panel3"), this);
    {
        auto *v = new QVBoxLayout(Panel3);
        v->setContentsMargins(0, 0, 0, 0);
        auto *company = new QGroupBox(QStringLiteral("企业信息"), Panel3);
        auto *g = new QGridLayout(company);
        g->setVerticalSpacing(6);
        // Each entry holds the address of a member pointer, so the loop below both creates each
        // edit and stores it in its member; the array order is the row order.
        struct CompanyEdit
        {
            QLineEdit **edit;
            QString name;
            QString caption;
        };
        const CompanyEdit edits[] = {
            {&Groupname, QStringLiteral("Groupname"), QStringLiteral("公司名称：")},
            {&fman, QStringLiteral("fman"), QStringLiteral("法  人：")},
            {&tel, QStringLiteral("tel"), QStringLiteral("联系电话：")},
            {&add, QStringLiteral("add"), QStringLiteral("联系地址：")},
            {&lxman, QStringLiteral("lxman"), QStringLiteral("联系人：")},
            {&khyh, QStringLiteral("khyh"), QStringLiteral("开户银行：")},
            {&yhzh, QStringLiteral("yhzh"), QStringLiteral("银行帐号：")},
            {&dwsh, QStringLiteral("dwsh"), QStringLiteral("单位税号：")},
        };
        int row = 0;
        for (const CompanyEdit &e : edits) {
            *e.edit = lineEdit(e.name, company);
            g->addWidget(fieldLabel(e.caption, company), row, 0);
            g->addWidget(*e.edit, row, 1);
            ++row;
        }
        v->addWidget(company);

        auto *state = new QGroupBox(QStringLiteral("帐套信息"), Panel3);
        auto *s = new QGridLayout(state);
        s->setVerticalSpacing(8);
        // The captions are kept as constants because FormShow rebuilds these labels as caption
        // plus date text.
        Setdate = new QLabel(setDateCaption, state);
        Setdate->setObjectName(QStringLiteral("Setdate"));
        Startdate = new QLabel(startDateCaption, state);
        Startdate->setObjectName(QStringLiteral("Startdate"));
        nowdate = new QLabel(nowDateCaption, state);
        nowdate->setObjectName(QStringLiteral("nowdate"));
        s->addWidget(Setdate, 0, 0);
        s->addWidget(Startdate, 0, 1);
        s->addWidget(nowdate, 1, 0);
        // This label is not a setting and is never read or written.
        s->addWidget(new QLabel(QStringLiteral("成本计算方法：移动加权平均法"), state), 1, 1);
        v->addWidget(state);
        v->addStretch();
    }
    root->addWidget(Panel3, 1);

    // ---- 综合设置
    Panel4 = panel(QStringLiteral("Panel4"), this);
    {
        auto *v = new QVBoxLayout(Panel4);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        auto *control = new QGroupBox(QStringLiteral("控制设置"), Panel4);
        auto *g = new QGridLayout(control);
        tightLayout(g);

        OutPriceSet = new QComboBox(control);
        OutPriceSet->setObjectName(QStringLiteral("OutPriceSet"));
        // collectValues stores the current index, not the text, so reordering or inserting items
        // changes what the stored numbers mean; the last item here is index 5.
        OutPriceSet->addItems({QStringLiteral("客户上次销售价"), QStringLiteral("商品最后销售价"),
                               QStringLiteral("零售参考价"), QStringLiteral("批发参考价"),
                               QStringLiteral("客户等级价格(需首先选择客户)"), QStringLiteral("无")});
        inPriceset = new QComboBox(control);
        inPriceset->setObjectName(QStringLiteral("inPriceset"));
        // Stored by index like OutPriceSet; here the last item is index 3.
        inPriceset->addItems({QStringLiteral("供应商上次进价"), QStringLiteral("商品最后进价"),
                              QStringLiteral("进货参考价"), QStringLiteral("无")});
        g->addWidget(fieldLabel(QStringLiteral("销售价格设置："), control), 0, 0);
        g->addWidget(OutPriceSet, 0, 1, 1, 3);
        g->addWidget(fieldLabel(QStringLiteral("进货价格设置："), control), 1, 0);
        g->addWidget(inPriceset, 1, 1, 1, 3);

        Fkc = checkBox(QStringLiteral("Fkc"), QStringLiteral("允许负库存出库"), control);
        IsFstockover = checkBox(QStringLiteral("IsFstockover"), QStringLiteral("允许负库存结账"), control);
        MustSelyg = checkBox(QStringLiteral("MustSelyg"), QStringLiteral("单据必须选择经办人"), control);
        Mustzh = checkBox(QStringLiteral("Mustzh"), QStringLiteral("单据必须选择结算账户"), control);
        savefalsh = checkBox(QStringLiteral("savefalsh"), QStringLiteral("单据保存后立即新增"), control);
        Updowncall = checkBox(QStringLiteral("Updowncall"), QStringLiteral("进入系统时启动提醒"), control);
        // Each check box spans two of the four equal columns, which gives two aligned check-box
        // columns.
        g->addWidget(Fkc, 2, 0, 1, 2);
        g->addWidget(IsFstockover, 2, 2, 1, 2);
        g->addWidget(MustSelyg, 3, 0, 1, 2);
        g->addWidget(Mustzh, 3, 2, 1, 2);
        g->addWidget(savefalsh, 4, 0, 1, 2);
        g->addWidget(Updowncall, 4, 2, 1, 2);

        MrCk = lineEdit(QStringLiteral("MrCk"), control);
        Selck = pickerButton(QStringLiteral("Selck"), control);
        Mrzh = lineEdit(QStringLiteral("Mrzh"), control);
        btzh = pickerButton(QStringLiteral("btzh"), control);
        // The edit takes all extra width and leaves the picker button at its own size beside it.
        auto pickerRow = [](QLineEdit *edit, QToolButton *button) {
            auto *h = new QHBoxLayout;
            h->setSpacing(2);
            h->addWidget(edit, 1);
            h->addWidget(button);
            return h;
        };
        g->addWidget(fieldLabel(QStringLiteral("默 认 仓 库 ："), control), 5, 0);
        g->addLayout(pickerRow(MrCk, Selck), 5, 1, 1, 3);
        g->addWidget(fieldLabel(QStringLiteral("默认结算账户："), control), 6, 0);
        g->addLayout(pickerRow(Mrzh, btzh), 6, 1, 1, 3);
        v->addWidget(control);

        auto *finance = new QGroupBox(QStringLiteral("财务参数"), Panel4);
        auto *f = new QGridLayout(finance);
        tightLayout(f);
        // Quantity and price allow 0 to 6 places and the amount 0 to 4; collectValues clamps to
        // the same bounds.
        Qutdian = decimalsEdit(QStringLiteral("Qutdian"), 6, finance);
        Pricedian = decimalsEdit(QStringLiteral("Pricedian"), 6, finance);
        Sumdian = decimalsEdit(QStringLiteral("Sumdian"), 4, finance);
        TaxRate = lineEdit(QStringLiteral("TaxRate"), finance);
        TaxRate->setMaximumWidth(60);
        installNumericKeyFilter(TaxRate, 4, 2);
        guardFigureEdit(TaxRate, QStringLiteral("税率"), TaxRateRefusal);
        f->addWidget(fieldLabel(QStringLiteral("数量小数位："), finance), 0, 0);
        f->addWidget(Qutdian, 0, 1, Qt::AlignLeft);
        f->addWidget(fieldLabel(QStringLiteral("单价小数位："), finance), 0, 2);
        f->addWidget(Pricedian, 0, 3, Qt::AlignLeft);
        f->addWidget(fieldLabel(QStringLiteral("金额小数位："), finance), 1, 0);
        f->addWidget(Sumdian, 1, 1, Qt::AlignLeft);
        f->addWidget(fieldLabel(QStringLiteral("税 率% ："), finance), 1, 2);
        f->addWidget(TaxRate, 1, 3, Qt::AlignLeft);

        TaxPrice = checkBox(QStringLiteral("TaxPrice"), QStringLiteral("开单时商品单价默包含税率"), finance);
        OutpriceTS = checkBox(QStringLiteral("OutpriceTS"), QStringLiteral("销售价格低于成本价格时提醒"), finance);
        ZeroHint = checkBox(QStringLiteral("ZeroHint"), QStringLiteral("商品成本小于等于零时提示调价"), finance);
        khCe = checkBox(QStringLiteral("khCe"), QStringLiteral("往来余额超过信誉额度时提醒"), finance);
        bankSumOver = checkBox(QStringLiteral("bankSumOver"), QStringLiteral("结算账户余额不能小于0"), finance);
        f->addWidget(TaxPrice, 2, 0, 1, 2);
        f->addWidget(OutpriceTS, 2, 2, 1, 2);
        f->addWidget(ZeroHint, 3, 0, 1, 2);
        f->addWidget(khCe, 3, 2, 1, 2);
        f->addWidget(bankSumOver, 4, 0, 1, 2);
        v->addWidget(finance);
        v->addStretch();
    }
    root->addWidget(Panel4, 1);

    // ---- 其他设置
    Panel5 = panel(QStringLiteral("Panel5"), this);
    {
        auto *v = new QVBoxLayout(Panel5);
        v->setContentsMargins(0, 0, 0, 0);
        auto *other = new QGroupBox(QStringLiteral("其他参数"), Panel5);
        auto *g = new QGridLayout(other);
        g->setVerticalSpacing(8);
        Autonum = checkBox(QStringLiteral("Autonum"), QStringLiteral("资料新增时自动编码"), other);
        czyonly = checkBox(QStringLiteral("czyonly"), QStringLiteral("只允许操作员查看自己的单据"), other);
        UserNoCkz = checkBox(QStringLiteral("UserNoCkz"), QStringLiteral("禁止操作员查看参考价信息"), other);
        AutoLxman = checkBox(QStringLiteral("AutoLxman"),
                             QStringLiteral("销售采购单选择往来单位时自动填入联系人/手机"), other);
        Outsysts = checkBox(QStringLiteral("Outsysts"), QStringLiteral("退出系统时确认提示"), other);
        outBackts = checkBox(QStringLiteral("outBackts"), QStringLiteral("退出系统时提示备份数据库"), other);
        int row = 0;
        // Puts each check box on its own row in this order, across both columns; this leaves row
        // at 6 for the hidden rows below.
        for (QCheckBox *c : {Autonum, czyonly, UserNoCkz, AutoLxman, Outsysts, outBackts})
            g->addWidget(c, row++, 0, 1, 2);

        zsman = checkBox(QStringLiteral("zsman"), QStringLiteral("审核和制单可为同一人"), other);
        auto *repCapLabel = fieldLabel(QStringLiteral("报表标题："), other);
        RepCap = lineEdit(QStringLiteral("RepCap"), other);
        auto *billListLabel = fieldLabel(QStringLiteral("单据最大明细行数："), other);
        BillList = lineEdit(QStringLiteral("BillList"), other);
        BillList->setValidator(new QIntValidator(20, 500, BillList));
        g->addWidget(zsman, row++, 0, 1, 2);
        g->addWidget(repCapLabel, row, 0);
        g->addWidget(RepCap, row++, 1);
        g->addWidget(billListLabel, row, 0);
        g->addWidget(BillList, row++, 1);
        // These widgets are hidden after being placed, so they show nothing but still take part in
        // showOptions and collectValues.
        for (QWidget *w : std::initializer_list<QWidget *>{zsman, repCapLabel, RepCap, billListLabel, BillList})
            w->hide();
        v->addWidget(other);
        v->addStretch();
    }
    root->addWidget(Panel5, 1);

    // ---- bottom bar
    auto *bar = new QFrame(this);
    bar->setFrameShape(QFrame::NoFrame);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 4, 0, 0);
    btmr = barButton(QStringLiteral("btmr"), QStringLiteral("恢复默认"), bar);
    bthelp = barButton(QStringLiteral("bthelp"), QStringLiteral("帮助"), bar);
    Btent = barButton(QStringLiteral("Btent"), QStringLiteral("保存(&A)"), bar);
    Btclose = barButton(QStringLiteral("Btclose"), QStringLiteral("退出(&C)"), bar);
    h->addWidget(btmr);
    h->addWidget(bthelp);
    h->addStretch();
    h->addWidget(Btent);
    h->addWidget(Btclose);
    root->addWidget(bar);

    connect(tab1, &QTabBar::currentChanged, this, &TSyssetupfrm::tab1Change);
    connect(Selck, &QToolButton::clicked, this, &TSyssetupfrm::SelckClick);
    connect(btzh, &QToolButton::clicked, this, &TSyssetupfrm::btzhClick);
    // Leaving either edit resolves its typed name to a code; the bool result of the slot is
    // ignored on this path.
    connect(MrCk, &QLineEdit::editingFinished, this, &TSyssetupfrm::MrCkExit);
    connect(Mrzh, &QLineEdit::editingFinished, this, &TSyssetupfrm::MrzhExit);
    connect(Btent, &QPushButton::clicked, this, &TSyssetupfrm::BtentClick);
    connect(btmr, &QPushButton::clicked, this, &TSyssetupfrm::btmrClick);
    connect(bthelp, &QPushButton::clicked, this, &TSyssetupfrm::bthelpClick);
    // Closing goes straight to reject without collecting or saving anything.
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);

    // Only the company panel is visible before the first show.
    tab1Change(0);
}

TSyssetupfrm::~TSyssetupfrm()
{
    // The edits lose focus while the window is torn down; their exit
    // handlers must not run on a half-destroyed window.
    MrCk->disconnect(this);
    Mrzh->disconnect(this);
}

void TSyssetupfrm::tab1Change(int index)
{
    // Any index other than 0, 1 or 2 hides all three panels.
    Panel3->setVisible(index == 0);
    Panel4->setVisible(index == 1);
    Panel5->setVisible(index == 2);
}

void TSyssetupfrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows caused by the program, such as exec, reload the settings; a spontaneous show from
    // the window system keeps what the user has typed.
    if (!event->spontaneous())
        FormShow();
}

void TSyssetupfrm::keyPressEvent(QKeyEvent *event)
{
    // QDialog handles these keys in its own keyPressEvent, closing on Escape and pressing the
    // default button on Enter. Accepting them here without passing them on disables both.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TSyssetupfrm::FormShow()
{
    // Applies panel visibility again for the tab that is current when the window is shown.
    tab1Change(tab1->currentIndex());
    // The selectors come from master data; without them only typing works.
    Selck->setEnabled(bool(warehouseSelector()));
    btzh->setEnabled(bool(accountSelector()));

    const SettingsValues v = CurrentSettings();
    Groupname->setText(v.Groupname);
    fman->setText(v.fman);
    tel->setText(v.tel);
    add->setText(v.add);
    lxman->setText(v.lxman);
    khyh->setText(v.khyh);
    yhzh->setText(v.yhzh);
    dwsh->setText(v.dwsh);

    // When the SysStat flag is false, the current and start periods show the not-started text; the
    // creation month is shown either way.
    const bool started = SettingFlag(QStringLiteral("SysStat"));
    nowdate->setText(nowDateCaption + (started ? periodText(SettingDate(QStringLiteral("NowDate"))) : notStarted));
    Setdate->setText(setDateCaption + monthText(SettingDate(QStringLiteral("SetDate"))));
    Startdate->setText(startDateCaption
                       + (started ? monthText(SettingDate(QStringLiteral("StartDate"))) : notStarted));

    showOptions(v);

    // The codes are kept apart from the edits: the edits show names, and Save writes these codes.
    ChosenWarehouseCode = v.cknum;
    MrCk->setText(warehouseNameOf(ChosenWarehouseCode));
    ChosenAccountCode = v.banknum;
    Mrzh->setText(accountNameOf(ChosenAccountCode));
}

void TSyssetupfrm::showOptions(const SettingsValues &v)
{
    // An index outside the list keeps the first item.
    OutPriceSet->setCurrentIndex(v.OutPriceSet >= 0 && v.OutPriceSet < OutPriceSet->count() ? v.OutPriceSet : 0);
    inPriceset->setCurrentIndex(v.InPriceSet >= 0 && v.InPriceSet < inPriceset->count() ? v.InPriceSet : 0);
    Fkc->setChecked(v.fkc);
    IsFstockover->setChecked(v.IsFstockover);
    MustSelyg->setChecked(v.MustSelyg);
    Mustzh->setChecked(v.Mustzh);
    savefalsh->setChecked(v.SaveFalsh);
    Updowncall->setChecked(v.updowncall);
    // The decimal counts and tax rate are shown as plain numbers; out-of-range counts are clamped
    // only when they are read back.
    Qutdian->setText(QString::number(v.Qutdian));
    Pricedian->setText(QString::number(v.Pricedian));
    Sumdian->setText(QString::number(v.Sumdian));
    TaxRate->setText(QString::number(v.Taxrate));
    TaxPrice->setChecked(v.TaxPrice);
    OutpriceTS->setChecked(v.outpricets);
    ZeroHint->setChecked(v.zerohint);
    khCe->setChecked(v.khce);
    // The bankSumOver box is stored in the Colum5 field.
    bankSumOver->setChecked(v.Colum5);
    zsman->setChecked(v.zsman);
    Autonum->setChecked(v.Autonum);
    czyonly->setChecked(v.czyonly);
    UserNoCkz->setChecked(v.UserNoCkz);
    AutoLxman->setChecked(v.Autolxman);
    Outsysts->setChecked(v.Outsysts);
    outBackts->setChecked(v.OutBackts);
    RepCap->setText(v.RepCap);
    BillList->setText(QString::number(v.BillList));
}

SettingsValues TSyssetupfrm::collectValues() const
{
    // Starts from a default SettingsValues, so any field not set below keeps its default.
    SettingsValues v;
    v.Groupname = Groupname->text();
    v.fman = fman->text();
    v.tel = tel->text();
    v.add = add->text();
    v.lxman = lxman->text();
    v.khyh = khyh->text();
    v.yhzh = yhzh->text();
    v.dwsh = dwsh->text();
    v.OutPriceSet = OutPriceSet->currentIndex();
    v.InPriceSet = inPriceset->currentIndex();
    v.fkc = Fkc->isChecked();
    v.IsFstockover = IsFstockover->isChecked();
    v.MustSelyg = MustSelyg->isChecked();
    v.Mustzh = Mustzh->isChecked();
    v.SaveFalsh = savefalsh->isChecked();
    v.updowncall = Updowncall->isChecked();
    // The codes come from the last successful lookup or picker choice, not from the edit text.
    v.cknum = ChosenWarehouseCode;
    v.banknum = ChosenAccountCode;
    // A value loaded from an older file may lie outside the range.
    v.Qutdian = boundedInt(Qutdian, 0, 6);
    v.Pricedian = boundedInt(Pricedian, 0, 6);
    v.Sumdian = boundedInt(Sumdian, 0, 4);
    v.Taxrate = ReadFigureText(TaxRate->text()).value; // empty or half-typed reads as 0
    v.TaxPrice = TaxPrice->isChecked();
    v.outpricets = OutpriceTS->isChecked();
    v.zerohint = ZeroHint->isChecked();
    v.khce = khCe->isChecked();
    v.Colum5 = bankSumOver->isChecked();
    v.zsman = zsman->isChecked();
    v.Autonum = Autonum->isChecked();
    v.czyonly = czyonly->isChecked();
    v.UserNoCkz = UserNoCkz->isChecked();
    v.Autolxman = AutoLxman->isChecked();
    v.Outsysts = Outsysts->isChecked();
    v.OutBackts = outBackts->isChecked();
    v.RepCap = RepCap->text();
    // Empty or unparsable text gives 0 here.
    v.BillList = BillList->text().trimmed().toInt();
    return v;
}

void TSyssetupfrm::SelckClick()
{
    // The selector is looked up on each click; when none is set, nothing happens.
    if (!warehouseSelector())
        return;
    // The selector gets this window's object name as the caller and returns a code; an empty code
    // changes nothing.
    const QString code = warehouseSelector()(objectName());
    if (code.isEmpty())
        return;
    ChosenWarehouseCode = code;
    // The edit shows the name for the chosen code, while the code itself is kept in
    // ChosenWarehouseCode.
    MrCk->setText(warehouseNameOf(code));
    MrCk->setFocus();
}

void TSyssetupfrm::btzhClick()
{
    if (!accountSelector())
        return;
    // Follows the same steps as SelckClick, for the default settlement account.
    const QString code = accountSelector()(objectName());
    if (code.isEmpty())
        return;
    ChosenAccountCode = code;
    Mrzh->setText(accountNameOf(code));
    Mrzh->setFocus();
}

bool TSyssetupfrm::MrCkExit()
{
    // Resolves the typed text to a code and a name; on success the edit is rewritten to the found
    // name. On failure the edit text and ChosenWarehouseCode stay as they were and false is
    // returned.
    const std::optional<CodeAndName> found = resolveWarehouse(MrCk->text());
    if (!found)
        return false;
    MrCk->setText(found->name);
    ChosenWarehouseCode = found->code;
    return true;
}

bool TSyssetupfrm::MrzhExit()
{
    // Same as MrCkExit, for the settlement account and ChosenAccountCode.
    const std::optional<CodeAndName> found = resolveAccount(Mrzh->text());
    if (!found)
        return false;
    Mrzh->setText(found->name);
    ChosenAccountCode = found->code;
    return true;
}

void TSyssetupfrm::BtentClick()
{
    // A failed lookup has been reported already.
    if (!figureEditsStand({TaxRate}) || !MrCkExit() || !MrzhExit())
        return;
    // The lookups run before collectValues because they update the two chosen codes from the typed
    // names. The || chain stops at the first failure, so the account is not looked up when the
    // warehouse lookup fails.
    if (!SaveSettings(collectValues())) {
        // The window stays open on a failed write, so nothing typed is lost.
        ShowMsg(3, 1, connectionError);
        return;
    }
    ShowMsg(2, 1, QStringLiteral("保存成功！"));
    // accept ends exec in ShowSettingsWindow, which then deletes the window.
    accept();
}

void TSyssetupfrm::btmrClick()
{
    // Any answer other than 1 leaves both the widgets and the stored settings untouched.
    if (AskUser(2, QStringLiteral("确定要恢复默认参数吗？"), QStringLiteral(" 提示信息")) != 1)
        return;
    // Resets only the option widgets; from here on they show the defaults, even if the write below
    // fails.
    showOptions(SettingsValues());
    // Company data and the two default codes stay as the window shows them.
    if (!RestoreDefaultSettings(collectValues())) {
        ShowMsg(3, 1, connectionError);
        return;
    }
    // Unlike Save, restoring leaves the window open.
    ShowInfo(QStringLiteral("恢复默认参数完成！"));
}

void TSyssetupfrm::bthelpClick() { OpenHelpTopic(HelpTopic::Settings); }

void ShowSettingsWindow(QWidget *owner)
{
    // The window is parented to the owner given when it is created.
    if (!Syssetupfrm)
        Syssetupfrm = new TSyssetupfrm(owner);
    // exec runs the window modally, and FormShow loads the settings from its show event.
    Syssetupfrm->exec();
    delete Syssetupfrm.data(); // the guarded pointer clears itself
}
