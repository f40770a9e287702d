/*
 * Builds hostile xlsx workbooks with minizip and checks that the Excel import refuses each one
 * quickly. A refused import must write nothing to T_Goods or Oth_Tempindata and keep peak resident
 * memory below 200 MB. The parent test writes a workbook into a temporary directory and reruns
 * this same executable with --import-child and the file's path. main sends that call to
 * importInChild, which opens the import on a fresh Fixture and prints one line of key=value fields
 * separated by '|'. The parent then parses that line and checks each field. Running each import in
 * its own process means the peak memory read from /proc covers that one import only.
 */
#include "masterdata/windows/oth_inexcelfrm.h"
#include "shell/dataaccess.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <minizip/zip.h>

// Hostile workbooks given to the import: each must be refused at once with
// the import's refusal, write nothing and keep the memory of the process
// small. Each import runs in a child process of its own, whose peak resident
// memory is then read.

class tst_ImportLimits : public QObject
{
    Q_OBJECT
private slots:
    void refusedQuicklyInLittleMemory_data();
    void refusedQuicklyInLittleMemory();
};

namespace {

// The SpreadsheetML main namespace attribute, spliced into the root element of the workbook, sheet
// and shared-strings parts.
const QByteArray ns = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
// Base URI of the relationship types; relationship appends the type name after a slash.
const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Returns one Relationship element, such as rId1 of type worksheet pointing at
// worksheets/sheet1.xml.
QByteArray relationship(const char *id, const char *type, const char *target)
{
    return QByteArray("<Relationship Id=\"") + id + "\" Type=\"" + rel + "/" + type + "\" Target=\"" + target + "\"/>";
}

// One part of the archive: its head, `fill` repeated `repeat` times, its tail.
struct Part
{
    QByteArray name, head, fill, tail;
    // Zero means the fill is written not at all, so the part is just head followed by tail.
    qint64 repeat = 0;
};

void writeZip(const QString &path, const QList<Part> &parts)
{
    // The fill is streamed repeat times instead of being built as one buffer. A 300-part run of 1
    // MB then gives a 300 MB part without the test holding 300 MB.
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    for (const Part &p : parts) {
        zipOpenNewFileInZip64(zf, p.name.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_BEST_SPEED, 0);
        zipWriteInFileInZip(zf, p.head.constData(), unsigned(p.head.size()));
        for (qint64 i = 0; i < p.repeat; ++i)
            zipWriteInFileInZip(zf, p.fill.constData(), unsigned(p.fill.size()));
        zipWriteInFileInZip(zf, p.tail.constData(), unsigned(p.tail.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
}

// Rewrites the uncompressed size the archive declares for one part, in its
// local header and in the central directory (zip64 extra fields included).
void declareSize(const QString &path, const QByteArray &name, quint64 size)
{
    // Reads the whole archive, patches the size fields in memory and writes the result back over
    // the file.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray zip = f.readAll();
    // Writes value little-endian into the given number of bytes, as the zip format stores it.
    auto patch = [&](qsizetype at, int bytes, quint64 value) {
        for (int i = 0; i < bytes; ++i)
            zip[at + i] = char((value >> (8 * i)) & 0xff);
    };
    // Reads a little-endian 16-bit field.
    auto u16 = [&](qsizetype at) { return int(uchar(zip[at])) | int(uchar(zip[at + 1])) << 8; };
    int patched = 0;
    // For the local header and the central directory entry, these are the offsets from the
    // signature of the uncompressed-size field, the name length, the name itself and the
    // extra-field length.
    for (const auto &[signature, sizeAt, nameLengthAt, nameAt, extraLengthAt] :
         {std::tuple{QByteArray("PK\x03\x04"), 22, 26, 30, 28}, std::tuple{QByteArray("PK\x01\x02"), 24, 28, 46, 30}}) {
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
            const int nameLength = u16(at + nameLengthAt);
            if (zip.mid(at + nameAt, nameLength) != name)
                continue;
            // A stored size of 0xffffffff means the real size lives in the zip64 extra field.
            if (uchar(zip[at + sizeAt]) == 0xff && uchar(zip[at + sizeAt + 3]) == 0xff) {
                // Sizes in the zip64 extra field: uncompressed size first.
                const qsizetype extra = at + nameAt + nameLength;
                const qsizetype extraEnd = extra + u16(at + extraLengthAt);
                // Walks the extra fields, each made of a 2-byte id, a 2-byte length and its data.
                // Id 1 is the zip64 field, whose first 8 bytes hold the uncompressed size.
                for (qsizetype e = extra; e + 4 <= extraEnd; e += 4 + u16(e + 2))
                    if (u16(e) == 1)
                        patch(e + 4, 8, size);
            } else {
                patch(at + sizeAt, 4, size);
            }
            ++patched;
        }
    }
    // Exactly two entries must be patched: the part's local header and its central directory
    // entry.
    QCOMPARE(patched, 2);
    f.seek(0);
    f.write(zip);
}

// The workbook names a single sheet, 商品资料, as rId1. Its relationships always list a shared-strings
// part, but that part is only added to the archive when the caller names one.
QList<Part> workbook(const Part &sheet, const Part &sharedStrings = {})
{
    QList<Part> parts{
        {"xl/workbook.xml",
         "<workbook " + ns + " xmlns:r=\"" + rel + R"("><sheets><sheet name="商品资料" r:id="rId1"/></sheets></workbook>)", {}, {}, 0},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships>" + relationship("rId1", "worksheet", "worksheets/sheet1.xml")
             + relationship("rId2", "sharedStrings", "sharedStrings.xml") + "</Relationships>", {}, {}, 0},
        sheet};
    // An empty name means no shared strings were given.
    if (!sharedStrings.name.isEmpty())
        parts.append(sharedStrings);
    return parts;
}

// Row 1 always holds an inline header cell 编码, and the given rows follow it. Any fill is repeated
// before the closing tags, inside sheetData.
Part sheetPart(const QByteArray &rows, const QByteArray &fill = {}, qint64 repeat = 0)
{
    return {"xl/worksheets/sheet1.xml",
            "<worksheet " + ns + R"(><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>编码</t></is></c></row>)" + rows,
            fill, "</sheetData></worksheet>", repeat};
}

// Peak and current resident memory of this process, in kB.
QPair<qint64, qint64> residentMemory()
{
    // Linux only: VmHWM is the peak and VmRSS the current resident set, both in kB. A value stays
    // -1 when the file or line is missing.
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 hwm = -1, rss = -1;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                hwm = line.mid(6).trimmed().split(' ').value(0).toLongLong();
            else if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return {hwm, rss};
}

// The child: opens the workbook in the import dialog of a fresh account set
// and prints what happened on one line.
int importInChild(int argc, char **argv)
{
    // The import dialog needs a widget application in the child process too.
    QApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    Fixture f;
    // Exit code 2 when the fixture can't be opened; the parent requires 0.
    if (!f.open())
        return 2;
    const QString goods = QStringLiteral("select count(*) from T_Goods");
    const QString titles = QStringLiteral("select count(*) from Oth_Tempindata");
    const qint64 goodsBefore = f.scalar(goods).toLongLong();
    ScriptedPrompter p;
    bool asked = false;
    // Replaces the file prompt so that clicking openfile receives the hostile path without a real
    // file dialog. asked records that the prompt was reached.
    setExcelImportPathAsker([&](const QString &) {
        asked = true;
        return path;
    });
    qint64 ms = -1;
    QString chosen;
    // Only the openfile click is timed, because that is where the workbook is read and refused.
    whenModal<TOth_inExcelfrm>([&](TOth_inExcelfrm *d) {
        QElapsedTimer timer;
        timer.start();
        d->openfile->click();
        ms = timer.elapsed();
        // After a refusal the file name box is expected to be empty, which is reported as
        // "cleared".
        chosen = d->filename->text();
        d->reject();
    });
    ImportFromExcel(QStringLiteral("商品资料"), QStringLiteral("goods"), nullptr);
    // Read after the import has finished: VmHWM still holds the peak reached during it.
    const auto [hwm, rss] = residentMemory();
    QStringList texts;
    // Each prompt shown is recorded as text/text2, and the prompts are joined with ';' so the '|'
    // between fields stays unambiguous.
    for (const auto &call : p.calls())
        texts << call.text + u'/' + call.text2;
    const QByteArray line = QStringLiteral("asked=%1|file=%2|ms=%3|hwm=%4|rss=%5|goods=%6|titles=%7|texts=%8\n")
                                .arg(asked)
                                .arg(chosen.isEmpty() ? QStringLiteral("cleared") : chosen)
                                .arg(ms)
                                .arg(hwm)
                                .arg(rss)
                                .arg(f.scalar(goods).toLongLong() - goodsBefore)
                                .arg(f.scalar(titles).toLongLong())
                                .arg(texts.join(u';'))
                                .toUtf8();
    std::fputs(line.constData(), stdout);
    // The output is flushed before returning, so the parent reads the whole line.
    std::fflush(stdout);
    return 0;
}

} // namespace

void tst_ImportLimits::refusedQuicklyInLittleMemory_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("oversized part: one 300 MB string") << "part";
    QTest::newRow("oversized string: 32768 characters") << "string";
    QTest::newRow("oversized inline string") << "inline";
    QTest::newRow("row two billion") << "row";
    QTest::newRow("row one past the last") << "row+1";
    QTest::newRow("column past XFD") << "column";
    QTest::newRow("declared size lies: 100 bytes for 64 MB") << "lie small";
    QTest::newRow("declared size lies: 3 GB for a small part") << "lie large";
}

