/*
 * Sets the program and books folders, then prepares the books folder and reports the outcome.
 * Ready and Made pass silently, CarriedOver names both folders, and Failed shows an error and
 * returns false.
 */
#include "shell/booksfolder.h"

#include "shell/prompter.h"

#include <QDir>

bool OpenBooksFolder(const ProgramFolders &folders)
{
    setProgramFolders(folders.program, folders.books);
    // The path is read after setProgramFolders, so it shows the new books folder, with native
    // separators.
    const QString books = QDir::toNativeSeparators(QDir::cleanPath(BooksFolder()));
    switch (prepareBooksFolder(folders.oldBooks)) {
    case BooksStart::Ready:
    case BooksStart::Made:
        return true;
    case BooksStart::CarriedOver:
        ShowMsg(2, 1, QStringLiteral("账套数据已移到：") + books,
                QStringLiteral("原来的数据仍保留在：")
                    + QDir::toNativeSeparators(QDir::cleanPath(folders.oldBooks)));
        return true;
    case BooksStart::Failed:
        break;
    }
    ShowMsg(3, 1, QStringLiteral("无法在此文件夹保存账套数据：") + books, QStringLiteral("请检查磁盘空间和文件夹权限！"));
    return false;
}
