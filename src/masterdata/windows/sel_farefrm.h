#pragma once
#include "masterdata/windows/masterforms.h"

// "选择费用项目": picks a fee item by name or pinyin initials; can add one on
// the spot.
class TSel_farefrm : public TFlatModSelfrm
{
    Q_OBJECT
public:
    explicit TSel_farefrm(QWidget *parent = nullptr);

protected:
    void openAll() override;
    void openMatching(const QString &text) override;
    void addRecord() override;
};

// Shows the fee item selector; name becomes the chosen fyname, or empty.
// The caller changes nothing.
void SelectFeeItem(const QString &caller, QString &name);
