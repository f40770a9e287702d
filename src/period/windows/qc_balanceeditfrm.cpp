/*
 * Edit dialog for one opening balance of a customer, supplier or settlement account, laid out from
 * the OpeningBalanceInfo of its kind. EditOpeningBalance builds it over the caller's query, and in
 * mode "edit" loadRow copies the current row's id, code, name and amounts into the fields. The
 * debit and, for parties, credit amounts are checked as focus leaves them: eventFilter queues
 * amountLeft. The balance field follows each keystroke through showBalance. BtSaveClick hands the
 * texts to SaveOpeningBalance, resets the field a refusal names, and on success reads the query
 * again at the saved row and accepts.
 */
#include "period/windows/qc_balanceeditfrm.h"

#include "masterdata/windows/masterforms.h"
#include "masterdata/windows/querygrid.h"
#include "shell/dataaccess.h"
#include "shell/figuretext.h"
#include "shell/prompter.h"
#include "shell/windows/sharedwidgets.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {
// Shortest text that reads back as the same double, with no padded decimals: 1234.5 shows as
// "1234.5" and 100.0 as "100".
QString amountText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }
} // namespace

// m_info refers to the kind's description for the dialog's whole life; every caption, field name
// and message below comes from it.
TQc_balanceeditfrm::TQc_balanceeditfrm(OpeningBalanceKind kind, QWidget *parent)
    : Tbasemodfrm(parent), m_info(openingBalanceInfo(kind))
{
    setObjectName(m_info.dialogObjectName);
    setWindowTitle(m_info.dialogCaption);
    group = new QGroupBox(m_info.group, this);
    group->setObjectName(QStringLiteral("group"));
    codeEdit = namedLineEdit(group, m_info.codeField.toLatin1().constData());
    nameEdit = namedLineEdit(group, m_info.nameField.toLatin1().constData());
    debit = namedLineEdit(group, m_info.debitEditName.toLatin1().constData());
    QList<QPair<QString, QWidget *>> rows = {
        {m_info.codeLabel, codeEdit}, {m_info.nameLabel, nameEdit}, {m_info.debitLabel, debit}};
    // Only kinds with a credit field, the parties, get the second amount and the read-only
    // balance. For accounts, credit and balances stay null, and the code below tests them before
    // use.
    if (!m_info.creditField.isEmpty()) {
        credit = namedLineEdit(group, m_info.creditEditName.toLatin1().constData());
        balances = namedLineEdit(group, "balances");
        rows << qMakePair(m_info.creditLabel, static_cast<QWidget *>(credit))
             << qMakePair(QStringLiteral("往来余额 ："), static_cast<QWidget *>(balances));
    }
    // The code, name and balance are display only; just the amount fields take typing.
    for (QLineEdit *e : {codeEdit, nameEdit, balances}) {
        if (!e)
            continue;
        e->setReadOnly(true);
        // Shown greyed, so the two amounts stand out as the fields to type in.
        QPalette palette = e->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        e->setPalette(palette);
    }
    for (QLineEdit *e : {debit, credit}) {
        if (!e)
            continue;
        // Keys typed into the amounts are limited by a numeric filter that uses the kind's number
        // of decimals.
        installNumericKeyFilter(e, 4, m_info.decimals);
        // Its focus changes reach eventFilter through the dialog's watch over
        // every event of the program: a filter of its own would see each
        // twice, and a refusal would show two boxes.
        connect(e, &QLineEdit::textChanged, this, &TQc_balanceeditfrm::showBalance);
    }
    auto *fields = new QGridLayout(group);
    fields->setContentsMargins(16, 16, 16, 12);
    addFieldRows(fields, group, rows);

    // Save is wired to BtSaveClick, and the close button rejects the dialog without writing
    // anything.
    BtSave = makeButton(this, QStringLiteral("保存(&A)"), "BtSave", {90, 28});
    Btclose = makeButton(this, m_info.closeText, "Btclose", {90, 28});
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtSave);
    buttons->addWidget(Btclose);
    stackDialog(this, {20, 16, 20, 14}, 14, {group, buttons}, {360, 200});
    connect(BtSave, &QPushButton::clicked, this, &TQc_balanceeditfrm::BtSaveClick);
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
}

void TQc_balanceeditfrm::loadRow()
{
    // Nothing is loaded with no dataset or with the query at either end, whether empty or off its
    // rows; m_autoid then stays 0.
    if (!TargetDataSet || TargetDataSet->eof() || TargetDataSet->bof())
        return;
    // The Autoid identifies the record for SaveOpeningBalance and for requerying onto the same row
    // after a save.
    m_autoid = TargetDataSet->value(QStringLiteral("Autoid")).toLongLong();
    nameEdit->setText(TargetDataSet->text(m_info.nameField));
    codeEdit->setText(TargetDataSet->text(m_info.codeField));
    debit->setText(amountText(TargetDataSet->number(m_info.debitField)));
    if (credit) {
        credit->setText(amountText(TargetDataSet->number(m_info.creditField)));
        balances->setText(amountText(TargetDataSet->number(QStringLiteral("Balances"))));
    }
    // The caret starts in the first amount with its text selected, so typing replaces it.
    debit->setFocus();
    debit->selectAll();
}

