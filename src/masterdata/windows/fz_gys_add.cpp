/*
 * Supplier dialog: the party add form of kind Supplier, with supplier-named aliases for the base's
 * edits. EditSupplier shows it modally over the caller's query.
 */
#include "masterdata/windows/fz_gys_add.h"

TFz_gys_add::TFz_gys_add(QWidget *parent) : TPartyAddfrm(PartyKind::Supplier, parent)
{
    gysnum = codeEdit;
    gysname = nameEdit;
    Qcyf = openingDebitEdit;
    Qcyuf = openingCreditEdit;
}

void EditSupplier(SqlQuery *dataset, const QString &mode, const QString &caller, const QString &categoryCode,
                  const QString &categoryName, bool autoCode)
{
    TFz_gys_add dialog;
    dialog.Caller = caller;
    dialog.TargetDataSet = dataset;
    dialog.setMode(mode, categoryCode, categoryName, autoCode);
    dialog.exec();
}
