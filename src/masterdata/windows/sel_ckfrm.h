#pragma once
#include "masterdata/windows/basemodselfrm.h"
#include "shell/dataaccess.h"

// "仓库选择": picks a warehouse by code, name or pinyin initials; can add
// one on the spot.
class TSel_ckfrm : public TBaseModSelfrm
{
    Q_OBJECT
public:
    explicit TSel_ckfrm(QWidget *parent = nullptr);

    SqlQuery ADOQuery1;

    void BtselClick() override;
    void BtaddClick() override;
    void Edit1Change(const QString &text) override;

protected:
    void FormShow() override;
};

// Shows the warehouse selector; code becomes the chosen cknum, or empty.
void SelectWarehouse(const QString &caller, QString &code);
