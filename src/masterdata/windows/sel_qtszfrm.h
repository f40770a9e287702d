#pragma once
#include "masterdata/windows/masterforms.h"

// "其他收支类别": picks an income/expense item by name; the kind decides
// which items are offered (1 income, 0 expense, 2 all) and the type of one
// added on the spot.
class TSel_qtszfrm : public TFlatModSelfrm
{
    Q_OBJECT
public:
    explicit TSel_qtszfrm(int kind, QWidget *parent = nullptr);

    const int Kind;

protected:
    void openAll() override;
    void openMatching(const QString &text) override;
    void addRecord() override;
};

// Shows the income/expense item selector; name becomes the chosen ioname,
// or empty. The caller changes nothing.
void SelectIOItem(int kind, const QString &caller, QString &name);
