#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt::loader {

class SetupWizard;

// The install buttons' routines. Installers and service commands run through the platform's
// component installer as argument vectors: a configured command line is split into its
// arguments first and its placeholders are filled inside each argument, so a value (a folder,
// a password) never adds an argument or reaches a shell.

// Web server and scripting engine: packages, httpd.conf, php.ini, runtime, batch files,
// service installation and start. True when the service was found running.
bool DoInstall_ApacheMsi(SetupWizard &wizard, qint16 index, const QString &webServerFolder,
                         const QString &listenPort);
bool DoUpdate_ApacheBatchFiles(qint16 index, const QString &destinationFolder);

// Database server and its ODBC driver. True when every step not switched off succeeded.
bool DoInstall_PostgreSQL(SetupWizard &wizard, qint16 index, const QString &databaseFolder,
                          const QString &superuser, const QString &superuserPassword,
                          const QString &port);
// Comments out the two memory settings and puts the product's values after them.
bool DoUpdate_postgresql_conf(qint16 index, const QString &confPath, bool showProgress);

// A command line split into arguments, then each placeholder filled in one pass per argument.
QStringList fillCommand(const QString &commandLine, const QList<QPair<QString, QString>> &values);

} // namespace vxt::loader
