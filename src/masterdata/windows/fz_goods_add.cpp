/*
 * Builds the goods dialog, fills it from or writes it to the caller's query on T_Goods, and steps
 * through that query's rows. setMode must run before exec: it loads the unit words and then either
 * presets the category for an add or loads the current row for an edit. The category and warehouse
 * fields each keep a code beside the shown text, and leaving the field or picking with its browse
 * button turns the text back into a code. save gathers the fields into a GoodsInput and passes it
 * to AddGoods or UpdateGoods. It then requeries TargetDataSet on the saved row and closes, or
 * clears or renews the code for the next add. Modified decides whether closing or browsing first
 * asks to save.
 */
#include "masterdata/windows/fz_goods_add.h"

#include "masterdata/categories.h"
#include "masterdata/goods.h"
#include "masterdata/windows/autocodeedit.h"
#include "masterdata/windows/masterforms.h"
#include "masterdata/windows/querygrid.h"
#include "masterdata/windows/sel_ckfrm.h"
#include "masterdata/windows/sel_lbfrm.h"
#include "masterdata/windows/sel_wordbookfrm.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/figureedit.h"
#include "shell/windows/sharedwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString caption = QStringLiteral("商品");
const QString modifiedQuestion = QStringLiteral("资料已被修改是否保存！");

// Set by EditGoods each time a dialog closes and read by LastAddedGoodsCode, so the code outlives
// the dialog whose LastAddedCode dies with it.
QString g_lastAddedCode;

// A stored figure as the edit shows it: no trailing zeros.
QString numberText(double v)
{
    // The value is fixed at six decimals and then stripped: 12.5 gives "12.500000" and then
    // "12.5"; 3 gives "3.000000", then "3.", then "3". A tiny negative such as -0.0000001 prints
    // as "-0.000000", strips to "-0" and is shown as "0".
    QString s = QString::number(v, 'f', 6);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// An empty or half-typed figure is 0.
double numberOf(const QLineEdit *e)
{
    // The text is normalized before IsNumber tests it. Text that IsNumber rejects, such as an
    // empty edit, counts as 0, so save never fails on an unparsable figure.
    const QString text = NormalizeNumberText(e->text().trimmed());
    return IsNumber(text) ? text.trimmed().toDouble() : 0.0;
}

// An edit with a small browse button at its right.
QWidget *withButton(QWidget *parent, QLineEdit *edit, QToolButton *&button, const char *name)
{
    // The edit gets stretch 1 so it takes the spare width and the button keeps its size. The
    // button takes no focus, so Tab goes from field to field. The caller places the returned box
    // in the grid but still makes the edit the label's buddy.
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    button = new QToolButton(box);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(edit, 1);
    row->addWidget(button);
    return box;
}
} // namespace

