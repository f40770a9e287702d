/*
 * Lists the fee items that OpenFeeItemList reads, as one MDI list window with a count. Add and
 * edit open the fee item dialog over ADOQuery1, which that dialog re-reads at the saved row, so
 * only the grid and count are redrawn here. Deletes go through DeleteFeeItem and re-read the query
 * only when it reports Deleted. Fz_fy keeps one window at a time.
 */
#include "masterdata/windows/fz_fy.h"

#include "masterdata/items.h"
#include "masterdata/windows/fz_fy_add.h"
#include "masterdata/windows/masterforms.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"
#include "shell/prompter.h"

#include <QLabel>

QPointer<TFz_fy> Fz_fy;

TFz_fy::TFz_fy(QWidget *parent) : TbaseMdizlfrm(parent)
{
    Fz_fy = this;
    setUpPlainList(this, "Fz_fy", FeeItemCaption,
                   {readOnlyColumn("fyname", QStringLiteral("费用项目"), 200),
                    readOnlyColumn("rem", QStringLiteral("说明"), 300)});
}

TFz_fy::~TFz_fy()
{
    if (Fz_fy == this)
        Fz_fy = nullptr;
}

void TFz_fy::FormShow()
{
    TbaseMdizlfrm::FormShow();
    loadRows();
}

void TFz_fy::loadRows()
{
    OpenFeeItemList(ADOQuery1);
    showRows();
}

// The query's rows into the grid, and the count.
void TFz_fy::showRows()
{
    showQueryInGrid(DBGridEh1, ADOQuery1);
    showCount([this] {
        return QStringLiteral("共: ") + QString::number(ADOQuery1.recordCount()) + QStringLiteral("个项目");
    });
}

void TFz_fy::BflashClick() { loadRows(); }

bool TFz_fy::BaddClick()
{
    if (!TbaseMdizlfrm::BaddClick())
        return false;
    EditFeeItem(&ADOQuery1, QStringLiteral("add"));
    showRows();
    return true;
}

bool TFz_fy::BeditClick()
{
    if (!TbaseMdizlfrm::BeditClick())
        return false;
    // Edit acts only on a grid row that seekGridRow finds in the query; with none, it silently
    // does nothing.
    if (DBGridEh1->rowCount() > 0 && seekGridRow(DBGridEh1, ADOQuery1)) {
        EditFeeItem(&ADOQuery1, QStringLiteral("edit"));
        showRows();
    }
    return true;
}

bool TFz_fy::BdelClick()
{
    if (!TbaseMdizlfrm::BdelClick())
        return false;
    if (DBGridEh1->rowCount() == 0 || !seekGridRow(DBGridEh1, ADOQuery1)) {
        ShowMsg(2, 1, QStringLiteral("无费用项目数据！"));
        return true;
    }
    // Only the Autoid and the name are passed; this list has no code column.
    if (DeleteFeeItem(ADOQuery1.value(QStringLiteral("Autoid")).toLongLong(), ADOQuery1.text(QStringLiteral("fyname")))
        == DeleteItemResult::Deleted) {
        ADOQuery1.requery();
        showRows();
    }
    return true;
}

void ShowFeeItemList(const QString &)
{
    if (Fz_fy) {
        bringMdiChildToFront(Fz_fy);
        return;
    }
    OpenMdiChild(Fz_fy);
    TbaseMdizlfrm::placeNewListWindow(Fz_fy);
}
