#pragma once
#include <QString>

// Process-wide values of the login, read by every subsystem.
struct LoginContext
{
    QString CurrentUser;      // Users.Username as stored
    QString CurrentUserGroup; // "管理员" or "操作员"
    QString AccountSetNum;
    QString AccountSetName;
    QString AccountSetPath;   // data file relative to the books folder
    int QtyDecimals = 2;
    int PriceDecimals = 2;
    int AmountDecimals = 2;
};

LoginContext &loginContext();

// State of the login dialog kept for the whole process.
struct LoginDialogState
{
    bool ReloginMode = false;        // the dialog was opened by the re-login command
    bool AccountSetPicked = false;   // a set was chosen in the manager from the dialog; never reset
    bool AccountSetSwitched = false; // during a re-login the manager chose another set
};
LoginDialogState &loginDialogState();