TFz_goods_add::TFz_goods_add(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Fz_goods_add"));
    setWindowTitle(caption);

    Goodsnum = namedLineEdit(this, "Goodsnum");
    Goodsnum->setToolTip(QStringLiteral("(编码请使用字母或数字的组合，便于查询)"));
    Goodsname = namedLineEdit(this, "Goodsname");
    spec = namedLineEdit(this, "spec");
    sort = namedLineEdit(this, "sort");
    Minstock = namedLineEdit(this, "Minstock");
    Maxstock = namedLineEdit(this, "Maxstock");
    hw = namedLineEdit(this, "hw");
    candi = namedLineEdit(this, "candi");
    bar = namedLineEdit(this, "bar");
    Ck = namedLineEdit(this, "Ck");
    rem = namedLineEdit(this, "rem");
    jhpric = namedLineEdit(this, "jhpric");
    lspric = namedLineEdit(this, "lspric");
    pfpric = namedLineEdit(this, "pfpric");
    vippric = namedLineEdit(this, "vippric");
    onepric = namedLineEdit(this, "onepric");
    twopric = namedLineEdit(this, "twopric");
    trepric = namedLineEdit(this, "trepric");
    stop = new QCheckBox(QStringLiteral("禁用"), this);
    stop->setObjectName(QStringLiteral("stop"));
    Units = new QComboBox(this);
    Units->setObjectName(QStringLiteral("Units"));
    Units->setEditable(true);
    Units->setInsertPolicy(QComboBox::NoInsert);
    Units->setToolTip(QStringLiteral("双击显示详细资料"));
    Autonum = new QCheckBox(QStringLiteral("自动编码"), this);
    Autonum->setObjectName(QStringLiteral("Autonum"));
    costMethod = namedLineEdit(this, "costMethod");
    costMethod->setText(QStringLiteral("移动加权平均法"));
    costMethod->setEnabled(false);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(8);
    // Each logical column uses two grid columns: the label goes in column*2 and the field in
    // column*2+1. Logical column 1 therefore lands in grid columns 2 and 3, which is why Autonum
    // sits at grid column 3 of row 0.
    auto place = [&](QGridLayout *grid, int row, int column, const QString &text, QWidget *field, QWidget *buddy) {
        auto *label = new QLabel(text, this);
        label->setBuddy(buddy);
        grid->addWidget(label, row, column * 2, Qt::AlignRight);
        grid->addWidget(field, row, column * 2 + 1);
        field->setMinimumWidth(160);
    };
    place(fields, 0, 0, QStringLiteral("商品编码*："), Goodsnum, Goodsnum);
    fields->addWidget(Autonum, 0, 3);
    place(fields, 1, 0, QStringLiteral("商品名称*："), Goodsname, Goodsname);
    place(fields, 1, 1, QStringLiteral("规格型号："), spec, spec);
    place(fields, 2, 0, QStringLiteral("商品类别*："), withButton(this, sort, sortButton, "sortButton"), sort);
    place(fields, 2, 1, QStringLiteral("计量单位："), Units, Units);
    place(fields, 3, 0, QStringLiteral("最低库存："), Minstock, Minstock);
    place(fields, 3, 1, QStringLiteral("最高库存："), Maxstock, Maxstock);
    place(fields, 4, 0, QStringLiteral("货    位："), hw, hw);
    place(fields, 4, 1, QStringLiteral("产    地："), candi, candi);
    place(fields, 5, 0, QStringLiteral("条 形 码："), bar, bar);
    place(fields, 5, 1, QStringLiteral("默认仓库："), withButton(this, Ck, ckButton, "ckButton"), Ck);
    auto *remLabel = new QLabel(QStringLiteral("备    注："), this);
    remLabel->setBuddy(rem);
    fields->addWidget(remLabel, 6, 0, Qt::AlignRight);
    // The remark spans grid columns 1 to 3, covering the field of logical column 0 and both cells
    // of logical column 1.
    fields->addWidget(rem, 6, 1, 1, 3);

    auto *priceBox = new QGroupBox(QStringLiteral("参考价格"), this);
    auto *prices = new QGridLayout(priceBox);
    prices->setHorizontalSpacing(8);
    prices->setVerticalSpacing(8);
    place(prices, 0, 0, QStringLiteral("进货参考价："), jhpric, jhpric);
    place(prices, 0, 1, QStringLiteral("零售参考价："), lspric, lspric);
    place(prices, 1, 0, QStringLiteral("批发参考价："), pfpric, pfpric);
    place(prices, 1, 1, QStringLiteral("会员客户价："), vippric, vippric);
    place(prices, 2, 0, QStringLiteral("一级客户价："), onepric, onepric);
    place(prices, 2, 1, QStringLiteral("二级客户价："), twopric, twopric);
    place(prices, 3, 0, QStringLiteral("三级客户价："), trepric, trepric);
    place(prices, 3, 1, QStringLiteral("计价方法："), costMethod, costMethod);

    cb1 = new QCheckBox(QStringLiteral("连续新增"), this);
    cb1->setObjectName(QStringLiteral("cb1"));
    cb2 = new QCheckBox(QStringLiteral("复制连续新增"), this);
    cb2->setObjectName(QStringLiteral("cb2"));
    Btfirst = makeButton(this, QStringLiteral("首条"), "Btfirst", QSize(56, 28));
    Btprior = makeButton(this, QStringLiteral("上一条"), "Btprior", QSize(56, 28));
    Btnext = makeButton(this, QStringLiteral("下一条"), "Btnext", QSize(56, 28));
    Btlast = makeButton(this, QStringLiteral("末条"), "Btlast", QSize(56, 28));
    Btadd = makeButton(this, QStringLiteral("新增(&A)"), "Btadd", QSize(80, 28));
    Btclose = makeButton(this, QStringLiteral("取消(&C)"), "Btclose", QSize(80, 28));
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cb1);
    buttons->addWidget(cb2);
    for (QPushButton *b : {Btfirst, Btprior, Btnext, Btlast})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(Btadd);
    buttons->addWidget(Btclose);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(stop);
    bottom->addStretch(1);
    bottom->addWidget(status);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->setSpacing(12);
    layout->addLayout(fields);
    layout->addWidget(priceBox);
    layout->addLayout(bottom);
    layout->addLayout(buttons);

    // Enter and Tab walk the fields in this order: the unit where it sits, beside the category.
    const QList<QWidget *> order = {Goodsnum, Goodsname, spec,    sort,    Units,   Minstock, Maxstock,
                                    hw,       candi,     bar,     Ck,      rem,     jhpric,   lspric,
                                    pfpric,   vippric,   onepric, twopric, trepric, stop,     Autonum};
    // Consecutive pairs are chained, so Tab follows the list from Goodsnum to Autonum. A widget
    // left out of the list keeps Qt's default place.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Each figure edit starts at "0", gets the numeric key filter and the figure guard, and is
    // normalized when left, so save reads normalized text.
    for (QLineEdit *e : {Minstock, Maxstock, jhpric, lspric, pfpric, vippric, onepric, twopric, trepric}) {
        e->setText(QStringLiteral("0"));
        installNumericKeyFilter(e, 4, 2);
        guardFigureEdit(e);
        connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(NormalizeNumberText(e->text())); });
    }

    // The auto-code helper is bound to the code edit, the 自动编码 box, the name edit and
    // T_Goods.Goodsnum. setMode, save and renewCode switch it through setAutomatic.
    m_autoCode = new AutoCodeEdit(Goodsnum, Autonum, Goodsname, QStringLiteral("T_Goods"), QStringLiteral("Goodsnum"),
                                  GoodsCodePrefix);

    connect(sort, &QLineEdit::editingFinished, this, &TFz_goods_add::categoryLeft);
    connect(Ck, &QLineEdit::editingFinished, this, &TFz_goods_add::warehouseLeft);
    // textEdited fires only for user typing and not for setText, so loading a row does not mark
    // the record changed.
    for (QLineEdit *e : {sort, Ck})
        connect(e, &QLineEdit::textEdited, this, [this] { Modified = true; });
    connect(Units, &QComboBox::activated, this, [this] { Modified = true; });
    connect(sortButton, &QToolButton::clicked, this, &TFz_goods_add::sortButtonClick);
    connect(ckButton, &QToolButton::clicked, this, &TFz_goods_add::ckButtonClick);
    connect(Btadd, &QPushButton::clicked, this, &TFz_goods_add::BtaddClick);
    connect(Btclose, &QPushButton::clicked, this, &TFz_goods_add::BtcloseClick);
    connect(Btfirst, &QPushButton::clicked, this, [this] { browse(0); });
    connect(Btprior, &QPushButton::clicked, this, [this] { browse(1); });
    connect(Btnext, &QPushButton::clicked, this, [this] { browse(2); });
    connect(Btlast, &QPushButton::clicked, this, [this] { browse(3); });
    // The size is fixed from the full layout before setMode hides the buttons that do not apply to
    // the mode.
    setFixedSize(sizeHint());
}

