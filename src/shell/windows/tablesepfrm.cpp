/*
 * Edits the caption, visibility and width of each column stored under one layout key. loadRows
 * reads the rows with readGridLayoutRows and keeps them in m_rows as the comparison base. It shows
 * them in a grid that also carries Autoid and MustVis, two fields that have no grid column.
 * rowEdited checks each finished cell edit at once: a must-show column is switched back on, and a
 * bad width is replaced by the last good one kept in m_goodWidths. btOkClick maps grid rows back
 * to stored rows by Autoid, writes only the rows whose caption, width or visibility changed, and
 * sets Confirmed. btDefaultClick writes the defaults and reloads.
 */
#include "shell/windows/tablesepfrm.h"

#include "platform/windows/datagrid.h"
#include "shell/prompter.h"
#include "shell/windows/help.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These names are both the grid's column fields and the keys for value and setValue, so they must
// match the field list given to setRows.
const QString fieldAutoid = QStringLiteral("Autoid");
const QString fieldColnum = QStringLiteral("Colnum");
const QString fieldRepColname = QStringLiteral("RepColname");
const QString fieldColname = QStringLiteral("Colname");
const QString fieldVis = QStringLiteral("Vis");
const QString fieldWidth = QStringLiteral("width");
const QString fieldMustVis = QStringLiteral("MustVis");

// True for the strings "1", "-1" or "true" (trimmed, any case), and for any other type that is
// numerically non-zero. For example, "0" and "yes" are false, and QVariant(1) is true.
bool isSet(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s == QLatin1String("1") || s == QLatin1String("-1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return v.toDouble() != 0;
}

// A width is a whole number of pixels, not negative.
bool widthOf(const QVariant &v, int *width)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    // Traces: "12" gives 12; "12.5" fails because d != int(d); "-3" fails; empty or non-numeric
    // text fails because ok stays false. On failure *width is left untouched.
    if (!ok || d < 0 || d != int(d))
        return false;
    *width = int(d);
    return true;
}

} // namespace

TTableSepFrm::TTableSepFrm(const QString &key, QWidget *parent) : Tbasemodfrm(parent), m_key(key)
{
    setObjectName(QStringLiteral("TableSepFrm"));
    setWindowTitle(QStringLiteral("表格列配置"));
    resize(520, 400);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    auto column = [](const QString &title, const QString &field, int width, bool readOnly, bool yesNo = false) {
        GridColumn c;
        c.title = title;
        c.field = field;
        c.width = width;
        c.readOnly = readOnly;
        c.yesNo = yesNo;
        return c;
    };
    grid->setColumns({column(QStringLiteral("序号"), fieldColnum, 50, true),
                      column(QStringLiteral("默认列名"), fieldRepColname, 130, true),
                      column(QStringLiteral("显示名称"), fieldColname, 130, false),
                      column(QStringLiteral("显示"), fieldVis, 50, false, true),
                      column(QStringLiteral("列宽"), fieldWidth, 60, false)});
    // Each finished cell edit reaches rowEdited with the row and the field name.
    connect(grid->gridModel(), &GridModel::valueEdited, this, &TTableSepFrm::rowEdited);

    btDefault = new QPushButton(QStringLiteral("默认值"), this);
    btOk = new QPushButton(QStringLiteral("确定(&A)"), this);
    btExit = new QPushButton(QStringLiteral("退出(&C)"), this);
    btHelp = new QPushButton(QStringLiteral("帮   助"), this);
    for (QPushButton *b : {btDefault, btOk, btExit, btHelp})
        b->setAutoDefault(false);
    connect(btDefault, &QPushButton::clicked, this, &TTableSepFrm::btDefaultClick);
    connect(btOk, &QPushButton::clicked, this, &TTableSepFrm::btOkClick);
    connect(btExit, &QPushButton::clicked, this, &TTableSepFrm::btExitClick);
    connect(btHelp, &QPushButton::clicked, this, &TTableSepFrm::btHelpClick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btDefault);
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btExit);
    buttons->addWidget(btHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addLayout(buttons);

    loadRows();
}

