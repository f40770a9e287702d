/*
 * Drives the print-format window for a stock-take bill from end to end. Each test starts from a
 * fresh fixture with two account sets, the installed .rmf base templates copied into its Report
 * folder and one saved bill. It then clicks the window's buttons and checks the SysPrint rows, the
 * format files on disk and the messages the ScriptedPrompter recorded. Modal dialogs are answered
 * by handlers registered with whenModal before the click that opens them, and yes/no answers are
 * queued on the prompter in the order the prompts come. Printing, PDF export and queue submission
 * go through setter hooks that the tests put back before they end.
 */
#include "platform/fileservices.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/printing/printjob.h"
#include "platform/windows/printdesigner.h"
#include "platform/windows/printpreview.h"
#include "shell/accountsets.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/settings.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"
#include "tradebills/printdatasets.h"
#include "tradebills/sysprint.h"
#include "tradebills/windows/oth_printaddfrm.h"
#include "tradebills/windows/oth_printfrm.h"
#include "tst_printformatsfixture.h"

#include <QLineEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableWidget>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The print window over a stock-take bill: formats added, renamed, deleted,
// designed, previewed and printed, and every refusal on the way.
class TestPrintFormatsWindow : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test, so no test sees another's SysPrint rows or format files.
    void init();
    void cleanup();
    void numberingAndFiles();
    void renameKeepsTheFile();
    void refusalsOnAnEmptyList();
    void missingTemplate_data();
    void missingTemplate();
    void danglingRowGoesOnDesign();
    void foreignFileIsRefusedAndKept();
    void rowsNamingNoFormatFileTouchNoFile_data();
    void rowsNamingNoFormatFileTouchNoFile();
    void heldFormatCannotBeDeleted();
    void setsNeverListEachOthersFormats();
    void missingBaseTemplateRefusesAdd();
    void emptyNameIsRefused();
    void failedRowWriteRemovesTheCopy();
    void previewHoldsTheLock();
    void designerMovesAFieldAndSaves();
    void designerAsksBeforeClosingChanges();
    void designerEditsColumnsAndPage();
    void printDialogUsesTheFormat();
    void printRefusedByTheQueueSaysSo();
    void printsTheBillIntoPdf();
    void baseTemplateImage();
    void newSetPrintsAtOnce();

private:
    // Every format file path below is this folder plus the Prtset stem and .rmf.
    QString reportFolder() const { return m_f->folder() + QStringLiteral("Report/"); }
    // Adds a format through the window's 新增格式.
    void addFormat(TOth_Printfrm &w, const QString &name, const QString &rem = {});
    // Owns the database and folders for one test; reset in cleanup so the next test starts empty.
    std::unique_ptr<Fixture> m_f;
    // Records every message the window would show and hands back queued answers; tests read
    // last(), calls(), messages() and texts() from it.
    std::unique_ptr<ScriptedPrompter> m_p;
    const QString m_title = QStringLiteral("库存盘点单");
    // The bill number makeStockTake saves in init; every window below is opened on it.
    const QString m_bill = QStringLiteral("CKPD-20261201-0001");
};

void TestPrintFormatsWindow::init()
{
    m_f = std::make_unique<Fixture>();
    m_f->addAccountSet("T1", "测试一");
    m_f->addAccountSet("T2", "测试二");
    QVERIFY(m_f->open());
    QDir().mkpath(reportFolder());
    // The installed base templates are copied so tests can delete or overwrite them without
    // touching the installed ones.
    const QDir installed(QStringLiteral(OLMET_TEMPLATE_FOLDER "/Report"));
    for (const QString &file : installed.entryList({QStringLiteral("*.rmf")}, QDir::Files))
        QVERIFY(QFile::copy(installed.filePath(file), reportFolder() + file));
    // The stock-take base template must be present, because adding a format copies it.
    QVERIFY(QFile::exists(reportFolder() + QStringLiteral("Goodsothpd.rmf")));
    makeStockTake(*m_f, m_bill);
    // The company name later looked for in the PDF text.
    QVERIFY(m_f->exec("update SysSetup set Groupname='星光五金商行'"));
    QVERIFY(OpenSettingsRow());
    m_p = std::make_unique<ScriptedPrompter>();
}

void TestPrintFormatsWindow::cleanup()
{
    m_p.reset();
    m_f.reset();
}

void TestPrintFormatsWindow::addFormat(TOth_Printfrm &w, const QString &name, const QString &rem)
{
    // The name is padded with spaces, so every caller also checks that the saved name and the grid
    // value are trimmed.
    whenModal<TOth_PrintAddfrm>([name, rem](TOth_PrintAddfrm *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("打印报表管理-新增"));
        QCOMPARE(d->Btadd->text(), QStringLiteral("新增(&A)"));
        d->Prtname->setText(QStringLiteral("  ") + name + QStringLiteral(" "));
        d->Rem->setText(rem);
        d->Btadd->click();
    });
    w.BtAdd->click();
}

