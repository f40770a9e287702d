#pragma once
#include "masterdata/windows/partylistfrm.h"

#include <QPointer>

// "供应商资料": the suppliers by category.
class TFz_gys : public TPartyListfrm
{
    Q_OBJECT
public:
    explicit TFz_gys(QWidget *parent = nullptr);
    ~TFz_gys() override; // clears Fz_gys
};

// The open supplier list, cleared when it goes away.
extern QPointer<TFz_gys> Fz_gys;

// Opens the supplier list or brings the open one to the front. The caller
// changes nothing.
void ShowSupplierList(const QString &caller);
