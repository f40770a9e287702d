#pragma once
#include "masterdata/parties.h"
#include "masterdata/windows/basemodselfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"

class QTreeWidgetItem;

// The customer and supplier selectors: the enabled records of the selected
// category, searched in the chosen mode; records and categories can be
// added on the spot.
class TPartySelfrm : public TBaseModSelfrm
{
    Q_OBJECT
public:
    TPartySelfrm(PartyKind kind, const QList<GridColumn> &columns, QWidget *parent = nullptr);

    SqlQuery ADOQuery1{MainConnectionName, SqlQuery::Rows::OnDemand};
    // The selected category, trimmed.
    QString SelSnum = QStringLiteral("00");
    QString SelPnum;
    QString SelSortname;

    PartyKind kind() const { return m_kind; }

    void BtselClick() override;
    void BtaddClick() override;
    void BtaddlbClick() override;
    void Edit1Change(const QString &text) override;

protected:
    void FormShow() override;

private:
    void nodeSelected(QTreeWidgetItem *node);
    void loadCategory();

    PartyKind m_kind;
    const PartyKindInfo &m_info;
};
