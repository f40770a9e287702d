#pragma once
#include "masterdata/windows/basemdizlfrm.h"
#include "shell/dataaccess.h"

#include <QPointer>

// "费用项目": the fee items, without categories, quick find,
// column layout, print or export.
class TFz_fy : public TbaseMdizlfrm
{
    Q_OBJECT
public:
    explicit TFz_fy(QWidget *parent = nullptr);
    ~TFz_fy() override; // clears Fz_fy

    SqlQuery ADOQuery1{MainConnectionName, SqlQuery::Rows::OnDemand}; // the fee items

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

// The open fee item list, cleared when it goes away.
extern QPointer<TFz_fy> Fz_fy;

// Opens the fee item list or brings the open one to the front.
// The caller changes nothing.
void ShowFeeItemList(const QString &caller);
