#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt::loader {

// True when the web server's program is in its folder ("<folder>/bin/<exe>"). Without it the
// web server and scripting engine steps are skipped and their keys keep their defaults; a
// later set-up, once it is installed, runs them.
bool webServerInstalled(const QString &apacheFolder, const QString &exeName);

// Turns the setup's choices into the loader's sections of Config.ini, completed with what the
// web server's httpd.conf says. Folders end with "/"; passwords come in the clear.
bool Save_Setting(const QString &configPath, qint16 index, const QString &apacheFolder,
                  const QString &apachePort, const QString &dbPort, const QString &dbName,
                  const QString &dbUser, const QString &dbPassword, const QString &pgsqlFolder,
                  const QString &pgsqlPort, const QString &adminName, const QString &adminPassword);
// The sections the manager reads: [Apache], [PHP], [PostgreSQL]. Uses the httpd.conf tables
// that Save_Setting filled.
bool Save_Setting_for_VXT_compatible(const QString &configPath, qint16 index,
                                     const QString &apacheFolder, const QString &apachePort,
                                     const QString &pgsqlFolder);
bool DoWrite_APACHE_VXT_Compatbile(const QString &configPath, const QString &apachePath,
                                   const QString &apachePort, const QString &webPath);
bool DoWrite_PHP_VXT_Compatbile(const QString &configPath, const QString &phpPath);
bool DoWrite_POSTGRESQL_VXT_Compatbile(const QString &configPath, const QString &pgsqlPath);

} // namespace vxt::loader
