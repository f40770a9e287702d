#pragma once
#include "tradequeries/reportdescription.h"

// The small pieces every report family's descriptions are written with: a
// grid column, a rounded or summed figure, and the head of a summary basis.
namespace reportparts {

ReportColumn col(const char *field, const char *title, int width = 80, Rounding rounding = Rounding::None,
                 bool sum = false);
// A quantity or an amount column with its sum footer.
ReportColumn qty(const char *field, const char *title);
ReportColumn amount(const char *field, const char *title);
// A rate its statement rounds to `places` decimals, shown with as many.
ReportColumn rate(const char *field, const char *title, int places, int width = 70);
// Read and listed, but left out of the default layout.
ReportColumn hidden(const char *field, const char *title, int width = 80);

// The column rounded to the decimals of `r`, under its own name or `name`.
ReportFigure rounded(const char *column, Rounding r, const char *name = nullptr);
// A rounded sum; a missing sum counts 0. `places` >= 0 fixes the decimals
// whatever the settings are.
ReportFigure summed(const char *name, const char *column, Rounding r, int places = -1);

// A basis with its list item, dimension, keys (comma-separated), order,
// title, layout suffix and grid; the caller adds its figures and columns.
ReportBasis basisHead(const char *item, Dimension dimension, const char *keys, const char *order, const char *title,
                      const char *suffix, const char *grid);

// The party a trade report selects on: the customer or the supplier.
enum class TradeParty { Customer, Supplier };
// A trade line list's conditions in the order its statement applies them:
// bill number, goods, spec, the party, the warehouse when it has one,
// handler, department, operator. A summary's are the same without the bill
// number.
QList<ConditionKind> lineConditions(TradeParty party, bool warehouse);
QList<ConditionKind> summaryConditions(TradeParty party, bool warehouse);
// Its dialog's panels: goods, spec, the party, handler and operator always.
DialogPanels tradePanels(TradeParty party, bool billNumber, bool warehouse);

} // namespace reportparts
