#pragma once
#include "masterdata/windows/basemodselfrm.h"
#include "shell/dataaccess.h"

// "选择费用项目": picks a fee item by name or pinyin initials; can add one on
// the spot.
class TSel_farefrm : public TBaseModSelfrm
{
    Q_OBJECT
public:
    explicit TSel_farefrm(QWidget *parent = nullptr);

    SqlQuery ADOQuery1;

    void BtselClick() override;
    void BtaddClick() override;
    void Edit1Change(const QString &text) override;

protected:
    void FormShow() override;
};

// Shows the fee item selector; name becomes the chosen fyname, or empty.
// The caller changes nothing.
void SelectFeeItem(const QString &caller, QString &name);
