#include "platform/programfolder.h"
#include "platform/windows/filedialogcolumns.h"
#include "platform/singleinstance.h"
#include "platform/temporaries.h"
#include "platform/windows/longwork.h"
#include "platform/windows/printing/printoutcome.h"
#include "shell/booksfolder.h"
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
#include "tradebills/openbill.h"
#include "tradebills/recostdb.h"

#include <QApplication>
#include <QLocale>
#include <QScreen>

#include <clocale>
#include <cstdlib>

namespace {
// Qt's own dialogs draw dates in the system locale (a file dialog's
// modification times above all), which Qt reads from the environment once,
// while the application starts: for that moment the time category says
// Chinese (China). Afterwards the environment and the C library's locale are
// the user's again, so the programs started from here see no change.
class ChineseSystemDates
{
public:
    ChineseSystemDates()
    {
        for (const char *name : Names)
            m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        // LC_ALL would override the time category: it stands in for every
        // other category instead.
        const QByteArray all = qgetenv("LC_ALL");
        if (!all.isEmpty()) {
            qunsetenv("LC_ALL");
            for (const char *name : Names)
                if (qstrcmp(name, "LC_ALL") != 0)
                    qputenv(name, all);
        }
        qputenv("LC_TIME", "zh_CN.UTF-8");
    }
    // Once the application exists: the system locale is read, the rest restored.
    void restore()
    {
        (void)QLocale::system();
        for (const Saved &s : std::as_const(m_saved)) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
        setlocale(LC_ALL, "");
    }

private:
    static constexpr const char *Names[] = {"LC_ALL",      "LC_TIME",        "LC_NUMERIC", "LC_MONETARY",
                                            "LC_MESSAGES", "LC_MEASUREMENT", "LC_COLLATE", "LANG"};
    struct Saved
    {
        const char *name;
        bool set;
        QByteArray value;
    };
    QList<Saved> m_saved;
};

// The menu reaches the windows of every subsystem through the command table.
void registerSubsystemCommands()
{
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
    // A file-size limit fails an export's or a print's write with words,
    // rather than ending the program with every window in it.
    ignoreFileSizeSignal();
    ChineseSystemDates systemDates;
    // Names the books folder in the user's data folder, whatever the
    // executable is called: ~/.local/share/olmetqxt on Linux.
    QCoreApplication::setApplicationName(QStringLiteral("olmetqxt"));
    QApplication app(argc, argv);
    systemDates.restore();
    FileDialogColumns fileDialogColumns;
    app.installEventFilter(&fileDialogColumns);
    // Chinese texts, dates and month names in Qt's own dialogs, the program
    // icon on every window, focus marks and "*" password characters.
    installProgramLook();
    DialogPrompter prompter;
    installPrompter(&prompter);
    // A print that failed says why in the program's own message box.
    setPrintFailureShower([](const QString &words) { ShowInfo(words); });

    SingleInstanceLock lock;
    if (!lock.tryAcquire()) {
        ShowInfo(QStringLiteral("程序已运行，禁止二次运行！"));
        return 0;
    }
    // Only one copy of the program fills or carries over the books folder.
    if (!OpenBooksFolder(detectProgramFolders()))
        return 1;

    // A carry-over killed half-way left a copy of the books that no set names.
    RemoveCarryOverLeftovers();
    addConnectCleanup(RemoveCarryOverLeftovers);
    // An export killed half-way left its temporary beside the clerk's file.
    removeTemporaryLeftovers();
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
    // Packing that 取消 or the close left to end alone owns nothing but its
    // temporary: it is given a moment, and past that the process ends under
    // it and the next start's sweep removes what it leaves.
    if (!waitForWorkEndingAlone(5000))
        std::_Exit(code);
    return code;
}
