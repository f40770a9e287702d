#include "stockfundbills/stockbillwriters.h"

const StockBillWriter *transferWriter() { return nullptr; }
