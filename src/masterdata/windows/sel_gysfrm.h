#pragma once
#include "masterdata/windows/partyselfrm.h"

// "供应商选择": picks an enabled supplier by code, name, pinyin initials,
// contact, telephone or address.
class TSel_gysfrm : public TPartySelfrm
{
    Q_OBJECT
public:
    explicit TSel_gysfrm(QWidget *parent = nullptr);
};

// Shows the supplier selector; code becomes the chosen gysnum, or empty.
// Neither mode nor caller changes anything.
void SelectSupplier(int mode, const QString &caller, QString &code);