void TFz_goods_add::setMode(const QString &mode, const QString &categoryCode, const QString &categoryName,
                            bool autoCode)
{
    Mode = mode;
    Units->clear();
    SqlQuery words;
    // Units are the words of list "01" in id order. If the query fails, the list stays empty and
    // the unit can still be typed.
    if (OpenSQL(words, QStringLiteral("select Words from Z_wordbook where Sortid=? order by id"), {QStringLiteral("01")})) {
        for (int r = 0; r < words.recordCount(); ++r)
            Units->addItem(words.value(r, QStringLiteral("Words")).toString());
    }
    // The edit text is cleared so no unit is preselected; an edit then sets it from the row.
    Units->setEditText(QString());

    if (Mode == QLatin1String("add")) {
        setWindowTitle(caption + QStringLiteral("-新增"));
        Btadd->setText(QStringLiteral("新增(&A)"));
        Btclose->setText(QStringLiteral("取消(&C)"));
        sort->setText(categoryName);
        m_categoryShown = categoryName;
        m_categoryCode = categoryCode;
        // With autoCode the helper fills in a generated code; otherwise 自动编码 is unticked and the
        // cursor starts in the code field.
        if (autoCode) {
            m_autoCode->setAutomatic(true);
        } else {
            Autonum->setChecked(false);
            Goodsnum->setFocus();
        }
        // An add hides browsing and 禁用. stop is never ticked by the constructor, so new goods are
        // saved unstopped.
        for (QWidget *w : std::initializer_list<QWidget *>{Btfirst, Btprior, Btnext, Btlast, stop})
            w->hide();
        status->setText(QStringLiteral("状态：新增"));
    } else {
        setWindowTitle(caption + QStringLiteral("-编辑"));
        Btadd->setText(QStringLiteral("保存(&A)"));
        Btclose->setText(QStringLiteral("退出(&C)"));
        for (QWidget *w : std::initializer_list<QWidget *>{cb1, cb2, Autonum})
            w->hide();
        status->setText(QStringLiteral("状态：编辑"));
        loadRow();
    }
    // Reset last, after loadRow has set the texts, so a fresh dialog has nothing to ask about on
    // close.
    Modified = false;
    m_closingSave = false;
}

