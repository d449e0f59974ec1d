#pragma once

#include <QString>

namespace vxt::loader {

// Compares httpd.conf with the settings (eight Define variables, DocumentRoot, Listen) and,
// for each value that differs, asks whether to update it (or updates it when
// applyWithoutAsking). An updated line is kept as a comment under a dated mark. True when
// nothing needed changing, every update was declined, or the changed file was written.
bool DoVerifyUpdate_http_conf(const QString &httpConfPath, const QString &appServBase,
                              const QString &documentRoot, const QString &port,
                              const QString &apacheMajor, const QString &apacheMinor,
                              const QString &phpMajor, const QString &serverAdmin,
                              const QString &serverAddress, const QString &logLevel,
                              bool applyWithoutAsking);

} // namespace vxt::loader
