/*
 * Each call opens a fresh QSettings: the INI file set by setProgramSettingsFile when one is set,
 * else the platform's user settings under a fixed organisation and application name. Writers sync
 * at once, so the next open sees what was written.
 */
#include "platform/programsettings.h"

#include <QSettings>
#include <memory>

namespace {
QString g_file;

std::unique_ptr<QSettings> openSettings()
{
    // The path is read at each open, so a new file takes effect on the next call.
    if (!g_file.isEmpty())
        return std::make_unique<QSettings>(g_file, QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("Corvanta"), QStringLiteral("OlmetQXTVusk"));
}
} // namespace

void setProgramSettingsFile(const QString &path) { g_file = path; }

QVariant programSetting(const QString &key, const QVariant &defaultValue)
{
    return openSettings()->value(key, defaultValue);
}

void setProgramSetting(const QString &key, const QVariant &value)
{
    auto s = openSettings();
    s->setValue(key, value);
    s->sync();
}

LocaleDateFormats GetLocaleDateFormats()
{
    LocaleDateFormats f;
    auto s = openSettings();
    f.shortDate = s->value(QStringLiteral("Locale/sShortDate"), f.shortDate).toString();
    f.longDate = s->value(QStringLiteral("Locale/sLongDate"), f.longDate).toString();
    f.time = s->value(QStringLiteral("Locale/sTimeFormat"), f.time).toString();
    return f;
}

bool SetLocaleDateFormats()
{
    // A default-constructed LocaleDateFormats holds the standard formats.
    const LocaleDateFormats standard;
    auto s = openSettings();
    s->setValue(QStringLiteral("Locale/sShortDate"), standard.shortDate);
    s->setValue(QStringLiteral("Locale/sLongDate"), standard.longDate);
    s->setValue(QStringLiteral("Locale/sTimeFormat"), standard.time);
    s->sync();
    // Reports only the state after the sync: false on an access or format error.
    return s->status() == QSettings::NoError;
}