void TFz_goods_add::loadRow()
{
    SqlQuery *q = TargetDataSet;
    // Does nothing without a query or when it sits before the first or past the last row, leaving
    // the fields as they were.
    if (!q || q->eof() || q->bof())
        return;
    auto text = [q](const char *field) { return q->text(QLatin1String(field)); };
    auto number = [q](const char *field) { return numberText(q->number(QLatin1String(field))); };
    // Autoid names the row that UpdateGoods rewrites.
    m_autoid = q->value(QStringLiteral("Autoid")).toLongLong();
    Goodsnum->setText(text("Goodsnum"));
    Goodsname->setText(text("Goodsname"));
    spec->setText(text("spec"));
    Units->setEditText(text("units"));
    m_categoryCode = text("snum").trimmed();
    sort->setText(text("sortname"));
    // Recording the loaded texts as shown means categoryLeft and warehouseLeft, run again by save,
    // see no change and keep the loaded codes.
    m_categoryShown = sort->text();
    Minstock->setText(number("Minstock"));
    Maxstock->setText(number("Maxstock"));
    bar->setText(text("Bar"));
    m_warehouseCode = text("Defcknum").trimmed();
    Ck->setText(text("DefCkname"));
    m_warehouseShown = Ck->text();
    m_supplierCode = text("DefSupnum").trimmed();
    m_supplierName = text("Defsupname");
    candi->setText(text("candi"));
    hw->setText(text("hw"));
    rem->setText(text("rem"));
    jhpric->setText(number("jhprice"));
    lspric->setText(number("lsprice"));
    pfpric->setText(number("pfprice"));
    vippric->setText(number("Vipprice"));
    onepric->setText(number("oneprice"));
    twopric->setText(number("twoprice"));
    trepric->setText(number("treprice"));
    m_xsprice = q->number(QStringLiteral("xsprice"));
    stop->setChecked(q->flag(QStringLiteral("stop")));
    // Passed to UpdateGoods as the code the row had before this edit.
    EditOriginalCode = Goodsnum->text();
    // Automatic codes and codes that stock, ledger or bills name stay as they are.
    Goodsnum->setEnabled(!GoodsCodeLocked(Goodsnum->text()));
}

// Nothing changes while the text is still the one last shown. Otherwise the text is matched as a
// code or a name, taking the first match by Autoid. A known code such as "02" is replaced by its
// name and its code is kept. Unknown text clears both the text and the code, and an emptied field
// clears the code. Any of these marks the record changed.
void TFz_goods_add::categoryLeft()
{
    if (sort->text() == m_categoryShown)
        return;
    const QString typed = sort->text().trimmed();
    QString code, name;
    SqlQuery q;
    if (!typed.isEmpty()
        && OpenSQL(q, QStringLiteral("select Snum,Sortname from T_GoodsSort where Snum=? or Sortname=? order by Autoid"),
                   {typed, typed})
        && !q.isEmpty()) {
        code = q.text(QStringLiteral("Snum")).trimmed();
        name = q.text(QStringLiteral("Sortname"));
    }
    m_categoryCode = code;
    sort->setText(typed.isEmpty() ? sort->text() : name);
    m_categoryShown = sort->text();
    Modified = true;
}

// Same rule as the category: unresolved text clears both the warehouse code and the shown name.
void TFz_goods_add::warehouseLeft()
{
    if (Ck->text() == m_warehouseShown)
        return;
    const auto found = resolveWarehouse(Ck->text().trimmed());
    m_warehouseCode = found ? found->code : QString();
    Ck->setText(found ? found->name : QString());
    m_warehouseShown = Ck->text();
    Modified = true;
}

void TFz_goods_add::showCategory(const QString &code)
{
    // The chosen code is kept even when no category row is found; the field is then left empty.
    m_categoryCode = code;
    const auto row = categoryByCode(QStringLiteral("T_GoodsSort"), code);
    sort->setText(row ? row->name : QString());
    m_categoryShown = sort->text();
    Modified = true;
}

