#include "tradebills/billkind.h"

#include "shell/dataaccess.h"

QStringList loadBillNumbers(const BillKind &kind)
{
    QStringList numbers;
    // Only the numbers are read: stepping needs nothing else, whatever the size of the books.
    SqlStatement st(kind.navigationSql);
    if (!st.exec({}))
        return numbers;
    while (st.nextRow())
        numbers << st.value(0).toString();
    return numbers;
}
