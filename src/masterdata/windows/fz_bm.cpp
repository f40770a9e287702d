/*
 * Shows the departments of T_Dept, sorted by code, as one MDI list window with a row count. Add
 * and edit open the department dialog over ADOQuery1. That dialog re-reads the query at the saved
 * row, so afterwards only the grid and count are redrawn here. A delete re-reads the query itself.
 * Fz_bm points at the open window, so ShowDepartmentList keeps one list at a time.
 */
#include "masterdata/windows/fz_bm.h"

#include "masterdata/staff.h"
#include "masterdata/windows/fz_bm_add.h"
#include "masterdata/windows/masterforms.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"
#include "shell/prompter.h"

#include <QLabel>

QPointer<TFz_bm> Fz_bm;

TFz_bm::TFz_bm(QWidget *parent) : TbaseMdizlfrm(parent)
{
    // Set here and cleared by this window's destructor, so ShowDepartmentList can find an open
    // list and bring it forward.
    Fz_bm = this;
    setUpPlainList(this, "Fz_bm", DepartmentModule,
                   {readOnlyColumn("bmnum", QStringLiteral("编码"), 110),
                    readOnlyColumn("bmname", QStringLiteral("部门名称"), 180),
                    readOnlyColumn("rem", QStringLiteral("备注"), 260)});
}

TFz_bm::~TFz_bm()
{
    if (Fz_bm == this)
        Fz_bm = nullptr;
}

void TFz_bm::FormShow()
{
    TbaseMdizlfrm::FormShow();
    loadRows();
}

void TFz_bm::loadRows()
{
    OpenSQL(ADOQuery1, QStringLiteral("select * from T_Dept order by Bmnum asc"));
    showRows();
}

// The query's rows into the grid, and the count.
void TFz_bm::showRows()
{
    showQueryInGrid(DBGridEh1, ADOQuery1);
    showCount([this] {
        return QStringLiteral("共: ") + QString::number(ADOQuery1.recordCount()) + QStringLiteral("个部门");
    });
}

void TFz_bm::BflashClick() { loadRows(); }

bool TFz_bm::BaddClick()
{
    // When the base check returns false, the click does nothing further and passes false on.
    if (!TbaseMdizlfrm::BaddClick())
        return false;
    QString name;
    EditDepartment(&ADOQuery1, QStringLiteral("add"), name);
    showRows();
    return true;
}

bool TFz_bm::BeditClick()
{
    if (!TbaseMdizlfrm::BeditClick())
        return false;
    // Editing needs a grid row that seekGridRow finds in the query; with none, the click silently
    // does nothing.
    if (DBGridEh1->rowCount() > 0 && seekGridRow(DBGridEh1, ADOQuery1)) {
        QString name;
        EditDepartment(&ADOQuery1, QStringLiteral("edit"), name);
        showRows();
    }
    return true;
}

bool TFz_bm::BdelClick()
{
    if (!TbaseMdizlfrm::BdelClick())
        return false;
    // With no row there is no code to check: ledger rows without a
    // department must not answer for it.
    if (DBGridEh1->rowCount() == 0 || !seekGridRow(DBGridEh1, ADOQuery1)) {
        ShowMsg(2, 1, QStringLiteral("无部门数据！"));
        return true;
    }
    // The query is read again and drawn only when DeleteDepartment reports Deleted. Any other
    // outcome leaves the grid as it was.
    if (DeleteDepartment(ADOQuery1.value(QStringLiteral("Autoid")).toLongLong(), ADOQuery1.text(QStringLiteral("bmnum")),
                         ADOQuery1.text(QStringLiteral("bmname")))
        == DeleteStaffResult::Deleted) {
        ADOQuery1.requery();
        showRows();
    }
    return true;
}

void ShowDepartmentList(const QString &)
{
    if (Fz_bm) {
        bringMdiChildToFront(Fz_bm);
        return;
    }
    OpenMdiChild(Fz_bm);
    TbaseMdizlfrm::placeNewListWindow(Fz_bm);
}