void TestPrintFormatsWindow::numberingAndFiles()
{
    // The bill title is passed with spaces; the window title below shows it trimmed.
    TOth_Printfrm w(QStringLiteral(" 库存盘点单 "), m_bill);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("库存盘点单-报表格式选择"));
    QVERIFY(w.BtRestore->isHidden());
    addFormat(w, QStringLiteral("格式甲"), QStringLiteral("备注一"));
    // Prtset joins the set code, the base template's stem and the format number: T1 + Goodsothpd +
    // 1.
    QCOMPARE(m_f->scalar("select Prtnum||'/'||Prtname||'/'||Prtset||'/'||Rem from SysPrint").toString(),
             QStringLiteral("1/格式甲/T1Goodsothpd1/备注一"));
    QVERIFY(QFile::exists(reportFolder() + QStringLiteral("T1Goodsothpd1.rmf")));
    addFormat(w, QStringLiteral("格式乙"));
    QCOMPARE(w.DBGridEh1->rowCount(), 2);
    QCOMPARE(w.DBGridEh1->value(1, QStringLiteral("Prtname")).toString(), QStringLiteral("格式乙"));
    QCOMPARE(w.DBGridEh1->currentRowIndex(), 1); // on the row just written

    // Delete format 1: its file goes; the next is 3.
    w.DBGridEh1->setCurrentRowIndex(0);
    // The queued answer 1 confirms the delete prompt; both the row and its file go.
    m_p->answer(1);
    w.BtDelete->click();
    QCOMPARE(m_p->last().text, QStringLiteral("确定要删除该打印格式吗！？"));
    QCOMPARE(m_p->last().icon, 1);
    QCOMPARE(m_p->last().buttons, 2);
    QVERIFY(!QFile::exists(reportFolder() + QStringLiteral("T1Goodsothpd1.rmf")));
    QCOMPARE(w.DBGridEh1->rowCount(), 1);
    // 取消 deletes nothing.
    m_p->answer(0);
    w.BtDelete->click();
    QCOMPARE(w.DBGridEh1->rowCount(), 1);

    // A leftover file of the next name is overwritten.
    QFile leftover(reportFolder() + QStringLiteral("T1Goodsothpd3.rmf"));
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.write("old");
    leftover.close();
    addFormat(w, QStringLiteral("格式丙"));
    // The remaining row has number 2, so the next is 3 and the freed number 1 is not reused.
    QCOMPARE(m_f->scalar("select max(Prtnum) from SysPrint").toInt(), 3);
    PrintTemplate t;
    // This loads only because the leftover bytes were replaced by a copy of the base template.
    QCOMPARE(loadPrintFormat(reportFolder() + QStringLiteral("T1Goodsothpd3.rmf"), t), PrintFormatLoad::Loaded);
    // The two calls are the two delete prompts answered above.
    QVERIFY(m_p->calls().size() == 2); // no other message on the way

    // A screenshot is saved only when OLMET_SCREENSHOTS names a folder.
    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (!shots.isEmpty())
        w.grab().save(QDir(shots).filePath(QStringLiteral("printformats-window.png")));
}

void TestPrintFormatsWindow::renameKeepsTheFile()
{
    TOth_Printfrm w(m_title, m_bill);
    w.show();
    addFormat(w, QStringLiteral("旧名"), QStringLiteral("旧注"));
    // In edit mode the dialog opens filled from the current row; only the name changes, so Prtset
    // and Prtnum stay and the file keeps its name.
    whenModal<TOth_PrintAddfrm>([](TOth_PrintAddfrm *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("打印报表管理-编辑"));
        QCOMPARE(d->Btadd->text(), QStringLiteral("保存(&A)"));
        QCOMPARE(d->Prtname->text(), QStringLiteral("旧名"));
        QCOMPARE(d->Rem->text(), QStringLiteral("旧注"));
        d->Prtname->setText(QStringLiteral(" 新名 "));
        const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
        if (!shots.isEmpty())
            d->grab().save(QDir(shots).filePath(QStringLiteral("printformats-add.png")));
        d->Btadd->click();
    });
    w.BtRename->click();
    QCOMPARE(m_f->scalar("select Prtname||'/'||Prtset||'/'||Prtnum from SysPrint").toString(),
             QStringLiteral("新名/T1Goodsothpd1/1"));
    QCOMPARE(w.DBGridEh1->value(0, QStringLiteral("Prtname")).toString(), QStringLiteral("新名"));
}

void TestPrintFormatsWindow::refusalsOnAnEmptyList()
{
    TOth_Printfrm w(m_title, m_bill);
    w.show();
    // Each button on an empty list has its own refusal; the count check after the loop proves each
    // click added exactly one message.
    const QList<QPair<QPushButton *, QString>> cases = {
        {w.BtDelete, QStringLiteral("还没有格式文件！")},
        {w.BtDesign, QStringLiteral("无报表格式，新增一个格式后再编辑！")},
        {w.BtPreview, QStringLiteral("没有报表格式，新增一个后再试！")},
        {w.BtPrint, QStringLiteral("没有报表格式，新增一个后再试！")},
    };
    for (const auto &[button, text] : cases) {
        button->click();
        QCOMPARE(m_p->last().text, text);
    }
    QCOMPARE(m_p->calls().size(), cases.size());
    // 重命名 on an empty list does nothing at all.
    w.BtRename->click();
    QCOMPARE(m_p->calls().size(), cases.size());
}

