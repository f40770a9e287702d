#pragma once
#include "masterdata/windows/partylistfrm.h"

#include <QPointer>

// "客户资料": the customers by category.
class TFz_kh : public TPartyListfrm
{
    Q_OBJECT
public:
    explicit TFz_kh(QWidget *parent = nullptr);
    ~TFz_kh() override; // clears Fz_kh
};

// The open customer list, cleared when it goes away.
extern QPointer<TFz_kh> Fz_kh;

// Opens the customer list or brings the open one to the front. The caller
// changes nothing.
void ShowCustomerList(const QString &caller);
