#pragma once

#include <QMap>
#include <QString>

namespace vxt::demo {

// What the demo changes on a program folder that the unattended set-up has made: the
// private server's port, its DEBUG_CFG keys, and the alarm mail pointed at its mail sink.
// Each gives false with error set when the folder is not set up or a step fails.

// Config.ini of the folder, when its set-up is complete; empty with error set otherwise.
QString setUpConfigFile(const QString &home, QString &error);

// Writes [DB] Port (a private server's port may change between runs).
bool writeServerPort(const QString &home, const QString &port, QString &error);

// Writes DEBUG_CFG keys (short log intervals, disconnection intervals, log switches).
bool writeDebugSettings(const QString &home, const QMap<QString, QString> &settings,
                        QString &error);

// The manager's own connection string, built from the folder's [DB] settings.
QString productConnectionString(const QString &home, QString &error);

// Points the alarm mail at a local SMTP server without login or TLS: on, its port, a sender,
// one recipient and the mail interval in seconds.
bool pointAlarmMailAt(const QString &home, quint16 smtpPort, int intervalSeconds, QString &error);

} // namespace vxt::demo
