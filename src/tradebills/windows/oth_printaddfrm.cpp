/*
 * A modal dialog that adds a print format for a bill title, or renames the list's current row, in
 * the SysPrint list handed over as TargetDataSet. setMode must run before exec: it sets the title
 * and the mode, and in edit mode it reads the current row's Autoid, name and remark. BtaddClick
 * either renames that row with renamePrintFormat or adds a format with addPrintFormat, which
 * copies the title's base template. It then reports the outcome with reportSave, re-reads the list
 * positioned on the written row, and accepts the dialog.
 */
#include "tradebills/windows/oth_printaddfrm.h"

#include "masterdata/masterrecords.h"
#include "masterdata/windows/querygrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "tradebills/printdatasets.h"
#include "tradebills/sysprint.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("打印报表管理");

// Name is the only field an outcome could point at; the outcomes built here carry no field.
enum class PrintFormatField { None, Name };

// The list's writes as the record dialogs report them.
SaveOutcome<PrintFormatField> outcome(std::optional<qint64> autoid)
{
    return autoid ? SaveOutcome<PrintFormatField>::done(*autoid) : SaveOutcome<PrintFormatField>{};
}

} // namespace

TOth_PrintAddfrm::TOth_PrintAddfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Oth_PrintAddfrm"));
    setWindowTitle(kCaption);
    Prtname = new QLineEdit(this);
    Prtname->setObjectName(QStringLiteral("Prtname"));
    // The edits cap the name at 50 characters and the remark at 100.
    Prtname->setMaxLength(50);
    Rem = new QLineEdit(this);
    Rem->setObjectName(QStringLiteral("Rem"));
    Rem->setMaxLength(100);
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("格式名称*："), this), 0, 0);
    fields->addWidget(Prtname, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("备    注："), this), 1, 0);
    fields->addWidget(Rem, 1, 1);
    Btadd = new QPushButton(QStringLiteral("新增(&A)"), this);
    Btadd->setObjectName(QStringLiteral("Btadd"));
    Btclose = new QPushButton(QStringLiteral("取消(&C)"), this);
    Btclose->setObjectName(QStringLiteral("Btclose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btadd);
    buttons->addWidget(Btclose);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(20, 16, 20, 14);
    all->addLayout(fields);
    all->addSpacing(10);
    all->addLayout(buttons);
    resize(340, 140);
    connect(Btadd, &QPushButton::clicked, this, &TOth_PrintAddfrm::BtaddClick);
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
}

void TOth_PrintAddfrm::setMode(const QString &title, const QString &mode)
{
    m_title = title.trimmed();
    m_mode = mode;
    // Only the exact text "add" adds; any other mode edits.
    const bool add = mode == QLatin1String("add");
    setWindowTitle(kCaption + (add ? QStringLiteral("-新增") : QStringLiteral("-编辑")));
    Btadd->setText(add ? QStringLiteral("新增(&A)") : QStringLiteral("保存(&A)"));
    // In edit mode, the fields are filled only when the list stands on a row. Otherwise m_autoid
    // stays 0 and both edits stay empty.
    if (!add && TargetDataSet && !TargetDataSet->eof() && !TargetDataSet->bof()) {
        m_autoid = TargetDataSet->value(QStringLiteral("Autoid")).toLongLong();
        Prtname->setText(TargetDataSet->text(QStringLiteral("Prtname")).trimmed());
        Rem->setText(TargetDataSet->text(QStringLiteral("Rem")).trimmed());
    }
    Prtname->setFocus();
}

void TOth_PrintAddfrm::BtaddClick()
{
    const QString name = Prtname->text().trimmed();
    const QString rem = Rem->text().trimmed();
    if (name.isEmpty()) {
        ShowMsg(2, 1, QStringLiteral("必须输入格式名称，否则无法创建！"));
        Prtname->setFocus();
        return;
    }
    if (m_mode != QLatin1String("add")) {
        const SaveResult<PrintFormatField> r =
            reportSave(outcome(renamePrintFormat(m_autoid, name, rem) ? std::optional<qint64>(m_autoid) : std::nullopt));
        if (!r.saved)
            return;
        requeryAt(TargetDataSet, r.autoid);
        accept();
        return;
    }

    // An unknown title yields no kind, so no write is tried, and the message below names an empty
    // file key.
    const PrintBillKind *kind = printBillKind(m_title);
    const QString key = kind ? kind->key : QString();
    const AddedPrintFormat added =
        kind ? addPrintFormat(loginContext().AccountSetNum, m_title, key, name, rem) : AddedPrintFormat{};
    // An unknown title and a missing base template get the same message.
    if (!kind || added.status == AddPrintFormatStatus::BaseMissing) {
        ShowMsg(3, 1, QStringLiteral("格式文件 ") + key + QStringLiteral(".rmf 被删除，无法新增！"),
                QStringLiteral("请重新安装程序！"));
        return;
    }
    if (added.status == AddPrintFormatStatus::CopyFailed) {
        ShowMsg(3, 1, QStringLiteral("创建失败！请重新安装程序！"));
        return;
    }
    // Only the Added status carries the new row's id into the outcome.
    const SaveOutcome<PrintFormatField> o = outcome(
        added.status == AddPrintFormatStatus::Added ? std::optional<qint64>(added.autoid) : std::nullopt);
    const SaveResult<PrintFormatField> r = reportSave(o);
    if (!r.saved)
        return;
    requeryAt(TargetDataSet, r.autoid);
    accept();
}

// The dialog lives on the stack and runs modally, so the list has been re-read by the time this
// returns.
void EditPrintFormat(const QString &owner, const QString &title, SqlQuery *list, const QString &mode)
{
    Q_UNUSED(owner);
    TOth_PrintAddfrm dlg;
    dlg.TargetDataSet = list;
    dlg.setMode(title, mode);
    dlg.exec();
}
