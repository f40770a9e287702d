#pragma once
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

// A program folder of its own in a temporary folder: Configs.qdb, the two
// templates, and account sets made from them on request. Connections and the
// login context are reset when it goes away.
class Fixture
{
public:
    Fixture();
    ~Fixture();

    QString folder() const; // with trailing "/"
    // Adds an account set (data/<code>/QXTStandData.qdb from a template and
    // its Dbset row) and returns the relative data path.
    QString addAccountSet(const QString &code, const QString &name, bool example = false);
    // Makes the set current, opens the shared connection and logs the user in
    // (without checking a password).
    bool open(const QString &code = QStringLiteral("T1"), const QString &user = QStringLiteral("Admin"),
              const QString &group = QStringLiteral("管理员"));
    // Adds a user with its rights copied from Admin (clear-text password allowed).
    void addUser(const QString &name, const QString &password, const QString &group);

    // Shortcuts over the shared connection.
    bool exec(const QString &sql, const QVariantList &params = {});
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Every row of a select: fields joined by "|" (NULL as "NULL"), rows by
    // "; "; "<failed>" when it cannot be read.
    QString rows(const QString &sql, const QVariantList &params = {});
    // Every row of every table, as text: to show that a file is unchanged.
    QString dump(const QString &connectionName = QString());

private:
    QTemporaryDir m_dir;
};
