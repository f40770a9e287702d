#pragma once
#include "masterdata/windows/partyselfrm.h"

// "客户选择": picks an enabled customer by code, name, pinyin initials,
// area, contact, telephone or address.
class TSel_khfrm : public TPartySelfrm
{
    Q_OBJECT
public:
    explicit TSel_khfrm(QWidget *parent = nullptr);
};

// Shows the customer selector; code becomes the chosen khnum, or empty.
// Neither mode nor caller changes anything.
void SelectCustomer(int mode, const QString &caller, QString &code);
