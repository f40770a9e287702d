/*
 * A dialog that adds a customer or supplier, or edits one. It builds its fields from the kind's
 * info record, and kinds whose info has grade and area also get a grade combo and an area picker.
 * setMode chooses add or edit; in edit it fills the edits from the current row of TargetDataSet.
 * Leaving an opening amount refuses a negative value and recomputes the balance as debit minus
 * credit. BtaddClick checks the figures again, saves through input(), and requeries the target on
 * the saved row. It then either clears for the next record or closes with accept().
 */
#include "masterdata/windows/partyaddfrm.h"

#include "masterdata/windows/autocodeedit.h"
#include "masterdata/windows/fz_gys_add.h"
#include "masterdata/windows/fz_kh_add.h"
#include "masterdata/windows/masterforms.h"
#include "masterdata/windows/querygrid.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
double numberOf(const QLineEdit *edit) { return NormalizeNumberText(edit->text().trimmed()).toDouble(); }

// Opening amounts and their difference are shown as plain numbers.
QString plainNumber(double value) { return QString::number(value, 'g', 15); }

QLineEdit *lineEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMinimumWidth(170);
    return e;
}

// NoFocus keeps the picker out of the Tab chain, so Tab goes from one edit straight to the next.
QToolButton *ellipsisButton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// An edit with its picker button beside it.
QWidget *withButton(QWidget *parent, QLineEdit *edit, QToolButton *button)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // The edit and button were created with the dialog as parent; reparenting puts them inside the
    // box, so the tab-order loop later finds the edit with findChild.
    edit->setParent(box);
    button->setParent(box);
    // Stretch 1 gives the edit the spare width, while the button keeps its own size.
    row->addWidget(edit, 1);
    row->addWidget(button);
    return box;
}
} // namespace

