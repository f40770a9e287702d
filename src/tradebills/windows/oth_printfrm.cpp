/*
 * A modal dialog that lists the print formats stored in SysPrint for one bill title, and lets the
 * user add, rename, delete, design, preview and print them. The constructor opens the list and
 * builds m_context once: the decimal places, a number formatter, a variable lookup and the
 * datasets of the given bill number. Each action first moves the query to the grid's current row.
 * Design, preview and print load the row's template file through loadCurrent and hold a
 * TemplateLock while the designer, preview or print runs, so IsFileInUse reports that file as busy
 * to a delete.
 */
#include "tradebills/windows/oth_printfrm.h"

#include "masterdata/windows/querygrid.h"
#include "platform/fileservices.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/printdesigner.h"
#include "platform/windows/printpreview.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/help.h"
#include "tradebills/printdatasets.h"
#include "tradebills/sysprint.h"
#include "tradebills/windows/oth_printaddfrm.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Holds the lock IsFileInUse tests while a template is open.
class TemplateLock
{
public:
    // m_held records whether the lock was obtained, and only then does the destructor release it.
    explicit TemplateLock(const QString &path) : m_path(path), m_held(lockDataFile(path)) {}
    ~TemplateLock()
    {
        if (m_held)
            unlockDataFile(m_path);
    }

private:
    QString m_path;
    bool m_held;
};

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

TOth_Printfrm::TOth_Printfrm(const QString &title, const QString &billnum, QWidget *parent)
    : Tbasemodfrm(parent), m_title(title.trimmed()), m_billnum(billnum.trimmed())
{
    setObjectName(QStringLiteral("Oth_Printfrm"));
    setWindowTitle(m_title + QStringLiteral("-报表格式选择"));

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // This column shows the row's number rather than a field of the query.
    GridColumn number;
    number.title = QStringLiteral("序号");
    number.rowNumber = true;
    number.readOnly = true;
    number.width = 36;
    // The file stem stays in the grid's columns but is hidden from view.
    GridColumn file = readOnlyColumn("Prtset", QStringLiteral("文件名称"), 120);
    file.visible = false;
    DBGridEh1->setColumns({number, readOnlyColumn("Prtname", QStringLiteral("报表名称"), 200), file,
                           readOnlyColumn("Rem", QStringLiteral("备注"), 200)});
    DBGridEh1->setGridReadOnly(true);

    BtAdd = button(this, "BtAdd", QStringLiteral("新增格式"));
    BtDelete = button(this, "BtDelete", QStringLiteral("删除格式"));
    BtRename = button(this, "BtRename", QStringLiteral("重命名"));
    BtDesign = button(this, "BtDesign", QStringLiteral("设计报表"));
    BtPreview = button(this, "BtPreview", QStringLiteral("预览(&C)"));
    BtPrint = button(this, "BtPrint", QStringLiteral("打印(&P)"));
    BtHelp = button(this, "BtHelp", QStringLiteral("帮   助"));
    BtClose = button(this, "BtClose", QStringLiteral("取消(&X)"));
    BtRestore = button(this, "BtRestore", QStringLiteral("恢复默认"));
    // BtRestore is created but kept hidden, and it is not placed in the side layout or connected.
    BtRestore->hide();

    auto *side = new QVBoxLayout;
    for (QPushButton *b : {BtAdd, BtDelete, BtRename, BtDesign, BtPreview, BtPrint, BtHelp, BtClose})
        side->addWidget(b);
    side->addStretch();
    auto *all = new QHBoxLayout(this);
    all->addWidget(DBGridEh1, 1);
    all->addLayout(side);
    resize(560, 330);

    connect(BtAdd, &QPushButton::clicked, this, &TOth_Printfrm::BtAddClick);
    connect(BtRename, &QPushButton::clicked, this, &TOth_Printfrm::BtRenameClick);
    connect(BtDelete, &QPushButton::clicked, this, &TOth_Printfrm::BtDeleteClick);
    connect(BtDesign, &QPushButton::clicked, this, &TOth_Printfrm::BtDesignClick);
    connect(BtPreview, &QPushButton::clicked, this, &TOth_Printfrm::BtPreviewClick);
    connect(BtPrint, &QPushButton::clicked, this, &TOth_Printfrm::BtPrintClick);
    connect(BtHelp, &QPushButton::clicked, this, &TOth_Printfrm::BtHelpClick);
    connect(BtClose, &QPushButton::clicked, this, &QDialog::reject);

    openFormats();

    // The bill's data, read once: the formats all print the same bill.
    const LoginContext &lc = loginContext();
    m_context.qtyDecimals = lc.QtyDecimals;
    m_context.priceDecimals = lc.PriceDecimals;
    m_context.amountDecimals = lc.AmountDecimals;
    // The value is rounded to n places, and 'f' with n digits pads the result, so a rounded 3
    // shows as "3.00" when n is 2.
    m_context.formatNumber = [](double v, int n) { return QString::number(RoundDecimals(n, v), 'f', n); };
    // 公司名称 is the only variable that has a value; any other name gives an invalid QVariant.
    m_context.variable = [](const QString &name) {
        return name == QStringLiteral("公司名称") ? QVariant(SettingText(QStringLiteral("Groupname"))) : QVariant();
    };
    // For a title with no print kind the datasets stay empty, but the formats are still listed.
    if (const PrintBillKind *kind = printBillKind(m_title))
        m_context.datasets = loadPrintDatasets(*kind, m_billnum, {lc.QtyDecimals, lc.PriceDecimals, lc.AmountDecimals});
}

