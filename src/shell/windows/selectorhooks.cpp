/*
 * Each hook is a function-local static that stays empty until something assigns to the returned
 * reference.
 */
#include "shell/windows/selectorhooks.h"

CodeSelector &warehouseSelector()
{
    static CodeSelector selector;
    return selector;
}

CodeSelector &accountSelector()
{
    static CodeSelector selector;
    return selector;
}

BillNumberOpener &billNumberOpener()
{
    static BillNumberOpener opener;
    return opener;
}
