#include "platform/programfolder.h"
#include "platform/singleinstance.h"
#include "shell/commands.h"
#include "shell/connectcleanups.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/windows/dialogprompter.h"
#include "shell/windows/loginfrm.h"
#include "shell/windows/mainfrm.h"
#include "shell/windows/programlook.h"
#include "shell/windows/selectorhooks.h"
#include "shell/windows/sysdbselfrm.h"
#include "masterdata/windows/masterdatacommands.h"
#include "period/carryover.h"
#include "period/windows/periodcommands.h"
#include "tradebills/windows/tradebillcommands.h"
#include "stockfundbills/windows/stockfundbillcommands.h"
#include "tradequeries/windows/querycommands.h"
#include "analysis/windows/analysiscommands.h"
#include "tradebills/balances.h"
#include "tradebills/openbill.h"
#include "tradebills/recostdb.h"

#include <QApplication>
#include <QScreen>

namespace {
// The menu reaches the windows of every subsystem through the command table.
void registerSubsystemCommands()
{
    registerCommand(QStringLiteral("N29"), [] { RecalcAllBalances(); });
    registerCommand(QStringLiteral("N93"), [] { RecostAllGoodsCommand(); });
    registerMasterDataCommands();
    registerTradeBillCommands();
    registerStockFundBillCommands();
    registerPeriodCommands();
    registerQueryCommands();
    registerAnalysisCommands();
    billNumberOpener() = OpenBillByNumber;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Chinese texts, dates and month names in Qt's own dialogs, the program
    // icon on every window, focus marks and "*" password characters.
    installProgramLook();
    DialogPrompter prompter;
    installPrompter(&prompter);
    setProgramFolder(detectProgramFolder());

    SingleInstanceLock lock;
    if (!lock.tryAcquire()) {
        ShowInfo(QStringLiteral("程序已运行，禁止二次运行！"));
        return 0;
    }

    // A carry-over killed half-way left a copy of the books that no set names.
    RemoveCarryOverLeftovers();
    addConnectCleanup(RemoveCarryOverLeftovers);
    setAccountSetManagerOpener(ShowAccountSetManager);
    registerSubsystemCommands();

    int code = 0;
    {
        auto *login = new TLoginfrm;
        const bool ok = login->exec() == QDialog::Accepted;
        delete login;
        if (ok) {
            Tmainfrm mainWindow;
            if (QScreen *screen = QGuiApplication::primaryScreen())
                mainWindow.setGeometry(screen->availableGeometry());
            mainWindow.showMaximized();
            code = app.exec();
        }
    }
    closeAllConnections();
    return code;
}
