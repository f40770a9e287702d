/*
 * Frees the current set's file by closing the data module's three queries and the main connection,
 * and reconnects later by reopening the settings query.
 */
#include "period/sharedconnection.h"

#include "shell/dataaccess.h"

void releaseSharedConnection()
{
    if (Tfdm *dm = fdm()) {
        dm->adoTemp.close();
        dm->ADOTemp2.close();
        dm->ADOsys.close();
        dm->connected = false;
    }
    closeConnection(MainConnectionName);
}

void reconnectShared()
{
    if (!ConnectAccountSet())
        return;
    if (Tfdm *dm = fdm())
        OpenSQL(dm->ADOsys, QStringLiteral("select * from syssetup"));
}
