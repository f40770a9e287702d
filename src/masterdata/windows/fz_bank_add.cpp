/*
 * Implements the account dialog, which works directly on the list's open query. setMode either
 * leaves an empty add form or fills the form from TargetDataSet's current row; after the start of
 * use it hides the opening balance, and it locks the code when AccountCodeLocked says so. When
 * focus leaves the code or balance edit, the event filter queues numExit or balanceExit, so a
 * duplicate code or a bad figure is reported at once. BtaddClick repeats the balance check, saves
 * through AddAccount or UpdateAccount, moves focus to the field a failure names, and re-reads
 * TargetDataSet on the written row.
 */
#include "masterdata/windows/fz_bank_add.h"

#include "masterdata/accounts.h"
#include "masterdata/windows/masterforms.h"
#include "masterdata/windows/querygrid.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/figureedit.h"
#include "shell/windows/sharedwidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {
const QString caption = QStringLiteral("现金银行");
} // namespace

TFz_bank_add::TFz_bank_add(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Fz_bank_add"));
    setWindowTitle(caption);

    group = new QGroupBox(QStringLiteral("结算账户"), this);
    group->setObjectName(QStringLiteral("group"));
    num = namedLineEdit(group, "num");
    meybank = namedLineEdit(group, "meybank");
    keynum = namedLineEdit(group, "keynum");
    balance = namedLineEdit(group, "balance");
    // An add starts with a zero opening balance rather than an empty field.
    balance->setText(QStringLiteral("0"));
    rem = namedLineEdit(group, "rem");
    installNumericKeyFilter(balance, 4, 2);
    trackFigureEdit(balance); // a refused text gets back the figure it replaced

    auto *fields = new QGridLayout(group);
    fields->setContentsMargins(16, 16, 16, 12);
    const QList<QLabel *> labels = addFieldRows(fields, group,
                                                {{QStringLiteral("账户编码*："), num},
                                                 {QStringLiteral("账户名称*："), meybank},
                                                 {QStringLiteral("帐    号 ："), keynum},
                                                 {QStringLiteral("期初余额 ："), balance},
                                                 {QStringLiteral("备    注 ："), rem}});
    // Index 3 is the fourth row, the one labelled 期初余额, so it is the label that belongs to
    // balance.
    balanceLabel = labels.at(3); // hidden with the balance after the start of use

    QHBoxLayout *buttons = addDialogButtons(this, "chk1", chk1, Btadd, Btclose);
    stackDialog(this, {20, 16, 20, 14}, 14, {group, buttons}, {380, 280});

    connect(Btadd, &QPushButton::clicked, this, &TFz_bank_add::BtaddClick);
    connect(balance, &QLineEdit::editingFinished, this, [this] {
        const QString normal = NormalizeNumberText(balance->text());
        // The text is replaced only when normalising changes it, which avoids a textChanged with
        // identical text.
        if (normal != balance->text())
            balance->setText(normal);
    });
}

void TFz_bank_add::setMode(const QString &mode)
{
    Mode = mode;
    // When showDialogMode returns true the fields are left as built and focus goes to num;
    // otherwise the form loads the current row for editing.
    if (showDialogMode(this, caption, Mode == QLatin1String("add"), Btadd, chk1)) {
        num->setFocus();
        return;
    }
    // With no dataset, or a query off its rows, the form stays empty and m_autoid stays 0.
    if (!TargetDataSet || TargetDataSet->eof() || TargetDataSet->bof())
        return;
    m_autoid = TargetDataSet->value(QStringLiteral("Autoid")).toLongLong();
    num->setText(TargetDataSet->text(QStringLiteral("num")));
    meybank->setText(TargetDataSet->text(QStringLiteral("Bankkey")));
    keynum->setText(TargetDataSet->text(QStringLiteral("keynum")));
    rem->setText(TargetDataSet->text(QStringLiteral("rem")));
    // After the start of use the balance comes from the ledger.
    if (SettingFlag(QStringLiteral("SysStat"))) {
        balance->setEnabled(false);
        balance->hide();
        balanceLabel->hide();
    } else {
        // The shortest text that reads back as the same double, for example 1200.5 as "1200.5" and
        // 100.0 as "100".
        balance->setText(QString::number(TargetDataSet->number(QStringLiteral("orgbalance")), 'g',
                                         QLocale::FloatingPointShortest));
    }
    // The original code lets numExit skip an unchanged code, and is passed to UpdateAccount.
    EditOriginalCode = num->text();
    // Whether the code may change depends on the code together with the account's current balance.
    num->setEnabled(!AccountCodeLocked(num->text(), TargetDataSet->number(QStringLiteral("balance"))));
}

