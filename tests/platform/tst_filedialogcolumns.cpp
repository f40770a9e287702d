// Qt's file dialog shows its size, type and date columns whole: wide enough
// for their titles and for the texts of the files listed, and all in view
// at the dialog's size, without scrolling sideways. Folders are typed in
// Chinese.
#include "platform/windows/filedialogcolumns.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

class tst_FileDialogColumns : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void columnsHoldTheirTexts_data();
    void columnsHoldTheirTexts();

private:
    FileDialogColumns m_columns;
    QTemporaryDir m_settings;
};

void tst_FileDialogColumns::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Qt's file dialog keeps its column widths in the user's settings: a
    // width left by an earlier run would hide a column too narrow.
    QVERIFY(m_settings.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    qApp->installEventFilter(&m_columns);
}

void tst_FileDialogColumns::columnsHoldTheirTexts_data()
{
    QTest::addColumn<QSize>("size"); // none: the size Qt opens it at
    QTest::newRow("as it opens") << QSize();
    QTest::newRow("600 px wide") << QSize(600, 400);
    QTest::newRow("700 px wide") << QSize(700, 450);
    QTest::newRow("1000 px wide") << QSize(1000, 600);
}

void tst_FileDialogColumns::columnsHoldTheirTexts()
{
    QFETCH(QSize, size);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A workbook, a copy of the books, a drawing with a long type name, a
    // note and a folder: types and sizes of every width.
    const QList<QPair<QString, qint64>> files{{QStringLiteral("销售出库明细表.xlsx"), 5321},
                                              {QStringLiteral("账套备份.qdb"), 1536000},
                                              {QStringLiteral("门店平面图.vsdx"), 214600},
                                              {QStringLiteral("说明.txt"), 12}};
    for (const auto &[name, size] : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Backup")));

    QFileDialog dialog(nullptr, QStringLiteral("选择文件"), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    if (size.isValid())
        dialog.resize(size);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(tree);
    QAbstractItemModel *model = tree->model();
    const QModelIndex folder = tree->rootIndex();
    // The rows and their details come from a thread.
    QTRY_COMPARE(model->rowCount(folder), int(files.size()) + 1);
    auto allTyped = [&] {
        for (int r = 0; r < model->rowCount(folder); ++r)
            if (model->index(r, 2, folder).data().toString().isEmpty())
                return false;
        return true;
    };
    QTRY_VERIFY(allTyped());

    // The first title or text its column cuts, if any.
    QHeaderView *header = tree->header();
    const QFontMetrics cells = tree->fontMetrics();
    const QFontMetrics titles = header->fontMetrics();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    auto firstCut = [&]() -> QString {
        for (int column : {1, 2, 3}) {
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            const int width = header->sectionSize(column);
            if (width < titles.horizontalAdvance(title) + 2 * margin)
                return QStringLiteral("title %1 in %2 px").arg(title).arg(width);
            for (int r = 0; r < model->rowCount(folder); ++r) {
                const QString text = model->index(r, column, folder).data().toString();
                if (width < cells.horizontalAdvance(text) + 2 * margin)
                    return QStringLiteral("%1: \"%2\" in %3 px").arg(title, text).arg(width);
            }
        }
        return {};
    };
    QTRY_COMPARE(firstCut(), QString());

    // Every column, the name's included, lies within the list's width.
    auto firstOutOfView = [&]() -> QString {
        const int room = tree->viewport()->width();
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const int left = header->sectionViewportPosition(column);
            const int right = left + header->sectionSize(column);
            if (left < 0 || right > room)
                return QStringLiteral("%1 at %2..%3 of %4 px")
                    .arg(model->headerData(column, Qt::Horizontal).toString())
                    .arg(left)
                    .arg(right)
                    .arg(room);
        }
        return {};
    };
    QTRY_COMPARE(firstOutOfView(), QString());
    QCOMPARE(tree->horizontalScrollBar()->maximum(), 0);
    // The names keep a useful width.
    QVERIFY2(header->sectionSize(0) >= cells.horizontalAdvance(QStringLiteral("销售出库明细表")),
             qPrintable(QString::number(header->sectionSize(0))));

    // A folder's type is Chinese.
    auto *fileSystem = qobject_cast<QFileSystemModel *>(model);
    QVERIFY(fileSystem);
    QCOMPARE(fileSystem->index(dir.filePath(QStringLiteral("Backup")), 2).data().toString(), QStringLiteral("文件夹"));
}

QTEST_MAIN(tst_FileDialogColumns)
#include "tst_filedialogcolumns.moc"