void TQc_balanceeditfrm::showBalance()
{
    // Only parties have a balance. openingBalanceOf works it out from both current texts on every
    // change of either amount.
    if (balances)
        balances->setText(amountText(openingBalanceOf(debit->text(), credit->text())));
}

bool TQc_balanceeditfrm::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus leaving an amount field is of interest here.
    if ((watched == debit || (credit && watched == credit)) && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Not when a message box takes the focus. Clicked or reached by its
        // shortcut, 保存 makes the same check and 取消 needs none; Tab onto
        // them leaves the field like any other.
        const QWidget *next = QApplication::focusWidget();
        const bool toButton = (next == BtSave || next == Btclose)
                              && (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason);
        // ActiveWindowFocusReason and PopupFocusReason mean another window or a popup took the
        // focus, such as the box amountLeft itself shows; checking then would raise a second box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !toButton) {
            auto *edit = static_cast<QLineEdit *>(watched);
            // Queued, so the check and any setFocus it makes run once the focus move in progress
            // has finished.
            QMetaObject::invokeMethod(this, [this, edit] { amountLeft(edit); }, Qt::QueuedConnection);
        }
    }
    // The event is always passed on; this filter only watches.
    return Tbasemodfrm::eventFilter(watched, event);
}

void TQc_balanceeditfrm::amountLeft(QLineEdit *edit)
{
    // A queued check can arrive after the dialog has closed, and is then dropped.
    if (!isVisible())
        return;
    // An emptied field counts as 0 before it is checked.
    if (edit->text().trimmed().isEmpty())
        edit->setText(QStringLiteral("0"));
    const OpeningAmount amount = checkOpeningAmount(edit->text());
    if (!amount.ok) {
        // The words are chosen by the kind of refusal: an amount past range, text that is no
        // figure, or otherwise a negative amount, worded for the field that holds it.
        ShowMsg(2, 1, amount.pastRange   ? openingRangeWords(m_info.kind, edit == credit)
                      : amount.notFigure ? FigureTextMessage(edit == credit ? m_info.creditLabel : m_info.debitLabel)
                      : edit == debit    ? m_info.debitNegative
                                         : m_info.creditNegativeLeave);
        // The refused field is reset to 0 and keeps the focus.
        edit->setText(QStringLiteral("0"));
        edit->setFocus();
    }
    // This runs refused or not, so the balance reflects a reset 0 as well.
    showBalance();
}

void TQc_balanceeditfrm::BtSaveClick()
{
    // Empty amounts become "0", as they do on leaving a field, so the save always receives a
    // figure.
    for (QLineEdit *e : {debit, credit}) {
        if (e && e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
    }
    const OpeningSaveResult r =
        SaveOpeningBalance(m_info.kind, m_autoid, nameEdit->text(), debit->text(), credit ? credit->text() : QString());
    // A refusal names the field to reset and focus, and the dialog stays open. Failed keeps the
    // dialog with the fields as typed.
    switch (r) {
    case OpeningSaveResult::NegativeDebit:
    case OpeningSaveResult::DebitPastRange:
        debit->setText(QStringLiteral("0"));
        debit->setFocus();
        return;
    case OpeningSaveResult::NegativeCredit:
    case OpeningSaveResult::CreditPastRange:
        credit->setText(QStringLiteral("0"));
        credit->setFocus();
        return;
    case OpeningSaveResult::Failed:
        return;
    case OpeningSaveResult::Saved:
        break;
    }
    // Confirmed tells the caller that a record was written; requeryAt reads the caller's query
    // again at m_autoid, so the list shows the new figures on the same row.
    Confirmed = true;
    requeryAt(TargetDataSet, m_autoid);
    accept();
}

void EditOpeningBalance(OpeningBalanceKind kind, SqlQuery *dataset, const QString &mode, const QString &caller)
{
    // The dialog lives on the stack for a single modal exec. Any mode other than "edit" shows it
    // without loading a row.
    TQc_balanceeditfrm dialog(kind);
    dialog.Caller = caller;
    dialog.TargetDataSet = dataset;
    if (mode == QLatin1String("edit"))
        dialog.loadRow();
    dialog.exec();
}

// The three wrappers differ only in the kind they pass.
void EditOpeningReceivable(SqlQuery *dataset, const QString &mode, const QString &caller)
{
    EditOpeningBalance(OpeningBalanceKind::Receivable, dataset, mode, caller);
}

void EditOpeningPayable(SqlQuery *dataset, const QString &mode, const QString &caller)
{
    EditOpeningBalance(OpeningBalanceKind::Payable, dataset, mode, caller);
}

void EditOpeningAccountBalance(SqlQuery *dataset, const QString &mode, const QString &caller)
{
    EditOpeningBalance(OpeningBalanceKind::Account, dataset, mode, caller);
}
