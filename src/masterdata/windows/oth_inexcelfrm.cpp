/*
 * Lets the user import rows from an Excel workbook into one import target. The steps run in order:
 * openfileClick opens a workbook and lists its sheets, readcolClick reads the chosen sheet's
 * titles into TitleList, and the user pairs each field with a title through TitleDelegate's combo.
 * BtaddClick then hands pairing() and the options to ImportSheetRows. m_reader holds the open
 * workbook across these steps; it is reset on each new file and when the dialog closes. loadFields
 * rebuilds the grid and m_fields whenever the file, the titles or the automatic-code flag change,
 * which wipes pairings already made.
 */
#include "masterdata/windows/oth_inexcelfrm.h"

#include "platform/rowsource.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/longwork.h"
#include "shell/prompter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A function-local static, so a replacement set by setExcelImportPathAsker lasts for every later
// dialog. While it is empty, openfileClick uses the real file dialog.
std::function<QString(const QString &)> &pathAsker()
{
    static std::function<QString(const QString &)> asker;
    return asker;
}

// One name ties together the editable column, the column the delegate is installed on, and the
// value pairing() reads back.
const QString indataField = QStringLiteral("indata");

// The Excel标题字段 cells: a title is picked from the list; typed keys
// do nothing.
class TitleDelegate : public QStyledItemDelegate
{
public:
    // Keeps a pointer to the dialog's TitleList rather than a copy, so editors opened after a
    // title read offer the new titles. The list must outlive the delegate; the delegate is
    // parented to the grid inside the same dialog.
    TitleDelegate(const QStringList *titles, QObject *parent) : QStyledItemDelegate(parent), m_titles(titles) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setEditable(false);
        box->addItems(*m_titles);
        box->installEventFilter(const_cast<TitleDelegate *>(this));
        // Committing on activated writes a pick into the cell at once, without waiting for the
        // editor to lose focus. The const_cast is needed because createEditor is const but
        // emitting the signal is not.
        connect(box, &QComboBox::activated, this, [this, box] {
            auto *self = const_cast<TitleDelegate *>(this);
            emit self->commitData(box);
        });
        return box;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // findText gives -1 for a value not in the list, and qMax turns that into entry 0. After a
        // title read, entry 0 is the empty title, so an unknown value shows as unpaired.
        box->setCurrentIndex(qMax(0, box->findText(index.data(Qt::EditRole).toString())));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The combo covers exactly the cell being edited.
        editor->setGeometry(option.rect);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the list chooses: a typed character neither edits nor searches.
        if (event->type() == QEvent::KeyPress && qobject_cast<QComboBox *>(watched)
            && !static_cast<QKeyEvent *>(event)->text().trimmed().isEmpty())
            return true;
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    const QStringList *m_titles;
};

QList<GridColumn> pairingColumns()
{
    GridColumn number;
    number.title = QStringLiteral("序号");
    number.width = 40;
    number.rowNumber = true;
    number.readOnly = true;
    // Only the indata column is editable; the row number and the three field description columns
    // are read-only.
    auto column = [](const QString &field, const QString &title, int width, bool readOnly) {
        GridColumn c;
        c.field = field;
        c.title = title;
        c.width = width;
        c.readOnly = readOnly;
        return c;
    };
    return {number,
            column(QStringLiteral("colname"), QStringLiteral("引入字段名"), 100, true),
            column(QStringLiteral("coltype"), QStringLiteral("类型"), 50, true),
            column(QStringLiteral("rem"), QStringLiteral("说明"), 150, true),
            column(indataField, QStringLiteral("Excel标题字段"), 140, false)};
}

// Shown whenever the workbook cannot be opened or its sheet cannot be selected.
void showCannotRead()
{
    ShowMsg(2, 1, QStringLiteral("无法导入数据！"), QStringLiteral("您的电脑没有安装Excel软件！"));
}

} // namespace