void tst_ImportLimits::refusedQuicklyInLittleMemory()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.xlsx"));
    // A cell that refers to shared string 0, so the shared-strings part is read.
    const QByteArray cellText = R"(<row r="2"><c r="A2" t="s"><v>0</v></c></row>)";
    const QByteArray sstHead = "<sst " + ns + "><si><t>";
    if (kind == QLatin1String("part")) {
        // 300 repeats of 1 MB of 'x' make a single 300 MB string.
        writeZip(path, workbook(sheetPart(cellText), {"xl/sharedStrings.xml", sstHead, QByteArray(1 << 20, 'x'),
                                                      "</t></si></sst>", 300}));
    } else if (kind == QLatin1String("string")) {
        writeZip(path, workbook(sheetPart(cellText), {"xl/sharedStrings.xml", sstHead + QByteArray(32768, 'x'), {},
                                                      "</t></si></sst>", 0}));
    } else if (kind == QLatin1String("inline")) {
        writeZip(path, workbook(sheetPart(R"(<row r="2"><c r="A2" t="inlineStr"><is><t>)" + QByteArray(32768, 'x')
                                          + "</t></is></c></row>")));
    } else if (kind == QLatin1String("row")) {
        writeZip(path, workbook(sheetPart(R"(<row r="2000000000"><c r="A2000000000"><v>1</v></c></row>)")));
    } else if (kind == QLatin1String("row+1")) {
        writeZip(path, workbook(sheetPart(R"(<row r="1048577"><c><v>1</v></c></row>)")));
    } else if (kind == QLatin1String("column")) {
        writeZip(path, workbook(sheetPart(R"(<row r="2"><c r="XFE2"><v>1</v></c></row>)")));
    } else if (kind == QLatin1String("lie small")) {
        // 64 MB of spaces inside sheetData, and the part's declared uncompressed size is then set
        // to 100 bytes.
        writeZip(path, workbook(sheetPart({}, QByteArray(1 << 20, ' '), 64)));
        declareSize(path, "xl/worksheets/sheet1.xml", 100);
    } else {
        writeZip(path, workbook(sheetPart(cellText)));
        // The small sheet's declared uncompressed size is set to 3 GB.
        declareSize(path, "xl/worksheets/sheet1.xml", 3ull << 30);
    }
    // A failed check inside declareSize only returns from that helper, so the test stops here
    // instead of running the child.
    if (QTest::currentTestFailed())
        return;

    QProcess child;
    // The child's error output appears in the parent's output, while its standard output is
    // captured for parsing.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--import-child"), path});
    // Waits up to 120 s, so an import that hangs fails here instead of blocking the run.
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitCode(), 0);
    QMap<QString, QString> result;
    for (const QString &field : QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(u'|')) {
        // Splits at the first '=', so a value containing '=' stays whole.
        const qsizetype eq = field.indexOf(u'=');
        result.insert(field.left(eq), field.mid(eq + 1));
    }
    qInfo("refused in %s ms, peak resident %.1f MB, workbook %.2f MB", qPrintable(result.value("ms")), result.value("hwm").toDouble() / 1024, QFileInfo(path).size() / 1048576.0);
    QCOMPARE(result.value("asked"), QStringLiteral("1"));
    // Every case must end with exactly this one refusal prompt, and with no other prompt.
    QCOMPARE(result.value("texts"), QStringLiteral("无法导入数据！/您的电脑没有安装Excel软件！"));
    QCOMPARE(result.value("file"), QStringLiteral("cleared"));
    QCOMPARE(result.value("goods"), QStringLiteral("0"));
    QCOMPARE(result.value("titles"), QStringLiteral("0"));
    // A positive value shows the /proc read succeeded; the limit 200 * 1024 kB is 200 MB.
    QVERIFY2(result.value("hwm").toLongLong() > 0 && result.value("hwm").toLongLong() < 200 * 1024,
             qPrintable(result.value("hwm")));
}

int main(int argc, char **argv)
{
    // With --import-child and a path, this process acts as the child; otherwise it runs the test
    // class.
    if (argc == 3 && qstrcmp(argv[1], "--import-child") == 0)
        return importInChild(argc, argv);
    QApplication app(argc, argv);
    tst_ImportLimits test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_importlimits.moc"
