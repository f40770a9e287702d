#pragma once
#include "masterdata/windows/basemdizlfrm.h"
#include "shell/dataaccess.h"

#include <QPointer>

// "结算账户": the settlement accounts with their opening balance (before the
// start of use) or current balance (after it), without categories, quick
// find or export. Showing it adds the built-in cash account when missing.
class TFz_bank : public TbaseMdizlfrm
{
    Q_OBJECT
public:
    explicit TFz_bank(QWidget *parent = nullptr);
    ~TFz_bank() override; // clears Fz_bank

    SqlQuery ADOQuery1{MainConnectionName, SqlQuery::Rows::OnDemand}; // "select * from T_Bankkey order by num asc"

    bool BaddClick() override;
    bool BeditClick() override;
    bool BdelClick() override;
    bool BprintClick() override;
    bool BtalClick() override;
    void BflashClick() override;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void loadList();
    void showRows();
};

// The open account list, cleared when it goes away.
extern QPointer<TFz_bank> Fz_bank;

// Opens the account list or brings the open one to the front. The caller
// changes nothing.
void ShowAccountList(const QString &caller);
