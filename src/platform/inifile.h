#pragma once
#include <QString>
#include <QStringList>

// A Windows-style ini file: [Section] lines and Key=Value lines.
// Sections and keys are matched without regard to case; the spelling already
// in the file is kept when a value is written. Saved as UTF-8.
class IniFile
{
public:
    explicit IniFile(QString path);

    bool exists() const;
    // Reads the file; a missing file reads as empty.
    bool load();
    bool save() const;

    QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    bool contains(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    const QString &path() const { return m_path; }

private:
    int findSection(const QString &section) const;         // index of its header line or -1
    int findKey(int sectionLine, const QString &key) const; // index of the key line or -1
    QString m_path;
    QStringList m_lines;
};
