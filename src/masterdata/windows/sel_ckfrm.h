#pragma once
#include "masterdata/windows/masterforms.h"

// "仓库选择": picks a warehouse by code, name or pinyin initials; can add
// one on the spot.
class TSel_ckfrm : public TFlatModSelfrm
{
    Q_OBJECT
public:
    explicit TSel_ckfrm(QWidget *parent = nullptr);

protected:
    void openAll() override;
    void openMatching(const QString &text) override;
    void addRecord() override;
};

// Shows the warehouse selector; code becomes the chosen cknum, or empty.
void SelectWarehouse(const QString &caller, QString &code);
