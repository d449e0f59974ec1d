#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

namespace vxt::loader {

// The component and database sections of Config.ini and the record's derived defaults.
// Readers and writers report a failure in a box "ERROR_<routine>, erro_code=(<code>)".

// The derived defaults of every component and of the database connection, then the installer
// defaults. False, silently, on a run-time failure.
bool DoSet_default_CFG(const QString &configPath, qint16 index);

bool DoRead_BASE_CFG(const QString &configPath, qint16 index);
bool DoRead_DB_CFG(const QString &configPath, qint16 index);
bool DoRead_DATABASE_CFG(const QString &configPath, qint16 index);
bool DoRead_PHP_CFG(const QString &configPath, qint16 index);
bool DoRead_APACHE_CFG(const QString &configPath, qint16 index);
// True when the web server's program that [APACHE_CFG] names is there.
bool webServerConfigured(const QString &configPath);
// DB, APACHE, PHP, DATABASE in this order (APACHE and PHP only when the web server is
// there), stopping at the first that fails.
bool ReadAllComponentConfig(const QString &configPath, qint16 index);

// Writes the keys of the section in order; the position of the first that cannot be written is
// the code of the failure's box "ERROR_<routine>, erro_code=(<code>)".
bool writeConfigKeys(const char *routine, const QString &section, const QString &path,
                     const QList<QPair<QString, QString>> &keys);

// The writers take the values in the clear; an empty value writes the key's default, and the
// passwords are stored scrambled.
bool DoWrite_DB_CFG(const QString &configPath, const QString &host, const QString &port,
                    const QString &databaseName, const QString &userName,
                    const QString &userPassword, const QString &connectionTemplate);
bool DoWrite_DATABASE_CFG(const QString &configPath, const QString &moduleName,
                          const QString &version, const QString &binPath, const QString &confPath,
                          const QString &serviceName, const QString &servicePort,
                          const QString &adminName, const QString &adminPassword);
bool DoWrite_PHP_CFG(const QString &configPath, const QString &moduleName, const QString &version,
                     const QString &binPath, const QString &confPath);
bool DoWrite_APACHE_CFG(const QString &configPath, const QString &moduleName,
                        const QString &version, const QString &binPath, const QString &confPath,
                        const QString &serviceName, const QString &servicePort,
                        const QString &wwwRootPath, const QString &wwwHomePath);

} // namespace vxt::loader
