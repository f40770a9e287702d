/*
 * Stands in for the program's prompter. Each prompt is appended to m_calls in call order, and
 * where the caller needs an answer the next queued integer is taken. The text accessors filter
 * that record by function name.
 */
#include "support/scriptedprompter.h"

ScriptedPrompter::ScriptedPrompter(QList<int> answers) : m_answers(std::move(answers))
{
    m_previous = &currentPrompter();
    installPrompter(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    // Uninstalls only while still current, so a prompter installed later stays in place.
    if (&currentPrompter() == this)
        installPrompter(nullptr);
}

// An empty queue answers 0.
int ScriptedPrompter::next() { return m_answers.isEmpty() ? 0 : m_answers.takeFirst(); }

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Call &c : m_calls)
        out << c.text;
    return out;
}

QStringList ScriptedPrompter::messages() const
{
    QStringList out;
    for (const Call &c : m_calls)
        if (c.function != QLatin1String("ShowWait"))
            out << c.text;
    return out;
}

QStringList ScriptedPrompter::shownMessages() const
{
    QStringList out;
    for (const Call &c : m_calls)
        if (c.function == QLatin1String("ShowMsg") || c.function == QLatin1String("ShowInfo"))
            out << c.text;
    return out;
}

int ScriptedPrompter::showMsg(int icon, int buttons, const QString &text, const QString &text2)
{
    m_calls.append({QStringLiteral("ShowMsg"), icon, buttons, QStringLiteral("提示信息"), text, text2});
    return next();
}

void ScriptedPrompter::showInfo(const QString &text)
{
    m_calls.append({QStringLiteral("ShowInfo"), 2, 1, QStringLiteral("提示信息"), text, QString()});
}

int ScriptedPrompter::askUser(int kind, const QString &text, const QString &caption)
{
    m_calls.append({QStringLiteral("AskUser"), kind, -1, caption, text, QString()});
    return next();
}

bool ScriptedPrompter::askOkCancel(const QString &caption, const QString &text)
{
    m_calls.append({QStringLiteral("AskOkCancel"), 2, 2, caption, text, QString()});
    // True only for an answer of 1, so an empty queue means cancel.
    return next() == 1;
}

void ScriptedPrompter::showWait(const QString &text, const QString &animationPath)
{
    m_calls.append({QStringLiteral("ShowWait"), 0, -1, QString(), text, animationPath});
}

void ScriptedPrompter::showCostProgress(const QString &line1, const QString &line2, const QString &animationPath)
{
    Q_UNUSED(animationPath);
    // The two lines go to text and text2; the animation path is not recorded.
    m_calls.append({QStringLiteral("ShowCostProgress"), 0, -1, QString(), line1, line2});
}
