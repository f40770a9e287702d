#pragma once
#include "masterdata/windows/basemdizlfrm.h"
#include "shell/dataaccess.h"

#include <QPointer>

// "其他收支项目": the income/expense items, without categories, quick find,
// column layout, print or export.
class TFz_qtsz : public TbaseMdizlfrm
{
    Q_OBJECT
public:
    explicit TFz_qtsz(QWidget *parent = nullptr);
    ~TFz_qtsz() override; // clears Fz_qtsz

    SqlQuery ADOQuery1{MainConnectionName, SqlQuery::Rows::OnDemand}; // the items by code

    bool BaddClick() override;
    bool BeditClick() override;
    bool BdelClick() override;
    void BflashClick() override;

protected:
    void FormShow() override;

private:
    void loadRows();
    void showRows();
};

// The open income/expense item list, cleared when it goes away.
extern QPointer<TFz_qtsz> Fz_qtsz;

// Opens the income/expense item list or brings the open one to the front.
// The caller changes nothing.
void ShowIOItemList(const QString &caller);
