/*
 * Customer dialog: the party dialog's generic edits get customer field names, and EditCustomer
 * runs the dialog modally over the caller's query.
 */
#include "masterdata/windows/fz_kh_add.h"

TFz_kh_add::TFz_kh_add(QWidget *parent) : TPartyAddfrm(PartyKind::Customer, parent)
{
    // These are aliases of the base's widgets; no widget is created here.
    khnum = codeEdit;
    khname = nameEdit;
    Qcys = openingDebitEdit;
    Qcyus = openingCreditEdit;
}

void EditCustomer(SqlQuery *dataset, const QString &mode, const QString &caller, const QString &categoryCode,
                  const QString &categoryName, bool autoCode)
{
    TFz_kh_add dialog;
    dialog.Caller = caller;
    dialog.TargetDataSet = dataset;
    dialog.setMode(mode, categoryCode, categoryName, autoCode);
    dialog.exec();
}
