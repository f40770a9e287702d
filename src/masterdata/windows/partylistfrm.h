#pragma once
#include "masterdata/parties.h"
#include "masterdata/windows/categorylistfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"

// The customer and supplier lists: the category tree, the records with
// their opening and current amounts summed in the footers, quick find,
// print, export, import and the column layout.
class TPartyListfrm : public TCategoryListfrm
{
    Q_OBJECT
public:
    // columns: the grid's design (the first column carries "合计").
    TPartyListfrm(PartyKind kind, const QList<GridColumn> &columns, QWidget *parent = nullptr);

    SqlQuery ADOQuery1{MainConnectionName, SqlQuery::Rows::OnDemand}; // the rows shown

    PartyKind kind() const { return m_kind; }

    bool BaddClick() override;
    bool BeditClick() override;
    bool BdelClick() override;
    bool BprintClick() override;
    bool BtalClick() override;
    void BflashClick() override;
    void btinClick() override;
    void QfindChange(const QString &text) override;

protected:
    void FormShow() override;
    void FormClose() override;
    void categorySelected() override;

private:
    void loadAll();
    void applyStateColumns();
    void showGrid();
    // The count of the rows shown, between the words of the last load.
    void setStatus(const QString &before, const QString &after);
    QString countText() const;
    void deleteCurrentParty();

    PartyKind m_kind;
    const PartyKindInfo &m_info;
    bool m_loadingAll = false; // the tree's first node needs no rows of its own then
};