void TFz_goods_add::showWarehouse(const QString &code)
{
    m_warehouseCode = code;
    Ck->setText(warehouseNameOf(code));
    m_warehouseShown = Ck->text();
    Modified = true;
}

void TFz_goods_add::sortButtonClick()
{
    QString code;
    // An empty code means nothing was chosen, and the field stays as it was.
    SelectCategory(1, objectName(), code);
    if (!code.isEmpty())
        showCategory(code);
}

void TFz_goods_add::ckButtonClick()
{
    QString code;
    SelectWarehouse(objectName(), code);
    if (!code.isEmpty())
        showWarehouse(code);
}

void TFz_goods_add::UnitsDblClick()
{
    QString word;
    SelectDictionaryWord(objectName(), QStringLiteral("计量单位"), QStringLiteral("01"), word);
    if (!word.isEmpty()) {
        Units->setEditText(word);
        Modified = true;
    }
}

// Stops when a figure edit does not stand, before anything else is read.
bool TFz_goods_add::save()
{
    // A figure typed and not yet left is checked as if left.
    if (!figureEditsStand({Minstock, Maxstock, jhpric, lspric, pfpric, vippric, onepric, twopric, trepric}))
        return false;
    // A category or warehouse typed and not yet left counts as left.
    categoryLeft();
    // These run before the fields are read, so in.categoryCode and in.defCknum match the texts
    // being saved.
    warehouseLeft();
    GoodsInput in;
    in.code = Goodsnum->text();
    in.name = Goodsname->text();
    in.spec = spec->text();
    // currentText of an editable combo box is its edit text, so a unit typed outside the word list
    // is saved too.
    in.units = Units->currentText();
    in.categoryText = sort->text();
    in.categoryCode = m_categoryCode;
    in.minStock = numberOf(Minstock);
    in.maxStock = numberOf(Maxstock);
    in.bar = bar->text();
    in.defSupnum = m_supplierCode;
    in.defSupname = m_supplierName;
    in.defCknum = m_warehouseCode;
    in.defCkname = Ck->text();
    in.candi = candi->text();
    in.hw = hw->text();
    in.rem = rem->text();
    in.jhprice = numberOf(jhpric);
    in.lsprice = numberOf(lspric);
    // This price has no edit: an edit writes back the loaded value, and an add writes 0.
    in.xsprice = m_xsprice;
    in.pfprice = numberOf(pfpric);
    in.vipprice = numberOf(vippric);
    in.oneprice = numberOf(onepric);
    in.twoprice = numberOf(twopric);
    in.treprice = numberOf(trepric);
    in.stop = stop->isChecked();

    const bool add = Mode == QLatin1String("add");
    // An add passes the 自动编码 state to AddGoods. An edit passes the row's Autoid and the code it
    // had before editing to UpdateGoods.
    const SaveGoodsResult result = add ? AddGoods(in, Autonum->isChecked()) : UpdateGoods(m_autoid, in, EditOriginalCode);
    if (!result.saved) {
        // If a generated code was taken, the helper switches to manual entry. Otherwise focus
        // moves to the field the result names, and the dialog stays open.
        if (result.autoCodeTaken)
            m_autoCode->setAutomatic(false); // the user types the code
        else if (result.focus == GoodsField::Code)
            Goodsnum->setFocus();
        else if (result.focus == GoodsField::Name)
            Goodsname->setFocus();
        else if (result.focus == GoodsField::Bar)
            bar->setFocus();
        return false;
    }
    Confirmed = true;
    // Re-reads the caller's query and stands it on the saved row, so the list and later browsing
    // see the written data.
    requeryAt(TargetDataSet, result.autoid);
    // What was typed is saved: nothing is left to ask about.
    Modified = false;
    if (!add) {
        // A later save in this dialog, as when browsing saves first, compares against the code now
        // stored.
        EditOriginalCode = result.code;
        // Set only inside askSaveChanges: then the close or browse that asked decides what happens
        // next, and accept would end a browse.
        if (!m_closingSave)
            accept();
        return true;
    }
    // A plain add records its code and closes. The continuous adds keep the dialog open and leave
    // LastAddedCode untouched.
    if (!cb1->isChecked() && !cb2->isChecked()) {
        LastAddedCode = result.code;
        if (!m_closingSave)
            accept();
        return true;
    }
    // When both boxes are ticked, 复制连续新增 wins: every field stays and only the code is renewed.
    if (cb2->isChecked())
        renewCode();
    else
        clearForNextAdd();
    return true;
}