void TestPrintFormatsWindow::missingTemplate_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("ending");
    // Preview and print share the refusal and differ only in the message's ending.
    QTest::newRow("preview") << "BtPreview" << "无法预览！";
    QTest::newRow("print") << "BtPrint" << "无法打印！";
}

void TestPrintFormatsWindow::missingTemplate()
{
    QFETCH(QString, button);
    QFETCH(QString, ending);
    // A row whose Prtset names a file that was never copied into the Report folder.
    QVERIFY(m_f->exec("insert into SysPrint(Billname,Prtnum,Prtname,Prtset) values('库存盘点单',9,'丢失','T1Goodsothpd9')"));
    TOth_Printfrm w(m_title, m_bill);
    w.show();
    // The button is found by its object name from the data row.
    w.findChild<QPushButton *>(button)->click();
    QCOMPARE(m_p->last().icon, 3);
    QCOMPARE(m_p->last().text, QStringLiteral("格式文件 T1Goodsothpd9.rmf 被删除，") + ending);
    QCOMPARE(m_p->last().text2, QStringLiteral("请新建一个后再试！"));
    QCOMPARE(m_f->scalar("select count(*) from SysPrint").toInt(), 1); // the row stays
}

void TestPrintFormatsWindow::danglingRowGoesOnDesign()
{
    // The same dangling row as in missingTemplate, but designing drops it: both the table and the
    // grid end up empty.
    QVERIFY(m_f->exec("insert into SysPrint(Billname,Prtnum,Prtname,Prtset) values('库存盘点单',9,'丢失','T1Goodsothpd9')"));
    TOth_Printfrm w(m_title, m_bill);
    w.show();
    w.BtDesign->click();
    QCOMPARE(m_p->last().icon, 3);
    QCOMPARE(m_p->last().text, QStringLiteral("格式文件 T1Goodsothpd9.rmf 被删除，无法设计！"));
    QCOMPARE(m_p->last().text2, QStringLiteral("请新建一个后再试！"));
    QCOMPARE(m_f->scalar("select count(*) from SysPrint").toInt(), 0);
    QCOMPARE(w.DBGridEh1->rowCount(), 0);
}

