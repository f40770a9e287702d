#pragma once
#include <QString>

// Rounds half to even at n decimals, the way the program rounds money.
double roundHalfEven(double x, int n);

// An amount in Chinese capital numerals as written on invoices and
// cheques, rounded to the 分: 0 "零元整", 1.05 "壹元零伍分",
// 10000001 "壹仟万零壹元整", negative amounts start with "负".
QString chineseCapitalAmount(double amount);
