#pragma once
#include <QString>

// Brings the account set on the shared connection from an older layout
// version to 1305 and then to the template's layout (BringLayoutToTemplate),
// all of it in one transaction, and reports
// "数据升级完成！". Any failure leaves the file at its old version, shows
// "数据文件非本软件数据库！请重新安装程序！" and ends the program.
// A version above 1305 is not ours to change: the file is left alone and
// the result is false.
bool UpgradeDataFile(const QString &versionText);

// Brings the layout of the account set on the connection to that of the
// empty template (data/QXTStandData.qdb, made from the schema and seed
// scripts), in one transaction: missing tables and columns (a table whose
// column differs in type, default, key or NOT NULL is made again with its
// rows), views and indexes that are missing or differ, and the template's
// seed rows the set lacks (never changing a row it has). Nothing is written
// when nothing differs.
// False, with nothing changed, when the set cannot be brought there.
bool BringLayoutToTemplate(const QString &connectionName);

// Runs when a set is opened, before anything reads it. A set of this version
// is brought to the template; an older one waits for UpgradeDataFile, which
// asks first; a newer one or a file that is no account set is left alone.
// A set that cannot be brought up shows "数据文件非本软件数据库！请重新安装程序！"
// and ends the program, the file unchanged.
void EnsureTemplateLayout(const QString &connectionName);
