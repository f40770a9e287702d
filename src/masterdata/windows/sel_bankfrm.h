#pragma once
#include "masterdata/windows/masterforms.h"

// "现金银行账户选择": picks a settlement account by code, name or pinyin
// initials, whatever its balance; can add one on the spot.
class TSel_bankfrm : public TFlatModSelfrm
{
    Q_OBJECT
public:
    explicit TSel_bankfrm(QWidget *parent = nullptr);

protected:
    void openAll() override;
    void openMatching(const QString &text) override;
    void addRecord() override;
};

// Shows the account selector; code becomes the chosen num, or empty.
void SelectAccount(const QString &caller, QString &code);
