#pragma once
#include "masterdata/windows/masterforms.h"

// "部门选择": picks a department by code, name or pinyin initials; can add
// one on the spot.
class TSel_bmfrm : public TFlatModSelfrm
{
    Q_OBJECT
public:
    explicit TSel_bmfrm(QWidget *parent = nullptr);

protected:
    void openAll() override;
    void openMatching(const QString &text) override;
    void addRecord() override;
};

// Shows the department selector; code becomes the chosen bmnum, or empty.
// The caller changes nothing.
void SelectDepartment(const QString &caller, QString &code);
