#pragma once
#include "masterdata/windows/basemdizlfrm.h"
#include "shell/dataaccess.h"

#include <QPointer>

// "部门资料": the departments, a flat list without categories, quick find,
// column layout, print or export.
class TFz_bm : public TbaseMdizlfrm
{
    Q_OBJECT
public:
    explicit TFz_bm(QWidget *parent = nullptr);
    ~TFz_bm() override; // clears Fz_bm

    SqlQuery ADOQuery1{MainConnectionName, SqlQuery::Rows::OnDemand}; // "select * from T_Dept order by Bmnum asc"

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

// The open department list, cleared when it goes away.
extern QPointer<TFz_bm> Fz_bm;

// Opens the department list or brings the open one to the front. The
// caller changes nothing.
void ShowDepartmentList(const QString &caller);
