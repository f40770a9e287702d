#include "platform/windows/filedialogcolumns.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>

namespace {

enum Column { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };

// Beyond this many files the first ones stand for the rest: a folder of
// thousands is measured in no time.
constexpr int measuredRows = 2000;

const char *watchedProperty = "olmetColumnsWatched";
const char *pendingProperty = "olmetColumnsPending";

QTreeView *detailView(QFileDialog *dialog)
{
    auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    return tree && tree->model() && tree->header()->count() > DateColumn ? tree : nullptr;
}

// Rows load and their details come in bit by bit: one pass once they settle.
void widenSoon(QFileDialog *dialog)
{
    if (dialog->property(pendingProperty).toBool())
        return;
    dialog->setProperty(pendingProperty, true);
    QPointer<QFileDialog> guard(dialog);
    QTimer::singleShot(0, dialog, [guard] {
        if (!guard)
            return;
        guard->setProperty(pendingProperty, false);
        FileDialogColumns::widen(guard);
    });
}

void watchModel(QFileDialog *dialog, QTreeView *tree)
{
    if (dialog->property(watchedProperty).toBool())
        return;
    dialog->setProperty(watchedProperty, true);
    QAbstractItemModel *model = tree->model();
    auto again = [dialog] { widenSoon(dialog); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, dialog, again);
    QObject::connect(model, &QAbstractItemModel::dataChanged, dialog, again);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, dialog, again);
    QObject::connect(model, &QAbstractItemModel::modelReset, dialog, again);
}

// The type column names folders and drives through Qt's icon provider,
// whose texts Qt's Chinese translation leaves in English.
class TypeNames : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    // Qt asks from the thread that reads the folder too: this only compares
    // and returns fixed texts.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        if (qstrcmp(sourceText, "Folder") == 0 || qstrcmp(sourceText, "File Folder") == 0)
            return QStringLiteral("文件夹");
        if (qstrcmp(sourceText, "Drive") == 0)
            return QStringLiteral("驱动器");
        return {};
    }
};

} // namespace

FileDialogColumns::FileDialogColumns(QObject *parent) : QObject(parent), m_typeNames(new TypeNames(this))
{
    QCoreApplication::installTranslator(m_typeNames);
}

FileDialogColumns::~FileDialogColumns() { QCoreApplication::removeTranslator(m_typeNames); }

bool FileDialogColumns::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show)
        return false;
    if (auto *dialog = qobject_cast<QFileDialog *>(watched)) {
        if (QTreeView *tree = detailView(dialog)) {
            watchModel(dialog, tree);
            widen(dialog);
        }
    }
    return false;
}

void FileDialogColumns::widen(QFileDialog *dialog)
{
    QTreeView *tree = detailView(dialog);
    if (!tree)
        return;
    QHeaderView *header = tree->header();
    // Qt stretches the date, the last column, and gives the name a fixed
    // width: at a narrow dialog the date ran out of view.
    if (header->sectionResizeMode(NameColumn) != QHeaderView::Stretch) {
        header->setStretchLastSection(false);
        header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    }
    const QAbstractItemModel *model = tree->model();
    const QModelIndex folder = tree->rootIndex();
    const QFontMetrics cells = tree->fontMetrics();
    const QFontMetrics titles = header->fontMetrics();
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // The header's sort mark sits beside its title.
    const int sortMark = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    const QLocale system = QLocale::system();
    const int rows = std::min(model->rowCount(folder), measuredRows);

    for (int column : {SizeColumn, TypeColumn, DateColumn}) {
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        int needed = titles.horizontalAdvance(title) + 2 * margins + sortMark;
        QString sample;
        if (column == SizeColumn)
            sample = system.formattedDataSize(Q_INT64_C(1099511627775)); // just under 1 TiB: the widest figure
        else if (column == DateColumn)
            sample = system.toString(QDateTime(QDate(2026, 12, 31), QTime(23, 59)), QLocale::ShortFormat);
        int text = cells.horizontalAdvance(sample);
        for (int r = 0; r < rows; ++r)
            text = std::max(text, cells.horizontalAdvance(model->index(r, column, folder).data().toString()));
        needed = std::max(needed, text + 2 * margins);
        if (header->sectionSize(column) < needed)
            header->resizeSection(column, needed);
    }
}
