#pragma once
#include <QObject>

class QFileDialog;

// Qt's file dialog sizes its size, type and date columns for English texts;
// ours are wider (a four-digit year, a size with its unit, a type's Chinese
// name) and were cut. Installed on the application, this widens the columns
// to their texts when a file dialog shows and whenever it lists a folder.
class FileDialogColumns : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Widens the size, type and date columns of the dialog's detail view to
    // their titles, the texts of the files listed and the widest size and
    // date; a column the user made wider stays so.
    static void widen(QFileDialog *dialog);
};