void TestPrintFormatsWindow::foreignFileIsRefusedAndKept()
{
    // Twenty bytes the format loader does not recognize; the explicit length keeps the embedded
    // zero bytes.
    const QByteArray foreign("TRMReport\x00\x02\x00 not ours", 20);
    QFile file(reportFolder() + QStringLiteral("T1Goodsothpd5.rmf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(foreign);
    file.close();
    QVERIFY(m_f->exec("insert into SysPrint(Billname,Prtnum,Prtname,Prtset) values('库存盘点单',5,'外来','T1Goodsothpd5')"));
    TOth_Printfrm w(m_title, m_bill);
    w.show();
    // The prompter is cleared before each button, so the count of one message holds per button.
    for (QPushButton *b : {w.BtDesign, w.BtPreview, w.BtPrint}) {
        m_p->clear();
        b->click();
        QCOMPARE(m_p->calls().size(), 1);
        QCOMPARE(m_p->last().icon, 3);
        QCOMPARE(m_p->last().text, QStringLiteral("格式文件 T1Goodsothpd5.rmf 格式无法识别！"));
    }
    // The file's bytes and its row are both left as they were.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), foreign);
    QCOMPARE(m_f->scalar("select count(*) from SysPrint").toInt(), 1);
}

void TestPrintFormatsWindow::rowsNamingNoFormatFileTouchNoFile_data()
{
    QTest::addColumn<QString>("prtset");
    QTest::addColumn<QString>("file"); // relative to the program folder
    // A Prtset that climbs out of the Report folder, and one naming a base template instead of a
    // numbered format.
    QTest::newRow("outside Report") << "../x" << "x.rmf";
    QTest::newRow("base template") << "Goodsout" << "Report/Goodsout.rmf";
}

void TestPrintFormatsWindow::rowsNamingNoFormatFileTouchNoFile()
{
    QFETCH(QString, prtset);
    QFETCH(QString, file);
    const QString path = m_f->folder() + file;
    // An empty template is written where no file exists, so the last check proves the delete left
    // the file rather than that it never existed.
    if (!QFile::exists(path)) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(printFormatXml(PrintTemplate{}));
    }
    QVERIFY(m_f->exec("insert into SysPrint(Billname,Prtnum,Prtname,Prtset) values('库存盘点单',1,'坏',?)", {prtset}));
    TOth_Printfrm w(m_title, m_bill);
    w.show();
    // Preview treats such a row as if its file were gone.
    w.BtPreview->click();
    QCOMPARE(m_p->last().text, QStringLiteral("格式文件 ") + prtset + QStringLiteral(".rmf 被删除，无法预览！"));
    // Confirming the delete removes only the SysPrint row.
    m_p->answer(1);
    w.BtDelete->click();
    QCOMPARE(m_f->scalar("select count(*) from SysPrint").toInt(), 0);
    QVERIFY(QFile::exists(path));
}

void TestPrintFormatsWindow::heldFormatCannotBeDeleted()
{
    TOth_Printfrm w(m_title, m_bill);
    w.show();
    addFormat(w, QStringLiteral("占用"));
    const QString path = reportFolder() + QStringLiteral("T1Goodsothpd1.rmf");
    // The lock is held only around the click and released before the checks, so cleanup can remove
    // the file.
    QVERIFY(lockDataFile(path));
    m_p->answer(1);
    w.BtDelete->click();
    unlockDataFile(path);
    // The refusal is reported through ShowInfo.
    QCOMPARE(m_p->last().function, QStringLiteral("ShowInfo"));
    QCOMPARE(m_p->last().text, QStringLiteral("该格式正被其他用户编辑或使用，无法删除，请稍后再试！"));
    QVERIFY(QFile::exists(path));
    QCOMPARE(m_f->scalar("select count(*) from SysPrint").toInt(), 1);
}

void TestPrintFormatsWindow::setsNeverListEachOthersFormats()
{
    {
        TOth_Printfrm w(m_title, m_bill);
        addFormat(w, QStringLiteral("一号账套的格式"));
    }
    // Each set names its files with its own code, so the T2 format is number 1 as well and the T1
    // file stays.
    QVERIFY(m_f->open(QStringLiteral("T2")));
    QVERIFY(ConnectAccountSet());
    TOth_Printfrm w(m_title, m_bill);
    QCOMPARE(w.DBGridEh1->rowCount(), 0);
    addFormat(w, QStringLiteral("二号账套的格式"));
    QCOMPARE(m_f->scalar("select Prtset from SysPrint").toString(), QStringLiteral("T2Goodsothpd1"));
    QVERIFY(QFile::exists(reportFolder() + QStringLiteral("T1Goodsothpd1.rmf")));
    QVERIFY(QFile::exists(reportFolder() + QStringLiteral("T2Goodsothpd1.rmf")));
}

void TestPrintFormatsWindow::missingBaseTemplateRefusesAdd()
{
    // With the base template gone, the add dialog refuses and stays open.
    QVERIFY(QFile::remove(reportFolder() + QStringLiteral("Goodsothpd.rmf")));
    TOth_Printfrm w(m_title, m_bill);
    whenModal<TOth_PrintAddfrm>([](TOth_PrintAddfrm *d) {
        d->Prtname->setText(QStringLiteral("格式"));
        d->Btadd->click();
        QVERIFY(d->isVisible()); // the dialog stays
        d->reject();
    });
    w.BtAdd->click();
    QCOMPARE(m_p->last().icon, 3);
    QCOMPARE(m_p->last().text, QStringLiteral("格式文件 Goodsothpd.rmf 被删除，无法新增！"));
    QCOMPARE(m_p->last().text2, QStringLiteral("请重新安装程序！"));
    QCOMPARE(m_f->scalar("select count(*) from SysPrint").toInt(), 0);
}

void TestPrintFormatsWindow::emptyNameIsRefused()
{
    // EditPrintFormat is called without the window, on a query over this bill's rows, in add mode.
    SqlQuery list;
    QVERIFY(list.open("select * from SysPrint where Billname=?", {m_title}));
    whenModal<TOth_PrintAddfrm>([](TOth_PrintAddfrm *d) {
        // A name of blanks counts as empty; after the refusal the focus goes back to the name
        // field.
        d->Prtname->setText(QStringLiteral("   "));
        d->Btadd->click();
        QVERIFY(d->isVisible());
        QCOMPARE(QApplication::focusWidget(), d->Prtname);
        d->reject();
    });
    EditPrintFormat(QStringLiteral("Oth_Printfrm"), m_title, &list, QStringLiteral("add"));
    QCOMPARE(m_p->last().text, QStringLiteral("必须输入格式名称，否则无法创建！"));
    QCOMPARE(m_f->scalar("select count(*) from SysPrint").toInt(), 0);
}

void TestPrintFormatsWindow::failedRowWriteRemovesTheCopy()
{
    TOth_Printfrm w(m_title, m_bill);
    const QString failure = QStringLiteral("保存失败,请关闭程序后再试");
    // The button reads the numbering, copies the base, then writes the row: the
    // second statement it sends is inside that write.
    whenModal<TOth_PrintAddfrm>([](TOth_PrintAddfrm *d) {
        d->Prtname->setText(QStringLiteral("失败"));
        // Fail the second statement, which is the row write, and switch failing off right after
        // the click so the count query below still runs.
        setFailAtStatement(2);
        d->Btadd->click();
        setFailAtStatement(0);
        QVERIFY(d->isVisible());
        d->reject();
    });
    w.BtAdd->click();
    QCOMPARE(m_p->last().text, failure);
    QCOMPARE(m_p->last().icon, 3);
    QCOMPARE(m_f->scalar("select count(*) from SysPrint").toInt(), 0);
    // The base copy made before the failed row write is removed again.
    QVERIFY(!QFile::exists(reportFolder() + QStringLiteral("T1Goodsothpd1.rmf")));
}

void TestPrintFormatsWindow::previewHoldsTheLock()
{
    TOth_Printfrm w(m_title, m_bill);
    w.show();
    addFormat(w, QStringLiteral("预览"));
    const QString path = reportFolder() + QStringLiteral("T1Goodsothpd1.rmf");
    bool held = false;
    // The format file must be locked while the preview dialog is open and free once it closes.
    whenModal<QPrintPreviewDialog>([&held, path](QPrintPreviewDialog *d) {
        held = IsFileInUse(path);
        const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
        if (!shots.isEmpty()) {
            d->resize(900, 700);
            QTest::qWait(200);
            d->grab().save(QDir(shots).filePath(QStringLiteral("printformats-preview.png")));
        }
        d->reject();
    });
    w.BtPreview->click();
    QVERIFY(held);
    QVERIFY(!IsFileInUse(path));
}

void TestPrintFormatsWindow::designerMovesAFieldAndSaves()
{
    TOth_Printfrm w(m_title, m_bill);
    w.show();
    addFormat(w, QStringLiteral("设计"));
    const QString path = reportFolder() + QStringLiteral("T1Goodsothpd1.rmf");
    PrintTemplate before;
    QCOMPARE(loadPrintFormat(path, before), PrintFormatLoad::Loaded);
    bool held = false;
    whenModal<PrintDesigner>([&held, path](PrintDesigner *d) {
        held = IsFileInUse(path);
        // Header band, first field.
        int band = -1;
        // When several Header bands exist, the highest index wins.
        for (int i = 0; i < d->templ().bands.size(); ++i)
            if (d->templ().bands.at(i).kind == PrintBandKind::Header)
                band = i;
        QVERIFY(band >= 0);
        const PrintObject obj = d->templ().bands.at(band).objects.at(0);
        // Pick it with the mouse, then two steps right and one down with the keys.
        const QPointF at = (obj.rect.center() + QPointF(0, d->canvas->bandTop(band))) * PrintDesignCanvas::Scale;
        QTest::mouseClick(d->canvas, Qt::LeftButton, {}, at.toPoint());
        QCOMPARE(d->selectedBand(), band);
        QCOMPARE(d->selectedObject(), 0);
        // Two steps right and one down move the field by 1.0 and 0.5, as checked after the save,
        // so each key step is 0.5 units.
        QTest::keyClick(d->canvas, Qt::Key_Right);
        QTest::keyClick(d->canvas, Qt::Key_Right);
        QTest::keyClick(d->canvas, Qt::Key_Down);
        QVERIFY(d->isModified());
        const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
        if (!shots.isEmpty())
            d->grab().save(QDir(shots).filePath(QStringLiteral("printformats-designer.png")));
        // The template is saved before closing, so the close asks nothing and the dialog goes at
        // once.
        QVERIFY(d->save());
        d->close();
        QVERIFY(!d->isVisible());
    });
    w.BtDesign->click();
    QVERIFY(held);
    PrintTemplate after;
    QCOMPARE(loadPrintFormat(path, after), PrintFormatLoad::Loaded);
    // The same Header band index is used in the template loaded before the design.
    int band = 0;
    while (after.bands.at(band).kind != PrintBandKind::Header)
        ++band;
    const QRectF was = before.bands.at(band).objects.at(0).rect;
    // For example a field at x 10, y 4 ends at x 11, y 4.5.
    QCOMPARE(after.bands.at(band).objects.at(0).rect, was.translated(1.0, 0.5));
    // The next layout has it moved.
    const QList<PreparedPage> pages = preparePages(after, w.printContext());
    bool found = false;
    for (const PreparedText &t : pages.at(0).texts)
        if (t.text.startsWith(QStringLiteral("单据日期")))
            found = qAbs(t.rect.x() - (after.page.left + was.x() + 1.0)) < 1e-9;
    QVERIFY(found);
}

void TestPrintFormatsWindow::designerAsksBeforeClosingChanges()
{
    TOth_Printfrm w(m_title, m_bill);
    addFormat(w, QStringLiteral("设计"));
    const QString path = reportFolder() + QStringLiteral("T1Goodsothpd1.rmf");
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // Answers are taken in order: the first close gets 0 and the designer stays open, the second
    // gets 2 and it closes without saving.
    m_p->answer(0); // 取消: stays
    m_p->answer(2); // 否: closes without saving
    whenModal<PrintDesigner>([this](PrintDesigner *d) {
        // Adding a text marks the template modified, so closing asks whether to save.
        d->addText(QStringLiteral("新文本"));
        d->close();
        QVERIFY(d->isVisible());
        QCOMPARE(m_p->last().text, QStringLiteral("报表格式已修改，是否保存？"));
        QCOMPARE(m_p->last().buttons, 3);
        d->close();
        QVERIFY(!d->isVisible());
    });
    w.BtDesign->click();
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The bytes are unchanged, so nothing was written on the 否 answer.
    QCOMPARE(f.readAll(), before);
}

void TestPrintFormatsWindow::designerEditsColumnsAndPage()
{
    TOth_Printfrm w(m_title, m_bill);
    addFormat(w, QStringLiteral("列"));
    const QString path = reportFolder() + QStringLiteral("T1Goodsothpd1.rmf");
    whenModal<PrintDesigner>([](PrintDesigner *d) {
        int table = 0;
        while (d->templ().bands.at(table).kind != PrintBandKind::Table)
            ++table;
        // With the table band selected, columnTable lists its columns, one per row.
        d->select(table, -1);
        const int before = d->columnTable->rowCount();
        QVERIFY(before > 2);
        // The last column goes, a new one comes, is named and moves to the front.
        d->columnTable->setCurrentCell(before - 1, 0);
        d->removeColumn();
        d->addColumn();
        QCOMPARE(d->columnTable->rowCount(), before);
        d->columnTable->item(before - 1, 0)->setText(QStringLiteral("条码"));
        d->columnTable->item(before - 1, 1)->setText(QStringLiteral("bar"));
        d->columnTable->item(before - 1, 2)->setText(QStringLiteral("22.5"));
        // Each moveColumn(-1) lifts the current row by one, so before-1 moves bring it to row 0;
        // with 5 columns that is rows 4, 3, 2, 1 to 0.
        for (int i = before - 1; i > 0; --i) {
            d->columnTable->setCurrentCell(i, 0);
            d->moveColumn(-1);
        }
        // Nested handler for the page setup dialog that pageSetup opens; it picks A5 and ticks its
        // checkbox, which the saved page shows as landscape.
        whenModal<QDialog>([](QDialog *page) {
            QCOMPARE(page->objectName(), QStringLiteral("PageSetup"));
            page->findChild<QComboBox *>()->setCurrentText(QStringLiteral("A5"));
            page->findChild<QCheckBox *>()->setChecked(true);
            page->accept();
        });
        d->pageSetup();
        QVERIFY(d->save());
        d->close();
    });
    w.BtDesign->click();
    PrintTemplate t;
    QCOMPARE(loadPrintFormat(path, t), PrintFormatLoad::Loaded);
    QCOMPARE(t.page.paper, QStringLiteral("A5"));
    QVERIFY(t.page.landscape);
    // A5 is 148 by 210 mm, so in landscape the page is 210 wide.
    QCOMPARE(t.page.pageWidth(), 210.0);
    const PrintBand *table = nullptr;
    for (const PrintBand &b : t.bands)
        if (b.kind == PrintBandKind::Table)
            table = &b;
    QVERIFY(table);
    QCOMPARE(table->columns.first().field, QStringLiteral("bar"));
    QCOMPARE(table->columns.first().title, QStringLiteral("条码"));
    QCOMPARE(table->columns.first().width, 22.5);
    QVERIFY(table->columns.last().field != QStringLiteral("rem")); // the removed one
    // Laid out on the new page: the bar code column comes first.
    const QList<PreparedPage> pages = preparePages(t, w.printContext());
    QCOMPARE(pages.at(0).width, 210.0);
    QVERIFY(pages.at(0).allTexts().contains(QStringLiteral("条码")));
}

void TestPrintFormatsWindow::printDialogUsesTheFormat()
{
    TOth_Printfrm w(m_title, m_bill);
    addFormat(w, QStringLiteral("打印"));
    const QString path = reportFolder() + QStringLiteral("T1Goodsothpd1.rmf");
    bool held = false;
    // The print dialog opens on the format's paper, A4, while the file is held; after it closes
    // the file is free.
    whenModal<QPrintDialog>([&held, path](QPrintDialog *d) {
        held = IsFileInUse(path);
        QCOMPARE(d->printer()->pageLayout().pageSize().id(), QPageSize::A4);
        d->reject();
    });
    w.show();
    QTest::mouseClick(w.BtPrint, Qt::LeftButton);
    QVERIFY(held);
    QVERIFY(!IsFileInUse(path));
}

// 打印 to a queue that refuses the bill: the window shows the queue's words
// through the program's message, and lets the format go.
void TestPrintFormatsWindow::printRefusedByTheQueueSaysSo()
{
    TOth_Printfrm w(m_title, m_bill);
    addFormat(w, QStringLiteral("打印"));
    QString printer;
    // The fake submitter records which printer the job went to and answers as a refusing queue,
    // with the queue's own words.
    setPrintJobSubmitter([&printer](const PrintJob &job, const std::function<bool()> &) {
        printer = job.printer;
        return QueueAnswer{0, false, QStringLiteral("The printer or class is not shared")};
    });
    // The failure is shown through ShowInfo so the prompter records it.
    setPrintFailureShower([](const QString &words) { ShowInfo(words); });
    // The guard puts both hooks back to their defaults even when a check returns early, so later
    // tests print through the real paths.
    const auto restore = qScopeGuard([] {
        setPrintJobSubmitter({});
        setPrintFailureShower({});
    });
    whenModal<QPrintDialog>([](QPrintDialog *d) { d->done(QDialog::Accepted); }); // its printer: the queue
    w.show();
    QTest::mouseClick(w.BtPrint, Qt::LeftButton);
    // The only message is the refusal text built from the captured printer and the queue's words.
    QCOMPARE(m_p->messages(), QStringList{printQueueRefusedWords(printer, QStringLiteral("The printer or class is not shared"))});
    QVERIFY(!IsFileInUse(reportFolder() + QStringLiteral("T1Goodsothpd1.rmf")));
}

// pdftotext may give CJK glyphs as compatibility forms (Kangxi radicals).
static QString pdfText(const QString &pdf, int page = 0)
{
    // Runs pdftotext on one page, or on all of them when page is 0; a failed run or one over 30
    // seconds gives an empty string.
    QProcess p;
    QStringList args;
    if (page > 0)
        args << "-f" << QString::number(page) << "-l" << QString::number(page);
    p.start(QStringLiteral("pdftotext"), args << "-enc" << "UTF-8" << pdf << "-");
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QString s = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    // All whitespace is removed, since the checks only look for substrings and pdftotext breaks
    // text at layout positions.
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    // CJK radicals that NFKC leaves alone
    const QList<QPair<QString, QString>> radicals = {{"⻆", "角"}, {"⻔", "门"}, {"⻚", "页"}, {"⻓", "长"}, {"⻅", "见"}};
    for (const auto &[from, to] : radicals)
        s.replace(from, to);
    return s;
}

void TestPrintFormatsWindow::printsTheBillIntoPdf()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext (poppler-utils) is needed");
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("bill.pdf"));
    // The path chooser hook returns the temporary file, so the export writes there without asking.
    setPdfPathChooser([pdf](QWidget *) { return pdf; });
    PrintContext context;
    // ShowPrintFormats opens the window modally; this handler works inside it and keeps the print
    // context for the layout check after the window is gone.
    whenModal<TOth_Printfrm>([&](TOth_Printfrm *w) {
        addFormat(*w, QStringLiteral("盘点单"));
        context = w->printContext();
        whenModal<QPrintPreviewDialog>([](QPrintPreviewDialog *d) {
            // The preview's exportPdf action writes the PDF to the chosen path.
            QAction *a = d->findChild<QAction *>(QStringLiteral("exportPdf"));
            QVERIFY(a);
            a->trigger();
            d->reject();
        });
        w->BtPreview->click();
        w->reject();
    });
    ShowPrintFormats(m_title, m_bill);
    setPdfPathChooser({});

    const QString text = pdfText(pdf);
    QVERIFY2(!text.isEmpty(), "no text in the PDF");
    QVERIFY(text.contains(QStringLiteral("星光五金商行")));
    QVERIFY(text.contains(QStringLiteral("东区总仓")));
    QVERIFY(text.contains(QStringLiteral("张三丰")));
    QVERIFY(text.contains(QStringLiteral("仓储部")));
    // The three lines must appear in Rownum order.
    const qsizetype a = text.indexOf(QStringLiteral("扳手")), b = text.indexOf(QStringLiteral("钳子")),
                    c = text.indexOf(QStringLiteral("锤子"));
    QVERIFY(a >= 0 && a < b && b < c);
    // lines at 2 / 3 / 2 decimals, half to even, and their sums
    QVERIFY(text.contains(QStringLiteral("1.12")));
    QVERIFY(text.contains(QStringLiteral("0.062")));
    // 3.36 and 7.86 are three times the rounded line values 1.12 and 2.62, not the raw sums 3.375
    // and 7.875 rounded.
    QVERIFY(text.contains(QStringLiteral("3.36")));
    QVERIFY(text.contains(QStringLiteral("7.86")));
    // 7.875 rounds to 7.88 because the kept digit 7 is odd.
    QVERIFY(text.contains(QStringLiteral("柒元捌角捌分"))); // the bill's Totsum 7.875 at 2 decimals
    // The bill number is in a CJK font run: checked in the laid-out pages.
    PrintTemplate t;
    // The format added in the window is loaded again and laid out with the captured context.
    QCOMPARE(loadPrintFormat(reportFolder() + QStringLiteral("T1Goodsothpd1.rmf"), t), PrintFormatLoad::Loaded);
    QVERIFY(preparePages(t, context).at(0).allTexts().join('|').contains(m_bill));
}