TPartyAddfrm::TPartyAddfrm(PartyKind kind, QWidget *parent)
    : Tbasemodfrm(parent), m_kind(kind), m_info(partyKindInfo(kind))
{
    // This one flag decides both whether the grade and area rows exist and which caption the
    // balance row gets.
    const bool customer = m_info.hasGradeAndArea;
    setObjectName(m_info.dialogObjectName);
    setWindowTitle(m_info.dialogCaption);

    codeEdit = lineEdit(this, m_info.codeField);
    nameEdit = lineEdit(this, m_info.nameField);
    sort = lineEdit(this, QStringLiteral("sort"));
    sortButton = ellipsisButton(this, "sortButton");
    fr = lineEdit(this, QStringLiteral("fr"));
    lxman = lineEdit(this, QStringLiteral("lxman"));
    tel = lineEdit(this, QStringLiteral("tel"));
    fax = lineEdit(this, QStringLiteral("fax"));
    phone = lineEdit(this, QStringLiteral("phone"));
    add = lineEdit(this, QStringLiteral("add"));
    post = lineEdit(this, QStringLiteral("post"));
    email = lineEdit(this, QStringLiteral("email"));
    http = lineEdit(this, QStringLiteral("http"));
    khyh = lineEdit(this, QStringLiteral("khyh"));
    yhzh = lineEdit(this, QStringLiteral("yhzh"));
    dwsh = lineEdit(this, QStringLiteral("dwsh"));
    xyed = lineEdit(this, QStringLiteral("xyed"));
    xyed->setText(QStringLiteral("0"));
    rem = lineEdit(this, QStringLiteral("rem"));
    openingDebitEdit = lineEdit(this, m_info.openingDebit);
    openingCreditEdit = lineEdit(this, m_info.openingCredit);
    Balances = lineEdit(this, QStringLiteral("Balances"));
    // The balance is never typed: showBalance derives it from the two opening amounts.
    Balances->setReadOnly(true);
    Balances->setFocusPolicy(Qt::NoFocus);
    for (QLineEdit *e : {openingDebitEdit, openingCreditEdit, Balances})
        e->setText(QStringLiteral("0"));

    QList<QPair<QString, QWidget *>> rows;
    rows << qMakePair(m_info.noun + QStringLiteral("编码*："), static_cast<QWidget *>(codeEdit))
         << qMakePair(m_info.noun + QStringLiteral("名称*："), static_cast<QWidget *>(nameEdit))
         << qMakePair(m_info.noun + QStringLiteral("类别*："), withButton(this, sort, sortButton));
    // dj, qy and qyButton are created only here, so every later use checks them for null first.
    if (customer) {
        dj = new QComboBox(this);
        dj->setObjectName(QStringLiteral("dj"));
        dj->addItems(CustomerGrades);
        dj->setEditable(false);
        qy = lineEdit(this, QStringLiteral("qy"));
        qyButton = ellipsisButton(this, "qyButton");
        rows << qMakePair(QStringLiteral("客户等级 ："), static_cast<QWidget *>(dj))
             << qMakePair(QStringLiteral("区    域 ："), withButton(this, qy, qyButton))
             << qMakePair(QStringLiteral("法    人 ："), static_cast<QWidget *>(fr));
    } else {
        rows << qMakePair(QStringLiteral("法      人 ："), static_cast<QWidget *>(fr));
    }
    rows << qMakePair(QStringLiteral("联 系 人 ："), static_cast<QWidget *>(lxman))
         << qMakePair(QStringLiteral("电    话 ："), static_cast<QWidget *>(tel))
         << qMakePair(QStringLiteral("传    真 ："), static_cast<QWidget *>(fax))
         << qMakePair(QStringLiteral("手    机 ："), static_cast<QWidget *>(phone))
         << qMakePair(QStringLiteral("地    址 ："), static_cast<QWidget *>(add))
         << qMakePair(QStringLiteral("邮    编 ："), static_cast<QWidget *>(post))
         << qMakePair(QStringLiteral("E-mail ："), static_cast<QWidget *>(email))
         << qMakePair(QStringLiteral("网    址 ："), static_cast<QWidget *>(http))
         << qMakePair(QStringLiteral("开户银行 ："), static_cast<QWidget *>(khyh))
         << qMakePair(QStringLiteral("银行账号 ："), static_cast<QWidget *>(yhzh))
         << qMakePair(QStringLiteral("税    号 ："), static_cast<QWidget *>(dwsh))
         << qMakePair(QStringLiteral("信誉额度 ："), static_cast<QWidget *>(xyed))
         << qMakePair(QStringLiteral("备    注 ："), static_cast<QWidget *>(rem));
    if (customer)
        rows << qMakePair(m_info.openingDebitCaption, static_cast<QWidget *>(openingDebitEdit))
             << qMakePair(m_info.openingCreditCaption, static_cast<QWidget *>(openingCreditEdit))
             << qMakePair(QStringLiteral("应收余额："), static_cast<QWidget *>(Balances));
    else
        rows << qMakePair(m_info.openingDebitCaption, static_cast<QWidget *>(openingDebitEdit))
             << qMakePair(m_info.openingCreditCaption, static_cast<QWidget *>(openingCreditEdit))
             << qMakePair(QStringLiteral("应付余额："), static_cast<QWidget *>(Balances));

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(6);
    // Splits the rows into two columns, with the first column taking the odd one. With grade and
    // area there are 22 rows, so half is (22+1)/2 = 11; otherwise there are 20 rows and half is
    // 10.
    const int half = int((rows.size() + 1) / 2);
    for (int i = 0; i < rows.size(); ++i) {
        const int r = i % half;
        // Each column takes a label and a widget, so grid columns come in pairs. With half 11, row
        // i=11 lands at grid row 0, column 2.
        const int c = (i / half) * 2;
        auto *label = new QLabel(rows[i].first, this);
        // Only bare line edits get a buddy; the combo and the edit-with-button boxes have their
        // labels unlinked.
        if (auto *edit = qobject_cast<QLineEdit *>(rows[i].second))
            label->setBuddy(edit);
        fields->addWidget(label, r, c, Qt::AlignRight);
        fields->addWidget(rows[i].second, r, c + 1);
    }

    stop = new QCheckBox(QStringLiteral("禁  用"), this);
    stop->setObjectName(QStringLiteral("stop"));
    Autonum = new QCheckBox(QStringLiteral("自动编码"), this);
    Autonum->setObjectName(QStringLiteral("Autonum"));
    zt = new QLabel(this);
    zt->setObjectName(QStringLiteral("zt"));
    QHBoxLayout *buttons = addDialogButtons(this, "cb1", cb1, Btadd, Btclose);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(stop);
    boxes->addWidget(Autonum);
    boxes->addStretch(1);
    boxes->addWidget(zt);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 12);
    layout->setSpacing(10);
    layout->addLayout(fields);
    layout->addLayout(boxes);
    layout->addLayout(buttons);

    // Enter and Tab follow the screen: down the first column of fields, down
    // the second, then the boxes and buttons below. The grade and area were
    // made after the other edits and would otherwise come last.
    QList<QWidget *> order;
    for (const auto &row : rows) {
        QWidget *w = row.second;
        // A withButton box is a plain QWidget, whose default focus policy is NoFocus, so its inner
        // edit stands in for it.
        if (w->focusPolicy() == Qt::NoFocus && !qobject_cast<QLineEdit *>(w))
            w = w->findChild<QLineEdit *>(); // an edit with its picker button
        // A widget is skipped when it still cannot take focus, or when no edit was found inside
        // it.
        if (w && w->focusPolicy() != Qt::NoFocus)
            order << w;
    }
    order << stop << Autonum << cb1 << Btadd << Btclose;
    // Each widget is chained to the next, so the chain follows the list exactly.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    m_autoCode = new AutoCodeEdit(codeEdit, Autonum, nameEdit, m_info.table, m_info.codeField, m_info.prefix);
    installNumericKeyFilter(xyed, 2, 0);
    installNumericKeyFilter(openingDebitEdit, 4, 2);
    installNumericKeyFilter(openingCreditEdit, 4, 2);
    for (QLineEdit *e : {xyed, openingDebitEdit, openingCreditEdit})
        guardFigureEdit(e);

    // The credit limit is only normalized on leaving; its range checks are left to the guard
    // installed above.
    connect(xyed, &QLineEdit::editingFinished, this, [this] { xyed->setText(NormalizeNumberText(xyed->text())); });
    // After the guard: a text it refused, or left to 保存 to check, is not
    // checked twice.
    connect(openingDebitEdit, &QLineEdit::editingFinished, this, [this] {
        if (figureEditStood(openingDebitEdit))
            openingExit(openingDebitEdit, m_info.negativeDebit);
    });
    connect(openingCreditEdit, &QLineEdit::editingFinished, this, [this] {
        if (figureEditStood(openingCreditEdit))
            openingExit(openingCreditEdit, m_info.negativeCredit);
    });
    connect(sort, &QLineEdit::editingFinished, this, &TPartyAddfrm::sortExit);
    connect(sortButton, &QToolButton::clicked, this, &TPartyAddfrm::sortButtonClick);
    // qyButton exists only for kinds with an area.
    if (qyButton)
        connect(qyButton, &QToolButton::clicked, this, &TPartyAddfrm::qyButtonClick);
    connect(Btadd, &QPushButton::clicked, this, &TPartyAddfrm::BtaddClick);
}

