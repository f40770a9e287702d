/*
 * Shows the warehouses of T_Storage, sorted by cknum, as one MDI list window with a count, and
 * calls FormResize once the rows are loaded. Add and edit open the warehouse dialog and pass this
 * window's object name as caller. That dialog re-reads ADOQuery1 at the saved row, so only the
 * grid and count are redrawn here. Deletes go through DeleteWarehouse, and the query is read again
 * only when it reports Deleted. Fz_ck keeps one window at a time.
 */
#include "masterdata/windows/fz_ck.h"

#include "masterdata/warehouses.h"
#include "masterdata/windows/fz_ck_add.h"
#include "masterdata/windows/masterforms.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"
#include "shell/prompter.h"

#include <QLabel>

QPointer<TFz_ck> Fz_ck;

TFz_ck::TFz_ck(QWidget *parent) : TbaseMdizlfrm(parent)
{
    Fz_ck = this;
    setUpPlainList(this, "Fz_ck", WarehouseModule,
                   {readOnlyColumn("cknum", QStringLiteral("仓库编码"), 110),
                    readOnlyColumn("ckname", QStringLiteral("仓库名称"), 180),
                    readOnlyColumn("rem", QStringLiteral("备注"), 260)});
}

TFz_ck::~TFz_ck()
{
    if (Fz_ck == this)
        Fz_ck = nullptr;
}

void TFz_ck::FormShow()
{
    TbaseMdizlfrm::FormShow();
    loadRows();
    FormResize();
}

void TFz_ck::loadRows()
{
    OpenSQL(ADOQuery1, QStringLiteral("select * from T_Storage order by cknum asc"));
    showRows();
}

// The query's rows into the grid, and the count.
void TFz_ck::showRows()
{
    showQueryInGrid(DBGridEh1, ADOQuery1);
    showCount([this] {
        return QStringLiteral("共: ") + QString::number(ADOQuery1.recordCount()) + QStringLiteral("个仓库");
    });
}

void TFz_ck::BflashClick() { loadRows(); }

bool TFz_ck::BaddClick()
{
    if (!TbaseMdizlfrm::BaddClick())
        return false;
    EditWarehouse(&ADOQuery1, QStringLiteral("add"), objectName());
    showRows();
    return true;
}

bool TFz_ck::BeditClick()
{
    if (!TbaseMdizlfrm::BeditClick())
        return false;
    // Edit acts only on a grid row that seekGridRow finds in the query. An empty grid does nothing
    // here and gives no message, unlike delete.
    if (DBGridEh1->rowCount() > 0 && seekGridRow(DBGridEh1, ADOQuery1)) {
        EditWarehouse(&ADOQuery1, QStringLiteral("edit"), objectName());
        showRows();
    }
    return true;
}

bool TFz_ck::BdelClick()
{
    if (!TbaseMdizlfrm::BdelClick())
        return false;
    if (DBGridEh1->rowCount() == 0 || !seekGridRow(DBGridEh1, ADOQuery1)) {
        ShowMsg(2, 1, QStringLiteral("无仓库数据！"));
        return true;
    }
    if (DeleteWarehouse(ADOQuery1.value(QStringLiteral("Autoid")).toLongLong(), ADOQuery1.text(QStringLiteral("cknum")),
                        ADOQuery1.text(QStringLiteral("ckname")))
        == DeleteWarehouseResult::Deleted) {
        // Read again so that the deleted row is gone from the grid and from the count.
        ADOQuery1.requery();
        showRows();
    }
    return true;
}

void ShowWarehouseList(const QString &)
{
    if (Fz_ck) {
        bringMdiChildToFront(Fz_ck);
        return;
    }
    OpenMdiChild(Fz_ck);
    TbaseMdizlfrm::placeNewListWindow(Fz_ck);
}
