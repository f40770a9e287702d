#pragma once
#include "masterdata/windows/basemdizlfrm.h"
#include "shell/dataaccess.h"

#include <QPointer>

// "仓库资料": the warehouses, without categories, quick find, column
// layout, print or export.
class TFz_ck : public TbaseMdizlfrm
{
    Q_OBJECT
public:
    explicit TFz_ck(QWidget *parent = nullptr);
    ~TFz_ck() override; // clears Fz_ck

    SqlQuery ADOQuery1{MainConnectionName, SqlQuery::Rows::OnDemand}; // "select * from T_Storage order by cknum asc"

    bool BaddClick() override;
    bool BeditClick() override;
    bool BdelClick() override;
    void BflashClick() override;

protected:
    void FormShow() override;

private:
    void loadRows();
    void showRows();
};

// The open warehouse list, cleared when it goes away.
extern QPointer<TFz_ck> Fz_ck;

// Opens the warehouse list or brings the open one to the front. The caller
// changes nothing.
void ShowWarehouseList(const QString &caller);