bool TFz_bank_add::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == num || watched == balance) && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Not when a message box or menu takes the focus; a button's own
        // click makes the same check (save) or needs none (cancel).
        const QWidget *next = QApplication::focusWidget();
        // The check is queued, so it runs after the focus change has finished instead of opening a
        // message box inside the focus-out event.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && next != Btadd && next != Btclose)
            QMetaObject::invokeMethod(this, watched == num ? &TFz_bank_add::numExit : &TFz_bank_add::balanceExit,
                                      Qt::QueuedConnection);
    }
    return Tbasemodfrm::eventFilter(watched, event);
}

void TFz_bank_add::numExit()
{
    // A queued check can arrive after the dialog has closed or after the code was locked; in
    // either case it does nothing.
    if (!isVisible() || !num->isEnabled())
        return;
    const QString code = num->text().trimmed();
    const bool add = Mode == QLatin1String("add");
    // An empty code is left for the save to refuse, and in edit mode an unchanged code is not
    // checked against others.
    if (code.isEmpty() || (!add && code == EditOriginalCode.trimmed()))
        return;
    // In edit mode the account's own row, m_autoid, is excluded; in add mode 0 excludes nothing.
    if (AccountCodeTaken(code, add ? 0 : m_autoid)) {
        ShowMsg(2, 1, QStringLiteral("账户编号已存在，请重新输入！"));
        num->setFocus();
    }
}

void TFz_bank_add::balanceExit()
{
    if (!isVisible() || !balance->isVisible())
        return;
    if (refuseNonFigureEdit(balance, AccountBalanceCaption, true))
        balance->setText(NormalizeNumberText(balance->text())); // an emptied field held 0
}

void TFz_bank_add::BtaddClick()
{
    // A balance typed and not yet left is checked as if left: one box, and
    // the balance gets back the figure it held.
    if (!balance->isHidden() && refuseNonFigureEdit(balance, AccountBalanceCaption, true)) {
        balance->setText(NormalizeNumberText(balance->text()));
        return;
    }
    const AccountInput input{num->text(), meybank->text(), keynum->text(), balance->text(), rem->text()};
    const bool add = Mode == QLatin1String("add");
    // Both paths receive the raw texts; checking codes, names and figures is left to AddAccount
    // and UpdateAccount.
    const SaveAccountResult result = add ? AddAccount(input) : UpdateAccount(m_autoid, input, EditOriginalCode);
    if (!result.saved) {
        if (result.focus == AccountField::Code)
            num->setFocus();
        else if (result.focus == AccountField::Name)
            meybank->setFocus();
        else if (result.focus == AccountField::Balance)
            balance->setFocus();
        return;
    }
    // Confirmed is set as soon as one save succeeds, even if the dialog stays open for 连续新增.
    Confirmed = true;
    requeryAt(TargetDataSet, result.autoid);
    // With 连续新增 checked, an add clears every field for the next account, so the balance starts
    // empty rather than at "0".
    if (add && chk1->isChecked()) {
        for (QLineEdit *e : {num, meybank, keynum, balance, rem})
            e->clear();
        num->setFocus();
        return;
    }
    accept();
}

void EditAccount(SqlQuery *dataset, const QString &mode, const QString &caller)
{
    // Caller and TargetDataSet are set before setMode because the edit path reads the dataset's
    // current row there.
    TFz_bank_add dialog;
    dialog.Caller = caller;
    dialog.TargetDataSet = dataset;
    dialog.setMode(mode);
    dialog.exec();
}