void TPartyAddfrm::setMode(const QString &mode, const QString &categoryCode, const QString &categoryName,
                           bool autoCode)
{
    Mode = mode;
    // After the start of use the opening-balance window keeps these.
    if (SettingFlag(QStringLiteral("SysStat"))) {
        for (QLineEdit *e : {openingDebitEdit, openingCreditEdit, Balances})
            e->setEnabled(false);
    }
    // The add branch runs when showDialogMode returns true; the third argument it gets is true for
    // every mode other than "edit".
    if (showDialogMode(this, m_info.dialogCaption, Mode != QLatin1String("edit"), Btadd, cb1)) {
        sort->setText(categoryName);
        // In add mode the category comes from the caller: the code is kept here and only the name
        // is shown.
        CategoryCode = categoryCode;
        zt->setText(QStringLiteral("状态：新增"));
        if (autoCode) {
            m_autoCode->setAutomatic(true);
        } else {
            // Without the automatic code the box is unticked, so AddParty is not asked for a
            // generated code.
            Autonum->setChecked(false);
            if (m_info.focusCodeOnAdd)
                codeEdit->setFocus();
            else
                setFocus(); // no edit has the focus; Enter goes to the code
        }
        return;
    }
    // In edit mode the existing code is kept, so the automatic-code box is hidden.
    Autonum->hide();
    zt->setText(QStringLiteral("状态：编辑"));
    // With no current row the edits keep their defaults and m_autoid stays 0.
    if (!TargetDataSet || TargetDataSet->eof() || TargetDataSet->bof())
        return;
    const SqlQuery &row = *TargetDataSet;
    m_autoid = row.value(QStringLiteral("Autoid")).toLongLong();
    codeEdit->setText(row.text(m_info.codeField));
    nameEdit->setText(row.text(m_info.nameField));
    CategoryCode = row.text(QStringLiteral("snum"));
    sort->setText(row.text(QStringLiteral("sortname")));
    if (dj) {
        // The stored grade is trimmed before lookup. An empty or unknown grade gives -1 and falls
        // back to the first entry of CustomerGrades.
        const int grade = dj->findText(row.text(QStringLiteral("dj")).trimmed());
        dj->setCurrentIndex(grade < 0 ? 0 : grade);
        qy->setText(row.text(QStringLiteral("Area")));
    }
    // Each of these edits loads the column with the same name as itself.
    const QList<QPair<QLineEdit *, const char *>> texts = {
        {fr, "fr"},     {lxman, "lxman"}, {tel, "tel"},   {fax, "fax"},   {phone, "phone"}, {add, "add"},
        {post, "post"}, {email, "email"}, {http, "http"}, {khyh, "khyh"}, {yhzh, "yhzh"},   {dwsh, "dwsh"},
        {rem, "rem"}};
    for (const auto &t : texts)
        t.first->setText(row.text(QLatin1String(t.second)));
    // 'g' with 15 significant digits drops trailing zeros: a stored 1500.00 shows as "1500".
    xyed->setText(plainNumber(row.number(QStringLiteral("xyed"))));
    openingDebitEdit->setText(plainNumber(row.number(m_info.openingDebit)));
    openingCreditEdit->setText(plainNumber(row.number(m_info.openingCredit)));
    Balances->setText(plainNumber(row.number(QStringLiteral("Balances"))));
    stop->setChecked(row.flag(QStringLiteral("stop")));
    // UpdateParty receives this code so it can tell whether the code was changed.
    EditOriginalCode = codeEdit->text();
    // PartyCodeLocked decides, from the kind, the code and the row's BalSum, whether the code may
    // still be edited.
    codeEdit->setEnabled(!PartyCodeLocked(m_kind, codeEdit->text(), row.number(QStringLiteral("BalSum"))));
}

