/*
 * Employee dialog. The constructor lays out a two-column grid of edits, pickers and masked date
 * fields. setMode must run before exec; it either presets an add or loads TargetDataSet's current
 * row for an edit. DepartmentCode is shared across the dialog: the department picker sets it, and
 * both the focus-out filter and the save clear it when the department name is empty. BtaddClick
 * gathers every field into an EmployeeInput, saves through AddEmployee or UpdateEmployee, and
 * rereads the caller's query on the saved row.
 */
#include "masterdata/windows/fz_yg_add.h"

#include "masterdata/staff.h"
#include "masterdata/windows/autocodeedit.h"
#include "masterdata/windows/masterforms.h"
#include "masterdata/windows/querygrid.h"
#include "masterdata/windows/sel_bmfrm.h"
#include "masterdata/windows/sel_wordbookfrm.h"
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/sharedfunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {
const QString caption = QStringLiteral("员工");

// With no focus policy, Tab moves only between the edits; the picker buttons are reached by mouse.
QToolButton *pickButton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// An edit with its picker button on the right.
QWidget *withButton(QWidget *parent, QLineEdit *edit, QToolButton *button)
{
    // Zero margins line the pair up with the plain edits in the grid, and the edit takes all spare
    // width through stretch 1.
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(edit, 1);
    row->addWidget(button);
    return box;
}
} // namespace

DateMaskEdit::DateMaskEdit(QWidget *parent) : QLineEdit(parent)
{
    // Digits in a yyyy-MM-dd shape. The space after the semicolon is the blank character that is
    // shown.
    setInputMask(QStringLiteral("0000-00-00; "));
}

void DateMaskEdit::setDate(const QString &date)
{
    // A value is trimmed and cut to 10 characters, so "1990-05-01 00:00:00" becomes "1990-05-01".
    // A blank value clears the field.
    if (date.trimmed().isEmpty())
        clear();
    else
        setText(date.trimmed().left(10));
}