void TFz_goods_add::renewCode()
{
    // With 自动编码 the helper generates the next code; otherwise the code is cleared, unlocked and
    // focused for typing.
    if (Autonum->isChecked()) {
        m_autoCode->setAutomatic(true);
    } else {
        Goodsnum->clear();
        Goodsnum->setEnabled(true);
        Goodsnum->setFocus();
    }
}

void TFz_goods_add::clearForNextAdd()
{
    // The category edit and its code are not cleared, so the next goods lands in the same
    // category.
    for (QLineEdit *e : {Goodsnum, Goodsname, spec, hw, candi, bar, Ck, rem})
        e->clear();
    for (QLineEdit *e : {Minstock, Maxstock, jhpric, lspric, pfpric, vippric, onepric, twopric, trepric})
        e->setText(QStringLiteral("0"));
    Units->setEditText(QString());
    m_warehouseCode.clear();
    m_warehouseShown.clear();
    renewCode();
}

void TFz_goods_add::BtaddClick() { save(); }

bool TFz_goods_add::askSaveChanges()
{
    // Goes on without saving when nothing changed or ShowMsg returns anything but 1. Otherwise it
    // saves, and a failed save returns false so the caller stays.
    if (!Modified || ShowMsg(1, 0, modifiedQuestion) != 1)
        return true;
    // Brackets the save so that save does not accept() and close the dialog under the caller.
    m_closingSave = true;
    const bool saved = save();
    m_closingSave = false;
    return saved;
}

void TFz_goods_add::BtcloseClick()
{
    if (!askSaveChanges())
        return;
    // Cleared before reject, and EditGoods reads the code only from an accepted dialog.
    LastAddedCode.clear();
    reject();
}

void TFz_goods_add::browse(int step)
{
    SqlQuery *q = TargetDataSet;
    // Browsing applies only when editing a non-empty query.
    if (Mode == QLatin1String("add") || !q || q->isEmpty())
        return;
    if (!askSaveChanges())
        return; // stays on the row that could not be saved
    const int last = q->recordCount() - 1;
    // The position is clamped into the rows, so a query standing before the first row counts as
    // row 0. For example, with 5 rows at row 4, next seeks qMin(4, 5) = 4 and stays on the last
    // row.
    const int at = qBound(0, q->at(), last);
    switch (step) {
    case 0:
        q->seek(0);
        break;
    case 1:
        q->seek(qMax(0, at - 1));
        break;
    case 2:
        q->seek(qMin(last, at + 1));
        break;
    default:
        q->seek(last);
        break;
    }
    loadRow();
    // The row just loaded counts as unchanged.
    Modified = false;
}

bool TFz_goods_add::formKeyDown(QKeyEvent *event)
{
    // A key marks the record changed, except Esc, a modifier pressed on its
    // own and an Alt shortcut (退出 by Alt+C must not ask about changes never made).
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        break;
    default:
        // Any other key counts as a change unless Alt is held; the key still goes to the base
        // afterwards.
        if (!(event->modifiers() & Qt::AltModifier))
            Modified = true;
        break;
    }
    return Tbasemodfrm::formKeyDown(event);
}

// The dialog already watches every event of the program (the base's key
// preview), so the double-click on the unit's edit arrives here too.
bool TFz_goods_add::eventFilter(QObject *watched, QEvent *event)
{
    // The Units check keeps the comparison from dereferencing a null combo box. Returning true
    // consumes the double-click once the selector has run.
    if (event->type() == QEvent::MouseButtonDblClick && Units && watched == Units->lineEdit()) {
        UnitsDblClick();
        return true;
    }
    return Tbasemodfrm::eventFilter(watched, event);
}

void EditGoods(SqlQuery *dataset, const QString &mode, const QString &caller, const QString &categoryCode,
               const QString &categoryName, bool autoCode)
{
    // A stack dialog run modally; TargetDataSet must stay open until exec returns, because save
    // and browse use it.
    TFz_goods_add dialog;
    dialog.Caller = caller;
    dialog.TargetDataSet = dataset;
    dialog.setMode(mode, categoryCode, categoryName, autoCode);
    dialog.exec();
    // Only an accepted dialog passes on its code. Reject, an edit and a continuous add all leave
    // an empty code.
    g_lastAddedCode = dialog.result() == QDialog::Accepted ? dialog.LastAddedCode : QString();
}

QString LastAddedGoodsCode()
{
    // Holds the value until the next EditGoods call replaces it.
    return g_lastAddedCode;
}