void TPartyAddfrm::sortExit()
{
    // An emptied category edit also drops its code, so the two never disagree.
    if (sort->text().isEmpty()) {
        CategoryCode.clear();
        return;
    }
    // The typed text is looked up. A match replaces the text with the category's name, so a typed
    // code turns into its name.
    if (const auto found = findPartyCategory(m_kind, sort->text())) {
        CategoryCode = found->code;
        sort->setText(found->name);
    } else {
        // Unmatched text is wiped together with the code rather than kept as an unlinked name.
        CategoryCode.clear();
        sort->clear();
    }
}

void TPartyAddfrm::sortButtonClick()
{
    QString code;
    SelectCategory(1, m_info.dialogObjectName, code);
    // An empty code means nothing was picked, and the current category stays.
    if (code.isEmpty())
        return;
    CategoryCode = code;
    sort->setText(partyCategoryName(m_kind, code));
}

void TPartyAddfrm::qyButtonClick()
{
    QString word;
    SelectDictionaryWord(objectName(), QStringLiteral("区域"), QStringLiteral("02"), word);
    // An empty word leaves the area as it was.
    if (!word.isEmpty())
        qy->setText(word);
}

bool TPartyAddfrm::openingExit(QLineEdit *edit, const QString &negativeMessage)
{
    // The normalized text is written back before the sign is read, so the edit shows what is
    // stored.
    edit->setText(NormalizeNumberText(edit->text()));
    // Text and range are the guard's; what is left is the sign.
    if (ReadFigureText(edit->text()).value < 0) {
        // On refusal the edit is reset to 0 and the balance is recomputed with that 0. Focus is
        // returned, and false tells BtaddClick to stop the save.
        ShowMsg(2, 1, negativeMessage);
        edit->setText(QStringLiteral("0"));
        showBalance();
        edit->setFocus();
        return false;
    }
    showBalance();
    return true;
}

void TPartyAddfrm::showBalance()
{
    // Debit minus credit, so the result can be negative: 100 and 300 give -200, and 500 and 120
    // give 380.
    Balances->setText(plainNumber(numberOf(openingDebitEdit) - numberOf(openingCreditEdit)));
}

