#pragma once
#include <QString>
#include <QVariant>

// The program's own settings file (the stand-in for the registry key of the
// same name). Tests point it at a temporary file.
QVariant programSetting(const QString &key, const QVariant &defaultValue = {});
void setProgramSetting(const QString &key, const QVariant &value);
void setProgramSettingsFile(const QString &path); // empty: the user's settings file

// Date and time formats the program formats with. They live in the settings
// file; the operating system is never changed.
struct LocaleDateFormats
{
    QString shortDate = QStringLiteral("yyyy-MM-dd");
    QString longDate = QStringLiteral("yyyy'年'M'月'd'日'");
    QString time = QStringLiteral("HH:mm:ss");
};
LocaleDateFormats GetLocaleDateFormats();
// Stores the standard formats.
bool SetLocaleDateFormats();
