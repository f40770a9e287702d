#include "stockfundbills/stockbillwriters.h"

const StockBillWriter *stockTakeWriter() { return nullptr; }