void TestPrintFormatsWindow::baseTemplateImage()
{
    // An 80-line stock-take repeats its column titles on page 2.
    QVERIFY(m_f->open(QStringLiteral("T2")));
    QVERIFY(ConnectAccountSet());
    makeStockTake(*m_f, QStringLiteral("CKPD-80"), 80);
    const PrintBillKind *kind = printBillKind(m_title);
    PrintTemplate t;
    QCOMPARE(loadPrintFormat(reportFolder() + QStringLiteral("Goodsothpd.rmf"), t), PrintFormatLoad::Loaded);
    PrintContext c;
    // The datasets are loaded directly, at the 2, 3 and 2 decimals makeStockTake set, without a
    // window.
    c.datasets = loadPrintDatasets(*kind, QStringLiteral("CKPD-80"), {2, 3, 2});
    const QList<PreparedPage> pages = preparePages(t, c);
    QVERIFY(pages.size() >= 2);
    // 商品名称 on page 2 is the repeated column title.
    QVERIFY(pages.at(1).allTexts().contains(QStringLiteral("商品名称")));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("long.pdf"));
    QVERIFY(exportPreparedPdf(pdf, t.page, pages));
    // The PDF text check runs only where pdftotext is installed; the layout check above always
    // runs.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        const QString page2 = pdfText(pdf, 2);
        QVERIFY(page2.contains(QStringLiteral("商品名称")));
        QVERIFY(page2.contains(QStringLiteral("商品050")));
    }

    // The sales-out base template over an in-memory bill, as a picture.
    const PrintBillKind *out1 = printBillKind(QStringLiteral("销售出库单"));
    PrintTemplate sales;
    QCOMPARE(loadPrintFormat(reportFolder() + QStringLiteral("Goodsout.rmf"), sales), PrintFormatLoad::Loaded);
    PrintContext sc;
    // Only 公司名称 has a value; every other variable is empty.
    sc.variable = [](const QString &n) { return n == QStringLiteral("公司名称") ? QVariant(QStringLiteral("星光五金商行")) : QVariant(); };
    // Dataset columns come from the bill kind, and each row is a value list aligned with them.
    PrintDataset head{QStringLiteral("主项数据"), printDatasetColumns(*out1, QStringLiteral("主项数据")), {}};
    QVariantList h;
    // Columns are matched by lower-cased name, and any other column gets an empty string so each
    // row has one value per column.
    for (const QString &col : head.columns) {
        const QString l = col.toLower();
        h << (l == "billnum" ? QVariant("XSCK-20261213-0007") : l == "billdate" ? QVariant("2026-12-13")
              : l == "khname" ? QVariant("城南建材店") : l == "ckname" ? QVariant("东区总仓")
              : l == "ygname" ? QVariant("张三丰") : l == "czy" ? QVariant("Admin")
              : l == "totsum" ? QVariant(1234.5) : l == "quansum" ? QVariant(12) : QVariant(QString()));
    }
    head.rows << h;
    PrintDataset lines{QStringLiteral("明细数据"), printDatasetColumns(*out1, QStringLiteral("明细数据")), {}};
    for (int i = 0; i < 3; ++i) {
        QVariantList r;
        for (const QString &col : lines.columns) {
            const QString l = col.toLower();
            r << (l == "goodsname" ? QVariant(QStringList{"扳手", "钳子", "锤子"}.at(i)) : l == "goodsnum" ? QVariant(QString("SP00%1").arg(i + 1))
                  : l == "quantity" ? QVariant(4) : l == "price" ? QVariant(102.875 + i) : l == "unitsum" ? QVariant(411.5)
                  : l == "units" ? QVariant("把") : QVariant(QString()));
        }
        lines.rows << r;
    }
    sc.datasets << head << lines;
    const QList<PreparedPage> sp = preparePages(sales, sc);
    QCOMPARE(sp.size(), 1);
    // Totsum 1234.5 in capital figures; on failure all page texts are printed.
    QVERIFY2(sp.at(0).allTexts().contains(QStringLiteral("合计金额（大写）：壹仟贰佰叁拾肆元伍角")), qPrintable(sp.at(0).allTexts().join("|")));
    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (!shots.isEmpty())
        preparedPageImage(sp.at(0), 110).save(QDir(shots).filePath(QStringLiteral("printformats-goodsout-page.png")));
}

