#pragma once
#include <QString>

// The price a goods item picked into a return starts at; the clerk may
// change it like any typed price.

// Sales return: what the customer last paid for the item (v_Outprice);
// 0 without a customer or when the customer never bought it.
double salesReturnPickPrice(const QString &khnum, const QString &goods);

// Purchase return: the warehouse's stock price of the item; without a
// warehouse the average over every warehouse's stock. 0 without stock.
double purchaseReturnPickPrice(const QString &cknum, const QString &goods);