TOth_inExcelfrm::TOth_inExcelfrm(const QString &title, const ImportTarget &target, QWidget *parent)
    : Tbasemodfrm(parent), m_target(target)
{
    setObjectName(QStringLiteral("Oth_inExcelfrm"));
    setWindowTitle(title + QStringLiteral("-数据导入"));

    filename = new QLineEdit(this);
    filename->setObjectName(QStringLiteral("filename"));
    filename->setReadOnly(true);
    openfile = makeButton(this, QStringLiteral("..."), "openfile", QSize(28, 24));
    openfile->setFixedWidth(32);
    sheetname = new QComboBox(this);
    sheetname->setObjectName(QStringLiteral("sheetname"));
    sheetname->setEditable(false);
    // The two spin boxes span a worksheet's grid: 16384 columns and 1048576 rows.
    StatL = new QSpinBox(this);
    StatL->setObjectName(QStringLiteral("StatL"));
    StatL->setRange(1, 16384);
    StatH = new QSpinBox(this);
    StatH->setObjectName(QStringLiteral("StatH"));
    StatH->setRange(1, 1048576);
    readcol = makeButton(this, QStringLiteral("读取标题字段"), "readcol", QSize(100, 26));
    RbF = new QRadioButton(QStringLiteral("覆盖"), this);
    RbF->setObjectName(QStringLiteral("RbF"));
    RbT = new QRadioButton(QStringLiteral("跳过"), this);
    RbT->setObjectName(QStringLiteral("RbT"));
    // The group makes 覆盖 and 跳过 a single either/or choice.
    auto *duplicates = new QButtonGroup(this);
    duplicates->addButton(RbF);
    duplicates->addButton(RbT);
    IsAutonum = new QCheckBox(QStringLiteral("引入数据时编码自动生成"), this);
    IsAutonum->setObjectName(QStringLiteral("IsAutonum"));

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(pairingColumns());
    // The delegate is found by field name, so it stays on the right column if the column order
    // changes.
    DBGridEh1->setItemDelegateForColumn(DBGridEh1->columnOf(indataField), new TitleDelegate(&TitleList, DBGridEh1));
    // AnyKeyPressed is left out, so typing on a cell does not open the title combo.
    DBGridEh1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                               | QAbstractItemView::EditKeyPressed);
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);

    Btadd = makeButton(this, QStringLiteral("导入"), "Btadd", QSize(80, 28));
    Btclose = makeButton(this, QStringLiteral("取消"), "Btclose", QSize(80, 28));

    auto *top = new QGridLayout;
    top->setHorizontalSpacing(8);
    top->setVerticalSpacing(8);
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    auto *fileRow = new QHBoxLayout;
    fileRow->setSpacing(2);
    fileRow->addWidget(filename, 1);
    fileRow->addWidget(openfile);
    top->addWidget(label(QStringLiteral("Excel文件 ："), filename), 0, 0, Qt::AlignRight);
    top->addLayout(fileRow, 0, 1, 1, 3);
    top->addWidget(label(QStringLiteral("工作表选择："), sheetname), 1, 0, Qt::AlignRight);
    top->addWidget(sheetname, 1, 1, 1, 3);
    top->addWidget(label(QStringLiteral("标题字段起始列："), StatL), 2, 0, Qt::AlignRight);
    top->addWidget(StatL, 2, 1);
    top->addWidget(label(QStringLiteral("标题字段起始行："), StatH), 2, 2, Qt::AlignRight);
    top->addWidget(StatH, 2, 3);
    auto *options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("编码重复时："), this));
    options->addWidget(RbF);
    options->addWidget(RbT);
    options->addSpacing(16);
    options->addWidget(IsAutonum);
    options->addStretch(1);
    options->addWidget(readcol);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Btadd);
    buttons->addWidget(Btclose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addLayout(options);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(buttons);
    resize(560, 460);

    connect(openfile, &QPushButton::clicked, this, &TOth_inExcelfrm::openfileClick);
    connect(readcol, &QPushButton::clicked, this, &TOth_inExcelfrm::readcolClick);
    connect(Btadd, &QPushButton::clicked, this, &TOth_inExcelfrm::BtaddClick);
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
    connect(sheetname, &QComboBox::currentIndexChanged, this, &TOth_inExcelfrm::sheetChanged);
    // With automatic codes, the duplicate-code choice is disabled. The field list is reloaded
    // because LoadImportFields depends on this flag, which also drops any pairing made so far.
    connect(IsAutonum, &QCheckBox::toggled, this, [this](bool ticked) {
        RbF->setEnabled(!ticked);
        RbT->setEnabled(!ticked);
        loadFields();
    });

    // Open: the working tables start empty for every target.
    StatL->setValue(1);
    StatH->setValue(1);
    // Skipping duplicates is the default choice.
    RbT->setChecked(true);
    ClearImportWork();
    loadFields();
}