PartyInput TPartyAddfrm::input() const
{
    PartyInput in;
    in.code = codeEdit->text();
    in.name = nameEdit->text();
    in.fr = fr->text();
    // Without the grade combo the grade and area stay at PartyInput's defaults.
    if (dj) {
        in.grade = dj->currentText();
        in.area = qy->text();
    }
    in.categoryCode = CategoryCode;
    in.categoryName = sort->text();
    in.lxman = lxman->text();
    in.tel = tel->text();
    in.fax = fax->text();
    in.phone = phone->text();
    in.address = add->text();
    in.post = post->text();
    in.email = email->text();
    in.http = http->text();
    in.bank = khyh->text();
    in.account = yhzh->text();
    in.taxNumber = dwsh->text();
    // Numeric fields go through numberOf, so a blank edit is saved as 0.
    in.creditLimit = numberOf(xyed);
    in.remark = rem->text();
    in.openingDebit = numberOf(openingDebitEdit);
    in.openingCredit = numberOf(openingCreditEdit);
    in.stop = stop->isChecked();
    return in;
}

QList<QLineEdit *> TPartyAddfrm::flatEdits() const
{
    // Only the plain text edits are listed; the numeric edits are reset to "0" separately in
    // clearForNext.
    QList<QLineEdit *> edits{codeEdit, nameEdit, sort, fr,    lxman, tel,  fax,  phone,
                             add,      post,     email, http, khyh,  yhzh, dwsh, rem};
    if (qy)
        edits << qy;
    return edits;
}

void TPartyAddfrm::BtaddClick()
{
    // A figure typed and not yet left is checked as if left.
    if (!figureEditsStand({xyed, openingDebitEdit, openingCreditEdit})
        || (openingDebitEdit->isEnabled() && !openingExit(openingDebitEdit, m_info.negativeDebit))
        || (openingCreditEdit->isEnabled() && !openingExit(openingCreditEdit, m_info.negativeCredit)))
        return;
    const bool adding = Mode != QLatin1String("edit");
    // An add passes whether an automatic code was asked for; an update passes the row id and the
    // code the row was loaded with.
    const SavePartyResult result = adding ? AddParty(m_kind, input(), Autonum->isChecked())
                                          : UpdateParty(m_kind, m_autoid, input(), EditOriginalCode);
    if (!result.saved) {
        // Each PartyField is paired with the edit it came from, so the refusal can be tied to an
        // edit.
        showRefusedSave(result, m_autoCode,
                        {{PartyField::Code, codeEdit}, {PartyField::Name, nameEdit},
                         {PartyField::OpeningDebit, openingDebitEdit}, {PartyField::OpeningCredit, openingCreditEdit}});
        return;
    }
    // These are set before the requery, so they already hold the new row when the target moves to
    // it.
    Confirmed = true;
    LastSavedAutoid = result.autoid;
    requeryAt(TargetDataSet, result.autoid);
    // Only a continuing add keeps the dialog open; an edit always closes.
    if (adding && cb1->isChecked()) {
        clearForNext();
        return;
    }
    accept();
}

// 连续新增: a blank record in the same category, with the next automatic
// code when 自动编码 is ticked.
void TPartyAddfrm::clearForNext()
{
    // Clearing sort fires no editingFinished, so CategoryCode is untouched and the next record
    // lands in the same category.
    const QString category = sort->text();
    for (QLineEdit *e : flatEdits())
        e->clear();
    sort->setText(category);
    if (dj)
        dj->setCurrentIndex(0);
    // The numeric edits restart at "0", which matches what the constructor set.
    for (QLineEdit *e : {openingDebitEdit, openingCreditEdit, Balances, xyed})
        e->setText(QStringLiteral("0"));
    if (Autonum->isChecked()) {
        m_autoCode->setAutomatic(true);
    } else {
        // Without the automatic code, the code edit is made editable and gets the focus for the
        // next record.
        codeEdit->setEnabled(true);
        codeEdit->setFocus();
    }
}

void EditParty(PartyKind kind, SqlQuery *dataset, const QString &mode, const QString &caller,
               const QString &categoryCode, const QString &categoryName, bool autoCode)
{
    // Every kind other than Customer goes to the supplier entry.
    if (kind == PartyKind::Customer)
        EditCustomer(dataset, mode, caller, categoryCode, categoryName, autoCode);
    else
        EditSupplier(dataset, mode, caller, categoryCode, categoryName, autoCode);
}
