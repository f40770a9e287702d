/*
 * Function-local statics give one instance each, created on first call.
 */
#include "shell/logincontext.h"

LoginContext &loginContext()
{
    static LoginContext ctx;
    return ctx;
}

LoginDialogState &loginDialogState()
{
    static LoginDialogState state;
    return state;
}
