/*
 * Keeps an ini file as its list of text lines, so lines that are not edited, comments and blank
 * lines included, are written back as they were read. load fills the list, value and contains find
 * lines through findSection and findKey, setValue edits or inserts one line, and save writes the
 * list back.
 */
#include "platform/inifile.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {
// Once trimmed, a header starts with '[' and ends with ']'; the name between is trimmed too, so "[
// Main ]" names Main and "[]" names an empty section.
bool isSectionLine(const QString &line, QString *name = nullptr)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']'))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}
} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::exists() const { return QFile::exists(m_path); }

bool IniFile::load()
{
    m_lines.clear();
    QFile f(m_path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QString text = QString::fromUtf8(f.readAll());
    // A UTF-8 byte order mark would otherwise stay on the first line and keep its section header
    // from matching.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    m_lines = text.split('\n');
    for (QString &l : m_lines)
        if (l.endsWith('\r'))
            l.chop(1);
    // Trailing empty lines go: "a=1\n" splits into "a=1" and "", and save adds the line end back.
    while (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    return true;
}

bool IniFile::save() const
{
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QByteArray out;
    for (const QString &l : m_lines)
        out += l.toUtf8() + "\n";
    f.write(out);
    return f.commit();
}

int IniFile::findSection(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        QString name;
        if (isSectionLine(m_lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const QString &l = m_lines[i];
        if (isSectionLine(l))
            return -1;
        const int eq = l.indexOf('=');
        // Lines without '=' and lines starting with ';' are skipped; the key is the trimmed text
        // before the first '='.
        if (eq < 0 || l.trimmed().startsWith(';'))
            continue;
        if (l.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int s = findSection(section);
    if (s < 0)
        return defaultValue;
    const int k = findKey(s, key);
    if (k < 0)
        return defaultValue;
    const QString &l = m_lines[k];
    // Everything after the first '=' is the value, so "path=a=b" gives "a=b".
    return l.mid(l.indexOf('=') + 1).trimmed();
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    int s = findSection(section);
    if (s < 0) {
        m_lines << QStringLiteral("[%1]").arg(section);
        m_lines << key + '=' + value;
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        const QString &l = m_lines[k];
        m_lines[k] = l.left(l.indexOf('=')).trimmed() + '=' + value;
        return;
    }
    // Append after the last non-empty line of the section.
    int end = s + 1;
    while (end < m_lines.size() && !isSectionLine(m_lines[end]))
        ++end;
    int insertAt = end;
    // Walking back over blank lines keeps a blank separator before the next section: with "[A]",
    // "x=1", "", "[B]", end is 3 and the new key goes to index 2.
    while (insertAt > s + 1 && m_lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, key + '=' + value);
}
