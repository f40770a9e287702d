#pragma once
#include <QString>

// Brings the account set on the shared connection from an older layout
// version to 1305, all of it in one transaction, and reports
// "数据升级完成！". Any failure leaves the file at its old version, shows
// "数据文件非本软件数据库！请重新安装程序！" and ends the program.
// A version above 1305 is not ours to change: the file is left alone and
// the result is false.
bool UpgradeDataFile(const QString &versionText);

// Creates the indexes the lists, the reports and the balance recompute walk when an
// account set made before them lacks them ("create index if not exists",
// the same statements as the template's). Silent: a file that cannot take
// them (read-only, an older layout still to upgrade) works without them.
void EnsureListIndexes(const QString &connectionName);
