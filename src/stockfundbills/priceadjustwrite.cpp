#include "stockfundbills/stockbillwriters.h"

const StockBillWriter *priceAdjustWriter() { return nullptr; }