void TestPrintFormatsWindow::newSetPrintsAtOnce()
{
    // A new set N1 made through CreateAccountSet, to check the formats a new set starts with.
    NewAccountSet s;
    s.code = QStringLiteral("N1");
    s.name = QStringLiteral("新店");
    s.createDate = QStringLiteral("2026-12-01");
    QCOMPARE(CreateAccountSet(s), AccountSetStatus::Ok);
    QVERIFY(m_f->open(QStringLiteral("N1")));
    QVERIFY(ConnectAccountSet());
    makeStockTake(*m_f, m_bill);

    // Every title lists its standard format, each naming a template of the set's own.
    SqlQuery q;
    // One row per bill kind in creation order, each numbered 1 and named 标准 plus the title.
    QVERIFY(q.open(QStringLiteral("select Billname, Prtname, Prtset from SysPrint order by Autoid")));
    QCOMPARE(q.recordCount(), printBillKinds().size());
    for (const PrintBillKind &k : printBillKinds()) {
        QCOMPARE(q.text(QStringLiteral("Billname")), k.title);
        QCOMPARE(q.text(QStringLiteral("Prtname")), QStringLiteral("标准") + k.title);
        QCOMPARE(q.text(QStringLiteral("Prtset")), printFormatStem(QStringLiteral("N1"), k.key, 1));
        // Each named template file must exist.
        QVERIFY(QFile::exists(reportFilePath(q.text(QStringLiteral("Prtset")))));
        q.next();
    }

    TOth_Printfrm w(m_title, m_bill);
    w.show();
    QCOMPARE(w.DBGridEh1->rowCount(), 1);
    QCOMPARE(w.DBGridEh1->value(0, QStringLiteral("Prtname")).toString(), QStringLiteral("标准库存盘点单"));
    bool previewed = false;
    whenModal<QPrintPreviewDialog>([&previewed](QPrintPreviewDialog *d) {
        previewed = true;
        d->reject();
    });
    w.BtPreview->click();
    QVERIFY(previewed);
    // Previewing the new set's standard format shows no message at all.
    QCOMPARE(m_p->texts(), QStringList());
    PrintTemplate t;
    QCOMPARE(loadPrintFormat(reportFolder() + QStringLiteral("N1Goodsothpd1.rmf"), t), PrintFormatLoad::Loaded);
    // The new set's copy lays out the bill number and the first line's goods name.
    const QString texts = preparePages(t, w.printContext()).at(0).allTexts().join('|');
    QVERIFY(texts.contains(m_bill));
    QVERIFY(texts.contains(QStringLiteral("扳手")));
}

QTEST_MAIN(TestPrintFormatsWindow)
#include "tst_printformatswindow.moc"