void TOth_inExcelfrm::loadFields()
{
    // m_fields is rebuilt together with the grid, so every Autoid shown has an entry for pairing()
    // to look up.
    m_fields.clear();
    const QStringList fields{QStringLiteral("Autoid"), QStringLiteral("colname"), QStringLiteral("coltype"),
                             QStringLiteral("rem"), indataField};
    QVector<QVector<QVariant>> rows;
    for (const ImportField &f : LoadImportFields(m_target, IsAutonum->isChecked())) {
        m_fields.insert(f.autoid, f);
        rows.append({f.autoid, f.colname, f.coltype, f.rem, f.indata});
    }
    DBGridEh1->setRows(fields, rows);
}

void TOth_inExcelfrm::sheetChanged()
{
    // The titles must be read again, from the sheet now chosen.
    TitleList.clear();
    ClearSheetTitles();
}

QList<ImportField> TOth_inExcelfrm::pairing() const
{
    QList<ImportField> out;
    for (int row = 0; row < DBGridEh1->rowCount(); ++row) {
        // An Autoid missing from m_fields yields a default-constructed ImportField, with only
        // indata filled from the grid.
        ImportField f = m_fields.value(DBGridEh1->value(row, QStringLiteral("Autoid")).toLongLong());
        f.indata = DBGridEh1->value(row, indataField).toString();
        out.append(f);
    }
    // In Autoid order, whatever order a title click left the grid in.
    std::sort(out.begin(), out.end(), [](const ImportField &a, const ImportField &b) { return a.autoid < b.autoid; });
    return out;
}

// Example: a documents path of "" or one that is not a folder gives the home path; an existing
// documents folder is returned unchanged.
QString importStartFolder(const QString &documents, const QString &home)
{
    // A folder that does not exist would end up typed into the file-name box.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return home;
}

void TOth_inExcelfrm::openfileClick()
{
    // The reader is reset before asking, so even a cancelled question reopens m_chosenPath from
    // scratch and reloads the fields.
    m_reader = XlsxReader();
    const QString folder =
        importStartFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath());
    const QString answer = pathAsker()
                               ? pathAsker()(folder)
                               : QFileDialog::getOpenFileName(this, QStringLiteral("打开"), folder,
                                                              QStringLiteral("excel(*.xlsx);;excel(*.xls)"));
    // A cancelled question keeps the file chosen before.
    if (!answer.isEmpty())
        m_chosenPath = answer;
    // Nothing was ever chosen, so there is nothing to open.
    if (m_chosenPath.trimmed().isEmpty())
        return;
    filename->setText(m_chosenPath);
    sheetname->clear();
    TitleList.clear();
    if (!m_reader.open(m_chosenPath)) {
        showCannotRead();
        // Clearing the name makes readcolClick and BtaddClick refuse until a workbook opens.
        filename->clear();
        return;
    }
    loadFields();
    // Entry 0 stands for "no sheet chosen". This is why the later checks refuse index 0 and map
    // index n to sheet n-1.
    sheetname->addItem(QString());
    for (const QString &name : m_reader.sheetNames()) {
        // Listing stops at the first empty sheet name; later sheets are not offered.
        if (name.isEmpty())
            break;
        sheetname->addItem(name);
    }
    // The first real sheet is chosen when there is one. Example: sheets A and B give combo entries
    // "", A, B, and index 1 selects A.
    sheetname->setCurrentIndex(sheetname->count() > 1 ? 1 : 0);
}