void DateMaskEdit::keyPressEvent(QKeyEvent *event)
{
    // Backspace empties the whole date at once instead of removing one character. A read-only
    // field keeps the normal handling.
    if (event->key() == Qt::Key_Backspace && !isReadOnly()) {
        clear();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TFz_yg_add::TFz_yg_add(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Fz_yg_add"));
    setWindowTitle(caption);

    // Each date field is a DateMaskEdit with an object name; the ordinary fields come from
    // namedLineEdit.
    auto dateEdit = [this](const char *name) {
        auto *e = new DateMaskEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    ygnum = namedLineEdit(this, "ygnum");
    ygname = namedLineEdit(this, "ygname");
    sex = new QComboBox(this);
    sex->setObjectName(QStringLiteral("sex"));
    sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    bmname = namedLineEdit(this, "bmname");
    btbm = pickButton(this, "btbm");
    zwlx = new QComboBox(this);
    zwlx->setObjectName(QStringLiteral("zwlx"));
    zwlx->addItems(PostTypes);
    // No post type is chosen until the user picks one or a loaded row sets it.
    zwlx->setCurrentIndex(-1);
    zw = namedLineEdit(this, "zw");
    btzw = pickButton(this, "btzw");
    wh = namedLineEdit(this, "wh");
    btwh = pickButton(this, "btwh");
    jg = namedLineEdit(this, "jg");
    sfznum = namedLineEdit(this, "sfznum");
    add = namedLineEdit(this, "add");
    tel = namedLineEdit(this, "tel");
    phone = namedLineEdit(this, "phone");
    Email = namedLineEdit(this, "Email");
    rem = namedLineEdit(this, "rem");
    sr = dateEdit("sr");
    indate = dateEdit("indate");
    outdate = dateEdit("outdate");

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(8);
    // Field column col takes grid column col*2 for the label and col*2+1 for the field, so col 1
    // uses columns 2 and 3. The label's buddy is the edit itself, even when the field is a box
    // with a picker.
    auto place = [&](int row, int col, const QString &text, QWidget *field, QWidget *buddy) {
        auto *label = new QLabel(text, this);
        label->setBuddy(buddy);
        fields->addWidget(label, row, col * 2, Qt::AlignRight);
        fields->addWidget(field, row, col * 2 + 1);
        field->setMinimumWidth(170);
    };
    place(0, 0, QStringLiteral("员工编码*："), ygnum, ygnum);
    place(1, 0, QStringLiteral("姓    名*："), ygname, ygname);
    place(2, 0, QStringLiteral("性    别*："), sex, sex);
    place(3, 0, QStringLiteral("所属部门 ："), withButton(this, bmname, btbm), bmname);
    place(4, 0, QStringLiteral("职务类型 ："), zwlx, zwlx);
    place(5, 0, QStringLiteral("职    务 ："), withButton(this, zw, btzw), zw);
    place(6, 0, QStringLiteral("学    历 ："), withButton(this, wh, btwh), wh);
    place(7, 0, QStringLiteral("籍    贯 ："), jg, jg);
    place(0, 1, QStringLiteral("出生年月 ："), sr, sr);
    place(1, 1, QStringLiteral("身份证号 ："), sfznum, sfznum);
    place(2, 1, QStringLiteral("住    址 ："), add, add);
    place(3, 1, QStringLiteral("电    话 ："), tel, tel);
    place(4, 1, QStringLiteral("手    机 ："), phone, phone);
    place(5, 1, QStringLiteral("E-mail ："), Email, Email);
    place(6, 1, QStringLiteral("入职日期 ："), indate, indate);
    place(7, 1, QStringLiteral("合同日期 ："), outdate, outdate);
    auto *remLabel = new QLabel(QStringLiteral("备    注 ："), this);
    remLabel->setBuddy(rem);
    fields->addWidget(remLabel, 8, 0, Qt::AlignRight);
    // The remark spans columns 1 to 3, across both halves of the grid.
    fields->addWidget(rem, 8, 1, 1, 3);

    stop = new QCheckBox(QStringLiteral("已离职"), this);
    stop->setObjectName(QStringLiteral("stop"));
    Autonum = new QCheckBox(QStringLiteral("自动编码"), this);
    Autonum->setObjectName(QStringLiteral("Autonum"));
    zt = new QLabel(this);
    zt->setObjectName(QStringLiteral("zt"));
    auto *marks = new QHBoxLayout;
    marks->addWidget(Autonum);
    marks->addWidget(stop);
    marks->addStretch(1);
    marks->addWidget(zt);

    QHBoxLayout *buttons = addDialogButtons(this, "cb1", cb1, Btadd, Btclose);
    stackDialog(this, {20, 16, 20, 14}, 12, {fields, marks, buttons}, {600, 400});

    // Receives the code edit, the 自动编码 box and the name edit, plus the table, the column and the
    // prefix for the code.
    m_autoCode = new AutoCodeEdit(ygnum, Autonum, ygname, QStringLiteral("T_Employee"), QStringLiteral("ygnum"),
                                  QStringLiteral("YG"));
    connect(btbm, &QToolButton::clicked, this, &TFz_yg_add::btbmClick);
    connect(btzw, &QToolButton::clicked, this, &TFz_yg_add::btzwClick);
    connect(btwh, &QToolButton::clicked, this, &TFz_yg_add::btwhClick);
    connect(Btadd, &QPushButton::clicked, this, &TFz_yg_add::BtaddClick);
}

void TFz_yg_add::setMode(const QString &mode, const QString &departmentCode, const QString &departmentName,
                         bool autoCode)
{
    Mode = mode;
    // The true branch is an add. It sets today's date as the entry date, hides 已离职, and presets
    // the caller's department by both name and code.
    if (showDialogMode(this, caption, Mode == QLatin1String("add"), Btadd, cb1)) {
        indate->setDate(CurrentDate().toString(QStringLiteral("yyyy-MM-dd")));
        stop->hide();
        bmname->setText(departmentName);
        DepartmentCode = departmentCode;
        zt->setText(QStringLiteral("状态：新增"));
        // With autoCode, m_autoCode is set to automatic. Otherwise 自动编码 is cleared and the cursor
        // goes to the code.
        if (autoCode) {
            m_autoCode->setAutomatic(true);
        } else {
            Autonum->setChecked(false);
            ygnum->setFocus();
        }
        return;
    }
    // Editing hides 自动编码 and shows 已离职.
    Autonum->hide();
    stop->show();
    zt->setText(QStringLiteral("状态：编辑"));
    loadCurrentRow();
}

void TFz_yg_add::loadCurrentRow()
{
    // Without a current row, every field stays as built and m_autoid stays 0.
    if (!TargetDataSet || TargetDataSet->eof() || TargetDataSet->bof())
        return;
    const SqlQuery &row = *TargetDataSet;
    m_autoid = row.value(QStringLiteral("Autoid")).toLongLong();
    ygnum->setText(row.text(QStringLiteral("ygnum")));
    ygname->setText(row.text(QStringLiteral("ygname")));
    // A sex that is not in the list falls back to index 0 (男) instead of -1.
    sex->setCurrentIndex(std::max(0, sex->findText(row.text(QStringLiteral("sex")))));
    bmname->setText(row.text(QStringLiteral("bmname")));
    DepartmentCode = row.text(QStringLiteral("bmnum"));
    // An unknown post type gives -1, which leaves the combo with nothing chosen.
    zwlx->setCurrentIndex(zwlx->findText(row.text(QStringLiteral("zwsort"))));
    zw->setText(row.text(QStringLiteral("zw")));
    wh->setText(row.text(QStringLiteral("wh")));
    jg->setText(row.text(QStringLiteral("jg")));
    sfznum->setText(row.text(QStringLiteral("sfznum")));
    add->setText(row.text(QStringLiteral("add")));
    tel->setText(row.text(QStringLiteral("tel")));
    phone->setText(row.text(QStringLiteral("phone")));
    Email->setText(row.text(QStringLiteral("email")));
    rem->setText(row.text(QStringLiteral("rem")));
    sr->setDate(row.text(QStringLiteral("sr")));
    indate->setDate(row.text(QStringLiteral("indate")));
    outdate->setDate(row.text(QStringLiteral("outdate")));
    stop->setChecked(row.flag(QStringLiteral("stop")));
    EditOriginalCode = ygnum->text();
    // Automatic codes never change; bills and ledger rows name the others.
    ygnum->setEnabled(!EmployeeCodeLocked(ygnum->text()));
}

// When the department name is left empty on focus out, the code is dropped, so a cleared name does
// not keep the old department. Every event then goes on to the base's filter.
bool TFz_yg_add::eventFilter(QObject *watched, QEvent *event)
{
    // The frame watches every event of the application already.
    if (watched == bmname && event->type() == QEvent::FocusOut && bmname->text().trimmed().isEmpty())
        DepartmentCode.clear();
    return Tbasemodfrm::eventFilter(watched, event);
}

void TFz_yg_add::btbmClick()
{
    QString code;
    SelectDepartment(objectName(), code);
    // An empty code means nothing was chosen, and the current department stays.
    if (code.isEmpty())
        return;
    DepartmentCode = code;
    // The displayed name is looked up from the code, so after a pick the name and code belong
    // together.
    bmname->setText(DepartmentNameOf(code));
}

void TFz_yg_add::btzwClick()
{
    QString word;
    // The field is set only when the pick returns a non-empty result. The chosen text itself comes
    // back through word.
    if (!SelectDictionaryWord(objectName(), QStringLiteral("职务"), QStringLiteral("03"), word).isEmpty())
        zw->setText(word);
}

void TFz_yg_add::btwhClick()
{
    QString word;
    if (!SelectDictionaryWord(objectName(), QStringLiteral("学历"), QStringLiteral("06"), word).isEmpty())
        wh->setText(word);
}

void TFz_yg_add::BtaddClick()
{
    // A department name left empty has no department.
    if (bmname->text().trimmed().isEmpty())
        DepartmentCode.clear();
    // Dates are taken from dateText, and bmnum comes from DepartmentCode, not from the typed name.
    EmployeeInput in;
    in.code = ygnum->text();
    in.name = ygname->text();
    in.sex = sex->currentText();
    in.jg = jg->text();
    in.sr = sr->dateText();
    in.sfznum = sfznum->text();
    in.add = add->text();
    in.tel = tel->text();
    in.phone = phone->text();
    in.wh = wh->text();
    in.bmnum = DepartmentCode;
    in.bmname = bmname->text();
    in.zwsort = zwlx->currentText();
    in.zw = zw->text();
    in.indate = indate->dateText();
    in.outdate = outdate->dateText();
    in.email = Email->text();
    in.rem = rem->text();
    in.stop = stop->isChecked();

    const bool adding = Mode == QLatin1String("add");
    // A new employee carries the 自动编码 state. An edit writes to the row identified by m_autoid.
    const SaveStaffResult result = adding ? AddEmployee(in, Autonum->isChecked()) : UpdateEmployee(m_autoid, in);
    if (!result.saved) {
        // showRefusedSave receives m_autoCode and the field-to-widget map for the code, the name
        // and the three dates.
        showRefusedSave(result, m_autoCode,
                        {{StaffField::Code, ygnum}, {StaffField::Name, ygname}, {StaffField::BirthDate, sr},
                         {StaffField::EntryDate, indate}, {StaffField::ContractDate, outdate}});
        return;
    }
    // Confirmed stays true even if the dialog then stays open for the next employee.
    Confirmed = true;
    // The caller's query is reread and placed on the saved row before the dialog either closes or
    // clears.
    requeryAt(TargetDataSet, result.autoid);
    // Only an add with 连续新增 ticked stays open.
    if (adding && cb1->isChecked()) {
        clearForNext();
        return;
    }
    accept();
}

// 连续新增: the next employee keeps the department, the post type and the
// entry date.
void TFz_yg_add::clearForNext()
{
    for (QLineEdit *e : {ygnum, ygname, zw, wh, jg, sfznum, add, tel, phone, Email, rem})
        e->clear();
    // Sex and the entry date are left as they are.
    sr->clear();
    outdate->clear();
    // When 自动编码 is ticked, m_autoCode is set to automatic again. Otherwise the cursor waits in the
    // empty code field.
    if (Autonum->isChecked()) {
        m_autoCode->setAutomatic(true);
    } else {
        ygnum->setFocus();
    }
}

void EditEmployee(SqlQuery *dataset, const QString &mode, const QString &caller, const QString &departmentCode,
                  const QString &departmentName, bool autoCode)
{
    // Runs modally. Caller and TargetDataSet must be set before setMode, because in edit mode
    // setMode reads the query.
    TFz_yg_add dialog;
    dialog.Caller = caller;
    dialog.TargetDataSet = dataset;
    dialog.setMode(mode, departmentCode, departmentName, autoCode);
    dialog.exec();
}
