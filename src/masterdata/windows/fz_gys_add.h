#pragma once
#include "masterdata/windows/partyaddfrm.h"

// "供应商": adds suppliers to, or edits the current row of, the caller's
// query on T_gys.
class TFz_gys_add : public TPartyAddfrm
{
    Q_OBJECT
public:
    explicit TFz_gys_add(QWidget *parent = nullptr);

    QLineEdit *gysnum = nullptr;
    QLineEdit *gysname = nullptr;
    QLineEdit *Qcyf = nullptr;
    QLineEdit *Qcyuf = nullptr;
};

// Shows the dialog over the caller's open query on T_gys, as EditCustomer.
void EditSupplier(SqlQuery *dataset, const QString &mode, const QString &caller, const QString &categoryCode,
                  const QString &categoryName, bool autoCode);