void TTableSepFrm::loadRows()
{
    readGridLayoutRows(m_key, &m_rows); // a failing query has shown its text; the list stays empty
    QVector<QVector<QVariant>> rows;
    rows.reserve(m_rows.size());
    // Cleared on every load, so the fallback widths start again from the stored values.
    m_goodWidths.clear();
    for (const TableSetupRow &r : m_rows) {
        m_goodWidths.insert(r.Autoid, r.width);
        // The value order matches the field list passed to setRows. Vis and MustVis are stored as
        // 1/0, which isSet reads as set or not set.
        rows.append({r.Autoid, r.Colnum, r.RepColname, r.Colname, r.vis ? 1 : 0, r.width, r.MustVis ? 1 : 0});
    }
    grid->setRows({fieldAutoid, fieldColnum, fieldRepColname, fieldColname, fieldVis, fieldWidth, fieldMustVis},
                  std::move(rows));
}

int TTableSepFrm::storedRowIndex(int gridRow) const
{
    // The row is matched by Autoid rather than by position, so grid row i need not be m_rows[i];
    // an Autoid that is not found gives -1.
    const int autoid = grid->value(gridRow, fieldAutoid).toInt();
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].Autoid == autoid)
            return i;
    return -1;
}

void TTableSepFrm::rowEdited(int row, const QString &field)
{
    if (field.compare(fieldVis, Qt::CaseInsensitive) == 0) {
        // Unticking Vis on a MustVis row is undone at once.
        if (isSet(grid->value(row, fieldMustVis)) && !isSet(grid->value(row, fieldVis)))
            grid->setValue(row, fieldVis, 1); // this column cannot be hidden
    } else if (field.compare(fieldWidth, Qt::CaseInsensitive) == 0) {
        // Text that is no width gives way to the last width typed.
        const int autoid = grid->value(row, fieldAutoid).toInt();
        int width = 0;
        // Example: stored width 80, typed "abc", and the cell goes back to 80; typed "100" then
        // "x", and it goes back to 100. An Autoid with no entry falls back to 0.
        if (widthOf(grid->value(row, fieldWidth), &width))
            m_goodWidths.insert(autoid, width);
        else
            grid->setValue(row, fieldWidth, m_goodWidths.value(autoid));
    }
}

void TTableSepFrm::btDefaultClick()
{
    // Only answer 1 goes on; any other answer leaves everything as it is.
    if (ShowMsg(1, 2, QStringLiteral("确定要恢复默认列配置吗？")) != 1)
        return;
    if (!restoreGridLayoutDefaults(m_key)) {
        ShowMsg(3, 1, QStringLiteral("数据库连接错误！请重新登录！"));
        return;
    }
    // Confirmed is set here because the defaults are already written, even if the dialog is then
    // left by 退出.
    Confirmed = true;
    loadRows(); // stands on the first row again
}

void TTableSepFrm::btOkClick()
{
    // A cell still being typed counts as typed.
    if (QLineEdit *editor = grid->inPlaceEditor())
        QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget *, editor));

    QVector<TableSetupRow> changed;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const int i = storedRowIndex(row);
        if (i < 0)
            continue;
        TableSetupRow r = m_rows[i];
        r.Colname = grid->value(row, fieldColname).toString();
        // If the cell holds no valid width, r.width keeps the stored value.
        widthOf(grid->value(row, fieldWidth), &r.width);
        // A MustVis column is always written as visible, whatever its cell shows.
        r.vis = r.MustVis || isSet(grid->value(row, fieldVis));
        const TableSetupRow &was = m_rows[i];
        // Only rows that differ from the stored values are collected. If nothing changed, the
        // empty list is still passed, and its result still decides between the error and closing.
        if (r.Colname != was.Colname || r.width != was.width || r.vis != was.vis)
            changed.append(r);
    }
    // On failure the dialog stays open with the edits in place.
    if (!writeGridLayoutEdits(changed)) {
        ShowMsg(3, 1, QStringLiteral("数据库连接错误！请重新登录！"));
        return;
    }
    Confirmed = true;
    accept();
}

void TTableSepFrm::btExitClick() { reject(); }

void TTableSepFrm::btHelpClick() { OpenHelpTopic(HelpTopic::GridColumns); }
