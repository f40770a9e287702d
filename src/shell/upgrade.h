#pragma once
#include <QString>

// Brings the account set on the shared connection from an older layout
// version to 1305, all of it in one transaction, and reports
// "数据升级完成！". Any failure leaves the file at its old version, shows
// "数据文件非本软件数据库！请重新安装程序！" and ends the program.
// A version above 1305 is not ours to change: the file is left alone and
// the result is false.
bool UpgradeDataFile(const QString &versionText);
