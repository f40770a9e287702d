#pragma once
#include "masterdata/windows/categorylistfrm.h"
#include "shell/dataaccess.h"

#include <QPointer>

// "商品资料": the goods of the selected category, with quick find, column
// layout, print, export and import.
class TFz_goods : public TCategoryListfrm
{
    Q_OBJECT
public:
    explicit TFz_goods(QWidget *parent = nullptr);
    ~TFz_goods() override; // clears Fz_goods

    SqlQuery ADOQuery1{MainConnectionName, SqlQuery::Rows::OnDemand}; // the goods shown

    bool BaddClick() override;
    bool BeditClick() override;
    bool BdelClick() override;
    bool BprintClick() override;
    bool BtalClick() override;
    void BflashClick() override;
    void btinClick() override;
    void QfindChange(const QString &text) override;

protected:
    void FormShow() override;
    void FormClose() override;
    void categorySelected() override;

private:
    void loadAll(); // tree, grid and layout, as on opening
    void showRows();
    void deleteCurrentGoods();

    bool m_searching = false; // the rows come from the quick find
};

// The open goods list, cleared when it goes away.
extern QPointer<TFz_goods> Fz_goods;

// Opens the goods list or brings the open one to the front. The caller
// changes nothing.
void ShowGoodsList(const QString &caller);
