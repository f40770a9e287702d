/*
 * Builds and runs the dialog that creates an account set. The constructor lays out the set fields,
 * the company fields and two buttons, then fixes the Enter order. Ticking the example box fills in
 * sample values, and unticking clears them. btokClick packs the fields into a NewAccountSet for
 * CreateAccountSet. On failure it shows the message and focuses the field at fault; on success it
 * reloads and positions the caller's list, then accepts. ShowNewAccountSet runs the dialog modally
 * over the active window.
 */
#include "shell/windows/sysdbaddfrm.h"

#include "platform/clock.h"
#include "platform/windows/dateedit.h"
#include "shell/accountsets.h"
#include "shell/prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
QLineEdit *edit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false); // Enter moves on, it never presses a button
    b->setMinimumWidth(80);
    return b;
}
} // namespace

void installAccountCodeFilter(QLineEdit *edit)
{
    // A validator also refuses a pasted text that is not letters and digits only.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), edit));
    // With input methods off, keys reach the box as plain characters, whichever input method the
    // user has active.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
}

TSysdbaddfrm::TSysdbaddfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Sysdbaddfrm"));
    setWindowTitle(QStringLiteral("新增账套"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(8);

    GroupBox1 = new QGroupBox(QStringLiteral("帐套数据"), this);
    auto *g1 = new QGridLayout(GroupBox1);
    g1->setColumnStretch(1, 1);
    g1->addWidget(new QLabel(QStringLiteral("账套编码 *："), GroupBox1), 0, 0);
    Dbnum = edit(QStringLiteral("Dbnum"), GroupBox1);
    installAccountCodeFilter(Dbnum);
    // The length limit holds for pasted text as well as typed text.
    Dbnum->setMaxLength(MaxAccountSetCodeLength);
    g1->addWidget(Dbnum, 0, 1);
    lzcb = new QCheckBox(QStringLiteral("创建例子账套"), GroupBox1);
    lzcb->setObjectName(QStringLiteral("lzcb"));
    g1->addWidget(lzcb, 0, 2);
    g1->addWidget(new QLabel(QStringLiteral("账套名称 *："), GroupBox1), 1, 0);
    dbname = edit(QStringLiteral("dbname"), GroupBox1);
    // The name spans columns 1 and 2, under both the code and the example box.
    g1->addWidget(dbname, 1, 1, 1, 2);
    g1->addWidget(new QLabel(QStringLiteral("建账日期 *："), GroupBox1), 2, 0);
    CreatDate = new DateEdit(GroupBox1);
    CreatDate->setObjectName(QStringLiteral("CreatDate"));
    CreatDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    CreatDate->setCalendarPopup(true);
    const QDate today = CurrentDate();
    // Defaults to the first day of the current month; for example, any 17th becomes the 1st of
    // that month.
    CreatDate->setDate(QDate(today.year(), today.month(), 1));
    CreatDate->setMinimumWidth(130);
    g1->addWidget(CreatDate, 2, 1, Qt::AlignLeft);
    root->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral("公司数据"), this);
    auto *g2 = new QGridLayout(GroupBox2);
    g2->setColumnStretch(1, 1);
    g2->addWidget(new QLabel(QStringLiteral("公司名称："), GroupBox2), 0, 0);
    Compname = edit(QStringLiteral("Compname"), GroupBox2);
    g2->addWidget(Compname, 0, 1);
    g2->addWidget(new QLabel(QStringLiteral("联系电话："), GroupBox2), 1, 0);
    Comptel = edit(QStringLiteral("Comptel"), GroupBox2);
    g2->addWidget(Comptel, 1, 1);
    g2->addWidget(new QLabel(QStringLiteral("公司地址："), GroupBox2), 2, 0);
    compadd = edit(QStringLiteral("compadd"), GroupBox2);
    g2->addWidget(compadd, 2, 1);
    root->addWidget(GroupBox2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btok = button(QStringLiteral("btok"), QStringLiteral("确定(&A)"), this);
    btclose = button(QStringLiteral("btclose"), QStringLiteral("退出(&X)"), this);
    buttons->addWidget(btok);
    buttons->addWidget(btclose);
    root->addLayout(buttons);

    setFixedSize(420, 330);

    // Enter walks the text fields first and the example box beside the code
    // after them, so what is typed after Enter on the code lands in the name.
    const QList<QWidget *> order{Dbnum, dbname, CreatDate, Compname, Comptel, compadd, lzcb, btok, btclose};
    // Starts at 1 so each widget is linked to the one before it: nine widgets give eight links.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(lzcb, &QCheckBox::toggled, this, &TSysdbaddfrm::lzcbClick);
    connect(btok, &QPushButton::clicked, this, &TSysdbaddfrm::btokClick);
    // Exit only rejects; nothing is created.
    connect(btclose, &QPushButton::clicked, this, &QDialog::reject);
}

void TSysdbaddfrm::lzcbClick(bool checked)
{
    // Ticking fills only the code, the set name and the company name; the other fields keep what
    // was typed.
    if (checked) {
        Dbnum->setText(QStringLiteral("example"));
        dbname->setText(QStringLiteral("Fenwo商贸(例)"));
        Compname->setText(QStringLiteral("Fenwo商贸有限公司"));
    } else {
        // Unticking clears those three fields even if they were edited since, and puts the caret
        // back in the code.
        Dbnum->clear();
        dbname->clear();
        Compname->clear();
        Dbnum->setFocus();
    }
}

bool TSysdbaddfrm::formKeyDown(QKeyEvent *event)
{
    // The date box takes digits; Backspace would blank a part of the date.
    QWidget *focus = focusWidget();
    // Swallowed while the date box or any widget inside it, such as its inner line edit, has
    // focus. Every other key goes to the base handler.
    if (event->key() == Qt::Key_Backspace && focus && (focus == CreatDate || CreatDate->isAncestorOf(focus)))
        return true;
    return Tbasemodfrm::formKeyDown(event);
}

void TSysdbaddfrm::btokClick()
{
    NewAccountSet set;
    set.code = Dbnum->text();
    set.name = dbname->text();
    set.company = Compname->text();
    set.tel = Comptel->text();
    set.address = compadd->text();
    // Sent as the displayed text, so it follows the yyyy-MM-dd format set in the constructor.
    set.createDate = CreatDate->text();
    set.example = lzcb->isChecked();
    // The checks are left to CreateAccountSet; the dialog only maps the returned status to a
    // message and a focus target.
    const AccountSetStatus status = CreateAccountSet(set);
    if (status != AccountSetStatus::Ok) {
        ShowInfo(accountSetMessage(status));
        // A bad or taken code sends focus to the code, and an empty name to the name. Other
        // failures leave the focus where it was, and the dialog stays open.
        if (status == AccountSetStatus::InvalidCode || status == AccountSetStatus::CodeExists)
            Dbnum->setFocus();
        else if (status == AccountSetStatus::EmptyName)
            dbname->setFocus();
        return;
    }
    ShowInfo(QStringLiteral("账套创建成功！"));
    // Without a target list, or when reopening it fails, the dialog still accepts; only the
    // positioning is skipped.
    if (TargetDataSet && OpenAccountSetList(*TargetDataSet))
        seekAccountSet(*TargetDataSet, set.code);
    accept();
}

bool ShowNewAccountSet(const QString &caller, SqlQuery *dbset)
{
    // Lives on the stack for the exec call. Its parent is the active window, or nothing when no
    // window is active.
    TSysdbaddfrm dlg(QApplication::activeWindow());
    dlg.Caller = caller;
    dlg.TargetDataSet = dbset;
    dlg.exec();
    return dlg.Confirmed;
}
