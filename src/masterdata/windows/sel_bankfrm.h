#pragma once
#include "masterdata/windows/basemodselfrm.h"
#include "shell/dataaccess.h"

// "现金银行账户选择": picks a settlement account by code, name or pinyin
// initials, whatever its balance; can add one on the spot.
class TSel_bankfrm : public TBaseModSelfrm
{
    Q_OBJECT
public:
    explicit TSel_bankfrm(QWidget *parent = nullptr);

    SqlQuery ADOQuery1;

    void BtselClick() override;
    void BtaddClick() override;
    void Edit1Change(const QString &text) override;

protected:
    void FormShow() override;
};

// Shows the account selector; code becomes the chosen num, or empty.
void SelectAccount(const QString &caller, QString &code);
