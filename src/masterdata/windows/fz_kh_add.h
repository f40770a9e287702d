#pragma once
#include "masterdata/windows/partyaddfrm.h"

// "客户": adds customers to, or edits the current row of, the caller's
// query on T_kh.
class TFz_kh_add : public TPartyAddfrm
{
    Q_OBJECT
public:
    explicit TFz_kh_add(QWidget *parent = nullptr);

    QLineEdit *khnum = nullptr;
    QLineEdit *khname = nullptr;
    QLineEdit *Qcys = nullptr;
    QLineEdit *Qcyus = nullptr;
};

// Shows the dialog over the caller's open query on T_kh: "add" appends,
// with the category preset and 自动编码 ticked when autoCode; "edit" edits
// its current row. The caller's caption changes nothing.
void EditCustomer(SqlQuery *dataset, const QString &mode, const QString &caller, const QString &categoryCode,
                  const QString &categoryName, bool autoCode);
