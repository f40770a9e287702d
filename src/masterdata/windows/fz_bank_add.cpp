#include "masterdata/windows/fz_bank_add.h"

#include "masterdata/accounts.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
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
#include <QVBoxLayout>

namespace {
const QString caption = QStringLiteral("现金银行");

void seekAutoid(SqlQuery &query, qint64 autoid)
{
    for (int r = 0; r < query.recordCount(); ++r) {
        if (query.value(r, QStringLiteral("Autoid")).toLongLong() == autoid) {
            query.seek(r);
            return;
        }
    }
}

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMinimumWidth(220);
    return e;
}
} // namespace

TFz_bank_add::TFz_bank_add(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Fz_bank_add"));
    setWindowTitle(caption);

    group = new QGroupBox(QStringLiteral("结算账户"), this);
    group->setObjectName(QStringLiteral("group"));
    num = lineEdit(group, "num");
    meybank = lineEdit(group, "meybank");
    keynum = lineEdit(group, "keynum");
    balance = lineEdit(group, "balance");
    balance->setText(QStringLiteral("0"));
    rem = lineEdit(group, "rem");
    installNumericKeyFilter(balance, 4, 2);

    auto *fields = new QGridLayout(group);
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(10);
    fields->setContentsMargins(16, 16, 16, 12);
    const QList<QPair<QString, QLineEdit *>> rows = {{QStringLiteral("账户编码*："), num},
                                                     {QStringLiteral("账户名称*："), meybank},
                                                     {QStringLiteral("帐    号 ："), keynum},
                                                     {QStringLiteral("期初余额 ："), balance},
                                                     {QStringLiteral("备    注 ："), rem}};
    for (int r = 0; r < rows.size(); ++r) {
        auto *label = new QLabel(rows[r].first, group);
        label->setBuddy(rows[r].second);
        if (rows[r].second == balance)
            balanceLabel = label;
        fields->addWidget(label, r, 0, Qt::AlignRight);
        fields->addWidget(rows[r].second, r, 1);
    }

    chk1 = new QCheckBox(QStringLiteral("连续新增"), this);
    chk1->setObjectName(QStringLiteral("chk1"));
    Btadd = makeButton(this, QStringLiteral("新增(&A)"), "Btadd", QSize(80, 28));
    Btclose = makeButton(this, QStringLiteral("取消(&C)"), "Btclose", QSize(80, 28));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chk1);
    buttons->addStretch(1);
    buttons->addWidget(Btadd);
    buttons->addWidget(Btclose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    layout->setSpacing(14);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(380, 280)));

    connect(Btadd, &QPushButton::clicked, this, &TFz_bank_add::BtaddClick);
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
    connect(balance, &QLineEdit::editingFinished, this, [this] {
        const QString normal = NormalizeNumberText(balance->text());
        if (normal != balance->text())
            balance->setText(normal);
    });
}

void TFz_bank_add::setMode(const QString &mode)
{
    Mode = mode;
    if (Mode == QLatin1String("add")) {
        setWindowTitle(caption + QStringLiteral("-新增"));
        Btadd->setText(QStringLiteral("新增(&A)"));
        num->setFocus();
        return;
    }
    setWindowTitle(caption + QStringLiteral("-编辑"));
    Btadd->setText(QStringLiteral("保存(&A)"));
    chk1->hide();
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
        balance->setText(QString::number(TargetDataSet->number(QStringLiteral("orgbalance")), 'g',
                                         QLocale::FloatingPointShortest));
    }
    EditOriginalCode = num->text();
    num->setEnabled(!AccountCodeLocked(num->text(), TargetDataSet->number(QStringLiteral("balance"))));
}

bool TFz_bank_add::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == num && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Not when a message box or menu takes the focus; a button's own
        // click makes the same check (save) or needs none (cancel).
        const QWidget *next = QApplication::focusWidget();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && next != Btadd && next != Btclose)
            QMetaObject::invokeMethod(this, &TFz_bank_add::numExit, Qt::QueuedConnection);
    }
    return Tbasemodfrm::eventFilter(watched, event);
}

void TFz_bank_add::numExit()
{
    if (!isVisible() || !num->isEnabled())
        return;
    const QString code = num->text().trimmed();
    const bool add = Mode == QLatin1String("add");
    if (code.isEmpty() || (!add && code == EditOriginalCode.trimmed()))
        return;
    if (AccountCodeTaken(code, add ? 0 : m_autoid)) {
        ShowMsg(2, 1, QStringLiteral("账户编号已存在，请重新输入！"));
        num->setFocus();
    }
}

void TFz_bank_add::BtaddClick()
{
    const AccountInput input{num->text(), meybank->text(), keynum->text(), balance->text(), rem->text()};
    const bool add = Mode == QLatin1String("add");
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
    Confirmed = true;
    if (TargetDataSet) {
        TargetDataSet->requery();
        seekAutoid(*TargetDataSet, result.autoid);
    }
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
    TFz_bank_add dialog;
    dialog.Caller = caller;
    dialog.TargetDataSet = dataset;
    dialog.setMode(mode);
    dialog.exec();
}