void TOth_inExcelfrm::readcolClick()
{
    if (filename->text().isEmpty()) {
        ShowInfo(QStringLiteral("请选择要导入数据的Excel文件，然后选择相应的工作表后再读取标题字段按钮！"));
        return;
    }
    if (sheetname->currentIndex() <= 0) {
        ShowInfo(QStringLiteral("请选择一个工作表后再读取标题字段按钮！"));
        return;
    }
    ShowWait(QStringLiteral("正在读取数据，请稍后..."), 2);
    // Example: combo index 2 selects the reader's sheet 1, the second sheet.
    if (!m_reader.selectSheet(sheetname->currentIndex() - 1)) {
        showCannotRead();
        return;
    }
    QList<SheetTitle> titles;
    // On failure the grid and TitleList are left as they were, and the dialog stays open.
    if (!ReadSheetTitles(m_reader, StatH->value(), StatL->value(), &titles))
        return;
    // The fields are reloaded before the new titles go in, so old pairings cannot refer to titles
    // of another sheet.
    loadFields();
    // The leading empty entry lets a field be left unpaired.
    TitleList = QStringList{QString()};
    for (const SheetTitle &t : std::as_const(titles))
        TitleList << t.text;
}

void TOth_inExcelfrm::BtaddClick()
{
    if (filename->text().isEmpty()) {
        ShowInfo(QStringLiteral("无法导入,请选择要导入的Excel文件！"));
        return;
    }
    if (sheetname->currentIndex() <= 0) {
        ShowInfo(QStringLiteral("无法导入，请选择Excel文件中的工作表！"));
        return;
    }
    ImportOptions options;
    options.startRow = StatH->value();
    options.startColumn = StatL->value();
    // 覆盖 is read only from RbF; while automatic codes are on, both buttons are disabled but their
    // state is still passed.
    options.overwrite = RbF->isChecked();
    options.autoCodes = IsAutonum->isChecked();
    // The rows run through the progress window below, which can cancel them.
    options.runRows = importRowsWithProgress(this);
    // Refused, failed or given up: the dialog stays for another try.
    if (ImportSheetRows(m_target, m_reader, pairing(), options) != ImportResult::Imported)
        return;
    // Imported is set only on a full import, which is what ImportFromExcel reports to its caller.
    Imported = true;
    accept();
}

void TOth_inExcelfrm::done(int result)
{
    // done runs for accept, reject and Esc alike, so the workbook and the work tables are released
    // however the dialog ends.
    m_reader = XlsxReader();
    ClearImportWork();
    Tbasemodfrm::done(result);
}

bool ImportFromExcel(const QString &title, const QString &target, SqlQuery *)
{
    // An unknown target returns false without showing anything.
    const ImportTarget *t = FindImportTarget(target);
    if (!t)
        return false;
    TOth_inExcelfrm dialog(title, *t);
    dialog.exec();
    return dialog.Imported;
}

ImportRowsRunner importRowsWithProgress(QWidget *parent)
{
    // Both Failed and Refused from the progress window become ImportRowsEnd::Failed; only Done and
    // Cancelled keep their meaning.
    return [parent](const QString &label, int rows, const std::function<bool(int)> &step) {
        // Only here, where the import's transaction is, a few rows at a time
        // between turns of the event loop.
        switch (runWithProgress(parent, label, rows, step)) {
        case LongWorkEnd::Done:
            return ImportRowsEnd::Done;
        case LongWorkEnd::Cancelled:
            return ImportRowsEnd::Cancelled;
        case LongWorkEnd::Failed:
        case LongWorkEnd::Refused:
            break;
        }
        return ImportRowsEnd::Failed;
    };
}

void setExcelImportPathAsker(std::function<QString(const QString &startFolder)> asker)
{
    // Passing an empty function makes pathAsker() false again, so openfileClick returns to the
    // real file dialog.
    pathAsker() = std::move(asker);
}