void TOth_Printfrm::openFormats()
{
    // Only rows of this title are listed, in Prtnum order; the title is bound as a parameter, not
    // pasted into the SQL.
    ADOQuery1.open(QStringLiteral("Select * from SysPrint where Billname=? order by Prtnum"), {m_title});
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TOth_Printfrm::BtAddClick()
{
    // The dialog has re-read the query, so the grid is shown again from it.
    EditPrintFormat(objectName(), m_title, &ADOQuery1, QStringLiteral("add"));
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TOth_Printfrm::BtRenameClick()
{
    // Without a current row, a rename does nothing and shows no message.
    if (!ADOQuery1.isActive() || ADOQuery1.isEmpty() || !seekGridRow(DBGridEh1, ADOQuery1))
        return;
    EditPrintFormat(objectName(), m_title, &ADOQuery1, QStringLiteral("edit"));
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

void TOth_Printfrm::BtDeleteClick()
{
    if (!ADOQuery1.isActive() || ADOQuery1.isEmpty() || !seekGridRow(DBGridEh1, ADOQuery1)) {
        ShowMsg(2, 1, QStringLiteral("还没有格式文件！"));
        return;
    }
    // Any answer other than 1 cancels the delete.
    if (ShowMsg(1, 2, QStringLiteral("确定要删除该打印格式吗！？")) != 1)
        return;
    const QString stem = ADOQuery1.text(QStringLiteral("Prtset")).trimmed();
    // A row that names no format file of ours is removed without touching a file.
    if (isFormatStem(stem)) {
        const QString path = reportFilePath(stem);
        // The file is refused while it is in use, for example while another window of this dialog
        // holds its TemplateLock.
        if (IsFileInUse(path)) {
            ShowInfo(QStringLiteral("该格式正被其他用户编辑或使用，无法删除，请稍后再试！"));
            return;
        }
        // The result of the file removal is not checked; the row is deleted next either way.
        QFile::remove(path);
    }
    if (!deletePrintFormatRow(ADOQuery1.value(QStringLiteral("Autoid")).toLongLong())) {
        ShowMsg(3, 1, QStringLiteral("删除失败，数据库连接错误！"));
        return;
    }
    ADOQuery1.requery();
    showQueryInGrid(DBGridEh1, ADOQuery1);
}

// path stays empty when the stem is not one of ours, and that case reports Missing, the same as a
// deleted file. The caller gets the path back to tell whether a file is actually there.
bool TOth_Printfrm::loadCurrent(const QString &action, PrintTemplate &t, QString &path)
{
    const QString prtset = ADOQuery1.text(QStringLiteral("Prtset")).trimmed();
    path = isFormatStem(prtset) ? reportFilePath(prtset) : QString();
    const PrintFormatLoad load = path.isEmpty() ? PrintFormatLoad::Missing : loadPrintFormat(path, t);
    if (load == PrintFormatLoad::Loaded)
        return true;
    const QString file = QStringLiteral("格式文件 ") + prtset + QStringLiteral(".rmf ");
    // An unreadable file gets its own message; every other failure is reported as a deleted file.
    if (load == PrintFormatLoad::Unrecognised) {
        ShowMsg(3, 1, file + QStringLiteral("格式无法识别！"));
        return false;
    }
    ShowMsg(3, 1, file + QStringLiteral("被删除，无法") + action + QStringLiteral("！"), QStringLiteral("请新建一个后再试！"));
    return false;
}

void TOth_Printfrm::BtDesignClick()
{
    if (!ADOQuery1.isActive() || ADOQuery1.isEmpty() || !seekGridRow(DBGridEh1, ADOQuery1)) {
        ShowMsg(2, 1, QStringLiteral("无报表格式，新增一个格式后再编辑！"));
        return;
    }
    PrintTemplate t;
    QString path;
    if (!loadCurrent(QStringLiteral("设计"), t, path)) {
        // When loading fails and the row's file exists but could not be read, nothing more is
        // done. When the file is absent, or the stem is not ours, the row is deleted.
        if (!path.isEmpty() && QFile::exists(path))
            return; // a file we cannot read stays, and so does its row
        // The file is gone: the row goes too.
        if (!deletePrintFormatRow(ADOQuery1.value(QStringLiteral("Autoid")).toLongLong()))
            ShowMsg(3, 1, QStringLiteral("删除失败，数据库连接错误！"));
        ADOQuery1.requery();
        showQueryInGrid(DBGridEh1, ADOQuery1);
        return;
    }
    QMap<QString, QStringList> fields;
    // Each dataset's alias maps to its columns for the designer. If two datasets share an alias,
    // QMap::insert keeps the last one.
    for (const PrintDataset &d : m_context.datasets)
        fields.insert(d.alias, d.columns);
    // The lock lasts until this function returns, which is after the modal designer has closed.
    TemplateLock lock(path);
    PrintDesigner designer(path, t, fields, m_context, this);
    // The designer's messages go through the application's ShowMsg.
    designer.showMsg = [](int icon, int buttons, const QString &text, const QString &text2) {
        return ShowMsg(icon, buttons, text, text2);
    };
    designer.exec();
}

void TOth_Printfrm::BtPreviewClick()
{
    if (!ADOQuery1.isActive() || ADOQuery1.isEmpty() || !seekGridRow(DBGridEh1, ADOQuery1)) {
        ShowMsg(2, 1, QStringLiteral("没有报表格式，新增一个后再试！"));
        return;
    }
    PrintTemplate t;
    QString path;
    if (!loadCurrent(QStringLiteral("预览"), t, path))
        return;
    // The lock is held for as long as the preview stays open.
    TemplateLock lock(path);
    showPrintPreview(this, t, m_context);
}

void TOth_Printfrm::BtPrintClick()
{
    if (!ADOQuery1.isActive() || ADOQuery1.isEmpty() || !seekGridRow(DBGridEh1, ADOQuery1)) {
        ShowMsg(2, 1, QStringLiteral("没有报表格式，新增一个后再试！"));
        return;
    }
    PrintTemplate t;
    QString path;
    if (!loadCurrent(QStringLiteral("打印"), t, path))
        return;
    // The lock is held until the print call returns.
    TemplateLock lock(path);
    // Printed whole, or the failure's words shown over this window as the
    // print ends (printing/printoutcome.h); the window stays either way.
    printWithDialog(this, t, m_context);
}

void TOth_Printfrm::BtHelpClick()
{
    OpenHelpTopic(HelpTopic::PrintFormats);
}

void ShowPrintFormats(const QString &title, const QString &billnum)
{
    // The dialog lives on the stack and runs modally.
    TOth_Printfrm w(title, billnum);
    w.exec();
}
