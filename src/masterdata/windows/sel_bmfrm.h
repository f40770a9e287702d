#pragma once
#include "masterdata/windows/basemodselfrm.h"
#include "shell/dataaccess.h"

// "部门选择": picks a department by code, name or pinyin initials; can add
// one on the spot.
class TSel_bmfrm : public TBaseModSelfrm
{
    Q_OBJECT
public:
    explicit TSel_bmfrm(QWidget *parent = nullptr);

    SqlQuery ADOQuery1;

    void BtselClick() override;
    void BtaddClick() override;
    void Edit1Change(const QString &text) override;

protected:
    void FormShow() override;
};

// Shows the department selector; code becomes the chosen bmnum, or empty.
// The caller changes nothing.
void SelectDepartment(const QString &caller, QString &code);
