/*
 * Income/expense item list window. setUpPlainList builds a plain grid, ADOQuery1 holds the items,
 * and every action reloads or redraws through loadRows and showRows. Add and edit hand ADOQuery1
 * to the Tfz_qtsz_add dialog, which rereads it on save, so afterwards only the grid needs
 * redrawing. Delete rereads the query itself, and Fz_qtsz tracks the open instance.
 */
#include "masterdata/windows/fz_qtsz.h"

#include "masterdata/items.h"
#include "masterdata/windows/fz_qtsz_add.h"
#include "masterdata/windows/masterforms.h"
#include "masterdata/windows/querygrid.h"
#include "platform/windows/datagrid.h"
#include "shell/prompter.h"

#include <QLabel>

QPointer<TFz_qtsz> Fz_qtsz;

TFz_qtsz::TFz_qtsz(QWidget *parent) : TbaseMdizlfrm(parent)
{
    Fz_qtsz = this;
    setUpPlainList(this, "Fz_qtsz", IOItemCaption,
                   {readOnlyColumn("ionum", QStringLiteral("编码"), 100),
                    readOnlyColumn("ioname", QStringLiteral("其他收支项目"), 180),
                    readOnlyColumn("iotype", QStringLiteral("收支类别"), 80),
                    readOnlyColumn("rem", QStringLiteral("说明"), 240)});
}

TFz_qtsz::~TFz_qtsz()
{
    if (Fz_qtsz == this)
        Fz_qtsz = nullptr;
}

void TFz_qtsz::FormShow()
{
    TbaseMdizlfrm::FormShow();
    // Rows are loaded only after the base has shown the form, and again on each refresh.
    loadRows();
}

void TFz_qtsz::loadRows()
{
    OpenIOItemList(ADOQuery1);
    showRows();
}

// The query's rows into the grid, and the count.
void TFz_qtsz::showRows()
{
    showQueryInGrid(DBGridEh1, ADOQuery1);
    // The count is read from the query inside the callback rather than handed over as a fixed
    // string.
    showCount([this] {
        return QStringLiteral("共: ") + QString::number(ADOQuery1.recordCount()) + QStringLiteral("个项目");
    });
}

void TFz_qtsz::BflashClick() { loadRows(); }

bool TFz_qtsz::BaddClick()
{
    if (!TbaseMdizlfrm::BaddClick())
        return false;
    // Kind 1 presets the new item's type to income.
    EditIOItem(&ADOQuery1, QStringLiteral("add"), 1);
    showRows();
    return true;
}

bool TFz_qtsz::BeditClick()
{
    if (!TbaseMdizlfrm::BeditClick())
        return false;
    // The grid row must first be found in the query, because the dialog edits the query's current
    // row. An empty grid does nothing.
    if (DBGridEh1->rowCount() > 0 && seekGridRow(DBGridEh1, ADOQuery1)) {
        EditIOItem(&ADOQuery1, QStringLiteral("edit"), 1);
        showRows();
    }
    return true;
}

bool TFz_qtsz::BdelClick()
{
    if (!TbaseMdizlfrm::BdelClick())
        return false;
    // Without a row there is no item to look up in the ledger.
    if (DBGridEh1->rowCount() == 0 || !seekGridRow(DBGridEh1, ADOQuery1)) {
        ShowMsg(2, 1, QStringLiteral("无项目数据"));
        return true;
    }
    // The row is deleted by its Autoid, with its name passed along. The query is reread only when
    // the delete really happened, so a refusal leaves the grid as it was.
    if (DeleteIOItem(ADOQuery1.value(QStringLiteral("Autoid")).toLongLong(), ADOQuery1.text(QStringLiteral("ioname")))
        == DeleteItemResult::Deleted) {
        ADOQuery1.requery();
        showRows();
    }
    return true;
}

void ShowIOItemList(const QString &)
{
    // An open list is raised rather than duplicated. The caption argument is ignored.
    if (Fz_qtsz) {
        bringMdiChildToFront(Fz_qtsz);
        return;
    }
    OpenMdiChild(Fz_qtsz);
    TbaseMdizlfrm::placeNewListWindow(Fz_qtsz);
}
