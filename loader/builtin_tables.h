#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt::loader {

// The tables of the other product profiles (QMR, HTQ, PLX), built in: every column bounded
// text, NOT NULL, a primary key and at most one foreign key.

QString SQL_QuoteName(const QString &name, const QString &quote = {});
QString SQL_VarcharColumn(const QString &name, qint16 width, const QString &quote = {});
QString SQL_PrimaryKey(const QString &name, const QString &quote = {});

QString uses_tb_SystemStatus();
QString uses_tb_Request();
QString uses_tb_Process();
QString uses_tb_SystemUser();
QString uses_tb_SystemUserLoggedin();
QString uses_tb_SystemSetup();
QString uses_tb_BackupSetting();
QString uses_tb_SMTPServer();
QString uses_tb_SMTPRecipient();

// Every statement in the order of creation (the foreign keys rely on it): 569.
QStringList builtinTableStatements();

// Runs them one after the other on one product connection of the record element, stopping
// at the first failure (false); a table that exists is left as it is.
bool DoDB_CreateNewTables(qint16 configIndex);

} // namespace vxt::loader
